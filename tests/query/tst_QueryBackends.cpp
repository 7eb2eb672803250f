// The Query command gives the same answer on the embedded registry and on a
// PostgreSQL registry of the same subjects: typed numbers that a column cannot
// take are refused before anything runs, and chosen or typed texts compare as
// the registry's SQL Server does (letter case and trailing blanks aside).
#include "QueryTestHelpers.h"
#include "support/FakeFrontend.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "query/QueryRunner.h"

#include <QSet>
#include <QTest>

using namespace qt;

namespace {

QStringList g_errors;

// What a row of the tables adds to the query: a catalogue field and its values.
struct Param {
    QString expr;
    ParamInput input;
};

QString trailingBlanksTrimmed(QString s) {
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

} // namespace

Q_DECLARE_METATYPE(ParamInput)

class TestQueryBackends : public QObject {
    Q_OBJECT
    MyADO m_embedded;
    MyADO m_postgres;
    ResultEntry m_results[kResultCapacity];

    MyADO& ado(const QString& backEnd) { return backEnd == u"embedded" ? m_embedded : m_postgres; }

    static void addBackEnds(const char* name, const std::function<void(QTestData&)>& columns) {
        for (const char* backEnd : {"embedded", "postgres"})
            columns(QTest::newRow(QStringLiteral("%1, %2")
                                      .arg(QLatin1String(name), QLatin1String(backEnd))
                                      .toUtf8()
                                      .constData())
                    << QString::fromLatin1(backEnd));
    }

    // Every subject the query matches (the listing's 500 and the rest counted).
    int matches(MyADO& ado, const QueryFieldList& params) {
        FakeFrontend fe;
        const QueryOutcome outcome = QueryRunner::run(params, CriteriaPointList(), ado, m_results, &fe);
        [&] {
            QVERIFY2(outcome.ran && !outcome.failed, qPrintable(fe.texts().join(u'\n')));
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }();
        return outcome.matchCount;
    }

private slots:
    void initTestCase() {
        MyADO::setErrorSink([](const QString& text) { g_errors << text; });
        QVERIFY(TestRegistry::shared().connect(m_embedded));
        QVERIFY(PgTestServer::shared().connect(m_postgres, PgTestServer::shared().registry()));
    }
    void cleanup() { g_errors.clear(); }
    void cleanupTestCase() { MyADO::setErrorSink(nullptr); }

    void numberBoundsAreCheckedBeforeRunning_data() {
        QTest::addColumn<QString>("backEnd");
        QTest::addColumn<QString>("expr");
        QTest::addColumn<ParamInput>("input");
        QTest::addColumn<QString>("refusal"); // empty: runs
        const struct {
            const char* name;
            const char* expr;
            ParamInput input;
            const char* refusal;
        } rows[] = {
            {"the form's own prefills, upper empty", "speech.RawScore", range("0", ""),
             "Raw Score: a number is missing.\r\nPlease enter whole numbers."},
            {"blank lower", "Aud.SrtR", range("  ", "40"), "SRT - Right Ear: a number is missing."},
            {"letters", "Aud.PeakYR", range("abc", "1"),
             "Peak Y - Right Ear: \"abc\" is not a number.\r\nPlease enter numbers, such as 2.5."},
            {"a decimal in a whole-number column", "Aud.SrtL", range("2.5", "30"),
             "SRT - Left Ear: \"2.5\" is not a whole number."},
            {"beyond the whole numbers' range", "speech.Percentile", range("0", "99999999999"),
             "Percentile: \"99999999999\" is not a whole number."},
            {"a score bound", "Aud.PcR", range("80", "100%"),
             "Scores - Right Ear: \"100%\" is not a whole number."},
            {"an exact value", "Subjects.Zip", text("5370a"), "Zipcode: \"5370a\" is not a whole number."},
            {"a quote", "speech.SD", range("1'", "2"), "Standard Deviation: \"1'\" is not a number."},
            {"two points", "cispeech.score", range("1.2.3", "50"), "Score: \"1.2.3\" is not a number."},
            {"whole numbers with signs and blanks", "Aud.SrtR", range(" -10", "+40 "), ""},
            {"decimals", "Aud.PeakYR", range(".5", "1."), ""},
            {"negative decimals", "speech.SD", range("-1.5", "2"), ""},
            {"NOT between", "speech.RawScore", range("10", "60", true), ""},
            {"scores", "Aud.PcL", range("40", "90"), ""},
        };
        for (const auto& row : rows)
            addBackEnds(row.name, [&](QTestData& data) {
                data << QString::fromLatin1(row.expr) << row.input << QString::fromUtf8(row.refusal);
            });
    }
    void numberBoundsAreCheckedBeforeRunning() {
        QFETCH(QString, backEnd);
        QFETCH(QString, expr);
        QFETCH(ParamInput, input);
        QFETCH(QString, refusal);
        QueryFieldList params;
        add(params, expr, input);
        FakeFrontend fe;
        const QueryOutcome outcome =
            QueryRunner::run(params, CriteriaPointList(), ado(backEnd), m_results, &fe);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        if (refusal.isEmpty()) {
            QVERIFY2(outcome.ran && !outcome.failed, qPrintable(fe.texts().join(u'\n')));
            QVERIFY(fe.messages.isEmpty());
            // The other back end finds the same subjects.
            MyADO& other =
                ado(backEnd == u"embedded" ? QStringLiteral("postgres") : QStringLiteral("embedded"));
            QCOMPARE(matches(other, params), outcome.matchCount);
        } else {
            QVERIFY(!outcome.ran);
            QCOMPARE(fe.messages.size(), 1);
            QVERIFY2(fe.texts().first().startsWith(refusal), qPrintable(fe.texts().first()));
        }
    }

    void textsCompareAsTheRegistrysServerDoes_data() {
        QTest::addColumn<QString>("backEnd");
        QTest::addColumn<QString>("expr");
        QTest::addColumn<ParamInput>("input");
        const struct {
            const char* name;
            const char* expr;
            ParamInput input;
        } rows[] = {
            {"as listed", "Subjects.Sex", text("Female")},
            {"lower case", "Subjects.Sex", text("female")},
            {"upper case", "Subjects.Sex", text("FEMALE")},
            {"trailing blanks", "Subjects.Sex", text("Female  ")},
            {"a leading blank counts", "Subjects.Sex", text(" Female")},
            {"NOT, lower case", "Subjects.Sex", text("male", true)},
            {"race", "Subjects.Race", text("wHITE ")},
            {"language", "Subjects.PrimaryLang", text("spanish")},
            {"implant device", "cidevice.Device", text("NUCLEUS freedom 24re(ca) ")},
            {"etiology", "cidata.EtiologyL", text("eva")},
            {"implant speech test", "cispeech.testname", text("cnc words")},
            {"speech test", "speech.TestName", text("mlu")},
        };
        for (const auto& row : rows)
            addBackEnds(row.name,
                        [&](QTestData& data) { data << QString::fromLatin1(row.expr) << row.input; });
    }
    void textsCompareAsTheRegistrysServerDoes() {
        QFETCH(QString, backEnd);
        QFETCH(QString, expr);
        QFETCH(ParamInput, input);
        QueryFieldList params;
        add(params, expr, input);
        MyADO& db = ado(backEnd);

        // Counted here: every active subject's value read as stored, compared
        // without letter case and trailing blanks.
        const QString column = expr.section(u' ', -1);
        const QString sql =
            QStringLiteral("select subjects.subjectid as id, %1 as v, "
                           "case when %1 is null then 1 else 0 end as missing from subjects %2 %3")
                .arg(column, SqlBuilder::joinText(SqlBuilder::computeJoins(params, {})),
                     QLatin1String(SqlBuilder::kWhere));
        const QString wanted = trailingBlanksTrimmed(input.selectionText);
        QSet<int> found;
        db.RemoveParams();
        QVERIFY(db.RunTextQuery(sql.toUtf8().constData()));
        for (; !db.IsEOF(); db.MoveNext()) {
            // NULL matches neither = nor !=. (MyADO trims what it reads; the
            // registry's values have no blanks around them.)
            if (db.GetIntField("missing") == 1)
                continue;
            const bool same = db.GetStringField("v").compare(wanted, Qt::CaseInsensitive) == 0;
            if (same != input.notFlag)
                found.insert(db.GetIntField("id"));
        }
        QVERIFY2(!found.isEmpty() || input.selectionText.startsWith(u' '),
                 "the registry holds no such value");
        QCOMPARE(matches(db, params), int(found.size()));
    }

    void bilateralImplantComparesWithoutCase() {
        for (MyADO* db : {&m_embedded, &m_postgres}) {
            QueryFieldList listed, typed;
            add(listed, "Subjects.CochlearImplant='Yes' and Subjects.Cochlear", text("Sequential"));
            add(typed, "Subjects.CochlearImplant='Yes' and Subjects.Cochlear", text("SEQUENTIAL "));
            const int n = matches(*db, listed);
            QVERIFY(n > 0);
            QCOMPARE(matches(*db, typed), n);
        }
    }
};

QTEST_GUILESS_MAIN(TestQueryBackends)
#include "tst_QueryBackends.moc"
