#include "pindle/FieldValue.h"

#include "pindle/TsqlDate.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace pindle::fieldvalue {
namespace {

TsqlDate fromQt(const QDate& date, const QTime& time) {
    TsqlDate d;
    d.year = date.year();
    d.month = date.month();
    d.day = date.day();
    d.hour = time.hour();
    d.minute = time.minute();
    d.second = time.second();
    d.hasTime = true;
    return d;
}

QString rawText(const QVariant& value, bool dateColumn) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return fromQt(value.toDate(), QTime(0, 0)).usDateTime();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return fromQt(dt.date(), dt.time()).usDateTime();
    }
    case QMetaType::QString:
        if (dateColumn) {
            const QByteArray utf8 = value.toString().toUtf8();
            if (const auto d = TsqlDate::parse(std::string_view(utf8.constData(), utf8.size())))
                return d->usDateTime();
        }
        return value.toString();
    default:
        return value.toString();
    }
}

// A number from a value: texts are parsed (blanks around allowed), as a variant conversion does.
bool toDouble(const QVariant& value, double& out) {
    bool ok = false;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        out = value.toString().trimmed().toDouble(&ok);
    else
        out = value.toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

Status toText(const QVariant& value, bool dateColumn, QString& out) {
    out.clear();
    if (value.isNull())
        return Status::Null;
    QString text = rawText(value, dateColumn);
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    text.truncate(end);
    if (text != QLatin1String("01/01/1900"))
        out = text;
    return Status::Ok;
}

Status toInt(const QVariant& value, int& out) {
    out = -1;
    if (value.isNull())
        return Status::Null;
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const qlonglong n = value.toLongLong();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return Status::Overflow;
        out = static_cast<int>(n);
        return Status::Ok;
    }
    double d = 0;
    if (!toDouble(value, d))
        return Status::Mismatch;
    d = std::nearbyint(d); // the default rounding mode: half to even
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return Status::Overflow;
    out = static_cast<int>(d);
    return Status::Ok;
}

Status toFloat(const QVariant& value, float& out) {
    out = -1.0f;
    if (value.isNull())
        return Status::Null;
    double d = 0;
    if (!toDouble(value, d))
        return Status::Mismatch;
    if (std::fabs(d) > std::numeric_limits<float>::max())
        return Status::Overflow;
    out = static_cast<float>(d);
    return Status::Ok;
}

} // namespace pindle::fieldvalue
