#pragma once

#include <QString>

// How the result of a query is announced: how many subjects match in all and
// how many of them the results list holds.
namespace MatchCount {

// Not counted (no query run yet, or the count failed).
inline constexpr int kUnknown = -1;

// "1,897": a count with thousands grouped, whatever the user's locale.
QString Number(int n);

// "0 subjects match" when nobody matches; "500 of 1,897 subjects listed (the
// youngest first)" when the list holds fewer than match; otherwise (and when
// the total is unknown) "%d Records Found" with the number listed.
QString text(int listed, int matched);

} // namespace MatchCount
