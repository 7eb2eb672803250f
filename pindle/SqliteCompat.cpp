#include "pindle/SqliteCompat.h"

#include "pindle/SqliteGroupMin.h"
#include "pindle/TsqlDate.h"

#include <QDateTime>
#include <QDir>

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <string>

#include <cmath>
#include <cstring>
#include <memory>

namespace pindle {
namespace {

const char* const kDateConversionError =
    "Conversion failed when converting date and/or time from character string.";
const char* const kOldPasswordError =
    "Old (current) password incorrect for user. The password was not changed.";

// What suser_sname() and set_login_password() need to know about the connection.
struct LoginContext {
    QByteArray user;
    QString masterPath;
};

void deleteLoginContext(void* p) {
    delete static_cast<LoginContext*>(p);
}

std::string_view textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

QString qtextOf(sqlite3_value* v) {
    const std::string_view t = textOf(v);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

enum class DateArg { Null, Ok, Failed };

// Reads a date argument: text in any accepted form, or a number of days since
// 1900-01-01 as SQL Server reads numbers as dates. Raises the conversion error.
DateArg dateArgument(sqlite3_context* ctx, sqlite3_value* v, TsqlDate& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return DateArg::Null;
    case SQLITE_INTEGER:
        out = TsqlDate::fromDayNumber(sqlite3_value_int64(v));
        return DateArg::Ok;
    case SQLITE_FLOAT: {
        const double value = sqlite3_value_double(v);
        const double days = std::floor(value);
        out = TsqlDate::fromDayNumber(static_cast<long long>(days));
        const int seconds = static_cast<int>(std::lround((value - days) * 86400.0)) % 86400;
        out.hour = seconds / 3600;
        out.minute = seconds / 60 % 60;
        out.second = seconds % 60;
        out.hasTime = true;
        return DateArg::Ok;
    }
    default:
        break;
    }
    if (auto parsed = TsqlDate::parse(textOf(v))) {
        out = *parsed;
        return DateArg::Ok;
    }
    sqlite3_result_error(ctx, kDateConversionError, -1);
    return DateArg::Failed;
}

// The date parts of datediff, by every name SQL Server accepts for them.
enum class DatePart { Year, Quarter, Month, Day, Hour, Minute, Second, Unknown };

DatePart datePartOf(std::string_view word) {
    std::string lower;
    for (char c : word)
        if (c != ' ' && c != '\t')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, DatePart> names[] = {
        {"yy", DatePart::Year},    {"yyyy", DatePart::Year},     {"year", DatePart::Year},
        {"qq", DatePart::Quarter}, {"q", DatePart::Quarter},     {"quarter", DatePart::Quarter},
        {"mm", DatePart::Month},   {"m", DatePart::Month},       {"month", DatePart::Month},
        {"dd", DatePart::Day},     {"d", DatePart::Day},         {"day", DatePart::Day},
        {"hh", DatePart::Hour},    {"hour", DatePart::Hour},     {"mi", DatePart::Minute},
        {"n", DatePart::Minute},   {"minute", DatePart::Minute}, {"ss", DatePart::Second},
        {"s", DatePart::Second},   {"second", DatePart::Second},
    };
    for (const auto& [name, part] : names)
        if (lower == name)
            return part;
    return DatePart::Unknown;
}

// datediff(part, a, b): how many boundaries of the part lie between a and b.
// It runs once per row of a query, so it works on the raw UTF-8 texts.
void datediffFunc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const DatePart part = datePartOf(textOf(argv[0]));
    if (part == DatePart::Unknown) {
        resultError(ctx, QStringLiteral("'%1' is not a recognized datediff option.").arg(qtextOf(argv[0])));
        return;
    }
    TsqlDate a, b;
    const DateArg ra = dateArgument(ctx, argv[1], a);
    if (ra == DateArg::Failed)
        return;
    // The last argument is mostly getdate(), the same for every row of a
    // query: SQLite keeps its parsed form while the argument stays constant.
    DateArg rb = DateArg::Ok;
    if (const auto* cached = static_cast<const TsqlDate*>(sqlite3_get_auxdata(ctx, 2))) {
        b = *cached;
    } else {
        rb = dateArgument(ctx, argv[2], b);
        if (rb == DateArg::Failed)
            return;
        if (rb == DateArg::Ok)
            sqlite3_set_auxdata(ctx, 2, new TsqlDate(b), [](void* p) { delete static_cast<TsqlDate*>(p); });
    }
    if (ra == DateArg::Null || rb == DateArg::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    long long diff = 0;
    switch (part) {
    case DatePart::Year:
        diff = b.year - a.year;
        break;
    case DatePart::Quarter:
        diff = (b.year - a.year) * 4 + (b.month - 1) / 3 - (a.month - 1) / 3;
        break;
    case DatePart::Month:
        diff = (b.year - a.year) * 12 + b.month - a.month;
        break;
    case DatePart::Day:
        diff = b.dayNumber() - a.dayNumber();
        break;
    case DatePart::Hour:
        diff = (b.dayNumber() * 24 + b.hour) - (a.dayNumber() * 24 + a.hour);
        break;
    case DatePart::Minute:
        diff = (b.secondNumber() / 60) - (a.secondNumber() / 60);
        break;
    case DatePart::Second:
    case DatePart::Unknown:
        diff = b.secondNumber() - a.secondNumber();
        break;
    }
    sqlite3_result_int64(ctx, diff);
}

// Deterministic lets SQLite take getdate() once per statement, as SQL Server
// does, instead of once per row.
constexpr int kGetdateFlags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;

// getdate(): the local date and time. A query calls it once per row, so the
// text is made again only when the second changes.
void getdateFunc(sqlite3_context* ctx, int, sqlite3_value**) {
    thread_local std::time_t cachedSecond = 0;
    thread_local std::string cachedText;
    const std::time_t now = std::time(nullptr);
    if (now != cachedSecond || cachedText.empty()) {
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
        cachedText = buffer;
        cachedSecond = now;
    }
    sqlite3_result_text(ctx, cachedText.c_str(), static_cast<int>(cachedText.size()), SQLITE_TRANSIENT);
}

void tdateIsoFunc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    TsqlDate d;
    switch (dateArgument(ctx, argv[0], d)) {
    case DateArg::Null:
        sqlite3_result_null(ctx);
        break;
    case DateArg::Ok:
        resultText(ctx, d.iso());
        break;
    case DateArg::Failed:
        break;
    }
}

// The type word of convert(): base name and the size in parentheses (-1 when none).
struct TypeName {
    QString base;
    int size = -1;
};

TypeName parseTypeName(const QString& text) {
    TypeName t;
    QString s = text.trimmed().toLower();
    s.remove(QLatin1Char(' '));
    const qsizetype open = s.indexOf(QLatin1Char('('));
    t.base = open < 0 ? s : s.left(open);
    if (open >= 0) {
        bool ok = false;
        const QString inner =
            s.mid(open + 1).chopped(s.endsWith(QLatin1Char(')')) ? 1 : 0).section(QLatin1Char(','), 0, 0);
        t.size = inner.toInt(&ok);
        if (!ok)
            t.size = -1; // "max" and the like: no limit
    }
    return t;
}

bool isCharType(const QString& base) {
    return base == QLatin1String("char") || base == QLatin1String("varchar") ||
           base == QLatin1String("nchar") || base == QLatin1String("nvarchar") ||
           base == QLatin1String("text") || base == QLatin1String("ntext");
}

bool isIntType(const QString& base) {
    return base == QLatin1String("int") || base == QLatin1String("bigint") ||
           base == QLatin1String("smallint") || base == QLatin1String("tinyint") ||
           base == QLatin1String("bit");
}

bool isFloatType(const QString& base) {
    return base == QLatin1String("float") || base == QLatin1String("real") ||
           base == QLatin1String("decimal") || base == QLatin1String("numeric") ||
           base == QLatin1String("money") || base == QLatin1String("smallmoney");
}

bool isDateType(const QString& base) {
    return base == QLatin1String("date") || base == QLatin1String("datetime") ||
           base == QLatin1String("smalldatetime") || base == QLatin1String("datetime2");
}

// A date in one of SQL Server's character styles; empty when the style is unknown.
QString dateInStyle(const TsqlDate& d, int style) {
    switch (style) {
    case 0:
    case 100:
        return d.style100();
    case 101:
        return d.us();
    case 23:
        return d.iso().left(10);
    case 120:
        return d.odbc();
    default:
        return {};
    }
}

void convertToChar(sqlite3_context* ctx, const TypeName& type, sqlite3_value* value, sqlite3_value* style) {
    QString text = qtextOf(value);
    if (style && sqlite3_value_type(style) != SQLITE_NULL && sqlite3_value_type(value) == SQLITE_TEXT) {
        // Dates are stored as text, so a style applies to every text that reads as a date.
        if (const auto d = TsqlDate::parse(textOf(value))) {
            const int styleNumber = sqlite3_value_int(style);
            text = dateInStyle(*d, styleNumber);
            if (text.isNull()) {
                resultError(ctx,
                            QStringLiteral("%1 is not a valid style number when converting from datetime to "
                                           "a character string.")
                                .arg(styleNumber));
                return;
            }
        }
    }
    // SQL Server's convert(char, x) without a size means 30 characters. Trailing
    // padding is not added: readers trim it and it would spoil comparisons.
    const int limit = type.size > 0 ? type.size : 30;
    if (text.size() > limit)
        text.truncate(limit);
    resultText(ctx, text);
}

void convertToInt(sqlite3_context* ctx, const TypeName& type, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, sqlite3_value_int64(value));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int64(ctx, static_cast<long long>(std::trunc(sqlite3_value_double(value))));
        return;
    default:
        break;
    }
    const QString text = qtextOf(value);
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok) {
        resultError(
            ctx, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                     .arg(text, type.base));
        return;
    }
    sqlite3_result_int64(ctx, n);
}

void convertToFloat(sqlite3_context* ctx, sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_INTEGER || sqlite3_value_type(value) == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(value));
        return;
    }
    bool ok = false;
    const double d = qtextOf(value).trimmed().toDouble(&ok);
    if (!ok) {
        sqlite3_result_error(ctx, "Error converting data type varchar to float.", -1);
        return;
    }
    sqlite3_result_double(ctx, d);
}

void convertToDate(sqlite3_context* ctx, const TypeName& type, sqlite3_value* value) {
    TsqlDate d;
    switch (dateArgument(ctx, value, d)) {
    case DateArg::Null:
        sqlite3_result_null(ctx);
        return;
    case DateArg::Failed:
        return;
    case DateArg::Ok:
        break;
    }
    if (type.base == QLatin1String("date"))
        d.hasTime = false;
    resultText(ctx, d.iso());
}

// convert(type, value[, style]) with SQL Server's rules for the types the registry uses.
void convertFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const TypeName type = parseTypeName(qtextOf(argv[0]));
    sqlite3_value* value = argv[1];
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isCharType(type.base))
        convertToChar(ctx, type, value, argc > 2 ? argv[2] : nullptr);
    else if (isIntType(type.base))
        convertToInt(ctx, type, value);
    else if (isFloatType(type.base))
        convertToFloat(ctx, value);
    else if (isDateType(type.base))
        convertToDate(ctx, type, value);
    else
        resultError(ctx, QStringLiteral("Type %1 is not a defined system type.").arg(qtextOf(argv[0])));
}

void suserSnameFunc(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* login = static_cast<const LoginContext*>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, login->user.constData(), static_cast<int>(login->user.size()), SQLITE_TRANSIENT);
}

// Closes a separate connection to master.sqlite when it goes out of scope.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

// set_login_password(old, new): changes the connection login's password in
// master.sqlite after checking the old one.
void setLoginPasswordFunc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* login = static_cast<const LoginContext*>(sqlite3_user_data(ctx));
    if (login->user.isEmpty() || login->masterPath.isEmpty()) {
        sqlite3_result_error(ctx, "This connection has no registry login.", -1);
        return;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(login->masterPath).constData(), &raw,
                                   SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> master(raw);
    if (rc != SQLITE_OK) {
        sqlite3_result_error(ctx, "Cannot open the registry's login database.", -1);
        return;
    }
    sqlite3_busy_timeout(master.get(), 5000);

    sqlite3_stmt* rawStmt = nullptr;
    sqlite3_prepare_v2(master.get(), "SELECT pwhash FROM logins WHERE username = ?1", -1, &rawStmt, nullptr);
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> select(rawStmt);
    if (!select) {
        sqlite3_result_error(ctx, sqlite3_errmsg(master.get()), -1);
        return;
    }
    sqlite3_bind_text(select.get(), 1, login->user.constData(), static_cast<int>(login->user.size()),
                      SQLITE_TRANSIENT);
    QString stored;
    if (sqlite3_step(select.get()) == SQLITE_ROW)
        stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0)));
    select.reset();
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !verifyPassword(stored, qtextOf(argv[0]))) {
        sqlite3_result_error(ctx, kOldPasswordError, -1);
        return;
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_error(ctx, "The new password must not be NULL.", -1);
        return;
    }
    const QByteArray hash = hashPassword(qtextOf(argv[1])).toLatin1();
    if (hash.isEmpty()) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    rawStmt = nullptr;
    sqlite3_prepare_v2(master.get(), "UPDATE logins SET pwhash = ?1 WHERE username = ?2", -1, &rawStmt,
                       nullptr);
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> update(rawStmt);
    if (!update) {
        sqlite3_result_error(ctx, sqlite3_errmsg(master.get()), -1);
        return;
    }
    sqlite3_bind_text(update.get(), 1, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(update.get(), 2, login->user.constData(), static_cast<int>(login->user.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(update.get()) != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(master.get()), -1);
        return;
    }
    sqlite3_result_int(ctx, 1);
}

// TDATE: dates (in any accepted form) first, chronologically; other texts after
// them, byte by byte. Two forms of the same moment compare equal.
int compareTdate(void*, int n1, const void* s1, int n2, const void* s2) {
    const std::string_view a(static_cast<const char*>(s1), static_cast<size_t>(n1));
    const std::string_view b(static_cast<const char*>(s2), static_cast<size_t>(n2));
    const auto da = TsqlDate::parse(a);
    const auto db = TsqlDate::parse(b);
    if (da && db) {
        const long long x = da->secondNumber();
        const long long y = db->secondNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (da || db)
        return da ? -1 : 1;
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
}

int sign(int n) {
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// TTEXT: texts compared as SQL Server's default collation compares them,
// without regard to letter case and with trailing blanks ignored. ASCII is
// folded byte by byte; from the first other character on, the rest is folded
// as Unicode, which orders ASCII the same way, so the order stays total.
int compareTtext(void*, int n1, const void* s1, int n2, const void* s2) {
    const auto* a = static_cast<const unsigned char*>(s1);
    const auto* b = static_cast<const unsigned char*>(s2);
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    const int n = std::min(n1, n2);
    int i = 0;
    for (; i < n; ++i) {
        int ca = a[i];
        int cb = b[i];
        if ((ca | cb) & 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i == n)
        return sign(n1 - n2);
    const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(a + i), n1 - i);
    const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(b + i), n2 - i);
    return sign(QString::compare(restA, restB, Qt::CaseInsensitive));
}

} // namespace

bool installSqliteCompat(sqlite3* db, const QString& loginUser, const QString& registryDir) {
    if (!db)
        return false;
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // No short cut on failure: every registration must run so that the contexts
    // below are always handed to SQLite, which frees them even when it fails.
    bool ok = sqlite3_create_function_v2(db, "datediff", 3, pure, nullptr, datediffFunc, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "getdate", 0, kGetdateFlags, nullptr, getdateFunc, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
    for (int argc : {2, 3})
        ok &= sqlite3_create_function_v2(db, "convert", argc, pure, nullptr, convertFunc, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "tdate_iso", 1, pure, nullptr, tdateIsoFunc, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;

    const QString master =
        registryDir.isEmpty() ? QString() : QDir(registryDir).filePath(QStringLiteral("master.sqlite"));
    auto* who = new LoginContext{loginUser.toUtf8(), master};
    ok &= sqlite3_create_function_v2(db, "suser_sname", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, who,
                                     suserSnameFunc, nullptr, nullptr, deleteLoginContext) == SQLITE_OK;
    // Changing a password is a deliberate act: never from a trigger or a view.
    auto* changer = new LoginContext{loginUser.toUtf8(), master};
    ok &= sqlite3_create_function_v2(db, "set_login_password", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, changer,
                                     setLoginPasswordFunc, nullptr, nullptr, deleteLoginContext) == SQLITE_OK;
    ok &= sqlite3_create_collation_v2(db, "TDATE", SQLITE_UTF8, nullptr, compareTdate, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_collation_v2(db, "TTEXT", SQLITE_UTF8, nullptr, compareTtext, nullptr) == SQLITE_OK;
    ok &= installGroupMinCounts(db);
    return ok;
}

} // namespace pindle
