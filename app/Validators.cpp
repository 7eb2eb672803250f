#include "app/Validators.h"

#include <QLocale>

#include <climits>

namespace {

bool allCharsIn(const QString& text, QStringView allowed) {
    for (QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

// Splits at any of the separators, keeping empty parts in place so that a
// missing part ("1//2001") is not filled by the next one.
QStringList splitAtAny(const QString& text, QStringView separators) {
    QStringList parts(1);
    for (QChar c : text) {
        if (separators.contains(c))
            parts.append(QString());
        else
            parts.last().append(c);
    }
    return parts;
}

// A part counts only when something was typed in it.
bool partInRange(const QStringList& parts, int index, int low, int high) {
    if (index >= parts.size() || parts[index].isEmpty())
        return false;
    const int value = leadingIntValue(parts[index]);
    return value >= low && value <= high;
}

int skipBlanks(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

} // namespace

bool IsIntegerText(const QString& text) {
    return allCharsIn(text, u"0123456789-");
}

bool IsDecimalText(const QString& text) {
    return allCharsIn(text, u"0123456789.+-");
}

bool IsValidDateText(const QString& text) {
    if (text.isEmpty())
        return true;
    const QStringList parts = splitAtAny(text, u"/-\\");
    return partInRange(parts, 0, 1, 12) && partInRange(parts, 1, 1, 31) && partInRange(parts, 2, 1900, 2030);
}

bool IsValidTimeText(const QString& text) {
    if (text.isEmpty())
        return true;
    const QStringList parts = splitAtAny(text, u":");
    return partInRange(parts, 0, 1, 12) && partInRange(parts, 1, 0, 59);
}

QString storedDateText(const QString& typed) {
    if (typed.isEmpty() || !IsValidDateText(typed))
        return typed;
    const QStringList parts = splitAtAny(typed, u"/-\\");
    return QStringLiteral("%1/%2/%3")
        .arg(leadingIntValue(parts[0]), 2, 10, QLatin1Char('0'))
        .arg(leadingIntValue(parts[1]), 2, 10, QLatin1Char('0'))
        .arg(leadingIntValue(parts[2]), 4, 10, QLatin1Char('0'));
}

QString storedTimeText(const QString& typed) {
    if (typed.isEmpty() || !IsValidTimeText(typed))
        return typed;
    const QStringList parts = splitAtAny(typed, u":");
    QString time = QStringLiteral("%1:%2")
                       .arg(leadingIntValue(parts[0]))
                       .arg(leadingIntValue(parts[1]), 2, 10, QLatin1Char('0'));
    // The half of the day, wherever it follows the minute ("7:05PM", "7:05:30 pm").
    const QString rest = parts.mid(1).join(u':').toUpper();
    if (rest.contains(u"PM"))
        time += QStringLiteral(" PM");
    else if (rest.contains(u"AM"))
        time += QStringLiteral(" AM");
    return time;
}

int leadingIntValue(const QString& text) {
    int i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // keep the accumulator bounded
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double leadingDecimalValue(const QString& text) {
    // The longest prefix of the form [blanks][sign]digits[.digits] that holds a digit.
    const int start = skipBlanks(text);
    int i = start;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    QString number = text.mid(start, i - start);
    if (number.endsWith(u'.'))
        number.chop(1);
    if (number.startsWith(u'.') || number.startsWith(u"-.") || number.startsWith(u"+."))
        number.insert(number.indexOf(u'.'), u'0');
    return QLocale::c().toDouble(number);
}
