#include "records/ui/MonthsText.h"

YearsMonths SplitMonths(int months) {
    return {months / 12, months % 12};
}

namespace {
QString Format(int months, const char* format) {
    if (months < 0)
        return {};
    const YearsMonths ym = SplitMonths(months);
    return QString::asprintf(format, ym.years, ym.months);
}
} // namespace

QString MonthsCommaText(int months) {
    return Format(months, "%d,%d");
}

QString MonthsYrsMosText(int months) {
    return Format(months, "%dyrs %dmos");
}

QString MonthsYrsMoText(int months) {
    return Format(months, "%dyrs%dmo");
}
