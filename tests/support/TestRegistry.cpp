#include "TestRegistry.h"

#include "pindle/MyADO.h"
#include "pindle/SqliteCompat.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>

namespace {

int connectTo(MyADO& ado, const QString& dir, const char* database) {
    const QByteArray server = dir.toUtf8();
    const QByteArray user = TestRegistry::user().toUtf8();
    const QByteArray password = TestRegistry::password().toUtf8();
    return ado.SetDataSource(server.constData(), user.constData(), password.constData(), database);
}

} // namespace

TestRegistry::TestRegistry() {
    registry::CreateOptions options;
    options.dir = m_dir.path();
    options.subjects = kSubjects;
    options.seed = kSeed;
    options.user = user();
    options.password = password();
    options.irb = irb();
    QString error;
    if (!m_dir.isValid() || !registry::create(options, &error))
        qFatal("cannot create the test registry: %s", qPrintable(error));
}

const TestRegistry& TestRegistry::shared() {
    static const TestRegistry instance;
    return instance;
}

QString TestRegistry::password() {
    return QStringLiteral("Test-only-7391");
}

QString TestRegistry::user() {
    return QStringLiteral("tester");
}

QString TestRegistry::irb() {
    return QStringLiteral("TEST-IRB");
}

int TestRegistry::connect(MyADO& ado, const char* database) const {
    return connectTo(ado, dir(), database);
}

TestRegistryCopy::TestRegistryCopy() {
    const QDir source(TestRegistry::shared().dir());
    m_valid = m_dir.isValid();
    for (const QString& name : registry::databaseFiles())
        for (const char* suffix : {"", "-wal"})
            if (QFile::exists(source.filePath(name + QLatin1String(suffix))))
                m_valid = QFile::copy(source.filePath(name + QLatin1String(suffix)),
                                      QDir(m_dir.path()).filePath(name + QLatin1String(suffix))) &&
                          m_valid;
}

int TestRegistryCopy::connect(MyADO& ado, const char* database) const {
    return connectTo(ado, dir(), database);
}

bool installRegistryFunctions(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    return raw && pindle::installSqliteCompat(raw, QString(), QString());
}
