#pragma once

// A logged-in document on a private copy of the test registry, with helpers to
// read and write the registry's tables, and a small released dataset whose
// members carry every kind of status.
#include "app/Doc.h"
#include "pindle/MyADO.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QStringList>
#include <QtTest>

#include <memory>

namespace reltest {

// The fixture dataset and its members: A feedback here, B feedback only in
// another dataset and a sibling, C a call logged here, D both, E feedback
// under the same name in other letter case.
inline const QString kFixture = QStringLiteral("Fixture set");
enum Member { A = 1001, B = 1002, C = 1003, D = 1004, E = 1005 };
inline const QList<int> kMembers{A, B, C, D, E};

struct Session {
    TestRegistryCopy registry;
    FakeFrontend fe;
    std::unique_ptr<CDoc> doc;
    QStringList dbErrors;

    Session() {
        MyADO::setErrorSink([this](const QString& text) { dbErrors.append(text); });
        const QString dir = registry.dir();
        fe.dialogs["login"].enqueue([dir](QVariantMap& v) {
            v["user"] = TestRegistry::user();
            v["password"] = TestRegistry::password();
            v["server"] = dir;
            return true;
        });
        doc = std::make_unique<CDoc>(&fe);
        if (!registry.isValid() || !doc->OnNewDocument())
            qFatal("cannot log in to the test registry copy");
    }
    ~Session() { MyADO::setErrorSink(nullptr); }

    MyADO& core() { return doc->m_adoCore; }

    // Runs statements (with '?' markers bound in order); false when they fail.
    bool exec(const QString& sql, const QVariantList& params = {}) {
        bind(params);
        const int ran = core().RunTextQuery(sql.toUtf8().constData());
        core().RemoveParams();
        return ran != 0;
    }
    // The first column of the first row as an int (-1 when none).
    int scalar(const QString& sql, const QVariantList& params = {}) {
        bind(params);
        int value = -1;
        if (core().RunTextQuery(sql.toUtf8().constData()) && !core().IsEOF())
            value = core().GetIntField("n");
        core().RemoveParams();
        return value;
    }
    // Column "v" of every row.
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        bind(params);
        QStringList values;
        if (core().RunTextQuery(sql.toUtf8().constData()))
            for (; !core().IsEOF(); core().MoveNext())
                values.append(core().GetStringField("v"));
        core().RemoveParams();
        return values;
    }

    // Releases the fixture dataset with statuses as described above.
    void makeFixture() {
        const QString irb = TestRegistry::irb();
        QString ids;
        for (int id : kMembers)
            ids += (ids.isEmpty() ? "" : ",") + QString::number(id);
        const QString in = "(" + ids + ")";
        QVERIFY(exec("delete from feedback where SubjectId in " + in));
        QVERIFY(exec("delete from CallLog where SubjectId in " + in));
        QVERIFY(exec("delete from ParticipationHistory where SubjectId in " + in));
        QVERIFY(exec("delete from Relatives where SubjectId in " + in + " or RelativeId in " + in));
        QVERIFY(exec("delete from release where SubjectId in " + in));
        QVERIFY(exec("delete from request where SubjectId in " + in));
        for (int id : kMembers)
            QVERIFY(exec("insert into request (Irb, Title, SubjectId, PersId, RequestDate, Released) "
                         "values (?, ?, ?, 1, '03/07/2024', 0)",
                         {irb, kFixture, id}));
        core().BindStringParam("@Irb", irb);
        core().BindStringParam("@Title", kFixture);
        core().BindStringParam("@RequestDate", "03/07/2024");
        QVERIFY(core().RunStoredProcedure("uspDoRelease"));
        core().RemoveParams();
        QVERIFY(exec("insert or ignore into dataset (Irb, Dataset) values (?, ?)", {irb, kFixture}));
        QVERIFY(exec("update dataset set Query = ? where Irb = ? and Dataset = ?",
                     {QString("QUERY PARAMETERS\r\nGender = Male\r\nAge, in years, between 5 and 12\r\n"),
                      irb, kFixture}));
        const QString feedback =
            "insert into feedback (SubjectId, Irb, Dataset, Contacted, Participate, Done) "
            "values (?, ?, ?, 0, 0, 0)";
        QVERIFY(exec(feedback, {int(A), irb, kFixture}));
        QVERIFY(exec(feedback, {int(B), irb, QString("Adults with CI")}));
        QVERIFY(exec(feedback, {int(D), irb, kFixture}));
        QVERIFY(exec(feedback, {int(E), irb, kFixture.toUpper()}));
        const QString call = "insert into CallLog (Irb, Dataset, SubjectId, Caller, CallDate, Result) "
                             "values (?, ?, ?, 'tester', '03/08/2024 10:15 AM', 'left a message')";
        QVERIFY(exec(call, {irb, kFixture, int(C)}));
        QVERIFY(exec(call, {irb, kFixture, int(D)}));
        QVERIFY(exec(call, {irb, QString("Adults with CI"), int(E)})); // another dataset: no plus
        QVERIFY(exec("insert into ParticipationHistory (SubjectId, Irb, Dataset, Participate, Date1) "
                     "values (?, ?, 'Adults with CI', 0, '05/01/2023')",
                     {int(A), irb}));
        QVERIFY(exec("insert into Relatives (SubjectId, RelativeId, Relationship) values (?, ?, 'Sibling')",
                     {int(B), int(E)}));
    }

private:
    void bind(const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) {
            const QString name = QString("@p%1").arg(i);
            if (params[i].typeId() == QMetaType::Int)
                core().BindIntParam(name, params[i].toInt());
            else
                core().BindStringParam(name, params[i].toString());
        }
    }
};

// A scripted dialog answering with the given values.
inline FakeFrontend::DialogScript answer(const QVariantMap& out) {
    return [out](QVariantMap& v) {
        for (auto it = out.begin(); it != out.end(); ++it)
            v[it.key()] = it.value();
        return true;
    };
}

} // namespace reltest
