// The field catalogue: its entries, prefills, value lists and site data.

#include "query/FieldCatalogue.h"

#include <QCoreApplication>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {
const CQueryField* find(const QueryFieldList& list, const QString& expr) {
    return FieldCatalogue::findByExpr(list, expr);
}
} // namespace

class TestFieldCatalogue : public QObject {
    Q_OBJECT
    QueryFieldList m_catalogue;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("QueryTests");
        QCoreApplication::setApplicationName("tst_FieldCatalogue");
        QSettings().remove("catalogue/schoolDistricts");
        FieldCatalogue::BuildFieldCatalogue(m_catalogue, FieldCatalogue::todayText(QDate(2025, 3, 5)),
                                            {"2004-117", "2011-09"});
    }

    void todayHasNoLeadingZeros() {
        QCOMPARE(FieldCatalogue::todayText(QDate(2025, 3, 5)), QString("3/5/2025"));
        QCOMPARE(FieldCatalogue::todayText(QDate(1999, 12, 31)), QString("12/31/1999"));
    }

    void categoriesAndCounts_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastLabel");
        QTest::newRow("Demographics") << "Demographics" << 12 << "Birth Date"
                                      << "Availiability";
        QTest::newRow("Hearing Test Results") << "Hearing Test Results" << 17 << "Test Date"
                                              << "Enrolled in Speech/Lang tx";
        QTest::newRow("Hearing Status") << "Hearing Status" << 8 << "Patient Impression"
                                        << "Bilateral Cochlear Implant";
        QTest::newRow("Hearing - Immittance") << "Hearing - Immittance" << 16 << "Status - Left Ear"
                                              << "ABR: Right Ear";
        QTest::newRow("Hearing - Speech") << "Hearing - Speech" << 6 << "SRT - Right Ear"
                                          << "Scores - Left Ear";
        QTest::newRow("Cochlear Implant")
            << "Cochlear Implant" << 19 << "Duration of Deafness Prior to Implant - Left Ear"
            << "Implant Status";
        QTest::newRow("CI Speech") << "CI Speech" << 5 << "Pre/Post Implant Type"
                                   << "Time Post IS";
        QTest::newRow("Speech/Language/Learning")
            << "Speech/Language/Learning" << 11 << "Current Speech/Language Therapy"
            << "Standard Deviation";
        QTest::newRow("Miscellaneous") << "Miscellaneous" << 3 << "Date Subjects Added or Renewed in DB"
                                       << "Previous Participation in IRB #";
        QTest::newRow("Hearing summary") << "Hearing summary" << 19 << "PTA4 (0.5, 1, 2, 4 kHz) - Better Ear"
                                         << "Frequencies 15 dB Apart at least (0.5-4 kHz)";
    }
    void categoriesAndCounts() {
        QFETCH(QString, category);
        QFETCH(int, count);
        QFETCH(QString, firstLabel);
        QFETCH(QString, lastLabel);
        const auto entries = FieldCatalogue::entriesOfCategory(m_catalogue, category);
        QCOMPARE(entries.size(), count);
        QCOMPARE(entries.first()->m_strLabel, firstLabel);
        QCOMPARE(entries.last()->m_strLabel, lastLabel);
    }

    void wholeCatalogue() {
        // The 97 fields of the registry and the 19 hearing measures.
        QCOMPARE(m_catalogue.size(), 116);
        QCOMPARE(FieldCatalogue::categories(),
                 QStringList({"Demographics", "Hearing Test Results", "Hearing Status",
                              "Hearing - Immittance", "Hearing - Speech", "Cochlear Implant", "CI Speech",
                              "Speech/Language/Learning", "Miscellaneous", "Hearing summary"}));
        QSet<QString> exprs;
        for (const CQueryField& e : m_catalogue) {
            QVERIFY2(!exprs.contains(e.m_strSqlExpr), qPrintable(e.m_strSqlExpr));
            exprs.insert(e.m_strSqlExpr);
            QVERIFY(FieldCatalogue::categories().contains(e.m_strCategory));
            QCOMPARE(e.m_bNot, 0);
            const bool choice = e.m_nKind == KIND_LIST_TEXT || e.m_nKind == KIND_LIST_INDEX;
            if (!choice)
                QVERIFY2(e.m_values.isEmpty(), qPrintable(e.m_strLabel));
        }
        // The list groups Hearing Status before Hearing Test Results.
        QCOMPARE(m_catalogue[12].m_strCategory, QString("Hearing Status"));
        QCOMPARE(m_catalogue[20].m_strCategory, QString("Hearing Test Results"));
    }

    void entries_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("joins"); // aud ci cispeech speech participation
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<int>("valueCount");
        QTest::newRow("birth date") << "Subjects.BirthDate"
                                    << "Birth Date" << 0 << "00000"
                                    << "1/1/1900"
                                    << "3/5/2025" << 0;
        QTest::newRow("age at test") << "datediff(mm,birthdate,aud.testdate)"
                                     << "Age At Time of Test (Years, Months)" << 3 << "10000"
                                     << "0"
                                     << "" << 0;
        QTest::newRow("zip") << "Subjects.Zip"
                             << "Zipcode" << 8 << "00000"
                             << ""
                             << "" << 0;
        QTest::newRow("availability") << "Subjects.Availiability"
                                      << "Availiability" << 1 << "00000"
                                      << ""
                                      << "" << 3;
        QTest::newRow("aud test date") << "Aud.TestDate"
                                       << "Test Date" << 0 << "10000"
                                       << "1/1/1900"
                                       << "3/5/2025" << 0;
        QTest::newRow("speech test date") << "speech.TestDate"
                                          << "Test Date" << 0 << "00010"
                                          << "1/1/1900"
                                          << "1/1/2020" << 0;
        QTest::newRow("tinnitus") << "TinnitusL"
                                  << "Tinnitus - Left Ear" << 2 << "10000"
                                  << ""
                                  << "" << 2;
        QTest::newRow("peak pressure") << "Aud.PeakPressL"
                                       << "Peak Pressure - Left Ear" << 0 << "10000"
                                       << "-200"
                                       << "800" << 0;
        QTest::newRow("scores") << "Aud.PcL"
                                << "Scores - Left Ear" << 5 << "10000"
                                << "0"
                                << "100" << 0;
        QTest::newRow("device") << "cidevice.Device"
                                << "Internal Device" << 1 << "01000"
                                << ""
                                << "" << 15;
        QTest::newRow("surgery") << "cidevice.SurgeryDate"
                                 << "Surgery Date" << 0 << "01000"
                                 << "1/1/1900"
                                 << "3/5/2025" << 0;
        QTest::newRow("processor") << "cidata.Processor1"
                                   << "Processor" << 1 << "01000"
                                   << ""
                                   << "" << 18;
        QTest::newRow("time post IS") << "cispeech.timeis"
                                      << "Time Post IS" << 3 << "00100"
                                      << "0"
                                      << "" << 0;
        QTest::newRow("test name") << "cispeech.testname"
                                   << "Test Name" << 1 << "00100"
                                   << ""
                                   << "" << 18;
        QTest::newRow("age equivalent") << "speech.AgeEquivalent"
                                        << "Age Equivalent  (Years, Months)" << 3 << "00010"
                                        << "0"
                                        << "" << 0;
        QTest::newRow("standard deviation") << "speech.SD"
                                            << "Standard Deviation" << 0 << "00010"
                                            << ""
                                            << "" << 0;
        QTest::newRow("therapy") << "subjects.currentspeech"
                                 << "Current Speech/Language Therapy" << 1 << "00000"
                                 << ""
                                 << "" << 3;
        QTest::newRow("consent") << "Subjects.LastDateofConsent"
                                 << "Date Subjects Added or Renewed in DB" << 0 << "00000"
                                 << "1/1/1900"
                                 << "3/5/2025" << 0;
        QTest::newRow("participation") << "ParticipationHistory.Participate"
                                       << "Previous Participation in any IRB protocol" << 2 << "00001"
                                       << ""
                                       << "" << 2;
        QTest::newRow("irb") << "ParticipationHistory.Participate='0' and ParticipationHistory.irb"
                             << "Previous Participation in IRB #" << 1 << "00001"
                             << ""
                             << "" << 2;
        QTest::newRow("bilateral") << "Subjects.CochlearImplant='Yes' and Subjects.Cochlear"
                                   << "Bilateral Cochlear Implant" << 1 << "00000"
                                   << ""
                                   << "" << 4;
    }
    void entries() {
        QFETCH(QString, expr);
        QFETCH(QString, label);
        QFETCH(int, kind);
        QFETCH(QString, joins);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(int, valueCount);
        const CQueryField* e = find(m_catalogue, expr);
        QVERIFY(e);
        QCOMPARE(e->m_strLabel, label);
        QCOMPARE(e->m_nKind, kind);
        const QString actual = QString("%1%2%3%4%5")
                                   .arg(e->m_bNeedsAud)
                                   .arg(e->m_bNeedsCi)
                                   .arg(e->m_bNeedsCiSpeech)
                                   .arg(e->m_bNeedsSpeech)
                                   .arg(e->m_bNeedsParticipation);
        QCOMPARE(actual, joins);
        QCOMPARE(e->m_strMin, min);
        QCOMPARE(e->m_strMax, max);
        QCOMPARE(e->m_values.size(), valueCount);
    }

    void valueListsInOrder() {
        QCOMPARE(find(m_catalogue, "Subjects.PrimaryLang")->m_values,
                 QStringList({"English", "Spanish", "Chinese", "Mong", "French", "German", "Italian",
                              "Swahili", "Japanese", "Korean"}));
        QCOMPARE(find(m_catalogue, "Aud.TympR")->m_values,
                 QStringList({"Normal", "Abnormal", "Pat. Tube/ Perf"}));
        QCOMPARE(find(m_catalogue, "Subjects.DZone")->m_values,
                 QStringList({"within 10 miles", "within 25 miles", "within 50 miles", "within 100 miles"}));
        QCOMPARE(
            find(m_catalogue, "ParticipationHistory.Participate='0' and ParticipationHistory.irb")->m_values,
            QStringList({"2004-117", "2011-09"}));
        QCOMPARE(find(m_catalogue, "cispeech.testname")->m_values.at(4), QString("CUNY, Noise"));
    }

    void twoTestDatesInTheirCategories() {
        const auto hearing = FieldCatalogue::entriesOfCategory(m_catalogue, "Hearing Test Results");
        const auto speech = FieldCatalogue::entriesOfCategory(m_catalogue, "Speech/Language/Learning");
        QCOMPARE(hearing.at(0)->m_strSqlExpr, QString("Aud.TestDate"));
        QCOMPARE(speech.at(3)->m_strLabel, QString("Test Date"));
        QCOMPARE(speech.at(3)->m_strSqlExpr, QString("speech.TestDate"));
    }

    void schoolDistricts() {
        const CQueryField* school = find(m_catalogue, "Subjects.School");
        QCOMPARE(school->m_values.size(), 12);
        QCOMPARE(school->m_values.first(), QString("Home Schooled"));
        QCOMPARE(school->m_values.mid(1), FieldCatalogue::defaultSchoolDistricts());

        QSettings().setValue("catalogue/schoolDistricts", QStringList{"Ridge", "Home Schooled", "Vale"});
        QueryFieldList other;
        FieldCatalogue::BuildFieldCatalogue(other, "1/2/2003", {});
        QCOMPARE(find(other, "Subjects.School")->m_values, QStringList({"Home Schooled", "Ridge", "Vale"}));
        QVERIFY(find(other, "ParticipationHistory.Participate='0' and ParticipationHistory.irb")
                    ->m_values.isEmpty());
        QCOMPARE(find(other, "Subjects.BirthDate")->m_strMax, QString("1/2/2003"));
        QSettings().remove("catalogue/schoolDistricts");
    }

    void buildAppends() {
        QueryFieldList list;
        FieldCatalogue::BuildFieldCatalogue(list, "1/1/2000", {});
        FieldCatalogue::BuildFieldCatalogue(list, "1/1/2000", {});
        QCOMPARE(list.size(), 232);
    }
};

QTEST_GUILESS_MAIN(TestFieldCatalogue)
#include "tst_FieldCatalogue.moc"
