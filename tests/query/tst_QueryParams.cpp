// Adding, replacing and removing query parameters, their messages and the
// texts of the Selected Parameters list.

#include "QueryTestHelpers.h"
#include "support/FakeFrontend.h"

#include "query/QueryParams.h"

#include <QTest>

using namespace qt;

namespace {
const CQueryField* entry(const QString& expr) {
    return FieldCatalogue::findByExpr(FieldCatalogue::reference(), expr);
}
} // namespace

class TestQueryParams : public QObject {
    Q_OBJECT
private slots:
    void yearsMonths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("months");
        QTest::newRow("years,months") << "2,6" << 30;
        QTest::newRow("years alone") << "3" << 36;
        QTest::newRow("leading comma") << ",6" << 0;
        QTest::newRow("months beyond a year") << "1,15" << 27;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("prefill zero") << "0" << 0;
        QTest::newRow("junk") << "abc" << 0;
        QTest::newRow("digits then junk") << "4x,2" << 50;
        QTest::newRow("negative") << "-1,6" << -6;
        QTest::newRow("huge is clamped") << "99999999999" << 2147483647;
    }
    void yearsMonths() {
        QFETCH(QString, text);
        QFETCH(int, months);
        QCOMPARE(QueryParams::yearsMonthsToMonths(text), months);
    }

    void addStoresValuesByKind() {
        QueryFieldList params;
        FakeFrontend fe;
        ParamInput in = range("2,6", "3");
        QVERIFY(QueryParams::add(params, entry("datediff(mm,birthdate,GetDate())"), in, &fe));
        in = index(2);
        QVERIFY(QueryParams::add(params, entry("Aud.Method"), in, &fe));
        in = text("53705");
        QVERIFY(QueryParams::add(params, entry("Subjects.Zip"), in, &fe));
        QVERIFY(
            QueryParams::add(params, entry("Subjects.BirthDate"), "1/1/1900", "1/1/2000", "", -1, true, &fe));
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(params.size(), 4);

        const CQueryField& age = params[0];
        QCOMPARE(age.m_strMin, QString("30"));
        QCOMPARE(age.m_strMax, QString("36"));
        QVERIFY(age.m_values.isEmpty());
        QCOMPARE(age.m_strCategory, QString()); // the category is not copied
        QCOMPARE(QueryParams::valueText(age), QString("between 2,6 and 3,0"));

        const CQueryField& method = params[1];
        QCOMPARE(method.m_values, QStringList({"2", "VRA", "CPA - Traditional", "CPA - Computer",
                                               "Conventional", "ABR", "OAE"}));
        QCOMPARE(method.m_bNeedsAud, 1);
        QCOMPARE(QueryParams::valueText(method), QString("= CPA - Computer"));

        QCOMPARE(params[2].m_strMin, QString("53705"));
        QCOMPARE(QueryParams::valueText(params[2]), QString(" equals 53705"));

        QCOMPARE(params[3].m_bNot, 1);
        QCOMPARE(QueryParams::valueText(params[3]), QString("between 1/1/1900 and 1/1/2000"));
    }

    void kindThreePrefillsGiveZero() {
        QueryFieldList params;
        const CQueryField* age = entry("cidevice.AgeAtImplant");
        QVERIFY(QueryParams::add(params, age, range(age->m_strMin, age->m_strMax), nullptr));
        QCOMPARE(params[0].m_strMin, QString("0"));
        QCOMPARE(params[0].m_strMax, QString("0"));
        QCOMPARE(QueryParams::valueText(params[0]), QString("between 0,0 and 0,0"));
    }

    void missingValues_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("selectionIndex");
        QTest::addColumn<QString>("message");
        QTest::newRow("text choice empty") << "Subjects.Sex"
                                           << "" << -1 << "Please select from the droplist!";
        QTest::newRow("index choice none") << "Aud.Method"
                                           << "VRA" << -1 << "Please select from the droplist!";
        QTest::newRow("index beyond the list") << "Aud.Method"
                                               << "" << 6 << "Please select from the droplist!";
        QTest::newRow("exact empty") << "Subjects.Zip"
                                     << "" << -1 << "Please enter a value for the parameter!";
    }
    void missingValues() {
        QFETCH(QString, expr);
        QFETCH(QString, selection);
        QFETCH(int, selectionIndex);
        QFETCH(QString, message);
        QueryFieldList params;
        add(params, "Subjects.Race", text("Asian"));
        FakeFrontend fe;
        ParamInput in;
        in.selectionText = selection;
        in.selectionIndex = selectionIndex;
        QVERIFY(!QueryParams::add(params, entry(expr), in, &fe));
        QCOMPARE(fe.texts(), QStringList{message});
        QCOMPARE(fe.messages.first().icon, Frontend::NoIcon);
        QCOMPARE(params.size(), 1);
        QCOMPARE(params[0].m_strSqlExpr, QString("Subjects.Race"));
    }

    void noFieldChosenDoesNothing() {
        QueryFieldList params;
        FakeFrontend fe;
        QVERIFY(!QueryParams::add(params, nullptr, text("x"), &fe));
        QVERIFY(params.isEmpty());
        QVERIFY(fe.messages.isEmpty());
    }

    void sameFieldReplacesValuesAndKeepsNot() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female", true));
        add(params, "Subjects.Race", text("Asian"));
        add(params, "Subjects.Sex", text("Male"));
        QCOMPARE(params.size(), 2);
        QCOMPARE(params[0].m_values, QStringList{"Male"});
        QCOMPARE(params[0].m_bNot, 1);
        QCOMPARE(QueryParams::valueText(params[0]), QString("= Male"));

        add(params, "Aud.Method", index(0));
        add(params, "Aud.Method", index(4));
        QCOMPARE(params.size(), 3);
        QCOMPARE(params[2].m_values.size(), 7);
        QCOMPARE(params[2].m_values.first(), QString("4"));
        QCOMPARE(QueryParams::valueText(params[2]), QString("= ABR"));

        add(params, "Subjects.BirthDate", range("1/1/1900", "1/1/2000"));
        add(params, "Subjects.BirthDate", range("2/2/1990", "3/3/2000", true));
        QCOMPARE(params.size(), 4);
        QCOMPARE(params[3].m_strMin, QString("2/2/1990"));
        QCOMPARE(params[3].m_strMax, QString("3/3/2000"));
        QCOMPARE(params[3].m_bNot, 0);
    }

    void typedValueOutsideTheListIsAccepted() {
        QueryFieldList params;
        add(params, "Subjects.Race", text("Martian"));
        QCOMPARE(QueryParams::valueText(params[0]), QString("= Martian"));
    }

    void rowsNewestFirstAndRemove() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        add(params, "Subjects.Race", text("Asian", true));
        add(params, "Subjects.Zip", text("53705"));
        const QList<SelectedParamRow> rows = QueryParams::selectedRows(params);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].label, QString("Zipcode"));
        QCOMPARE(rows[1].label, QString("Race"));
        QCOMPARE(rows[1].valueText, QString("= Asian"));
        QVERIFY(rows[1].notFlag);
        QVERIFY(!rows[2].notFlag);
        QCOMPARE(rows[2].label, QString("Gender"));

        QVERIFY(QueryParams::remove(params, 0)); // the newest, Zipcode
        QCOMPARE(params.size(), 2);
        QCOMPARE(params.last()->m_strLabel, QString("Race"));
        QVERIFY(QueryParams::remove(params, 1)); // now the oldest, Gender
        QCOMPARE(params.size(), 1);
        QCOMPARE(params[0].m_strLabel, QString("Race"));
        QVERIFY(!QueryParams::remove(params, 1));
        QVERIFY(!QueryParams::remove(params, -1));
        QCOMPARE(params.size(), 1);
    }

    void rangeEditsOfferedForEveryRangeKind() {
        for (const CQueryField& e : FieldCatalogue::reference()) {
            const bool range =
                e.m_nKind == KIND_RANGE || e.m_nKind == KIND_YEARS_MONTHS || e.m_nKind == KIND_SCORE;
            QCOMPARE(QueryParams::usesRangeEdits(e), range);
            // Every range field but "Standard Deviation" has a lower prefill.
            if (e.m_strLabel != "Standard Deviation")
                QCOMPARE(!e.m_strMin.isEmpty(), range);
        }
    }

    void chosenTextOfBadIndex() {
        CQueryField p;
        p.m_nKind = KIND_LIST_INDEX;
        p.m_values = QStringList{"7", "Yes", "No"};
        QCOMPARE(QueryParams::chosenText(p), QString("7"));
        p.m_values[0] = "1";
        QCOMPARE(QueryParams::chosenText(p), QString("No"));
    }
};

QTEST_GUILESS_MAIN(TestQueryParams)
#include "tst_QueryParams.moc"
