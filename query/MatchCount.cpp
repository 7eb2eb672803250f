#include "query/MatchCount.h"

#include <QLocale>

namespace MatchCount {

QString Number(int n) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(n);
}

QString text(int listed, int matched) {
    if (matched == 0)
        return QStringLiteral("0 subjects match");
    if (matched > listed)
        return QStringLiteral("%1 of %2 subjects listed (the youngest first)")
            .arg(Number(listed), Number(matched));
    return QStringLiteral("%1 Records Found").arg(listed);
}

} // namespace MatchCount
