#pragma once

// A tiny embedded registry for the pindle tests: master.sqlite with one login,
// Core.sqlite and Aud.sqlite with a few tables and procedures. The password is
// made up per run, so none is written down anywhere.

#include "pindle/MyADO.h"
#include "pindle/SqliteCompat.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class PindleFixture {
public:
    // The texts the error sink received, in order.
    QStringList reports;

    PindleFixture() {
        MyADO::setErrorSink([this](const QString& text) { reports.append(text); });
    }
    ~PindleFixture() { MyADO::setErrorSink(nullptr); }

    QString dir() const { return m_dir.path(); }
    QByteArray dirBytes() const { return m_dir.path().toUtf8(); }
    QString user() const { return QStringLiteral("Investigator"); }
    QByteArray password() const { return pristine().password.toUtf8(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // A fresh copy of the registry, built once per test program (hashing the
    // password is deliberately slow).
    bool build() {
        const Pristine& p = pristine();
        if (!p.ok || !m_dir.isValid())
            return false;
        for (const char* name : {"master.sqlite", "Core.sqlite", "Aud.sqlite"})
            if (!QFile::copy(QDir(p.dir.path()).filePath(QLatin1String(name)), file(QLatin1String(name))))
                return false;
        return true;
    }

    // Connects a MyADO to a database of the fixture with the right password.
    bool connect(MyADO& ado, const char* database) {
        return ado.SetDataSource(dirBytes().constData(), "investigator", password().constData(), database) ==
               1;
    }

    // Runs statements on a database file through Qt's SQLite driver with the
    // T-SQL layer installed (the TDATE collation is needed to create tables).
    static bool exec(const QString& path, const QStringList& statements) {
        const QString name = QUuid::createUuid().toString();
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ok = db.open();
            if (ok) {
                const QVariant handle = db.driver()->handle();
                ok = pindle::installSqliteCompat(*static_cast<sqlite3* const*>(handle.constData()), QString(),
                                                 QString());
            }
            QSqlQuery q(db);
            for (const QString& sql : statements) {
                if (!ok)
                    break;
                ok = q.exec(sql);
                if (!ok)
                    qWarning() << sql << q.lastError().text();
            }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

private:
    struct Pristine {
        QTemporaryDir dir;
        QString password = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(";}x");
        bool ok = false;
    };

    static const Pristine& pristine() {
        static Pristine p;
        static bool built = false;
        if (!built) {
            built = true;
            const QDir d(p.dir.path());
            const QString hash = pindle::hashPassword(p.password);
            p.ok = p.dir.isValid() && !hash.isEmpty() &&
                   exec(d.filePath(QStringLiteral("master.sqlite")),
                        {QStringLiteral(
                             "CREATE TABLE logins(username TEXT PRIMARY KEY COLLATE NOCASE, pwhash TEXT "
                             "NOT NULL)"),
                         QStringLiteral("INSERT INTO logins VALUES('Investigator', '%1')").arg(hash)}) &&
                   exec(d.filePath(QStringLiteral("Core.sqlite")), coreSchema()) &&
                   exec(d.filePath(QStringLiteral("Aud.sqlite")), audSchema());
        }
        return p;
    }

    static QStringList coreSchema() {
        return {
            QStringLiteral(
                "CREATE TABLE sys_procedures(name TEXT PRIMARY KEY COLLATE NOCASE, params TEXT NOT NULL, "
                "body TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE Subjects(SubjectId INTEGER PRIMARY KEY, LastName TEXT, FirstName TEXT, "
                "Birthdate DATE COLLATE TDATE, Status INTEGER, Score REAL, Code TEXT, Seen DATETIME "
                "COLLATE TDATE)"),
            QStringLiteral("INSERT INTO Subjects VALUES(1, 'Smith   ', '  Ann', '2000-02-29', 0, 1.5, "
                           "'01/01/1900', '2026-12-17 18:21:00')"),
            QStringLiteral("INSERT INTO Subjects VALUES(2, 'Jones', NULL, '1990-12-31', NULL, NULL, "
                           "'01/01/1900   ', '2026-12-17 00:00:00')"),
            QStringLiteral(
                "INSERT INTO Subjects VALUES(3, 'Brown', 'Cy', '1900-01-01', 0, 2.5, 'abc', NULL)"),
            QStringLiteral("INSERT INTO Subjects VALUES(4, 'Young', 'Dee', '2010-06-15', 0, 3.5, ' 12 ', "
                           "'2026-01-05 09:05:07')"),
            QStringLiteral(
                "CREATE TABLE CallLog(CallId INTEGER PRIMARY KEY, irb TEXT, dataset TEXT, SubjectId "
                "INTEGER, Caller TEXT, CallDate DATETIME COLLATE TDATE, Result TEXT)"),
            QStringLiteral("CREATE TABLE Certification(idno TEXT, type INTEGER)"),
            QStringLiteral("INSERT INTO Certification VALUES('B7', 0), ('A1', 0), ('B7', 0), ('Z9', 1)"),
            QStringLiteral("CREATE TABLE TDates(d DATE COLLATE TDATE)"),
            QStringLiteral("INSERT INTO TDates VALUES('1/1/2000'), ('2001-03-04'), ('12/17/1999 6:00 PM'), "
                           "('01/01/1900'), ('1999-12-31 23:00:00'), ('Dec 31 1999 11:30PM')"),
            procedure("uspLoadSubjectbyId", "@subjectid int",
                      "SELECT * FROM Subjects WHERE SubjectId = @subjectid"),
            procedure("uspAddCall",
                      "@irb varchar(10), @subjectid int, @caller varchar(50), @calldate datetime, "
                      "@result varchar(255) = NULL",
                      "INSERT INTO CallLog(irb, SubjectId, Caller, CallDate, Result) "
                      "VALUES(@irb, @subjectid, @caller, @calldate, @result); "
                      "SELECT last_insert_rowid() AS CallId"),
            procedure("uspTwoResults", "",
                      "SELECT 1 AS a; UPDATE Subjects SET Status = Status; SELECT 2 AS b"),
            procedure("uspFailsHalfway", "@name varchar(20)",
                      "INSERT INTO Certification(idno, type) VALUES(@name, 0); SELECT * FROM NoSuchTable"),
            procedure("uspSetPassword", "@pwd varchar(128), @old varchar(128)",
                      "SELECT set_login_password(@old, @pwd) AS done"),
            procedure("uspNoRows", "@x int", "UPDATE Subjects SET Status = Status WHERE SubjectId = @x"),
            procedure("uspUndeclared", "", "SELECT @nope AS v"),
            procedure("uspAge", "@subjectid int",
                      "SELECT datediff(mm, Birthdate, '2026-12-17') AS months FROM Subjects "
                      "WHERE SubjectId = @subjectid"),
            procedure("uspWhoAmI", "", "SELECT suser_sname() AS login"),
            procedure("uspFindByName", "@pattern varchar(20)",
                      "SELECT SubjectId FROM Subjects WHERE LastName LIKE @pattern ORDER BY SubjectId"),
        };
    }

    static QStringList audSchema() {
        return {
            QStringLiteral(
                "CREATE TABLE Info(PatientIndex INTEGER PRIMARY KEY, PatientNum INTEGER, [Date] DATE "
                "COLLATE TDATE, Testedby TEXT)"),
            QStringLiteral(
                "CREATE TABLE Other(PatientIndex INTEGER, Reliability TEXT, Method TEXT, Comment TEXT, "
                "Recomm TEXT)"),
            QStringLiteral("INSERT INTO Info VALUES(10, 7, '1995-03-02', 'AB'), (11, 7, '1997-11-20', 'CD')"),
            QStringLiteral("INSERT INTO Other VALUES(10, 'Good', 'Standard', 'ok', 'none'), "
                           "(11, 'Fair', 'Play', 'fine', 'recheck')"),
        };
    }

    static QString procedure(const char* name, const char* params, const char* body) {
        auto quote = [](const char* s) {
            return QString::fromUtf8(s).replace(QLatin1String("'"), QLatin1String("''"));
        };
        return QStringLiteral("INSERT INTO sys_procedures VALUES('%1', '%2', '%3')")
            .arg(quote(name), quote(params), quote(body));
    }

    QTemporaryDir m_dir;
};
