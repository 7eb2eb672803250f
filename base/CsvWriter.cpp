#include "base/CsvWriter.h"

namespace {

// A spreadsheet runs a cell starting with one of these as a formula.
bool startsFormula(const QString& value) {
    if (value.isEmpty())
        return false;
    const QChar c = value.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

bool needsQuotes(const QString& value) {
    return value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r');
}

} // namespace

QString CsvWriter::field(const QString& value) {
    QString out = startsFormula(value) ? QLatin1Char('\'') + value : value;
    if (needsQuotes(out)) {
        out.replace(QLatin1String("\""), QLatin1String("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

QString CsvWriter::record(const QStringList& values) {
    QStringList out;
    out.reserve(values.size());
    for (const QString& v : values)
        out.append(field(v));
    return out.join(QLatin1Char(','));
}

void CsvWriter::separate() {
    if (m_inRecord)
        m_text += QLatin1Char(',');
    m_inRecord = true;
}

CsvWriter& CsvWriter::text(const QString& value) {
    separate();
    m_text += field(value);
    return *this;
}

CsvWriter& CsvWriter::texts(const QStringList& values) {
    for (const QString& v : values)
        text(v);
    return *this;
}

CsvWriter& CsvWriter::number(qint64 value) {
    separate();
    m_text += QString::number(value);
    return *this;
}

CsvWriter& CsvWriter::decimal(double value) {
    separate();
    m_text += QString::number(value);
    return *this;
}

CsvWriter& CsvWriter::endRecord() {
    m_text += m_lineEnd == LineEnd::CrLf ? QLatin1String("\r\n") : QLatin1String("\n");
    m_inRecord = false;
    return *this;
}
