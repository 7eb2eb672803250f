#pragma once

#include <QString>

class CAudiogram;
struct CohortSummary;

// What the program's pictures show, in words: the accessible descriptions a
// screen reader says for the audiogram and the cohort picture (the criteria
// grid's is CriteriaDescription). Levels and frequencies only; no name or contact data.
namespace PictureDescription {

// The test date and, per kind of measurement, each point of this test as
// "1000 Hz 20 dB" ("no response at 110 dB"); points of earlier tests, which
// the chart draws grey, are counted. Null: the empty grid.
QString audiogram(const CAudiogram* audiogram);

// The subjects, those without an audiogram, each ear's median thresholds,
// the ages and the genders. Null: not read yet.
QString cohort(const CohortSummary* summary);

} // namespace PictureDescription
