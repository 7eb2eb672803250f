#include "records/CohortSummary.h"

#include "pindle/MyADO.h"
#include "query/HearingCriteria.h"

#include <algorithm>
#include <exception>

void LevelHistogram::add(int levelIndex, int count) {
    if (count <= 0)
        return;
    m_counts[levelIndex] += count;
    m_total += count;
}

int LevelHistogram::noResponse() const {
    const auto it = m_counts.find(kNoResponse);
    return it == m_counts.end() ? 0 : it->second;
}

int LevelHistogram::percentile(int percent) const {
    if (m_total == 0)
        return kEmpty;
    const long long rank = std::max(1LL, (static_cast<long long>(percent) * m_total + 99) / 100);
    long long seen = 0;
    for (const auto& [level, count] : m_counts) {
        seen += count;
        if (seen >= rank)
            return level;
    }
    return m_counts.rbegin()->first;
}

QList<CohortAgeBin> CohortSummary::ageBins() const {
    QList<CohortAgeBin> bins;
    if (ageYears.isEmpty())
        return bins;
    const int youngest = std::max(0, ageYears.firstKey());
    const int oldest = std::max(youngest, ageYears.lastKey());
    int width = 1;
    for (int w : {1, 2, 5, 10, 20}) {
        width = w;
        if (oldest / w - youngest / w + 1 <= kMaxAgeBins)
            break;
    }
    for (int from = youngest / width * width; from <= oldest; from += width)
        bins.append({from, from + width - 1, 0});
    for (auto it = ageYears.constBegin(); it != ageYears.constEnd(); ++it)
        bins[(std::max(0, it.key()) / width) - youngest / width].n += it.value();
    return bins;
}

int CohortSummary::graded() const {
    int n = 0;
    for (const Band& b : grades)
        n += b.n;
    return n;
}

void CohortSummary::addHearing(const HearingSummary& hearing) {
    for (int ear : {Right, Left}) {
        const Hearing::Value v = hearing.average(
            Hearing::Average::Pta4, ear == Right ? Hearing::EarChoice::Right : Hearing::EarChoice::Left);
        if (!v.present) {
            ++pta4Absent[ear];
            continue;
        }
        Band& band = pta4[ear][static_cast<int>(Hearing::gradeOf(v.db))];
        ++band.n;
        band.lowerBound += v.lowerBound ? 1 : 0;
    }
    Hearing::Grade grade{};
    bool bound = false;
    if (!hearing.grade(&grade, &bound)) {
        ++ungraded;
        return;
    }
    Band& band = grades[static_cast<int>(grade)];
    ++band.n;
    band.lowerBound += bound ? 1 : 0;
    unilateral += hearing.unilateral() ? 1 : 0;
}

QString CohortSummary::genderText(const QString& sex) {
    return sex.isEmpty() ? QStringLiteral("Not recorded") : sex;
}

namespace {

// The right ear's air-conduction symbols (both transducers, with and
// without response); the left ear's are 3, 4, 131 and 132.
const char* const kRightAir = "1, 2, 129, 130";
const char* const kAllAir = "1, 2, 3, 4, 129, 130, 131, 132";

bool run(MyADO& ado, const QString& sql) {
    ado.RemoveParams();
    return ado.RunTextQuery(sql.toUtf8().constData()) != 0;
}

} // namespace

QString CohortQuery::thresholdStatement(const QString& matching) {
    // Inner: one threshold per latest audiogram, ear and frequency (the best
    // of the two transducers; a response before a no-response).
    const QString ear =
        QStringLiteral("case when p.symbol in (%1) then 0 else 1 end").arg(QLatin1String(kRightAir));
    return QStringLiteral("select t.f, t.ear, t.k, count(*) as n from ("
                          "select l.testid, p.xy / 100 as f, %1 as ear, "
                          "min(case when p.symbol > 128 then %2 else p.xy - 100 * (p.xy / 100) end) as k "
                          "from (%3) l inner join audpts p on p.testid = l.testid "
                          "where p.symbol in (%4) "
                          "group by l.testid, p.xy / 100, %1) t "
                          "group by t.f, t.ear, t.k")
        .arg(ear)
        .arg(LevelHistogram::kNoResponse)
        .arg(latestTests(matching), QLatin1String(kAllAir));
}

QString CohortQuery::embeddedThresholdStatement(const QString& matching) {
    // The same histogram in one pass, without sorting the points: subjects in
    // id order, each with its latest audiogram (the first of its tests by date
    // and id, latest first, in the (SubjectId, TestDate, TestId) index; a
    // test without a date after every dated one), whose points lie together
    // in audpts' key order. group_min_counts keeps the best threshold per
    // frequency and ear of each subject and counts them per level; json_each
    // turns its [f, ear, k, n] entries into rows. The ear by arithmetic, the
    // cheaper form on a million points: symbols 1, 2, 129 and 130 give 0;
    // 3, 4, 131 and 132 give 1.
    return QStringLiteral("select json_extract(h.value, '$[0]') as f, json_extract(h.value, '$[1]') as ear, "
                          "json_extract(h.value, '$[2]') as k, json_extract(h.value, '$[3]') as n "
                          "from json_each((select group_min_counts(t.subjectid, t.k, t.f, t.ear) from ("
                          "select s.subjectid, p.xy / 100 as f, (p.symbol - 1) / 2 % 2 as ear, "
                          "case when p.symbol > 128 then %1 else p.xy % 100 end as k "
                          "from subjects s inner join audpts p on p.testid = (select b.testid from aud b "
                          "where b.subjectid = s.subjectid order by b.testdate desc, b.testid desc limit 1) "
                          "where s.subjectid in (%2) and p.symbol in (%3) "
                          "order by s.subjectid) t)) h")
        .arg(LevelHistogram::kNoResponse)
        .arg(matching, QLatin1String(kAllAir));
}

QString CohortQuery::latestTests(const QString& matching) {
    // The latest test of a subject, as the loaders order them (date, then test
    // id; a test without a date comes before any dated): the highest id on the
    // latest date, or the highest id when no test has a date. Each maximum is
    // one look into the subject's tests through the (SubjectId, TestDate,
    // TestId) index; "distinct" keeps the list from being computed again for
    // every use.
    return QStringLiteral("select distinct coalesce("
                          "(select max(b.testid) from aud b where b.subjectid = s.subjectid and b.testdate = "
                          "(select max(c.testdate) from aud c where c.subjectid = s.subjectid)), "
                          "(select max(b.testid) from aud b where b.subjectid = s.subjectid)) as testid "
                          "from subjects s where s.subjectid in (%1)")
        .arg(matching);
}

QString CohortQuery::hearingStatement(const QString& matching) {
    return HearingCriteria::keyTable(QStringLiteral("subjects s where s.subjectid in (%1)").arg(matching));
}

QString CohortQuery::demographicStatement(const QString& matching) {
    const QString years = QStringLiteral("datediff(mm,subjects.birthdate,GetDate()) / 12");
    return QStringLiteral("select subjects.sex, %1 as years, count(*) as n from subjects "
                          "where subjects.subjectid in (%2) group by subjects.sex, %1")
        .arg(years, matching);
}

QString CohortQuery::testedStatement(const QString& matching) {
    return QStringLiteral(
               "select count(distinct aud.subjectid) as total from aud where aud.subjectid in (%1)")
        .arg(matching);
}

bool CohortQuery::loadHearing(MyADO& ado, const QString& matching, CohortSummary& summary) {
    if (!run(ado, hearingStatement(matching)))
        return false;
    int withPoints = 0;
    for (; !ado.IsEOF(); ado.MoveNext()) {
        QList<Hearing::Point> points;
        for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
            for (int f : Hearing::kAsymmetryFrequencies) {
                const int key = ado.GetIntField(QStringLiteral("%1%2")
                                                    .arg(QLatin1Char(ear == 0 ? 'r' : 'l'))
                                                    .arg(f)
                                                    .toLatin1()
                                                    .constData());
                if (key < 0)
                    continue; // NULL: not measured
                Hearing::Point p;
                HearingCriteria::pointOfKey(key, ear, f, &p.symbol, &p.xy, &p.mask);
                points.append(p);
            }
        }
        summary.addHearing(HearingSummary::fromPoints(points));
        ++withPoints;
    }
    // Subjects whose latest audiogram has no air conduction count as ungraded
    // too, and lack a PTA4 in both ears.
    const int withoutPoints = std::max(0, summary.withAudiogram - withPoints);
    summary.ungraded += withoutPoints;
    summary.pta4Absent[0] += withoutPoints;
    summary.pta4Absent[1] += withoutPoints;
    return true;
}

bool CohortQuery::load(MyADO& ado, const QString& matching, CohortSummary& summary) {
    summary = CohortSummary();
    try {
        if (!run(ado, demographicStatement(matching)))
            return false;
        QMap<QString, int> genders;
        for (; !ado.IsEOF(); ado.MoveNext()) {
            const int n = ado.GetIntField("n");
            const int years = ado.GetIntField("years");
            summary.total += n;
            genders[ado.GetStringField("sex")] += n;
            // A missing birth date reads as -1; so would an impossible one.
            if (years < 0)
                summary.ageUnknown += n;
            else
                summary.ageYears[years] += n;
        }
        for (auto it = genders.constBegin(); it != genders.constEnd(); ++it)
            summary.genders.append({it.key(), it.value()});
        std::stable_sort(summary.genders.begin(), summary.genders.end(),
                         [](const CohortGender& a, const CohortGender& b) { return a.n > b.n; });

        if (!run(ado, testedStatement(matching)))
            return false;
        summary.withAudiogram = ado.IsEOF() ? 0 : std::max(0, ado.GetIntField("total"));

        if (!run(ado, ado.isEmbedded() ? embeddedThresholdStatement(matching) : thresholdStatement(matching)))
            return false;
        for (; !ado.IsEOF(); ado.MoveNext()) {
            const int f = ado.GetIntField("f");
            const int ear = ado.GetIntField("ear");
            if (f < 0 || f >= LevelCode::kFrequencyCount ||
                (ear != CohortSummary::Right && ear != CohortSummary::Left))
                continue;
            summary.thresholds[ear][f].add(ado.GetIntField("k"), ado.GetIntField("n"));
        }
        return loadHearing(ado, matching, summary);
    } catch (const std::exception&) {
        return false;
    }
}
