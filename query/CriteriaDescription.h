#pragma once

#include "query/CriteriaPoint.h"

#include <QString>

// The criteria grid in words, for a screen reader: each placed minimum and
// maximum by ear and conduction, in frequency order ("Right ear air
// conduction minimum: 1000 Hz 20 dB, 2000 Hz no response.").
QString describeCriteria(const CriteriaPointList& points);
