#pragma once

#include "base/DialogMaps.h"

// The value maps of the report dialogs, as the windowed program's result
// dialog runners and the tests' scripts see them (the document calls the typed
// Frontend::datasetReports and Frontend::showReport).
//
// "reports" (the Reports dialog, in the tests' scripts) carries, in and out:
// kIrb (text), kAvailable and kIncluded (text lists, in array order), kKind (0
// Subject Data, 1 Demographics, 2 Inclusion Enrollment), kFrom and kTo (texts
// as typed), and kQuery, the tests' ReportQueryHook standing for the "Query"
// button.
//
// "subjects", "demographics" and "inclusion" (the result dialogs) carry in: kDatasets
// (the included datasets) and kRows (the report's rows, reportrows::ToVariant).
namespace reportvalues {

using dialogmap::kAvailable;
using dialogmap::kDatasets;
using dialogmap::kFrom;
using dialogmap::kIncluded;
using dialogmap::kIrb;
using dialogmap::kKind;
using dialogmap::kQuery;
using dialogmap::kRows;
using dialogmap::kTo;

inline constexpr int kSubjectData = 0;
inline constexpr int kDemographics = 1;
inline constexpr int kInclusion = 2;

// The dialog names.
inline constexpr const auto& kReportsDialog = dialogmap::kReports;
inline constexpr const auto& kSubjectsDialog = dialogmap::kSubjects;
inline constexpr const auto& kDemographicsDialog = dialogmap::kDemographics;
inline constexpr const auto& kInclusionDialog = dialogmap::kInclusion;

} // namespace reportvalues
