#include "query/SqlBuilder.h"

#include "query/CriteriaGrid.h"
#include "query/CriteriaPairs.h"
#include "query/FieldCatalogue.h"
#include "query/HearingCriteria.h"
#include "query/QueryParams.h"
#include "query/SqlLiteral.h"

const char* const SqlBuilder::kHead =
    "select distinct subjects.subjectid, datediff(mm,subjects.birthdate,GetDate())as age from subjects ";
const char* const SqlBuilder::kWhere = "where subjects.status = 0 ";
const char* const SqlBuilder::kOrder = " Order by age ";
const char* const SqlBuilder::kDescriptionHeading = "QUERY PARAMETERS\r\n";
const char* const SqlBuilder::kMsgUnpairedMinimum =
    "You must enter a min and max for each frequency you use!";

namespace {

const QLatin1String kBilateralLabel("Bilateral Cochlear Implant");
const QLatin1String kDistanceExpr("Subjects.DZone");
const QLatin1String kAvailabilityExpr("Subjects.Availiability");
const QLatin1String kParticipateExpr("ParticipationHistory.Participate");
const QLatin1String kIrbExpr("ParticipationHistory.Participate='0' and ParticipationHistory.irb");

QString text(const QString& v) {
    return SqlLiteral::text(v);
}

QString Number(const QString& v) {
    return SqlLiteral::Number(v);
}

// "%s between %.02f and %.02f": months times 1/12 in single precision.
QString years(const QString& months) {
    const float years = static_cast<float>(SqlLiteral::parseInt(months)) * (1.0f / 12.0f);
    return QString::asprintf("%.02f", static_cast<double>(years));
}

QString scoreClause(const CQueryField& param) {
    const QString ear =
        QLatin1String(param.m_strSqlExpr.endsWith(QLatin1Char('L'), Qt::CaseInsensitive) ? "L" : "R");
    const bool negate = param.m_bNot == 1;
    QStringList tests;
    for (int n = 1; n <= 5; ++n)
        tests.append(QStringLiteral("Aud.PC%1%2 %3 %4 and %5")
                         .arg(QString::number(n), ear,
                              negate ? QStringLiteral("not between") : QStringLiteral("between"),
                              text(param.m_strMin), text(param.m_strMax)));
    return QStringLiteral("( ") + tests.join(negate ? QStringLiteral(" and ") : QStringLiteral(" or ")) +
           QStringLiteral(" )");
}

// Kinds 1, 2 and any other kind: the special fields first, then the plain test.
bool choiceClause(const CQueryField& param, QString* clause, QString* error) {
    const QString& expr = param.m_strSqlExpr;
    const QString v = param.m_values.value(0);
    const bool negate = param.m_bNot == 1;
    if (param.m_strLabel.compare(kBilateralLabel, Qt::CaseInsensitive) == 0 && v == QLatin1String("Any")) {
        *clause = QStringLiteral("(%1 = 'Sequential' or %1 = 'Simultaneous')").arg(expr);
        return true;
    }
    if (expr == kDistanceExpr) {
        // Within the chosen distance; NOT asks for subjects farther away.
        *clause =
            expr + (negate ? QStringLiteral(" > ") : QStringLiteral(" <= ")) + Number(v) + QLatin1Char(' ');
        return true;
    }
    if (expr == kAvailabilityExpr) {
        const QString available = SqlBuilder::AvailabilityClause(v);
        if (available.isEmpty()) {
            *error = SqlBuilder::unknownAvailabilityMessage(v);
            return false;
        }
        if (negate) {
            // "Subjects.Workday = 1 " becomes "coalesce(Subjects.Workday, 0) <> 1 ".
            const QString column = available.left(available.indexOf(QLatin1Char(' ')));
            *clause = QStringLiteral("coalesce(%1, 0) <> 1 ").arg(column);
        } else {
            *clause = available;
        }
        return true;
    }
    if (expr == kParticipateExpr) {
        const bool participated = (SqlLiteral::parseInt(v) == 0) != negate;
        *clause =
            participated
                ? QStringLiteral(" subjects.subjectid in (select subjectid from participationhistory where "
                                 "participate=0)")
                : QStringLiteral(" subjects.subjectid not in (select subjectid from participationhistory "
                                 "where participate=0)");
        return true;
    }
    if (expr == kIrbExpr && negate) {
        *clause =
            QStringLiteral("subjects.subjectid not in (select subjectid from participationhistory where "
                           "irb = %1 and Participate = '0') ")
                .arg(text(v));
        return true;
    }
    if (expr == kIrbExpr) {
        *clause = expr + QStringLiteral(" = ") + text(v) + QLatin1Char(' ');
        return true;
    }
    *clause = expr + (negate ? QStringLiteral(" != ") : QStringLiteral(" = ")) + text(v) + QLatin1Char(' ');
    return true;
}

QString Description(const CQueryField& param) {
    const bool negate = param.m_bNot == 1;
    const QString& label = param.m_strLabel;
    switch (param.m_nKind) {
    case KIND_EXACT:
        return QString::fromLatin1(negate ? "%1 not equal %2" : "%1 equals %2").arg(label, param.m_strMin);
    case KIND_RANGE:
    case KIND_SCORE:
        return QStringLiteral("%1 %2 %3 and %4")
            .arg(label, QLatin1String(negate ? "not between" : "between"), param.m_strMin, param.m_strMax);
    case KIND_YEARS_MONTHS:
        return QStringLiteral("%1 %2 %3 and %4")
            .arg(label, QLatin1String(negate ? "not between" : "between"), years(param.m_strMin),
                 years(param.m_strMax));
    default: {
        // The Any test of the bilateral implant field ignores NOT; so does its line.
        const bool anyBilateral = param.m_strLabel.compare(kBilateralLabel, Qt::CaseInsensitive) == 0 &&
                                  param.m_values.value(0) == QLatin1String("Any");
        const QString value = QueryParams::chosenText(param);
        return QStringLiteral("%1 %2 %3")
            .arg(label, QLatin1String(negate && !anyBilateral ? "!=" : "="), value);
    }
    }
}

// "60 dB", or "No Response" on that row.
QString levelText(int code) {
    const int k = CriteriaPairs::levelIndex(code);
    return k == CriteriaGrid::kNoResponseLevelIndex
               ? QStringLiteral("No Response")
               : QStringLiteral("%1 dB").arg(CriteriaGrid::levelOfIndex(k));
}

// "Right Ear AC at 1000 Hz"
QString placeText(const CCriteriaPoint& point) {
    return QStringLiteral("%1 at %2 Hz")
        .arg(CriteriaPairs::sideText(point),
             CriteriaGrid::frequencyLabel(CriteriaPairs::frequencyIndex(point.m_nCode)));
}

// Why a minimum and its maximum make no band, or an empty text.
QString pairProblem(const CCriteriaPoint& min, const CCriteriaPoint& max) {
    if (!CriteriaPairs::isValidCode(min.m_nCode, min.m_nResponse) ||
        !CriteriaPairs::isValidCode(max.m_nCode, max.m_nResponse))
        return QStringLiteral("%1: a point lies off the grid.").arg(CriteriaPairs::sideText(min));
    if (CriteriaPairs::frequencyIndex(min.m_nCode) != CriteriaPairs::frequencyIndex(max.m_nCode))
        return QStringLiteral(
                   "%1: the minimum and its maximum lie at different frequencies (%2 Hz and %3 Hz).")
            .arg(CriteriaPairs::sideText(min),
                 CriteriaGrid::frequencyLabel(CriteriaPairs::frequencyIndex(min.m_nCode)),
                 CriteriaGrid::frequencyLabel(CriteriaPairs::frequencyIndex(max.m_nCode)));
    if (min.m_nCode > max.m_nCode)
        return QStringLiteral("%1:\r\nthe minimum (%2) lies below the maximum (%3).\r\n"
                              "Place the minimum at or above the maximum.")
            .arg(placeText(min), levelText(min.m_nCode), levelText(max.m_nCode));
    return QString();
}

// The criteria clauses, one per minimum with its maximum; false (with the
// message in *error and the lines built so far in description) when a
// minimum or a maximum has no partner or a pair makes no band.
bool criteriaClauses(const CriteriaPointList& points, QStringList& clauses, QString& description,
                     QString* error) {
    for (const CCriteriaPoint& min : points) {
        if (!CriteriaPairs::isMinimum(min))
            continue;
        const CCriteriaPoint* max = CriteriaPairs::maximumOf(points, min);
        if (!max) {
            *error = QString::fromLatin1(SqlBuilder::kMsgUnpairedMinimum);
            return false;
        }
        *error = pairProblem(min, *max);
        if (!error->isEmpty())
            return false;
        const int f = CriteriaPairs::frequencyIndex(min.m_nCode);
        const QString frequency = CriteriaGrid::frequencyLabel(f);
        const int minLevel = 5 * (min.m_nCode - 100 * f) - 5;
        const int maxLevel = 5 * (max->m_nCode - 100 * f) - 5;
        const bool right = min.m_nEar == EAR_RIGHT;
        const bool air = min.m_nType == AC_MIN;
        // The stored symbols: 1, 2 right AC; 3, 4 left AC; 5 right masked BC;
        // 6 unmasked BC (either ear); 7 left masked BC; +128 no response.
        const int s1 = air ? (right ? 1 : 3) : (right ? 5 : 6);
        const int s2 = s1 + 1;
        const QString side = CriteriaPairs::sideText(min);
        QString symbols = QStringLiteral("symbol = %1 or symbol = %2").arg(s1).arg(s2);
        QString line;
        if (max->m_nResponse == RESPONSE_NONE) {
            symbols += QStringLiteral(" or symbol = %1 or symbol = %2").arg(s1 + 128).arg(s2 + 128);
            line = QStringLiteral("%1: between %2 dB and No Response at %3 Hz")
                       .arg(side)
                       .arg(minLevel)
                       .arg(frequency);
        } else {
            line = QStringLiteral("%1: between %2 dB and %3 dB at %4 Hz")
                       .arg(side)
                       .arg(minLevel)
                       .arg(maxLevel)
                       .arg(frequency);
        }
        clauses.append(
            QStringLiteral("testid in (select testid from audpts where (%1) and (xy between %2 and %3)) ")
                .arg(symbols)
                .arg(min.m_nCode)
                .arg(max->m_nCode));
        description += line + QLatin1String("\r\n");
    }
    // A maximum alone would narrow the results through the aud join while
    // testing nothing.
    for (const CCriteriaPoint& max : points) {
        if (CriteriaPairs::isMinimum(max) || CriteriaPairs::hasMinimum(points, max))
            continue;
        *error = QStringLiteral("%1: a maximum without a minimum.\r\n%2")
                     .arg(placeText(max), QString::fromLatin1(SqlBuilder::kMsgUnpairedMinimum));
        return false;
    }
    return true;
}

// Why a typed number cannot be compared with its column, or an empty text: an
// empty or non-numeric bound is an error on one server, zero on another and a
// text comparison on the embedded registry, so none of them runs.
QString numberProblem(const CQueryField& param, FieldCatalogue::NumberKind kind) {
    const bool whole = kind == FieldCatalogue::NumberKind::Whole;
    const QString advice = whole ? QStringLiteral("Please enter whole numbers.")
                                 : QStringLiteral("Please enter numbers, such as 2.5.");
    const QStringList bounds = param.m_nKind == KIND_EXACT ? QStringList{param.m_strMin}
                                                           : QStringList{param.m_strMin, param.m_strMax};
    for (const QString& bound : bounds) {
        if (bound.trimmed().isEmpty())
            return QStringLiteral("%1: a number is missing.\r\n%2").arg(param.m_strLabel, advice);
        if (!FieldCatalogue::isNumberText(bound, kind))
            return QStringLiteral("%1: \"%2\" is not a %3.\r\n%4")
                .arg(param.m_strLabel, bound,
                     whole ? QStringLiteral("whole number") : QStringLiteral("number"), advice);
    }
    return QString();
}

// Why a parameter's values cannot be tested, or an empty text.
QString valueProblem(const CQueryField& param) {
    if (const auto kind = FieldCatalogue::numberKind(param); kind != FieldCatalogue::NumberKind::None)
        return numberProblem(param, kind);
    if (!FieldCatalogue::isDateField(param))
        return QString();
    for (const QString& bound : {param.m_strMin, param.m_strMax}) {
        if (bound.trimmed().isEmpty())
            return QStringLiteral("%1: a date is missing.\r\nPlease enter both dates as MM/DD/YYYY.")
                .arg(param.m_strLabel);
        if (!FieldCatalogue::isDateText(bound))
            return QStringLiteral("%1: \"%2\" is not a date.\r\nPlease enter dates as MM/DD/YYYY.")
                .arg(param.m_strLabel, bound);
    }
    return QString();
}

} // namespace

QString SqlBuilder::AvailabilityClause(const QString& value) {
    for (const char* name : {"Longterm", "Shortterm", "Workday", "Evenings", "Weekends"})
        if (value == QLatin1String(name))
            return QStringLiteral("Subjects.%1 = 1 ").arg(QLatin1String(name));
    return QString();
}

QString SqlBuilder::unknownAvailabilityMessage(const QString& value) {
    return QStringLiteral(
               "\"%1\" is not a known availability.\r\nPlease choose Workday, Evenings or Weekends.")
        .arg(value);
}

JoinFlags SqlBuilder::computeJoins(const QueryFieldList& params, const CriteriaPointList& points) {
    JoinFlags joins;
    for (const CQueryField& param : params) {
        joins.m_bJoinCi |= param.m_bNeedsCi ? 1 : 0;
        joins.m_bJoinCiSpeech |= param.m_bNeedsCiSpeech ? 1 : 0;
        joins.m_bJoinSpeech |= param.m_bNeedsSpeech ? 1 : 0;
        joins.m_bJoinParticipation |= param.m_bNeedsParticipation ? 1 : 0;
        joins.m_bJoinAud |= param.m_bNeedsAud ? 1 : 0;
    }
    if (!points.isEmpty())
        joins.m_bJoinAud = 1;
    return joins;
}

QString SqlBuilder::joinText(const JoinFlags& joins) {
    QString text;
    if (joins.m_bJoinAud)
        text += QLatin1String("inner join aud on subjects.subjectid = aud.subjectid ");
    if (joins.m_bJoinCi)
        text +=
            QLatin1String("inner join cidata on subjects.subjectid = cidata.subjectid inner join cidevice on "
                          "subjects.subjectid = cidevice.subjectid ");
    if (joins.m_bJoinCiSpeech)
        text += QLatin1String("inner join cispeech on subjects.subjectid = cispeech.subjectid ");
    if (joins.m_bJoinSpeech)
        text += QLatin1String("inner join speech on subjects.subjectid = speech.subjectid ");
    if (joins.m_bJoinParticipation)
        text += QLatin1String(
            "inner join ParticipationHistory on subjects.subjectid = ParticipationHistory.subjectid ");
    return text;
}

bool SqlBuilder::paramClause(const CQueryField& param, QString* clause, QString* description,
                             QString* error) {
    if (HearingCriteria::isHearingParam(param))
        return HearingCriteria::clause(param, clause, description, error);
    const QString& expr = param.m_strSqlExpr;
    const bool negate = param.m_bNot == 1;
    *description = Description(param);
    switch (param.m_nKind) {
    case KIND_EXACT:
        *clause = expr + (negate ? QStringLiteral(" != ") : QStringLiteral(" = ")) + text(param.m_strMin);
        return true;
    case KIND_RANGE:
        *clause = expr + (negate ? QStringLiteral(" not between ") : QStringLiteral(" between ")) +
                  text(param.m_strMin) + QStringLiteral(" and ") + text(param.m_strMax) + QLatin1Char(' ');
        return true;
    case KIND_YEARS_MONTHS:
        *clause = expr + (negate ? QStringLiteral(" not between ") : QStringLiteral(" between ")) +
                  Number(param.m_strMin) + QStringLiteral(" and ") + Number(param.m_strMax) +
                  QLatin1Char(' ');
        return true;
    case KIND_SCORE:
        *clause = scoreClause(param);
        return true;
    default:
        return choiceClause(param, clause, error);
    }
}

BuiltQuery SqlBuilder::build(const QueryFieldList& params, const CriteriaPointList& points) {
    BuiltQuery built;
    built.description = QString::fromLatin1(kDescriptionHeading);
    built.joins = computeJoins(params, points);
    built.m_bHasCriteria = points.isEmpty() ? 0 : 1;

    QStringList clauses;
    for (const CQueryField& param : params) {
        QString clause;
        QString line;
        built.error = valueProblem(param);
        if (!built.error.isEmpty() || !paramClause(param, &clause, &line, &built.error))
            return built;
        built.description += line + QLatin1String("\r\n");
        clauses.append(clause);
    }
    QStringList criteria;
    if (built.m_bHasCriteria && !criteriaClauses(points, criteria, built.description, &built.error))
        return built;
    if (!criteria.isEmpty())
        clauses.append(QLatin1String("aud.testid in (select distinct testid from audpts where ") +
                       criteria.join(QLatin1String("and ")) + QLatin1Char(')'));

    QString conditions = joinText(built.joins) + QLatin1String(kWhere);
    // Without any clause the where text stands alone, so that the statement
    // stays valid and finds every active subject.
    if (!clauses.isEmpty())
        conditions += QLatin1String("and ") + clauses.join(QLatin1String("and "));
    built.sql = QLatin1String(kHead) + conditions + QLatin1String(kOrder);
    built.matching = QLatin1String("from subjects ") + conditions;
    built.ok = true;
    return built;
}

QString SqlBuilder::countStatement(const BuiltQuery& built) {
    // The joins repeat a subject once per joined row, as the listing's
    // "distinct" knows; without a join every row is one subject, and the
    // database need not sort the ids to count them.
    const JoinFlags& j = built.joins;
    const bool joined =
        j.m_bJoinAud || j.m_bJoinCi || j.m_bJoinCiSpeech || j.m_bJoinSpeech || j.m_bJoinParticipation;
    return QLatin1String(joined ? "select count(distinct subjects.subjectid) as total "
                                : "select count(*) as total ") +
           built.matching;
}

QString SqlBuilder::matchingSubjects(const BuiltQuery& built) {
    return QLatin1String("select subjects.subjectid ") + built.matching;
}
