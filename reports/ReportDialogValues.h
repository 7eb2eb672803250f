#pragma once

#include <QMetaType>
#include <QVariantMap>

#include <functional>

// The value maps of the report dialogs, run through Frontend::runDialog.
//
// "reports" (the Reports dialog) carries, in and out: kIrb (text),
// kAvailable and kIncluded (text lists, in array order), kKind (0 Subject
// Data, 1 Demographics, 2 Inclusion Enrollment), kFrom and kTo (texts as typed), and kQuery, the
// handler that its "Query" button calls with the dialog's current values
// while the dialog stays open. The dialog closes with "Done".
//
// "subjects", "demographics" and "inclusion" (the result dialogs) carry in: kDatasets
// (the included datasets) and kRows (the report's rows, reportrows::ToVariant).
namespace reportvalues {

inline constexpr char kIrb[] = "irb";
inline constexpr char kAvailable[] = "available";
inline constexpr char kIncluded[] = "included";
inline constexpr char kKind[] = "kind";
inline constexpr char kFrom[] = "from";
inline constexpr char kTo[] = "to";
inline constexpr char kQuery[] = "query";
inline constexpr char kDatasets[] = "datasets";
inline constexpr char kRows[] = "rows";

inline constexpr int kSubjectData = 0;
inline constexpr int kDemographics = 1;
inline constexpr int kInclusion = 2;

// The dialog names.
inline constexpr char kReportsDialog[] = "reports";
inline constexpr char kSubjectsDialog[] = "subjects";
inline constexpr char kDemographicsDialog[] = "demographics";
inline constexpr char kInclusionDialog[] = "inclusion";

} // namespace reportvalues

// What the Reports dialog's "Query" button runs.
struct ReportQueryHook {
    std::function<void(const QVariantMap& values)> run;
};
Q_DECLARE_METATYPE(ReportQueryHook)
