#pragma once

#include "query/HearingSummary.h"
#include "records/LevelCode.h"

#include <QList>
#include <QMap>
#include <QString>

#include <map>

// How many subjects have each level index at one frequency and ear; points
// without a response count as above every level of the grid.
class LevelHistogram {
public:
    // The level index a no-response point counts as (beyond any two-digit index).
    static constexpr int kNoResponse = 99;
    static constexpr int kEmpty = -1;

    void add(int levelIndex, int count);
    // Every subject counted, those without a response included.
    int Count() const { return m_total; }
    int noResponse() const;
    // The nearest-rank percentile: the level index of the subject at rank
    // ceil(percent x Count / 100) in ascending order; kNoResponse when that
    // subject gave no response, kEmpty when nobody was counted.
    int percentile(int percent) const;

private:
    std::map<int, int> m_counts; // level index -> subjects
    int m_total = 0;
};

// Years from and to (both included) and how many subjects are that old.
struct CohortAgeBin {
    int from = 0;
    int to = 0;
    int n = 0;
};

// The gender as the registry holds it, and how many subjects have it.
struct CohortGender {
    QString sex;
    int n = 0;
};

// Everything the cohort picture shows about the subjects a query matches: no
// name or other contact data, only counts.
struct CohortSummary {
    enum Ear { Right = 0, Left = 1 };

    int total = 0;               // matching subjects
    int withAudiogram = 0;       // of them, those with at least one audiogram
    int ageUnknown = 0;          // of them, those without a birth date
    QMap<int, int> ageYears;     // whole years of age -> subjects
    QList<CohortGender> genders; // largest group first
    // Air-conduction thresholds of each subject's latest audiogram, per ear
    // and frequency index.
    LevelHistogram thresholds[2][LevelCode::kFrequencyCount];

    // The WHO grades of the better ear's PTA4 (index: Hearing::Grade) and,
    // per ear, the PTA4 in the same bands, each with how many of them are
    // lower bounds (a no-response point entered the PTA4).
    struct Band {
        int n = 0;
        int lowerBound = 0;
    };
    Band grades[Hearing::kGradeCount];
    Band pta4[2][Hearing::kGradeCount];
    int unilateral = 0; // of the graded, those with a unilateral loss
    int ungraded = 0;   // with an audiogram, but no PTA4 in one ear or both
    int pta4Absent[2] = {0, 0};
    int graded() const;
    // Adds one subject's measures to the distributions.
    void addHearing(const HearingSummary& hearing);

    int withoutAudiogram() const { return total - withAudiogram; }
    // The ages in bins of 1, 2, 5, 10 or 20 years (the narrowest that needs
    // at most kMaxAgeBins bins), from the youngest bin to the oldest, empty
    // bins included.
    QList<CohortAgeBin> ageBins() const;
    static constexpr int kMaxAgeBins = 20;
    // The text shown for a gender the registry left empty.
    static QString genderText(const QString& sex);
};

class MyADO;

// Reads a CohortSummary with set-based statements over the subjects a query
// matches: one histogram of thresholds (per frequency, ear and level), one of
// age and gender, and one count of the subjects with an audiogram. The
// embedded registry reads the same histogram of thresholds with a statement of
// its own: one pass through group_min_counts, without the sort that the
// servers' GROUP BY statements need.
class CohortQuery {
public:
    // matching: the ids of the matching subjects (SqlBuilder::matchingSubjects).
    static QString thresholdStatement(const QString& matching);
    static QString embeddedThresholdStatement(const QString& matching);
    static QString demographicStatement(const QString& matching);
    static QString testedStatement(const QString& matching);
    // The id of each matching subject's latest audiogram (NULL for a subject
    // without one).
    static QString latestTests(const QString& matching);
    // Per matching subject with air-conduction points on the latest
    // audiogram, the preference key of each ear and frequency that the
    // hearing measures take (HearingCriteria::keyTable).
    static QString hearingStatement(const QString& matching);

    // False when a statement failed (the database layer has reported it);
    // summary then holds what was read before.
    static bool load(MyADO& ado, const QString& matching, CohortSummary& summary);

private:
    static bool loadHearing(MyADO& ado, const QString& matching, CohortSummary& summary);
};
