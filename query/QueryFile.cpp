#include "query/QueryFile.h"

#include "base/Frontend.h"
#include "query/CriteriaGrid.h"
#include "query/CriteriaPairs.h"
#include "query/FieldCatalogue.h"
#include "query/HearingCriteria.h"
#include "query/OutputFile.h"

#include "query/TextCodec.h"
#include <QFile>

#include <QFile>
#include <QStringView>

#include <climits>

const char* const QueryFile::kVersion = "V1.1";
const char* const QueryFile::kVersionNot = "V1.2";
const char* const QueryFile::kVersionHearing = "V1.3";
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
QStringList splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isKnownKind(int kind) {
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

// Pixel positions of points: a window's coordinates, never negative.
constexpr int kMaxPixel = 65535;

// A whole decimal int in [low, high]; false for anything else (signs, blanks,
// overflow and trailing text included).
bool parseNumber(const QString& text, int low, int high, int* value) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 10)
        return false;
    long long number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + (c.unicode() - '0');
    }
    if (negative)
        number = -number;
    if (number < low || number > high)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// A flag field: "0" or "1".
bool parseFlag(const QString& text, int* value) {
    return parseNumber(text, 0, 1, value);
}

// One parameter line; false when the line is malformed. Version 1.2 holds the
// NOT flag after the upper value.
bool parseParam(QString line, bool withNot, const QueryFieldList& catalogue, CQueryField* param) {
    QString fields[7];
    for (int i = 0; i < (withNot ? 7 : 6); ++i)
        if (!QueryFile::NextToken(line, fields[i]))
            return false;
    int needsAud = 0;
    int kind = -1;
    int negate = 0;
    if (!parseFlag(fields[0], &needsAud) || !parseNumber(fields[1], 0, KIND_EXACT, &kind) ||
        !isKnownKind(kind) || (withNot && !parseFlag(fields[6], &negate)))
        return false;
    const CQueryField* entry = FieldCatalogue::findByExpr(catalogue, fields[2]);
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
    // The chosen index must name one of the list entries that follow it.
    int index = 0;
    if (kind == KIND_LIST_INDEX &&
        (values.isEmpty() || !parseNumber(values[0], 0, int(values.size()) - 2, &index)))
        return false;
    // Ages are stored as whole months, as the form writes them.
    int months = 0;
    if (kind == KIND_YEARS_MONTHS && (!parseNumber(fields[4], INT_MIN, INT_MAX, &months) ||
                                      !parseNumber(fields[5], INT_MIN, INT_MAX, &months)))
        return false;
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
    param->m_bNot = negate;
    return true;
}

// One point line: six integers, each followed by ";", naming a grid point
// whose response agrees with its level code.
bool parsePoint(QString line, CCriteriaPoint* point) {
    QString fields[6];
    for (QString& field : fields)
        if (!QueryFile::NextToken(line, field))
            return false;
    if (!line.isEmpty())
        return false;
    return parseNumber(fields[0], RESPONSE_LEVEL, RESPONSE_NONE, &point->m_nResponse) &&
           parseNumber(fields[1], 100, 100 * CriteriaGrid::kFrequencies + CriteriaGrid::kNoResponseLevelIndex,
                       &point->m_nCode) &&
           parseNumber(fields[2], AC_MIN, BC_MAX, &point->m_nType) &&
           parseNumber(fields[3], EAR_RIGHT, EAR_LEFT, &point->m_nEar) &&
           parseNumber(fields[4], 0, kMaxPixel, &point->m_x) &&
           parseNumber(fields[5], 0, kMaxPixel, &point->m_y) &&
           CriteriaPairs::isValidCode(point->m_nCode, point->m_nResponse);
}

// Whether the points are a set the criteria editor could have made: no two
// points of one type in one column, and every minimum's maximum at the
// minimum's frequency.
bool pointsAgree(const CriteriaPointList& points) {
    for (qsizetype i = 0; i < points.size(); ++i) {
        const CCriteriaPoint& p = points[i];
        for (qsizetype j = 0; j < i; ++j)
            if (points[j].m_x == p.m_x && points[j].m_nType == p.m_nType && points[j].m_nEar == p.m_nEar)
                return false;
        if (!CriteriaPairs::isMinimum(p))
            continue;
        const CCriteriaPoint* max = CriteriaPairs::maximumOf(points, p);
        if (max && CriteriaPairs::frequencyIndex(max->m_nCode) != CriteriaPairs::frequencyIndex(p.m_nCode))
            return false;
    }
    return true;
}

} // namespace

bool QueryFile::needsNotField(const QueryFieldList& params) {
    for (const CQueryField& param : params)
        if (param.m_bNot == 1)
            return true;
    return false;
}

QByteArray QueryFile::format(const QueryFieldList& params, const CriteriaPointList& points) {
    // Without NOT the file stays in the first version, which every reader of
    // the format knows; a reader of that version refuses the second.
    const bool withHearing = HearingCriteria::usesHearing(params);
    const bool withNot = withHearing || needsNotField(params);
    QString text = QLatin1String(withHearing ? kVersionHearing
                                 : withNot   ? kVersionNot
                                             : kVersion) +
                   QLatin1Char('\n');
    for (const CQueryField& param : params) {
        text += QStringLiteral("%1;%2;").arg(param.m_bNeedsAud).arg(param.m_nKind);
        text += param.m_strSqlExpr + QLatin1Char(';') + param.m_strLabel + QLatin1Char(';') + param.m_strMin +
                QLatin1Char(';') + param.m_strMax;
        if (withNot)
            text += QLatin1Char(';') + QString::number(param.m_bNot == 1 ? 1 : 0);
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

bool QueryFile::canStore(const QueryFieldList& params) {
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

bool QueryFile::write(const QString& path, const QueryFieldList& params, const CriteriaPointList& points,
                      Frontend* frontend) {
    if (!canStore(params)) {
        if (frontend)
            frontend->message(QString::fromLatin1(kMsgCantStore), Frontend::Error);
        return false;
    }
    // Written aside and renamed, so that a failed save leaves the old file whole.
    if (!OutputFile::writeAll(path, format(params, points))) {
        if (frontend)
            frontend->message(QString::fromLatin1(kMsgCantOpenOutput), Frontend::Error);
        return false;
    }
    return true;
}

bool QueryFile::load(const QString& path, QByteArray* text, Frontend* frontend) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (frontend)
            frontend->message(QString::fromLatin1(kMsgCantOpenInput), Frontend::Error);
        return false;
    }
    *text = file.readAll();
    return true;
}

bool QueryFile::parse(const QByteArray& bytes, const QueryFieldList& catalogue, QueryFieldList& params,
                      CriteriaPointList& points) {
    // Files of older systems are Windows-1252; anything that is not valid
    // UTF-8 is read as such rather than turned into replacement characters.
    const QString text = TextCodec::decodeUtf8OrWindows1252(bytes);
    if (text.contains(QLatin1Char('\r')))
        return false; // the format uses line feeds alone
    const QStringList lines = splitLines(text);
    qsizetype i = 0;
    if (lines.isEmpty())
        return false;
    const QString& version = lines[i++];
    if (version != QLatin1String(kVersion) && version != QLatin1String(kVersionNot) &&
        version != QLatin1String(kVersionHearing))
        return false;
    const bool withHearing = version == QLatin1String(kVersionHearing);
    const bool withNot = withHearing || version == QLatin1String(kVersionNot);
    for (;; ++i) {
        if (i >= lines.size())
            return false; // no "DATA POINTS" line
        if (lines[i] == QLatin1String(kSeparator))
            break;
        CQueryField param;
        if (!parseParam(lines[i], withNot, catalogue, &param))
            return false;
        if (HearingCriteria::isHearingParam(param) && !withHearing)
            return false; // only the version that knows them may hold them
        if (FieldCatalogue::findByExpr(params, param.m_strSqlExpr))
            return false; // a field appears once in a query
        params.append(param);
    }
    for (++i;; ++i) {
        if (i >= lines.size())
            return false; // no "." line
        if (lines[i] == QLatin1String(kEnd))
            return pointsAgree(points);
        CCriteriaPoint point;
        if (!parsePoint(lines[i], &point))
            return false;
        points.append(point);
    }
}

bool QueryFile::read(const QByteArray& text, const QueryFieldList& catalogue, QueryFieldList& params,
                     CriteriaPointList& points, Frontend* frontend) {
    if (parse(text, catalogue, params, points))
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
