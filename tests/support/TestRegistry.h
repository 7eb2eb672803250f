#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class MyADO;
class QSqlDatabase;

// Installs the registry's own SQL functions and collations (TDATE, TTEXT) on
// an open raw Qt SQL connection to a registry database, as every connection
// that compares its dates or texts needs them; false when that failed.
bool installRegistryFunctions(const QSqlDatabase& db);

// The small embedded registry every test suite works on: made once per test
// process in a temporary directory (300 subjects, seed 7, login "tester" on IRB
// "TEST-IRB"), removed when the process ends. Tests that write take a
// TestRegistryCopy instead, so that the shared registry stays as made.
class TestRegistry {
public:
    static constexpr int kSubjects = 300;
    static constexpr quint32 kSeed = 7;

    // Creates the registry on first use; a failure ends the test process with
    // the reason, since no registry test can run without it.
    static const TestRegistry& shared();

    // The login's password: a fixed value of the test support only.
    static QString password();
    static QString user();
    static QString irb();

    QString dir() const { return m_dir.path(); }

    // SetDataSource on the registry with the test login ("Core" or "Aud").
    int connect(MyADO& ado, const char* database = "Core") const;

private:
    TestRegistry();

    QTemporaryDir m_dir;
};

// A private, writable copy of the shared registry, removed with the object.
class TestRegistryCopy {
public:
    TestRegistryCopy();

    bool isValid() const { return m_valid; }
    QString dir() const { return m_dir.path(); }
    int connect(MyADO& ado, const char* database = "Core") const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
