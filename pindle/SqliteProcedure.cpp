#include "pindle/SqliteProcedure.h"

#include "pindle/RowsResultSet.h"
#include "pindle/SqliteBatch.h"
#include "pindle/SqliteCompat.h"
#include "pindle/SqliteValues.h"
#include "pindle/TsqlDate.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace pindle {
namespace {

// SQL Server's message numbers, so that reports read as they would from the server.
constexpr long kNoSuchProcedure = 2812;
constexpr long kTooManyArguments = 8144;
constexpr long kMissingArgument = 201;
constexpr long kUndeclaredVariable = 137;
constexpr long kConversionFailed = 8114;
constexpr long kDateConversionFailed = 241;

// Splits at the commas outside parentheses ("@x decimal(5,2), @y int").
QStringList splitTopLevel(const QString& list) {
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    QString current;
    for (QChar c : list) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0 && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

std::optional<QVariant> parseDefault(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        return QVariant(t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return QVariant(n);
    const double d = t.toDouble(&ok);
    if (ok)
        return QVariant(d);
    return std::nullopt;
}

QString baseType(const QString& type) {
    return type.section(QLatin1Char('('), 0, 0).trimmed();
}

int typeSize(const QString& type) {
    const qsizetype open = type.indexOf(QLatin1Char('('));
    if (open < 0)
        return -1;
    bool ok = false;
    const int n =
        type.mid(open + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).toInt(&ok);
    return ok ? n : -1;
}

bool isNumericType(const QString& base, bool& integral) {
    static const QStringList ints = {QStringLiteral("int"), QStringLiteral("bigint"),
                                     QStringLiteral("smallint"), QStringLiteral("tinyint"),
                                     QStringLiteral("bit")};
    static const QStringList reals = {QStringLiteral("float"),   QStringLiteral("real"),
                                      QStringLiteral("decimal"), QStringLiteral("numeric"),
                                      QStringLiteral("money"),   QStringLiteral("smallmoney")};
    integral = ints.contains(base);
    return integral || reals.contains(base);
}

bool isDateType(const QString& base) {
    return base == QLatin1String("date") || base == QLatin1String("datetime") ||
           base == QLatin1String("smalldatetime") || base == QLatin1String("datetime2");
}

} // namespace

SqliteProcedure::~SqliteProcedure() {
    finalize();
}

void SqliteProcedure::finalize() {
    for (const PreparedStatement& kept : m_statements)
        sqlite3_finalize(kept.st);
    m_statements.clear();
}

int SqliteProcedure::reprepareCount() const {
    int count = 0;
    for (const PreparedStatement& kept : m_statements)
        count += sqlite3_stmt_status(kept.st, SQLITE_STMTSTATUS_REPREPARE, 0);
    return count;
}

std::shared_ptr<SqliteProcedure> SqliteProcedure::load(sqlite3* db, const QString& name,
                                                       ProviderError& error) {
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT name, params, body FROM sys_procedures WHERE name = ?1 COLLATE NOCASE";
    std::shared_ptr<SqliteProcedure> proc;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        sqlitevalues::bind(st, 1, name);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto params = parseParameters(sqlitevalues::column(st, 1).toString());
            if (params) {
                proc = std::make_shared<SqliteProcedure>();
                proc->m_name = sqlitevalues::column(st, 0).toString();
                proc->m_parameters = *params;
                proc->m_body = rewriteTsql(sqlitevalues::column(st, 2).toString()).toUtf8();
            } else {
                error = {kNoSuchProcedure,
                         QStringLiteral("The parameter list of procedure '%1' cannot be read.").arg(name)};
            }
        } else {
            error = {kNoSuchProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(name)};
        }
    } else {
        // A database without procedures has no sys_procedures table.
        error = {kNoSuchProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(name)};
    }
    sqlite3_finalize(st);
    return proc;
}

bool SqliteProcedure::prepare(sqlite3* db) {
    m_triedPrepare = true;
    m_readOnly = true;
    const char* next = m_body.constData();
    const char* const end = next + m_body.size();
    while (next < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db, next, static_cast<int>(end - next), SQLITE_PREPARE_PERSISTENT, &st,
                               &tail) != SQLITE_OK) {
            finalize();
            return false;
        }
        next = tail;
        if (!st)
            continue;
        m_readOnly = m_readOnly && sqlite3_stmt_readonly(st);
        m_statements.push_back({st, nullptr, 0});
    }
    return true;
}

std::optional<QList<SqliteProcedure::Parameter>> SqliteProcedure::parseParameters(const QString& list) {
    QList<Parameter> result;
    if (list.trimmed().isEmpty())
        return result;
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*(@\w+)\s+(?:as\s+)?(\w+(?:\s*\([^)]*\))?)\s*(?:=\s*(.*?))?\s*(?:\b(?:output|out))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& part : splitTopLevel(list)) {
        const auto m = re.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        Parameter p;
        p.name = m.captured(1);
        p.type = m.captured(2).toLower().remove(QLatin1Char(' '));
        if (m.capturedLength(3) > 0) {
            p.defaultValue = parseDefault(m.captured(3));
            if (!p.defaultValue)
                return std::nullopt;
        }
        result.append(p);
    }
    return result;
}

std::optional<QVariant> SqliteProcedure::coerce(const QVariant& value, const QString& type,
                                                ProviderError& error) {
    if (value.isNull())
        return value;
    const QString base = baseType(type);
    const bool isText = value.typeId() == QMetaType::QString;
    bool integral = false;
    if (isNumericType(base, integral)) {
        if (!isText)
            return integral ? QVariant(static_cast<qlonglong>(std::trunc(value.toDouble())))
                            : QVariant(value.toDouble());
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) // SQL Server reads an empty text as 0
            return integral ? QVariant(qlonglong(0)) : QVariant(0.0);
        bool ok = false;
        const QVariant n = integral ? QVariant(t.toLongLong(&ok)) : QVariant(t.toDouble(&ok));
        if (!ok) {
            error = {kConversionFailed,
                     QStringLiteral("Error converting data type varchar to %1.").arg(base)};
            return std::nullopt;
        }
        return n;
    }
    if (isDateType(base)) {
        if (!isText)
            return QVariant(TsqlDate::fromDayNumber(value.toLongLong()).iso());
        const QByteArray utf8 = value.toString().toUtf8();
        // SQL Server reads an empty text as its base date, 1900-01-01.
        auto d = utf8.trimmed().isEmpty() ? std::optional<TsqlDate>(TsqlDate())
                                          : TsqlDate::parse(std::string_view(utf8.constData(), utf8.size()));
        if (!d) {
            error = {
                kDateConversionFailed,
                QStringLiteral("Conversion failed when converting date and/or time from character string.")};
            return std::nullopt;
        }
        if (base == QLatin1String("date"))
            d->hasTime = false;
        return QVariant(d->iso());
    }
    if (base.endsWith(QLatin1String("char")) || base.endsWith(QLatin1String("text"))) {
        QString t = value.toString();
        const int size = typeSize(type);
        if (size > 0 && t.size() > size) {
            // A bound parameter is cut to its declared size in characters; a
            // character outside the basic plane (two UTF-16 units) stays whole.
            qsizetype end = 0;
            for (int n = 0; n < size && end < t.size(); ++n)
                end += t.at(end).isHighSurrogate() && end + 1 < t.size() && t.at(end + 1).isLowSurrogate()
                           ? 2
                           : 1;
            t.truncate(end);
        }
        return QVariant(t);
    }
    return value;
}

std::optional<QList<QVariant>> SqliteProcedure::arguments(const std::vector<BoundParam>& args,
                                                          ProviderError& error) const {
    if (args.size() > static_cast<size_t>(m_parameters.size())) {
        error = {kTooManyArguments,
                 QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(m_name)};
        return std::nullopt;
    }
    QList<QVariant> values;
    for (qsizetype i = 0; i < m_parameters.size(); ++i) {
        const Parameter& p = m_parameters[i];
        if (static_cast<size_t>(i) >= args.size()) {
            if (!p.defaultValue) {
                error = {kMissingArgument,
                         QStringLiteral(
                             "Procedure or function '%1' expects parameter '%2', which was not supplied.")
                             .arg(m_name, p.name)};
                return std::nullopt;
            }
            values.append(*p.defaultValue);
            continue;
        }
        const auto v = coerce(args[static_cast<size_t>(i)].value, p.type, error);
        if (!v)
            return std::nullopt;
        values.append(*v);
    }
    return values;
}

std::shared_ptr<RowsResultSet> SqliteProcedure::run(sqlite3* db, const std::vector<BoundParam>& args,
                                                    ProviderError& error) {
    const auto values = arguments(args, error);
    if (!values)
        return nullptr;
    if (!m_triedPrepare)
        prepare(db);
    SqliteBatch batch(db, [&](sqlite3_stmt* st, ProviderError& e) { return bindStatement(st, *values, e); });
    if (m_statements.empty())
        return batch.run(m_body, error);
    return batch.runPrepared(m_statements, !m_readOnly, error);
}

bool SqliteProcedure::bindStatement(sqlite3_stmt* st, const QList<QVariant>& values,
                                    ProviderError& error) const {
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(st, i);
        const QString name = QString::fromUtf8(rawName ? rawName : "?");
        qsizetype found = -1;
        for (qsizetype k = 0; k < m_parameters.size() && found < 0; ++k)
            if (m_parameters[k].name.compare(name, Qt::CaseInsensitive) == 0)
                found = k;
        if (found < 0) {
            error = {kUndeclaredVariable,
                     QStringLiteral("Must declare the scalar variable \"%1\".").arg(name)};
            return false;
        }
        sqlitevalues::bind(st, i, values[found]);
    }
    return true;
}

} // namespace pindle
