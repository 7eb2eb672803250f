#include "query/HearingCriteria.h"

#include "query/HearingSummary.h"

const char* const HearingCriteria::kCategory = "Hearing summary";
const char* const HearingCriteria::kGradeExpr = "Hearing.WHOGrade";
const char* const HearingCriteria::kFrequencyCountExpr = "Hearing.AsymmetricFrequencies";
const char* const HearingCriteria::kUnilateral = "Unilateral";
const char* const HearingCriteria::kMsgBadGrade =
    "WHO Grade (Better Ear): \"%1\" is not a grade.\r\nChoose a grade from the list, or several separated "
    "by commas.";

using namespace Hearing;

namespace {

const QLatin1String kPrefix("Hearing.");
const QLatin1String kAsymmetryExpr("Hearing.Asymmetry");
const QLatin1String kAsymmetricFrequenciesExpr(HearingCriteria::kFrequencyCountExpr);

struct AverageRow {
    Average average;
    const char* key;
    const char* label;
};
const AverageRow kAverages[kAverageCount] = {
    {Average::Pta4, "PTA4", "PTA4 (0.5, 1, 2, 4 kHz)"},
    {Average::Pta3, "PTA3", "PTA3 (0.5, 1, 2 kHz)"},
    {Average::HighFrequency, "HFPTA", "High-Frequency PTA (1, 2, 4 kHz)"},
    {Average::AaoHns, "AAO", "AAO-HNS PTA (0.5, 1, 2, 3 kHz)"},
};

struct EarRow {
    EarChoice ear;
    const char* key;
    const char* label;
};
const EarRow kEars[4] = {
    {EarChoice::Better, "Better", "Better Ear"},
    {EarChoice::Worse, "Worse", "Worse Ear"},
    {EarChoice::Right, "Right", "Right Ear"},
    {EarChoice::Left, "Left", "Left Ear"},
};

QString averageExpr(const AverageRow& a, const EarRow& e) {
    return kPrefix + QLatin1String(a.key) + QLatin1Char('.') + QLatin1String(e.key);
}

// The sum of an ear's thresholds at the average's frequencies (NULL when one
// is missing); ear is "r" or "l".
QString earSum(Average average, const char* ear) {
    QStringList terms;
    for (int f : frequenciesOf(average))
        terms.append(QStringLiteral("g.%1%2").arg(QLatin1String(ear)).arg(f));
    return QLatin1Char('(') + terms.join(QLatin1String(" + ")) + QLatin1Char(')');
}

// The sum of the average over the chosen ear; better and worse by PTA4, with
// equal PTA4 by the average itself.
QString sumOf(Average average, EarChoice ear) {
    const QString r = earSum(average, "r");
    const QString l = earSum(average, "l");
    if (ear == EarChoice::Right)
        return r;
    if (ear == EarChoice::Left)
        return l;
    const QString r4 = earSum(Average::Pta4, "r");
    const QString l4 = earSum(Average::Pta4, "l");
    const char* lower = ear == EarChoice::Better ? "<" : ">";
    const char* atMost = ear == EarChoice::Better ? "<=" : ">=";
    return QStringLiteral("(case when %1 is null or %2 is null then null when %1 %5 %2 then %3 "
                          "when %2 %5 %1 then %4 when %3 %6 %4 then %3 when %4 %5 %3 then %4 end)")
        .arg(r4, l4, r, l, QLatin1String(lower), QLatin1String(atMost));
}

// A level in dB times a count, as an SQL number ("79.6", "140").
QString scaled(double db, int count) {
    QString text = QString::number(db * count, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

double number(const QString& text) {
    return text.trimmed().toDouble();
}

// The test of one grade on the better ear's PTA4 sum b (four frequencies)
// and, for unilateral, the worse ear's w.
QString gradeTest(const QString& name, const QString& b, const QString& w) {
    if (name == QLatin1String(HearingCriteria::kUnilateral))
        return QStringLiteral("(%1 < 80 and %2 >= 140)").arg(b, w);
    for (int g = 0; g < kGradeCount; ++g) {
        const auto grade = static_cast<Grade>(g);
        if (gradeName(grade) != name)
            continue;
        QStringList tests;
        if (g > 0)
            tests.append(QStringLiteral("%1 >= %2").arg(b, scaled(gradeFloor(grade), 4)));
        if (g + 1 < kGradeCount)
            tests.append(QStringLiteral("%1 < %2").arg(b, scaled(gradeFloor(static_cast<Grade>(g + 1)), 4)));
        return QLatin1Char('(') + tests.join(QLatin1String(" and ")) + QLatin1Char(')');
    }
    return QString();
}

// The threshold of column c (the preference key) in dB as counted: level,
// plus 5 for a no-response point.
QString counted(const QString& c) {
    return QStringLiteral("5 * (h.%1 % 100) - 5 + 5 * (h.%1 % 1000 / 100) as %1").arg(c);
}

QString wrap(const QString& test) {
    return QStringLiteral("subjects.subjectid in (select g.subjectid from (%1) g where %2) ")
        .arg(HearingCriteria::thresholdTable(), test);
}

} // namespace

QList<CQueryField> HearingCriteria::catalogueEntries() {
    QList<CQueryField> entries;
    const auto entry = [](const QString& label, const QString& expr, int kind, const QString& min,
                          const QString& max, const QStringList& values) {
        CQueryField f;
        f.m_strLabel = label;
        f.m_strSqlExpr = expr;
        f.m_nKind = kind;
        f.m_strMin = min;
        f.m_strMax = max;
        f.m_values = values;
        f.m_strCategory = QString::fromLatin1(kCategory);
        return f;
    };
    for (const AverageRow& a : kAverages)
        for (const EarRow& e : kEars)
            entries.append(
                entry(QStringLiteral("%1 - %2").arg(QLatin1String(a.label), QLatin1String(e.label)),
                      averageExpr(a, e), KIND_RANGE, QStringLiteral("20"), QStringLiteral("35"), {}));
    QStringList grades;
    for (int g = 0; g < kGradeCount; ++g)
        grades.append(gradeName(static_cast<Grade>(g)));
    grades.append(QString::fromLatin1(kUnilateral));
    entries.append(entry(QStringLiteral("WHO Grade (Better Ear)"), QString::fromLatin1(kGradeExpr),
                         KIND_LIST_TEXT, QString(), QString(), grades));
    entries.append(entry(QStringLiteral("PTA4 Asymmetry at least (dB)"), kAsymmetryExpr, KIND_EXACT,
                         QString(), QString(), {}));
    entries.append(entry(QStringLiteral("Frequencies 15 dB Apart at least (0.5-4 kHz)"),
                         kAsymmetricFrequenciesExpr, KIND_EXACT, QString(), QString(), {}));
    return entries;
}

bool HearingCriteria::isHearingParam(const CQueryField& param) {
    return param.m_strSqlExpr.startsWith(kPrefix);
}

bool HearingCriteria::usesHearing(const QueryFieldList& params) {
    for (const CQueryField& param : params)
        if (isHearingParam(param))
            return true;
    return false;
}

QStringList HearingCriteria::chosenGrades(const QString& text, QString* unknown) {
    QStringList known;
    for (int g = 0; g < kGradeCount; ++g)
        known.append(gradeName(static_cast<Grade>(g)));
    known.append(QString::fromLatin1(kUnilateral));
    QStringList chosen;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        const qsizetype at = known.indexOf(name, 0);
        qsizetype match = at;
        if (match < 0)
            for (qsizetype i = 0; i < known.size(); ++i)
                if (known[i].compare(name, Qt::CaseInsensitive) == 0)
                    match = i;
        if (match < 0) {
            *unknown = name;
            return {};
        }
        if (!chosen.contains(known[match]))
            chosen.append(known[match]);
    }
    return chosen;
}

bool HearingCriteria::clause(const CQueryField& param, QString* clause, QString* description,
                             QString* error) {
    const bool negate = param.m_bNot == 1;
    const QString& expr = param.m_strSqlExpr;
    const QString notText = negate ? QStringLiteral("not ") : QString();
    if (expr == QLatin1String(kGradeExpr)) {
        QString unknown;
        const QStringList grades = chosenGrades(param.m_values.value(0), &unknown);
        if (grades.isEmpty()) {
            *error = QString::fromLatin1(kMsgBadGrade).arg(unknown);
            return false;
        }
        const QString b = sumOf(Average::Pta4, EarChoice::Better);
        const QString w = sumOf(Average::Pta4, EarChoice::Worse);
        QStringList tests;
        for (const QString& grade : grades)
            tests.append(gradeTest(grade, b, w));
        *clause = wrap(
            QStringLiteral("%1 is not null and %2(%3)").arg(b, notText, tests.join(QLatin1String(" or "))));
        *description =
            QStringLiteral("%1 %2 %3")
                .arg(param.m_strLabel, QLatin1String(negate ? "!=" : "="), grades.join(QLatin1String(", ")));
        return true;
    }
    const double least = number(param.m_strMin);
    if (expr == kAsymmetryExpr) {
        const QString r4 = earSum(Average::Pta4, "r");
        const QString l4 = earSum(Average::Pta4, "l");
        *clause = wrap(QStringLiteral("%1 is not null and %2 is not null and %3(abs(%1 - %2) >= %4)")
                           .arg(r4, l4, notText, scaled(least, 4)));
        *description = QStringLiteral("PTA4 Asymmetry %1 %2 dB")
                           .arg(QLatin1String(negate ? "below" : "at least"), param.m_strMin.trimmed());
        return true;
    }
    if (expr == kAsymmetricFrequenciesExpr) {
        QStringList pairs;
        QStringList steps;
        for (int f : kAsymmetryFrequencies) {
            pairs.append(QStringLiteral("g.r%1 + g.l%1").arg(f));
            steps.append(QStringLiteral("case when abs(g.r%1 - g.l%1) >= %2 then 1 else 0 end")
                             .arg(f)
                             .arg(kAsymmetricStepDb));
        }
        *clause = wrap(QStringLiteral("coalesce(%1) is not null and %2(%3 >= %4)")
                           .arg(pairs.join(QLatin1String(", ")), notText, steps.join(QLatin1String(" + ")),
                                scaled(least, 1)));
        *description = QStringLiteral("Frequencies 15 dB Apart (0.5-4 kHz) %1 %2")
                           .arg(QLatin1String(negate ? "below" : "at least"), param.m_strMin.trimmed());
        return true;
    }
    for (const AverageRow& a : kAverages) {
        for (const EarRow& e : kEars) {
            if (expr != averageExpr(a, e))
                continue;
            const int n = int(frequenciesOf(a.average).size());
            *clause = wrap(QStringLiteral("%1 %2between %3 and %4")
                               .arg(sumOf(a.average, e.ear), notText, scaled(number(param.m_strMin), n),
                                    scaled(number(param.m_strMax), n)));
            *description = QStringLiteral("%1 %2 %3 and %4 dB")
                               .arg(param.m_strLabel, QLatin1String(negate ? "not between" : "between"),
                                    param.m_strMin.trimmed(), param.m_strMax.trimmed());
            return true;
        }
    }
    *error = QStringLiteral("%1: not a known hearing measure.").arg(param.m_strLabel);
    return false;
}

QString HearingCriteria::latestTestOf(const QString& alias) {
    return QStringLiteral(
               "coalesce("
               "(select max(b.testid) from aud b where b.subjectid = %1.subjectid and b.testdate = "
               "(select max(c.testdate) from aud c where c.subjectid = %1.subjectid)), "
               "(select max(b.testid) from aud b where b.subjectid = %1.subjectid))")
        .arg(alias);
}

QString HearingCriteria::keyTable(const QString& subjects) {
    // Per subject and column the smallest preference key of its points
    // (masked first, a response first, then the level), as HearingSummary
    // prefers them.
    const QString key = QStringLiteral("(case when p.mask > 0 then 0 else 1000 end + "
                                       "case when p.symbol > 128 then 100 else 0 end + p.xy % 100)");
    QStringList keys;
    for (const char* ear : {"r", "l"}) {
        const QString symbols = QLatin1String(*ear == 'r' ? "1, 2, 129, 130" : "3, 4, 131, 132");
        for (int f : kAsymmetryFrequencies) {
            const QString column = QLatin1String(ear) + QString::number(f);
            keys.append(
                QStringLiteral("min(case when p.symbol in (%1) and p.xy / 100 = %2 then %3 end) as %4")
                    .arg(symbols, QString::number(f), key, column));
        }
    }
    return QStringLiteral("select l.subjectid, %1 from (select s.subjectid, %2 as testid from %3) l "
                          "inner join audpts p on p.testid = l.testid "
                          "where p.symbol in (1, 2, 3, 4, 129, 130, 131, 132) group by l.subjectid")
        .arg(keys.join(QLatin1String(", ")), latestTestOf(QStringLiteral("s")), subjects);
}

QString HearingCriteria::thresholdTable() {
    QStringList dbs;
    for (const char* ear : {"r", "l"})
        for (int f : kAsymmetryFrequencies)
            dbs.append(counted(QStringLiteral("%1%2").arg(QLatin1String(ear)).arg(f)));
    return QStringLiteral("select h.subjectid, %1 from (%2) h")
        .arg(dbs.join(QLatin1String(", ")), keyTable(QStringLiteral("subjects s")));
}

void HearingCriteria::pointOfKey(int key, int ear, int frequencyIndex, int* symbol, int* xy, int* mask) {
    *mask = key < 1000 ? 1 : 0;
    *symbol = (ear == Right ? 1 : 3) + ((key % 1000) / 100 == 1 ? 128 : 0);
    *xy = 100 * frequencyIndex + key % 100;
}
