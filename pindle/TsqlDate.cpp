#include "pindle/TsqlDate.h"

#include <array>
#include <cctype>

namespace pindle {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

const long long kDay1900 = daysFromCivil(1900, 1, 1);

// A cursor over the text with the small steps the date forms need.
class Scanner {
public:
    explicit Scanner(std::string_view s) : m_s(s) {}

    bool atEnd() const { return m_pos >= m_s.size(); }
    char peek() const { return atEnd() ? '\0' : m_s[m_pos]; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    int skipBlanks() {
        int n = 0;
        while (!atEnd() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) {
            ++m_pos;
            ++n;
        }
        return n;
    }
    // Reads minDigits..maxDigits decimal digits; -1 when there are fewer.
    int number(int minDigits, int maxDigits) {
        int value = 0;
        int n = 0;
        while (n < maxDigits && !atEnd() && std::isdigit(static_cast<unsigned char>(m_s[m_pos]))) {
            value = value * 10 + (m_s[m_pos] - '0');
            ++m_pos;
            ++n;
        }
        if (n < minDigits)
            return -1;
        // More digits than allowed make the field invalid.
        if (!atEnd() && std::isdigit(static_cast<unsigned char>(m_s[m_pos])))
            return -1;
        return value;
    }
    // A three-letter month abbreviation, any letter case; 0 when none.
    int monthName() {
        if (m_s.size() - m_pos < 3)
            return 0;
        for (int i = 0; i < 12; ++i) {
            const char* name = kMonthNames[static_cast<size_t>(i)];
            bool same = true;
            for (int k = 0; k < 3 && same; ++k)
                same = std::tolower(static_cast<unsigned char>(m_s[m_pos + k])) ==
                       std::tolower(static_cast<unsigned char>(name[k]));
            if (same) {
                m_pos += 3;
                return i + 1;
            }
        }
        return 0;
    }
    // "AM" / "PM" in any letter case: 1 for AM, 2 for PM, 0 for neither.
    int meridiem() {
        if (m_s.size() - m_pos < 2)
            return 0;
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[m_pos])));
        const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[m_pos + 1])));
        if (b != 'M' || (a != 'A' && a != 'P'))
            return 0;
        m_pos += 2;
        return a == 'A' ? 1 : 2;
    }

private:
    std::string_view m_s;
    size_t m_pos = 0;
};

// The optional time part: H[H]:MM[:SS[.fff]] [AM|PM]. Returns false on a malformed time.
bool parseTime(Scanner& sc, TsqlDate& d) {
    const int h = sc.number(1, 2);
    if (h < 0 || !sc.take(':'))
        return false;
    // One digit is a minute too ("7:5"), as a typed time field reads it.
    const int mi = sc.number(1, 2);
    if (mi < 0)
        return false;
    int s = 0;
    if (sc.take(':')) {
        s = sc.number(2, 2);
        if (s < 0)
            return false;
        if (sc.take('.') && sc.number(1, 7) < 0)
            return false;
    }
    sc.skipBlanks();
    const int ampm = sc.meridiem();
    int hour = h;
    if (ampm != 0) {
        // "0:15 AM" is what a twelve-hour clock written as hour 0 gives; accept it.
        if (h > 12)
            return false;
        hour = h % 12 + (ampm == 2 ? 12 : 0);
    }
    if (hour > 23 || mi > 59 || s > 59)
        return false;
    d.hour = hour;
    d.minute = mi;
    d.second = s;
    d.hasTime = true;
    return true;
}

bool validDate(const TsqlDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<TsqlDate> TsqlDate::parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    Scanner sc(text);
    TsqlDate d;
    if (std::isalpha(static_cast<unsigned char>(text.front()))) {
        // Mon dd yyyy [hh:miAM]
        d.month = sc.monthName();
        if (d.month == 0 || sc.skipBlanks() == 0)
            return std::nullopt;
        d.day = sc.number(1, 2);
        if (d.day < 0 || sc.skipBlanks() == 0)
            return std::nullopt;
        d.year = sc.number(4, 4);
    } else {
        const int first = sc.number(1, 4);
        if (first < 0)
            return std::nullopt;
        const bool fourDigits =
            text.size() >= 4 && text.substr(0, 4).find_first_not_of("0123456789") == std::string_view::npos;
        const char separator = sc.peek();
        if (fourDigits && sc.take('-')) {
            // YYYY-MM-DD
            d.year = first;
            d.month = sc.number(2, 2);
            if (d.month < 0 || !sc.take('-'))
                return std::nullopt;
            d.day = sc.number(2, 2);
            if (sc.take('T')) {
                if (!parseTime(sc, d))
                    return std::nullopt;
            }
        } else if (!fourDigits && (separator == '/' || separator == '-' || separator == '\\')) {
            // M/D/YYYY, and M-D-YYYY and M\D\YYYY as the date fields accept them
            sc.take(separator);
            d.month = first;
            d.day = sc.number(1, 2);
            if (d.day < 0 || !sc.take(separator))
                return std::nullopt;
            d.year = sc.number(4, 4);
        } else {
            return std::nullopt;
        }
    }
    if (d.year < 0 || d.day < 0 || !validDate(d))
        return std::nullopt;
    if (!d.hasTime && sc.skipBlanks() > 0 && !sc.atEnd()) {
        if (!parseTime(sc, d))
            return std::nullopt;
    }
    if (!sc.atEnd())
        return std::nullopt;
    return d;
}

TsqlDate TsqlDate::fromDayNumber(long long days) {
    // civil_from_days, the inverse of daysFromCivil.
    long long z = days + kDay1900 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    TsqlDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (d.month <= 2));
    return d;
}

long long TsqlDate::dayNumber() const {
    return daysFromCivil(year, month, day) - kDay1900;
}

QString TsqlDate::iso() const {
    QString s =
        QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(twoDigits(month), twoDigits(day));
    if (hasTime)
        s += QStringLiteral(" %1:%2:%3").arg(twoDigits(hour), twoDigits(minute), twoDigits(second));
    return s;
}

QString TsqlDate::us() const {
    return QStringLiteral("%1/%2/%3")
        .arg(twoDigits(month), twoDigits(day))
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString TsqlDate::style100() const {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2 %3 %4:%5%6")
        .arg(QLatin1String(kMonthNames[static_cast<size_t>(month - 1)]))
        .arg(day, 2)
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(h12, 2)
        .arg(twoDigits(minute), hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString TsqlDate::odbc() const {
    TsqlDate t = *this;
    t.hasTime = true;
    return t.iso();
}

QString TsqlDate::usDateTime() const {
    QString s = us();
    if (!isMidnight()) {
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        s += QStringLiteral(" %1:%2:%3 %4")
                 .arg(h12)
                 .arg(twoDigits(minute), twoDigits(second),
                      hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    return s;
}

} // namespace pindle
