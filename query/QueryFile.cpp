#include "query/QueryFile.h"

#include "app/Frontend.h"
#include "query/FieldCatalogue.h"
#include "query/OutputFile.h"

#include <QFile>

const char* const QueryFile::kVersion = "V1.1";
const char* const QueryFile::kSeparator = "DATA POINTS";
const char* const QueryFile::kEnd = ".";
const char* const QueryFile::kFilter = "Query Files (*.qry);;All Files (*)";
const char* const QueryFile::kMsgCantOpenOutput = "Error: Can't open output file.";
const char* const QueryFile::kMsgCantOpenInput = "Error: Can't open input file.";
const char* const QueryFile::kMsgInvalidFormat = "Invalid File Format!";
const char* const QueryFile::kMsgCantStore =
    "Error: A parameter value contains \";\" or a line break, which a query file cannot hold.";

namespace {

// Splits the text into lines at line feeds; a last line without its line
// feed still counts, an empty rest after the last line feed does not.
QStringList Lines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsKnownKind(int kind) {
    switch (kind) {
    case KIND_RANGE:
    case KIND_LIST_TEXT:
    case KIND_LIST_INDEX:
    case KIND_YEARS_MONTHS:
    case KIND_SCORE:
    case KIND_EXACT:
        return true;
    default:
        return false;
    }
}

// One parameter line; nullptr-free: false when the line is malformed.
bool ParseParam(QString line, const QueryFieldList& catalogue, CQueryField* param) {
    QString fields[6];
    for (QString& field : fields)
        if (!QueryFile::NextToken(line, field))
            return false;
    bool ok = false;
    const int kind = fields[1].toInt(&ok);
    if (!ok || !IsKnownKind(kind))
        return false;
    const CQueryField* entry = FieldCatalogue::FindByExpr(catalogue, fields[2]);
    if (!entry || entry->m_nKind != kind)
        return false;
    QString value;
    QStringList values;
    while (QueryFile::NextToken(line, value))
        values.append(value);
    if (!line.isEmpty())
        return false; // text after the last ";"
    // Kinds 0, 3, 5 and 8 store no values and kind 1 exactly one: anything
    // else means a text held a ";" or the line was cut.
    if (kind == KIND_LIST_TEXT ? values.size() != 1 : (kind != KIND_LIST_INDEX && !values.isEmpty()))
        return false;
    if (kind == KIND_LIST_INDEX) {
        const int index = values.value(0).toInt(&ok);
        if (!ok || index < 0 || index + 1 >= values.size())
            return false;
    }
    param->m_strSqlExpr = entry->m_strSqlExpr;
    param->m_strLabel = entry->m_strLabel;
    param->m_nKind = entry->m_nKind;
    param->m_strMin = fields[4];
    param->m_strMax = fields[5];
    param->m_values = values;
    param->m_bNeedsAud = entry->m_bNeedsAud;
    param->m_bNeedsCi = entry->m_bNeedsCi;
    param->m_bNeedsCiSpeech = entry->m_bNeedsCiSpeech;
    param->m_bNeedsSpeech = entry->m_bNeedsSpeech;
    param->m_bNeedsParticipation = entry->m_bNeedsParticipation;
    param->m_strCategory = entry->m_strCategory;
    param->m_bNot = 0;
    return true;
}

// One point line: six integers, each followed by ";", naming a grid point.
bool ParsePoint(QString line, CCriteriaPoint* point) {
    int numbers[6];
    QString field;
    for (int& number : numbers) {
        bool ok = false;
        if (!QueryFile::NextToken(line, field))
            return false;
        number = field.toInt(&ok);
        if (!ok)
            return false;
    }
    if (!line.isEmpty())
        return false;
    point->m_nResponse = numbers[0];
    point->m_nCode = numbers[1];
    point->m_nType = numbers[2];
    point->m_nEar = numbers[3];
    point->m_x = numbers[4];
    point->m_y = numbers[5];
    const int f = point->m_nCode / 100;
    const int k = point->m_nCode - 100 * f;
    return point->m_nResponse >= RESPONSE_LEVEL && point->m_nResponse <= RESPONSE_NONE && f >= 1 && f <= 10 &&
           k >= 0 && k <= 28 && point->m_nType >= AC_MIN && point->m_nType <= BC_MAX &&
           (point->m_nEar == EAR_RIGHT || point->m_nEar == EAR_LEFT);
}

} // namespace

QByteArray QueryFile::Format(const QueryFieldList& params, const CriteriaPointList& points) {
    QString text = QLatin1String(kVersion) + QLatin1Char('\n');
    for (const CQueryField& param : params) {
        text += QStringLiteral("%1;%2;").arg(param.m_bNeedsAud).arg(param.m_nKind);
        text += param.m_strSqlExpr + QLatin1Char(';') + param.m_strLabel + QLatin1Char(';') + param.m_strMin +
                QLatin1Char(';') + param.m_strMax;
        for (const QString& value : param.m_values)
            text += QLatin1Char(';') + value;
        text += QLatin1String(";\n");
    }
    text += QLatin1String(kSeparator) + QLatin1Char('\n');
    for (const CCriteriaPoint& p : points)
        text += QString::asprintf("%d;%d;%d;%d;%d;%d;\n", p.m_nResponse, p.m_nCode, p.m_nType, p.m_nEar,
                                  p.m_x, p.m_y);
    text += QLatin1String(kEnd) + QLatin1Char('\n');
    return text.toUtf8();
}

bool QueryFile::CanStore(const QueryFieldList& params) {
    const auto storable = [](const QString& text) {
        return !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('\n')) &&
               !text.contains(QLatin1Char('\r'));
    };
    for (const CQueryField& param : params) {
        if (!storable(param.m_strSqlExpr) || !storable(param.m_strLabel) || !storable(param.m_strMin) ||
            !storable(param.m_strMax))
            return false;
        for (const QString& value : param.m_values)
            if (!storable(value))
                return false;
    }
    return true;
}

bool QueryFile::Write(const QString& path, const QueryFieldList& params, const CriteriaPointList& points,
                      Frontend* frontend) {
    if (!CanStore(params)) {
        if (frontend)
            frontend->message(QString::fromLatin1(kMsgCantStore), Frontend::Error);
        return false;
    }
    // Written aside and renamed, so that a failed save leaves the old file whole.
    if (!OutputFile::WriteAll(path, Format(params, points))) {
        if (frontend)
            frontend->message(QString::fromLatin1(kMsgCantOpenOutput), Frontend::Error);
        return false;
    }
    return true;
}

bool QueryFile::Load(const QString& path, QByteArray* text, Frontend* frontend) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (frontend)
            frontend->message(QString::fromLatin1(kMsgCantOpenInput), Frontend::Error);
        return false;
    }
    *text = file.readAll();
    return true;
}

bool QueryFile::Parse(const QByteArray& bytes, const QueryFieldList& catalogue, QueryFieldList& params,
                      CriteriaPointList& points) {
    const QString text = QString::fromUtf8(bytes);
    if (text.contains(QLatin1Char('\r')))
        return false; // the format uses line feeds alone
    const QStringList lines = Lines(text);
    qsizetype i = 0;
    if (lines.isEmpty() || lines[i++] != QLatin1String(kVersion))
        return false;
    for (;; ++i) {
        if (i >= lines.size())
            return false; // no "DATA POINTS" line
        if (lines[i] == QLatin1String(kSeparator))
            break;
        CQueryField param;
        if (!ParseParam(lines[i], catalogue, &param))
            return false;
        if (FieldCatalogue::FindByExpr(params, param.m_strSqlExpr))
            return false; // a field appears once in a query
        params.append(param);
    }
    for (++i;; ++i) {
        if (i >= lines.size())
            return false; // no "." line
        if (lines[i] == QLatin1String(kEnd))
            return true;
        CCriteriaPoint point;
        if (!ParsePoint(lines[i], &point))
            return false;
        points.append(point);
    }
}

bool QueryFile::Read(const QByteArray& text, const QueryFieldList& catalogue, QueryFieldList& params,
                     CriteriaPointList& points, Frontend* frontend) {
    if (Parse(text, catalogue, params, points))
        return true;
    if (frontend)
        frontend->message(QString::fromLatin1(kMsgInvalidFormat), Frontend::Error);
    return false;
}

bool QueryFile::NextToken(QString& line, QString& token) {
    const qsizetype at = line.indexOf(QLatin1Char(';'));
    if (at < 0)
        return false;
    token = line.left(at);
    line = line.mid(at + 1);
    return true;
}
