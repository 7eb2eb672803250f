#pragma once

#include <QString>

struct CohortSummary;

// The numbers of the cohort picture as comma-delimited text, in four blocks
// separated by a blank line: the totals; per frequency and ear how many
// subjects contributed and the 10th, 50th and 90th percentiles in dB HL ("NR"
// when the percentile falls among the no-response points) with the number of
// no-response points; the age bins; the gender counts.
namespace CohortCsv {

QString format(const CohortSummary& summary);

// A level index as dB HL, "NR" for no response, empty when nobody was counted.
QString levelText(int levelIndex);

} // namespace CohortCsv
