#include "pindle/PostgresServer.h"

#include "pindle/MyADO.h"
#include "pindle/SqliteCompat.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace pindle {

namespace {

const QLatin1String kScheme("postgresql://");

} // namespace

bool PostgresServer::isServerText(const QString& text) {
    return text.startsWith(kScheme, Qt::CaseInsensitive);
}

bool PostgresServer::parse(const QString& text, PostgresServer* server, QString* error) {
    const QString trimmed = text.trimmed();
    const auto refuse = [&](const QString& why) {
        // A password typed into the text is not repeated in the message: all up
        // to the last '@' goes, since a password may hold '/' or '@' itself.
        static const QRegularExpression password(QStringLiteral(R"(^([A-Za-z]+://[^:@/]*):.*@)"));
        QString shown = trimmed;
        shown.replace(password, QStringLiteral("\\1:...@"));
        *error =
            QStringLiteral("\"%1\" is not of the form postgresql://HOST[:PORT]/DATABASE[?sslmode=MODE]: %2")
                .arg(shown, why);
        return false;
    };
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        // QUrl's own message ends by quoting the whole text, password and all.
        return refuse(url.isValid() ? QStringLiteral("not a postgresql:// address")
                                    : url.errorString().section(QLatin1String("; source was"), 0, 0));
    // A name, an IPv4 address or a bracketed IPv6 one; nothing that the
    // connection string would read as more than a host.
    static const QRegularExpression hostForm(QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+)$)"));
    static const QRegularExpression userForm(QStringLiteral(R"(^[^@/:\s;{}]+$)"));
    static const QRegularExpression databaseForm(QStringLiteral(R"(^/([^/\s]+)$)"));
    const QString authority = url.authority(QUrl::FullyEncoded);
    const QString host =
        authority.section(QLatin1Char('@'), -1).remove(QRegularExpression(QStringLiteral(R"(:\d*$)")));
    if (!hostForm.match(host).hasMatch())
        return refuse(QStringLiteral("the host \"%1\" is no host name").arg(host));
    if (!url.password().isEmpty())
        return refuse(QStringLiteral("a password does not belong in the server text"));
    if (!url.userName().isEmpty() && !userForm.match(url.userName()).hasMatch())
        return refuse(QStringLiteral("the user name \"%1\" is not allowed").arg(url.userName()));
    const QRegularExpressionMatch path = databaseForm.match(url.path(QUrl::FullyDecoded));
    if (!path.hasMatch())
        return refuse(QStringLiteral("one database name expected after the host"));
    if (url.hasFragment())
        return refuse(QStringLiteral("a '#' part is not allowed"));
    const int port = url.port(5432);
    if (port < 1 || port > 65535)
        return refuse(QStringLiteral("the port %1 is not between 1 and 65535").arg(port));
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("sslmode")) {
            if (!modes.contains(value))
                return refuse(QStringLiteral("sslmode is one of %1").arg(modes.join(QStringLiteral(", "))));
            sslMode = value;
        } else if (key == QLatin1String("sslrootcert")) {
            if (value.isEmpty() || value.contains(QLatin1Char('\0')) || value.contains(QLatin1Char('\n')))
                return refuse(QStringLiteral("sslrootcert names no file"));
            sslRootCert = value;
        } else {
            return refuse(
                QStringLiteral("the option \"%1\" is not known (sslmode and sslrootcert are)").arg(key));
        }
    }
    // The site's minimum: nothing weaker than require.
    if (sslRequired() && modes.indexOf(sslMode) < modes.indexOf(QStringLiteral("require")))
        sslMode = QStringLiteral("require");
    server->user = url.userName();
    server->host = host.startsWith(QLatin1Char('[')) ? host.mid(1, host.size() - 2) : host;
    server->port = port;
    server->database = path.captured(1);
    server->sslMode = sslMode;
    server->sslRootCert = sslRootCert;
    return true;
}

bool PostgresServer::sslRequired() {
    return QSettings().value(QStringLiteral("odbc/postgresRequireSsl"), false).toBool();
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
    text += QStringLiteral(";UseServerSidePrepare=0;port=%1;sslmode=%2").arg(port).arg(sslMode);
    // Further libpq options go through the driver's pqopt, a libpq option
    // string: the path quoted as libpq quotes, the whole as ODBC braces it.
    if (!sslRootCert.isEmpty()) {
        QString path = sslRootCert;
        path.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("\\'"));
        QString option = QStringLiteral("sslrootcert='%1'").arg(path);
        option.replace(QLatin1Char('}'), QLatin1String("}}"));
        text += QStringLiteral(";pqopt={%1}").arg(option);
    }
    return text;
}

QString PostgresServer::schemaFor(const QString& database) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(database).hasMatch() ? database.toLower() : QString();
}

QString PostgresServer::searchPath(const QString& schema) {
    return schema == QLatin1String("core") ? QStringLiteral("masked, core") : schema;
}

QString PostgresServer::scramVerifier(const QString& password, const QByteArray& givenSalt, int iterations) {
    QByteArray salt = givenSalt;
    if (salt.isEmpty()) {
        salt.resize(16);
        for (char& c : salt)
            c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    }
    const QByteArray key = password.toUtf8();
    // PBKDF2-HMAC-SHA-256 with one block: the salted password.
    QByteArray u = QMessageAuthenticationCode::hash(salt + QByteArray("\x00\x00\x00\x01", 4), key,
                                                    QCryptographicHash::Sha256);
    QByteArray salted = u;
    for (int i = 1; i < iterations; ++i) {
        u = QMessageAuthenticationCode::hash(u, key, QCryptographicHash::Sha256);
        for (qsizetype b = 0; b < salted.size(); ++b)
            salted[b] = static_cast<char>(salted[b] ^ u[b]);
    }
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash("Client Key", salted, QCryptographicHash::Sha256);
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash("Server Key", salted, QCryptographicHash::Sha256);
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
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
