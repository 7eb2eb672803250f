#include "PgTestServer.h"

#include "TestRegistry.h"

#include "pindle/MyADO.h"
#include "registry/PostgresRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString script() {
    return QStringLiteral(QUERY_SOURCE_DIR "/scripts/pg-test-server.sh");
}

[[noreturn]] void giveUp(const QString& reason) {
    std::fprintf(stderr, "PostgreSQL test server: %s\n", qPrintable(reason.simplified()));
    std::fflush(stderr);
    std::exit(1);
}

} // namespace

PgTestServer::PgTestServer() {
    if (!m_dir.isValid())
        giveUp(QStringLiteral("cannot make a temporary directory"));
    // When run as root the server runs as the user postgres, who must reach the folder.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ExeGroup | QFile::ExeOther);
    QProcess start;
    start.start(QStringLiteral("bash"),
                {script(), QStringLiteral("start"), m_dir.filePath(QStringLiteral("server")),
                 QStringLiteral("--watch"), QString::number(getpid())});
    if (!start.waitForFinished(180000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        const QString reason = QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
        giveUp(reason.isEmpty() ? QStringLiteral("%1 did not start a server").arg(script()) : reason);
    }
    const QStringList lines = QString::fromLocal8Bit(start.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        const QString key = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1);
        if (key == u"PGHOST")
            m_host = value;
        else if (key == u"PGPORT")
            m_port = value.toInt();
        else if (key == u"PGUSER")
            m_admin = value;
        else if (key == u"PGPASSWORD")
            qputenv("PGPASSWORD", value.toUtf8()); // the registry tool takes it from there
    }
    if (m_host.isEmpty() || m_port <= 0 || m_admin.isEmpty())
        giveUp(QStringLiteral("%1 printed no server address").arg(script()));
}

PgTestServer::~PgTestServer() {
    // Runs after the application object is gone: no QProcess here.
    const QByteArray command = QStringLiteral("bash '%1' stop '%2'")
                                   .arg(script(), m_dir.filePath(QStringLiteral("server")))
                                   .toLocal8Bit();
    if (std::system(command.constData()) != 0)
        std::fprintf(stderr, "PostgreSQL test server: stopping it failed\n");
}

PgTestServer& PgTestServer::shared() {
    static PgTestServer instance;
    return instance;
}

QString PgTestServer::serverText(const QString& database) const {
    return QStringLiteral("postgresql://%1:%2/%3").arg(m_host).arg(m_port).arg(database);
}

QString PgTestServer::serverLog() const {
    QFile log(m_dir.filePath(QStringLiteral("server/server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString PgTestServer::adminServerText(const QString& database) const {
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(m_admin, m_host).arg(m_port).arg(database);
}

bool PgTestServer::adminExec(const QString& database, const QString& sql, QString* error) {
    return adminRun(database, sql, error, nullptr);
}

qint64 PgTestServer::adminValue(const QString& database, const QString& sql) {
    QVariant value;
    QString error;
    if (!adminRun(database, sql, &error, &value)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return -1;
    }
    return value.isNull() ? -1 : value.toLongLong();
}

bool PgTestServer::adminRun(const QString& database, const QString& sql, QString* error, QVariant* value) {
    const QString name = QStringLiteral("pgtest-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(
            QStringLiteral("driver={PostgreSQL Unicode};server=%1;port=%2;uid=%3;pwd=%4;database=%5")
                .arg(m_host)
                .arg(m_port)
                .arg(m_admin, qEnvironmentVariable("PGPASSWORD"), database));
        ok = db.open();
        QSqlError e = db.lastError();
        if (ok) {
            QSqlQuery query(db);
            ok = query.exec(sql);
            e = query.lastError();
            if (ok && value && query.next())
                *value = query.value(0);
        }
        if (!ok && error)
            *error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString PgTestServer::createDatabase() {
    const QString name = QStringLiteral("test%1").arg(++m_databases);
    QString error;
    if (!adminExec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name), &error)) {
        qWarning("cannot create the database %s: %s", qPrintable(name), qPrintable(error));
        return {};
    }
    return name;
}

QString PgTestServer::registry() {
    if (!m_registry.isEmpty())
        return m_registry;
    const QString database = createDatabase();
    registry::CreateOptions options;
    options.dir = adminServerText(database);
    options.subjects = TestRegistry::kSubjects;
    options.seed = TestRegistry::kSeed;
    options.user = TestRegistry::user();
    options.password = TestRegistry::password();
    options.irb = TestRegistry::irb();
    QString error;
    if (database.isEmpty() || !registry::createOnPostgres(options, &error))
        giveUp(QStringLiteral("cannot create the test registry: ") + error);
    m_registry = database;
    return m_registry;
}

QString PgTestServer::copyRegistry() {
    const QString source = registry();
    const QString name = QStringLiteral("test%1").arg(++m_databases);
    QString error;
    if (!adminExec(QStringLiteral("postgres"),
                   QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, source), &error)) {
        qWarning("cannot copy the test registry: %s", qPrintable(error));
        return {};
    }
    return name;
}

int PgTestServer::connect(MyADO& ado, const QString& database, const char* schema) const {
    const QByteArray server = serverText(database).toUtf8();
    const QByteArray user = TestRegistry::user().toUtf8();
    const QByteArray password = TestRegistry::password().toUtf8();
    return ado.SetDataSource(server.constData(), user.constData(), password.constData(), schema);
}
