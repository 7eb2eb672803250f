// Times the embedded registry's login check for a known login with a wrong
// password and for an unknown login: both must cost one Argon2id check, so
// that the time taken does not tell whether a login exists.
//
//   bench_login [--benchmark_repetitions=5]
#include "pindle/RegistryLogin.h"
#include "pindle/SqliteCompat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// A master file with one login "known".
QString makeMaster(const QTemporaryDir& dir) {
    const QString path = QDir(dir.path()).filePath("master.sqlite");
    sqlite3* db = nullptr;
    const QByteArray sql =
        "CREATE TABLE logins (username TEXT PRIMARY KEY COLLATE NOCASE, pwhash TEXT NOT NULL);"
        "INSERT INTO logins VALUES ('known', '" +
        pindle::hashPassword("the right one").toLatin1() + "');";
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void check(benchmark::State& state, const char* user) {
    static const QTemporaryDir dir;
    static const QString master = makeMaster(dir);
    for (auto _ : state) {
        const pindle::RegistryLogin login = pindle::checkRegistryLogin(master, user, "a wrong one");
        benchmark::DoNotOptimize(login.outcome);
    }
}

} // namespace

BENCHMARK_CAPTURE(check, wrong_password, "known")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(check, unknown_user, "nobody")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
