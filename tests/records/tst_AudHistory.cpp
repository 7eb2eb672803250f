// The audiogram history: the newest-first merge and the Prev / Next / Home
// navigation, without a database but for a subject's "Core" history.
#include "records/AudHistory.h"

#include "pindle/MyADO.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QtTest>

#include <memory>

namespace {

// A history audiogram tagged by its source ("C" core, "L" legacy) in TestedBy.
std::unique_ptr<CAudiogram> tagged(const QString& source, const QString& date) {
    auto a = std::make_unique<CAudiogram>();
    a->m_bFound = 1;
    a->m_testInfo.TestDate = date;
    a->m_testInfo.TestedBy = source;
    return a;
}

QStringList tags(const CAudiogramList& list) {
    QStringList tags;
    for (const CAudiogram& a : list)
        tags << a.m_testInfo.TestedBy + QLatin1Char(':') + a.m_testInfo.TestDate;
    return tags;
}

// The state LoadAudHistory leaves for an active audiogram of activeDate and
// the given earlier dates (newest first).
void gathered(AudHistory& h, const QString& activeDate, const QStringList& earlier) {
    h.clear();
    h.m_audHistory.append(tagged(QStringLiteral("A"), activeDate));
    for (const QString& date : earlier)
        h.m_audHistory.append(tagged(QStringLiteral("C"), date));
    h.m_bHistoryLoaded = 1;
    h.m_nHistoryCount = static_cast<int>(earlier.size());
    h.m_nAudiogramNumber = h.m_nHistoryCount + 1;
}

struct States {
    int number;
    int count;
    bool prev;
    bool next;
    bool home;
};

QString describe(const AudHistory& h) {
    return QStringLiteral("%1 of %2 prev=%3 next=%4 home=%5")
        .arg(h.m_nAudiogramNumber)
        .arg(h.m_nHistoryCount + 1)
        .arg(h.canPrev())
        .arg(h.canNext())
        .arg(h.canHome());
}

QString describe(const States& s) {
    return QStringLiteral("%1 of %2 prev=%3 next=%4 home=%5")
        .arg(s.number)
        .arg(s.count)
        .arg(s.prev)
        .arg(s.next)
        .arg(s.home);
}

} // namespace

class TestAudHistory : public QObject {
    Q_OBJECT
private slots:
    void merge_data() {
        QTest::addColumn<QStringList>("legacy");
        QTest::addColumn<QStringList>("core");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing") << QStringList() << QStringList() << "06/01/2010" << QStringList();
        QTest::newRow("core only") << QStringList() << QStringList{"03/01/2005", "02/01/2004"} << "06/01/2010"
                                   << QStringList{"C:03/01/2005", "C:02/01/2004"};
        QTest::newRow("core only, dated like the active one")
            << QStringList() << QStringList{"06/01/2010"} << "06/01/2010" << QStringList{"C:06/01/2010"};
        QTest::newRow("legacy only") << QStringList{"05/05/1999", "04/04/1998"} << QStringList()
                                     << "06/01/2010" << QStringList{"L:05/05/1999", "L:04/04/1998"};
        QTest::newRow("legacy only, one dated like the active one")
            << QStringList{"06/01/2010", "04/04/1998"} << QStringList() << "06/01/2010"
            << QStringList{"L:04/04/1998"};
        QTest::newRow("interleaved, newest first")
            << QStringList{"01/10/2003", "12/01/2001"}
            << QStringList{"05/01/2004", "02/02/2002", "03/03/2000"} << "06/01/2010"
            << QStringList{"C:05/01/2004", "L:01/10/2003", "C:02/02/2002", "L:12/01/2001", "C:03/03/2000"};
        QTest::newRow("equal dates: core wins") << QStringList{"07/07/2002"} << QStringList{"07/07/2002"}
                                                << "06/01/2010" << QStringList{"C:07/07/2002"};
        QTest::newRow("equal dates in the middle")
            << QStringList{"09/09/2003", "07/07/2002", "01/01/2001"} << QStringList{"07/07/2002"}
            << "06/01/2010" << QStringList{"L:09/09/2003", "C:07/07/2002", "L:01/01/2001"};
        // The active audiogram's date only filters the legacy ones left after
        // the last "Core" one.
        QTest::newRow("legacy like the active one before core ones is kept")
            << QStringList{"05/05/2005"} << QStringList{"04/04/2004"} << "05/05/2005"
            << QStringList{"L:05/05/2005", "C:04/04/2004"};
        QTest::newRow("legacy like the active one after core ones is dropped")
            << QStringList{"03/03/2003", "01/01/1999"} << QStringList{"04/04/2004"} << "01/01/1999"
            << QStringList{"C:04/04/2004", "L:03/03/2003"};
        QTest::newRow("legacy without a date goes after core")
            << QStringList{""} << QStringList{"04/04/2004"} << "" << QStringList{"C:04/04/2004", "L:"};
    }
    void merge() {
        QFETCH(QStringList, legacy);
        QFETCH(QStringList, core);
        QFETCH(QString, active);
        QFETCH(QStringList, expected);
        CAudiogramList legacyList;
        for (const QString& date : legacy)
            legacyList.append(tagged(QStringLiteral("L"), date));
        CAudiogramList coreList;
        for (const QString& date : core)
            coreList.append(tagged(QStringLiteral("C"), date));
        CAudiogramList out;
        out.append(tagged(QStringLiteral("A"), active)); // element 0 stays first

        const int appended = AudHistory::merge(legacyList, coreList, active, out);
        QCOMPARE(appended, static_cast<int>(expected.size()));
        QCOMPARE(tags(out), QStringList{QStringLiteral("A:") + active} + expected);
        QVERIFY(legacyList.isEmpty());
        QVERIFY(coreList.isEmpty());
    }

    void fiftyFromEachSourceAtMost() { QCOMPARE(AudHistory::kMaxPerSource, 50); }

    void freshState() {
        AudHistory h;
        QVERIFY(h.canPrev());
        QVERIFY(!h.canNext());
        QVERIFY(!h.canHome());
        QCOMPARE(h.m_nAudiogramNumber, 1);
    }

    // Two earlier audiograms: Prev, Prev, Next, Home, then Prev again.
    void navigation() {
        AudHistory h;
        gathered(h, QStringLiteral("06/01/2010"),
                 {QStringLiteral("05/01/2009"), QStringLiteral("04/01/2008")});
        QCOMPARE(describe(h), describe(States{3, 3, true, false, false}));

        CAudiogram active;
        active.CopyAudiogram(h.m_audHistory[0]);
        active.m_impression.CochImpL = 1; // the subject's current implant survives browsing
        MyADO core;
        MyADO aud;
        const AudHistory::Sources sources{core, aud, [] { return 0; }, nullptr};

        struct Step {
            const char* command;
            bool changed;
            const char* shownDate;
            States states;
        };
        const Step steps[] = {
            {"prev", true, "05/01/2009", {2, 3, true, true, true}},
            {"prev", true, "04/01/2008", {1, 3, false, true, true}},
            {"prev", false, "04/01/2008", {1, 3, false, true, true}}, // disabled; a stray call does nothing
            {"next", true, "05/01/2009", {2, 3, true, true, true}},
            {"home", true, "06/01/2010", {3, 3, true, false, false}},
            {"next", false, "06/01/2010", {3, 3, true, false, false}},
            {"prev", true, "05/01/2009", {2, 3, true, true, true}},
            {"next", true, "06/01/2010", {3, 3, true, false, true}},
        };
        for (const Step& step : steps) {
            const QString command = QString::fromLatin1(step.command);
            bool changed = false;
            if (command == QLatin1String("prev"))
                changed = h.OnAudPrev(active, sources);
            else if (command == QLatin1String("next"))
                changed = h.OnAudNext(active);
            else
                changed = h.OnAudHome(active);
            QCOMPARE(changed, step.changed);
            QCOMPARE(active.m_testInfo.TestDate, QString::fromLatin1(step.shownDate));
            QCOMPARE(describe(h), describe(step.states));
            QCOMPARE(h.m_nAudiogramNumber, h.m_nHistoryCount + 1 - h.m_posHistory);
            QCOMPARE(active.m_impression.CochImpL, 1);
        }
    }

    // A subject without a Unit has no legacy audiograms, but its "Core" ones
    // are its history all the same; "Aud" is not opened for it.
    void missingUnitGathersTheCoreHistory() {
        TestRegistryCopy registry;
        MyADO core;
        QVERIFY(registry.connect(core));
        QVERIFY(core.RunTextQuery("select SubjectId as id, count(*) as n from aud group by SubjectId "
                                  "having count(*) >= 3 order by SubjectId limit 1"));
        QVERIFY(!core.IsEOF());
        const int subject = core.GetIntField("id");
        const int audiograms = core.GetIntField("n");
        core.closeRecordset();
        core.BindIntParam("@id", subject);
        QVERIFY(core.RunTextQuery("update Subjects set Unit = NULL where SubjectId = ?"));
        core.RemoveParams();

        AudHistory h;
        h.setSubject(subject, -1);
        CAudiogram active;
        active.m_testInfo.TestDate = QStringLiteral("12/31/2030");
        MyADO aud;
        int connects = 0;
        FakeFrontend frontend;
        const AudHistory::Sources sources{core, aud, [&] { return ++connects, 0; }, &frontend};

        QVERIFY(h.OnAudPrev(active, sources));
        QCOMPARE(connects, 0);
        QVERIFY(frontend.messages.isEmpty());
        QCOMPARE(h.m_nHistoryCount, audiograms - 1);
        QCOMPARE(h.m_nAudiogramNumber, audiograms - 1);
        QVERIFY(active.m_testInfo.TestDate != QStringLiteral("12/31/2030"));
        QVERIFY(h.canNext());
        QVERIFY(h.OnAudHome(active));
        QCOMPARE(h.m_nAudiogramNumber, audiograms);
        QCOMPARE(active.m_testInfo.TestDate, QStringLiteral("12/31/2030"));
    }

    void audConnectionFailure() {
        AudHistory h;
        CAudiogram active;
        h.setSubject(4, 17);
        MyADO core;
        MyADO aud;
        int connects = 0;
        FakeFrontend frontend;
        const AudHistory::Sources sources{core, aud, [&] { return ++connects, 0; }, &frontend};

        QVERIFY(!h.OnAudPrev(active, sources));
        QCOMPARE(connects, 1);
        QCOMPARE(frontend.texts(), QStringList{QStringLiteral("Unable to connect to Database Aud!")});
        QCOMPARE(frontend.messages[0].icon, Frontend::Error);
        QCOMPARE(h.m_bHistoryLoaded, 1);
        QCOMPARE(h.m_nHistoryCount, 0);
        QVERIFY(!h.canPrev());

        // Gathered once per selection: no second attempt, no second message.
        QVERIFY(!h.OnAudPrev(active, sources));
        QCOMPARE(connects, 1);
        QCOMPARE(frontend.messages.size(), 1);

        // A new selection clears it, and the next Prev tries again.
        h.clear();
        h.setSubject(5, 18);
        QVERIFY(h.canPrev());
        QVERIFY(!h.OnAudPrev(active, sources));
        QCOMPARE(connects, 2);
    }

    void homeWithoutHistoryDoesNothing() {
        AudHistory h;
        CAudiogram active;
        active.TestId = 9;
        QVERIFY(!h.OnAudHome(active));
        QVERIFY(!h.OnAudNext(active));
        QCOMPARE(active.TestId, 9);
    }
};

QTEST_GUILESS_MAIN(TestAudHistory)
#include "tst_AudHistory.moc"
