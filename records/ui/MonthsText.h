#pragma once

#include <QString>

// A stored number of months split into whole years and remaining months
// (truncating toward zero), as the subject forms show ages and durations.
struct YearsMonths {
    int years;
    int months;
};
YearsMonths splitMonths(int months);

// "%d,%d" (years, months), "%dyrs %dmos", "%dyrs%dmo": the list cells of the
// forms. A negative number of months is a missing value and gives empty text.
QString monthsCommaText(int months);
QString monthsYrsMosText(int months);
QString monthsYrsMoText(int months);
