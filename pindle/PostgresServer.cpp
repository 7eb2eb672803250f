#include "pindle/PostgresServer.h"

#include "pindle/MyADO.h"
#include "pindle/SqliteCompat.h"

#include <QRegularExpression>
#include <QSettings>

namespace pindle {

namespace {

const QLatin1String kScheme("postgresql://");

} // namespace

bool PostgresServer::isServerText(const QString& text) {
    return text.startsWith(kScheme, Qt::CaseInsensitive);
}

bool PostgresServer::parse(const QString& text, PostgresServer* server, QString* error) {
    // USER@ is optional; HOST is a name, an IPv4 address or a bracketed IPv6 one.
    static const QRegularExpression form(
        QStringLiteral(
            R"(^postgresql://(?:([^@/:\s]+)@)?(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+)(?::(\d{1,5}))?/([^/\s]+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        *error = QStringLiteral("\"%1\" is not of the form postgresql://HOST[:PORT]/DATABASE").arg(text);
        return false;
    }
    server->user = m.captured(1);
    server->host = m.captured(2);
    if (server->host.startsWith(QLatin1Char('[')))
        server->host = server->host.mid(1, server->host.size() - 2);
    server->port = m.captured(3).isEmpty() ? 5432 : m.captured(3).toInt();
    server->database = m.captured(4);
    if (server->port < 1 || server->port > 65535) {
        *error = QStringLiteral("the port %1 is not between 1 and 65535").arg(m.captured(3));
        return false;
    }
    return true;
}

QString PostgresServer::driverName() {
    const QString configured = QSettings().value(QStringLiteral("odbc/postgresDriver")).toString();
    return configured.isEmpty() ? QStringLiteral("PostgreSQL Unicode") : configured;
}

QString PostgresServer::connectionString(const QString& login, const QString& password) const {
    // The PostgreSQL driver takes keys as written: " server" (after the blank
    // that SQL Server's string has) would be an unknown key, and the client
    // library would fall back to its local socket.
    QString text = MyADO::odbcConnectionString(driverName(), host, login, password, database);
    text.replace(text.indexOf(QLatin1String("; server=")), 9, QLatin1String(";server="));
    // The driver's server-side prepare costs four round trips per statement
    // (parse and describe, execute, close); without it a statement is one. The
    // driver still takes every value as a bound parameter and sends it as a
    // quoted literal of its own making.
    return text + QStringLiteral(";UseServerSidePrepare=0;port=%1").arg(port);
}

QString PostgresServer::schemaFor(const QString& database) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(database).hasMatch() ? database.toLower() : QString();
}

QString rewriteTsqlForPostgres(const QString& sql) {
    const QString quoted = rewriteTsql(sql);
    QString out;
    out.reserve(quoted.size());
    qsizetype i = 0;
    while (i < quoted.size()) {
        const QChar c = quoted[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or quoted name, doubled quotes included, stays as it is.
            qsizetype end = i + 1;
            while (end < quoted.size() &&
                   (quoted[end] != c || (end + 1 < quoted.size() && quoted[end + 1] == c)))
                end += quoted[end] == c ? 2 : 1;
            out += QStringView(quoted).mid(i, end + 1 - i);
            i = end + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = quoted.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                out += QStringView(quoted).mid(i);
                break;
            }
            QString name = quoted.mid(i + 1, close - i - 1).toLower();
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out += QLatin1Char('"') + name + QLatin1Char('"');
            i = close + 1;
        } else if (quoted.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = quoted.indexOf(QLatin1Char('\n'), i);
            out += QStringView(quoted).mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? quoted.size() : end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace pindle
