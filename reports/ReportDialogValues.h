#pragma once

// The report kinds of the Reports dialog (ReportsValues::kind).
namespace reportvalues {

inline constexpr int kSubjectData = 0;
inline constexpr int kDemographics = 1;
inline constexpr int kInclusion = 2;

} // namespace reportvalues
