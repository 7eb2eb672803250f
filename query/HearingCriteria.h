#pragma once

#include "query/QueryField.h"

#include <QString>
#include <QStringList>

// The "Hearing summary" parameters: a pure-tone average of one ear (right,
// left, better, worse) between two levels, the WHO grade of the better ear
// (one or several, or unilateral), the asymmetry of the two ears' PTA4 and
// the number of asymmetric frequencies. Each becomes one condition on the
// subject's latest audiogram, computed in SQL by the rules of HearingSummary,
// in a form that SQL Server, PostgreSQL and the embedded registry all run.
class HearingCriteria {
public:
    static const char* const kCategory;           // "Hearing summary"
    static const char* const kGradeExpr;          // the WHO grade parameter
    static const char* const kFrequencyCountExpr; // frequencies 15 dB apart
    static const char* const kUnilateral;         // the grade list's "Unilateral"
    static const char* const kMsgBadGrade;        // an unknown grade name

    // The catalogue entries of the group, in the form's order.
    static QList<CQueryField> catalogueEntries();
    // Whether a parameter belongs to the group.
    static bool isHearingParam(const CQueryField& param);
    // Whether any parameter of the list belongs to the group.
    static bool usesHearing(const QueryFieldList& params);

    // The condition and description line of one parameter of the group; false
    // with the reason in *error when its values cannot be tested (the numbers
    // have been checked before).
    static bool clause(const CQueryField& param, QString* clause, QString* description, QString* error);

    // The grade names chosen in a grade parameter's text ("Moderate, Severe"),
    // or an empty list with *unknown set to the first name that is none.
    static QStringList chosenGrades(const QString& text, QString* unknown);

    // The id of the latest audiogram of the subject alias.subjectid: the
    // highest test id on the latest test date, or the highest id when no test
    // has a date (the rule of the cohort picture).
    static QString latestTestOf(const QString& alias);
    // One row per subject with an air-conduction point on the latest
    // audiogram: subjectid and, per ear (r, l) and frequency of 0.5, 1, 2, 3
    // and 4 kHz (2, 4, 6, 7, 8), the counted threshold in dB (r2 ... l8),
    // NULL where the audiogram has none.
    static QString thresholdTable();
    // The same rows before their turning into dB: per column the preference
    // key (1000 unless masked, plus 100 for no response, plus the level
    // index), for the subjects of the from-text ("subjects s" and any
    // condition on s).
    static QString keyTable(const QString& subjects);
    // The point a preference key of an ear (0 right, 1 left) and frequency
    // index stands for.
    static void pointOfKey(int key, int ear, int frequencyIndex, int* symbol, int* xy, int* mask);
};
