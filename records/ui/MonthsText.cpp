#include "records/ui/MonthsText.h"

YearsMonths splitMonths(int months) {
    return {months / 12, months % 12};
}

namespace {
QString format(int months, const char* format) {
    if (months < 0)
        return {};
    const YearsMonths ym = splitMonths(months);
    return QString::asprintf(format, ym.years, ym.months);
}
} // namespace

QString monthsCommaText(int months) {
    return format(months, "%d,%d");
}

QString monthsYrsMosText(int months) {
    return format(months, "%dyrs %dmos");
}

QString monthsYrsMoText(int months) {
    return format(months, "%dyrs%dmo");
}
