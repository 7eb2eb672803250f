#pragma once

// A logged-in document on a private, writable copy of the test registry, with
// small helpers to look at the registry's tables from the follow-up tests.

#include "app/Doc.h"
#include "pindle/MyADO.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QList>
#include <QStringList>

class FollowUpSession {
public:
    FollowUpSession() {
        if (!copy.isValid())
            return;
        const QString dir = copy.dir();
        fe.dialogs["login"].enqueue([dir](QVariantMap& v) {
            v["user"] = TestRegistry::user();
            v["password"] = TestRegistry::password();
            v["server"] = dir;
            return true;
        });
        ok = doc.OnNewDocument();
        fe.messages.clear();
    }

    // The rows of a statement, with its '?' markers bound to texts, as the
    // columns' texts.
    QList<QStringList> rows(const QString& sql, const QStringList& binds, const QStringList& columns) {
        QList<QStringList> rows;
        MyADO& ado = doc.m_adoCore;
        for (const QString& value : binds)
            ado.BindStringParam(QStringLiteral("@p"), value);
        const QByteArray text = sql.toUtf8();
        if (ado.RunTextQuery(text.constData())) {
            for (; !ado.IsEOF(); ado.MoveNext()) {
                QStringList row;
                for (const QString& c : columns)
                    row << ado.GetStringField(c.toUtf8().constData());
                rows << row;
            }
        }
        ado.RemoveParams();
        return rows;
    }

    // Runs a statement that returns no rows.
    bool exec(const QString& sql, const QStringList& binds) {
        MyADO& ado = doc.m_adoCore;
        for (const QString& value : binds)
            ado.BindStringParam(QStringLiteral("@p"), value);
        const QByteArray text = sql.toUtf8();
        const int done = ado.RunTextQuery(text.constData());
        ado.RemoveParams();
        return done != 0;
    }

    // The session IRB's released dataset with the most subjects.
    QString largestDataset() {
        const QList<QStringList> rows = this->rows(
            "select Title, count(*) as n from release where Irb = ? group by Title order by n desc, Title",
            {doc.m_strIrb}, {"Title"});
        return rows.isEmpty() ? QString() : rows.first().first();
    }

    // The subjects released in a dataset of the session IRB, in id order.
    QList<int> released(const QString& dataset) {
        QList<int> ids;
        for (const QStringList& r :
             rows("select SubjectId from release where Irb = ? and Title = ? order by SubjectId",
                  {doc.m_strIrb, dataset}, {"SubjectId"}))
            ids << r.first().toInt();
        return ids;
    }

    TestRegistryCopy copy;
    FakeFrontend fe;
    CDoc doc{&fe};
    bool ok = false;
};
