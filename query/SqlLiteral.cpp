/*
 * Values become SQL text by two routes: text() wraps a string in single quotes, while Number()
 * reduces it to an int through parseInt() and prints that, so non-numeric input ends up as 0.
 */
#include "query/SqlLiteral.h"

#include <limits>

QString SqlLiteral::text(const QString& value) {
    QString text = value;
    text.remove(QChar(0));
    // Doubling comes before the outer quotes are added, so only quotes inside the value are
    // affected: O'Neil becomes 'O''Neil'.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString SqlLiteral::Number(const QString& value) {
    return QString::number(parseInt(value));
}

int SqlLiteral::parseInt(const QString& value) {
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n && (value[i] == ' ' || value[i] == '\t' || value[i] == '\n' || value[i] == '\r' ||
                     value[i] == '\v' || value[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    long long result = 0;
    // One above the int maximum, so that -2147483648 survives negation; a positive 2147483648 is
    // lowered to 2147483647 afterwards. Capping at every digit keeps long inputs from overflowing
    // result.
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < n && value[i] >= '0' && value[i] <= '9'; ++i) {
        result = result * 10 + (value[i].unicode() - '0');
        if (result > limit)
            result = limit;
    }
    if (negative)
        result = -result;
    if (result > std::numeric_limits<int>::max())
        result = std::numeric_limits<int>::max();
    return static_cast<int>(result);
}
