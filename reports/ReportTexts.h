#pragma once

// The fixed texts of the dataset reports.
namespace reporttexts {

inline constexpr char kSubjectTitle[] = "Subject Summary";
inline constexpr char kDemographicsTitle[] = "Demographics";
inline constexpr char kSubjectNote[] = "Only subjects who are entered in Feedback as having participated in "
                                       "your IRB will appear in this report.";
inline constexpr char kDemographicsNote[] =
    "Subjects you have not given feedback on WILL NOT appear on this summary!";
inline constexpr char kInclusionTitle[] = "Inclusion Enrollment";
inline constexpr char kInclusionNote[] =
    "Each released subject counts once. Registry values listed under the table are not in the mapping and "
    "count as Unknown or Not Reported.";
inline constexpr char kNoSelection[] = "Please make a selection!";

} // namespace reporttexts
