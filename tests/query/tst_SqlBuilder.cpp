// The generated statement and description for parameters of every kind,
// their special cases and the audiometric criteria.

#include "QueryTestHelpers.h"

#include "query/SqlBuilder.h"

#include <QTest>

#include <functional>

using namespace qt;

namespace {

const QString kH =
    "select distinct subjects.subjectid, datediff(mm,subjects.birthdate,GetDate())as age from subjects ";
const QString kW = "where subjects.status = 0 ";
const QString kO = " Order by age ";
const QString kJAud = "inner join aud on subjects.subjectid = aud.subjectid ";
const QString kJCi = "inner join cidata on subjects.subjectid = cidata.subjectid inner join cidevice on "
                     "subjects.subjectid = cidevice.subjectid ";
const QString kJCiSpeech = "inner join cispeech on subjects.subjectid = cispeech.subjectid ";
const QString kJSpeech = "inner join speech on subjects.subjectid = speech.subjectid ";
const QString kJPart =
    "inner join ParticipationHistory on subjects.subjectid = ParticipationHistory.subjectid ";
const QString kCrit = "aud.testid in (select distinct testid from audpts where ";

struct Case {
    const char* name;
    std::function<void(QueryFieldList&, CriteriaPointList&)> fill;
    QString sql;
    QString description; // after the heading
};

QList<Case> allCases() {
    return {
        {"gender and race",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.Sex", text("Female"));
             add(p, "Subjects.Race", text("Asian"));
         },
         kH + kW + "and Subjects.Sex = 'Female' and Subjects.Race = 'Asian' " + kO,
         "Gender = Female\r\nRace = Asian\r\n"},
        {"nothing: all active subjects", [](QueryFieldList&, CriteriaPointList&) {}, kH + kW + kO, ""},
        {"criteria only, AC right 20..60 dB at 1000 Hz",
         [](QueryFieldList&, CriteriaPointList& c) {
             c.append(point(AC_MIN, EAR_RIGHT, 405));
             c.append(point(AC_MAX, EAR_RIGHT, 413));
         },
         kH + kJAud + kW + "and " + kCrit +
             "testid in (select testid from audpts where (symbol = 1 or symbol = 2) and (xy between 405 and "
             "413)) )" +
             kO,
         "Right Ear AC: between 20 dB and 60 dB at 1000 Hz\r\n"},
        {"No Response maximum",
         [](QueryFieldList&, CriteriaPointList& c) {
             c.append(point(AC_MIN, EAR_RIGHT, 405));
             c.append(point(AC_MAX, EAR_RIGHT, 428));
         },
         kH + kJAud + kW + "and " + kCrit +
             "testid in (select testid from audpts where (symbol = 1 or symbol = 2 or symbol = 129 or symbol "
             "= 130) "
             "and (xy between 405 and 428)) )" +
             kO,
         "Right Ear AC: between 20 dB and No Response at 1000 Hz\r\n"},
        {"left AC, right BC, left BC with No Response; pairs found by x and ear",
         [](QueryFieldList&, CriteriaPointList& c) {
             c.append(point(AC_MAX, EAR_LEFT, 112));
             c.append(point(AC_MIN, EAR_LEFT, 101));
             c.append(point(BC_MIN, EAR_RIGHT, 1003));
             c.append(point(BC_MAX, EAR_RIGHT, 1009));
             c.append(point(BC_MIN, EAR_LEFT, 203));
             c.append(point(BC_MAX, EAR_LEFT, 228));
         },
         kH + kJAud + kW + "and " + kCrit +
             "testid in (select testid from audpts where (symbol = 3 or symbol = 4) and (xy between 101 and "
             "112)) "
             "and testid in (select testid from audpts where (symbol = 5 or symbol = 6) and (xy between 1003 "
             "and "
             "1009)) "
             "and testid in (select testid from audpts where (symbol = 6 or symbol = 7 or symbol = 134 or "
             "symbol = "
             "135) and (xy between 203 and 228)) )" +
             kO,
         "Left Ear AC: between 0 dB and 55 dB at 250 Hz\r\n"
         "Right Ear BC: between 10 dB and 40 dB at 8000 Hz\r\n"
         "Left Ear BC: between 10 dB and No Response at 500 Hz\r\n"},
        {"aud field and criteria share one aud join",
         [](QueryFieldList& p, CriteriaPointList& c) {
             add(p, "datediff(mm,birthdate,aud.testdate)", range("2,6", "3"));
             c.append(point(AC_MIN, EAR_RIGHT, 405));
             c.append(point(AC_MAX, EAR_RIGHT, 413));
         },
         kH + kJAud + kW + "and datediff(mm,birthdate,aud.testdate) between 30 and 36 and " + kCrit +
             "testid in (select testid from audpts where (symbol = 1 or symbol = 2) and (xy between 405 and "
             "413)) )" +
             kO,
         "Age At Time of Test (Years, Months) between 2.50 and 3.00\r\n"
         "Right Ear AC: between 20 dB and 60 dB at 1000 Hz\r\n"},
        {"exact value, no trailing space before the next and",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.Zip", text("53705"));
             add(p, "Subjects.Sex", text("Male", true));
         },
         kH + kW + "and Subjects.Zip = '53705'and Subjects.Sex != 'Male' " + kO,
         "Zipcode equals 53705\r\nGender != Male\r\n"},
        {"exact value with NOT",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "Subjects.Zip", text("53705", true)); },
         kH + kW + "and Subjects.Zip != '53705'" + kO, "Zipcode not equal 53705\r\n"},
        {"ranges as text literals, with and without NOT",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.BirthDate", range("1/1/1900", "3/5/2025"));
             add(p, "Aud.PeakPressR", range("-200", "800", true));
         },
         kH + kJAud + kW +
             "and Subjects.BirthDate between '1/1/1900' and '3/5/2025' and Aud.PeakPressR not between '-200' "
             "and "
             "'800' " +
             kO,
         "Birth Date between 1/1/1900 and 3/5/2025\r\nPeak Pressure - Right Ear not between -200 and "
         "800\r\n"},
        {"years and months as numbers; NOT",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "cidata.HaTimeL", range("1,15", "", true)); },
         kH + kJCi + kW + "and cidata.HaTimeL not between 27 and 0 " + kO,
         "Length of Hearing Aid Use - Left Ear (Years, Months) not between 2.25 and 0.00\r\n"},
        {"scores: five columns of the ear, or / and with NOT",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Aud.PcR", range("10", "90"));
             add(p, "Aud.PcL", range("0", "50", true));
         },
         kH + kJAud + kW +
             "and ( Aud.PC1R between '10' and '90' or Aud.PC2R between '10' and '90' or Aud.PC3R between "
             "'10' and "
             "'90' or Aud.PC4R between '10' and '90' or Aud.PC5R between '10' and '90' )"
             "and ( Aud.PC1L not between '0' and '50' and Aud.PC2L not between '0' and '50' and Aud.PC3L not "
             "between '0' and '50' and Aud.PC4L not between '0' and '50' and Aud.PC5L not between '0' and "
             "'50' )" +
             kO,
         "Scores - Right Ear between 10 and 90\r\nScores - Left Ear not between 0 and 50\r\n"},
        {"list index: the index is the value, the text the description",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Aud.Method", index(0));
             add(p, "Aud.Reliability", index(3, true));
         },
         kH + kJAud + kW + "and Aud.Method = '0' and Aud.Reliability != '3' " + kO,
         "Method = VRA\r\nReliability != Fair - Poor\r\n"},
        {"bilateral implant Any ignores NOT; other values use the compound expression",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.CochlearImplant='Yes' and Subjects.Cochlear", text("Any", true));
         },
         kH + kW +
             "and (Subjects.CochlearImplant='Yes' and Subjects.Cochlear = 'Sequential' or "
             "Subjects.CochlearImplant='Yes' and Subjects.Cochlear = 'Simultaneous')" +
             kO,
         "Bilateral Cochlear Implant = Any\r\n"},
        {"bilateral implant None with NOT",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.CochlearImplant='Yes' and Subjects.Cochlear", text("None", true));
         },
         kH + kW + "and Subjects.CochlearImplant='Yes' and Subjects.Cochlear != 'None' " + kO,
         "Bilateral Cochlear Implant != None\r\n"},
        {"distance within", [](QueryFieldList& p, CriteriaPointList&) { add(p, "Subjects.DZone", index(1)); },
         kH + kW + "and Subjects.DZone <= 1 " + kO, "Distance from Kestwick = within 25 miles\r\n"},
        {"distance with NOT",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "Subjects.DZone", index(2, true)); },
         kH + kW + "and Subjects.DZone > 2 " + kO, "Distance from Kestwick != within 50 miles\r\n"},
        {"availability Workday",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "Subjects.Availiability", text("Workday")); },
         kH + kW + "and Subjects.Workday = 1 " + kO, "Availiability = Workday\r\n"},
        {"availability typed Longterm",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "Subjects.Availiability", text("Longterm")); },
         kH + kW + "and Subjects.Longterm = 1 " + kO, "Availiability = Longterm\r\n"},
        {"availability with NOT",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.Availiability", text("Weekends", true));
         },
         kH + kW + "and coalesce(Subjects.Weekends, 0) <> 1 " + kO, "Availiability != Weekends\r\n"},
        {"participation Yes",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "ParticipationHistory.Participate", index(0)); },
         kH + kJPart + kW +
             "and  subjects.subjectid in (select subjectid from participationhistory where participate=0)" +
             kO,
         "Previous Participation in any IRB protocol = Yes\r\n"},
        {"participation No",
         [](QueryFieldList& p, CriteriaPointList&) { add(p, "ParticipationHistory.Participate", index(1)); },
         kH + kJPart + kW +
             "and  subjects.subjectid not in (select subjectid from participationhistory where "
             "participate=0)" +
             kO,
         "Previous Participation in any IRB protocol = No\r\n"},
        {"participation NOT Yes",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "ParticipationHistory.Participate", index(0, true));
         },
         kH + kJPart + kW +
             "and  subjects.subjectid not in (select subjectid from participationhistory where "
             "participate=0)" +
             kO,
         "Previous Participation in any IRB protocol != Yes\r\n"},
        {"participation in an IRB",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "ParticipationHistory.Participate='0' and ParticipationHistory.irb", text("2004-117"));
         },
         kH + kJPart + kW +
             "and ParticipationHistory.Participate='0' and ParticipationHistory.irb = '2004-117' " + kO,
         "Previous Participation in IRB # = 2004-117\r\n"},
        {"no participation in an IRB",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "ParticipationHistory.Participate='0' and ParticipationHistory.irb",
                 text("2004-117", true));
         },
         kH + kJPart + kW +
             "and subjects.subjectid not in (select subjectid from participationhistory where irb = "
             "'2004-117' and "
             "Participate = '0') " +
             kO,
         "Previous Participation in IRB # != 2004-117\r\n"},
        {"quotes doubled in every text literal",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "Subjects.Sex", text("x' or '1'='1"));
             add(p, "Subjects.School", text("O'Brien's"));
             add(p, "speech.TestName", text("'MLU'", true));
         },
         kH + kJSpeech + kW +
             "and Subjects.Sex = 'x'' or ''1''=''1' and Subjects.School = 'O''Brien''s' and "
             "speech.TestName != '''MLU''' " +
             kO,
         "Gender = x' or '1'='1\r\nSchool District = O'Brien's\r\nSpeech Test Name != 'MLU'\r\n"},
        {"every join, in the fixed order",
         [](QueryFieldList& p, CriteriaPointList&) {
             add(p, "ParticipationHistory.Participate", index(1));
             add(p, "speech.TestName", text("MLU"));
             add(p, "cispeech.datatype", text("Pre Implant"));
             add(p, "cidevice.Device", text("Nucleus 22"));
             add(p, "Aud.TympL", index(1));
         },
         kH + kJAud + kJCi + kJCiSpeech + kJSpeech + kJPart + kW +
             "and  subjects.subjectid not in (select subjectid from participationhistory where participate=0)"
             "and speech.TestName = 'MLU' and cispeech.datatype = 'Pre Implant' and cidevice.Device = "
             "'Nucleus 22' "
             "and Aud.TympL = '1' " +
             kO,
         "Previous Participation in any IRB protocol = No\r\nSpeech Test Name = MLU\r\n"
         "Pre/Post Implant Type = Pre Implant\r\nInternal Device = Nucleus 22\r\nStatus - Left Ear = "
         "Abnormal\r\n"},
    };
}

} // namespace

class TestSqlBuilder : public QObject {
    Q_OBJECT
private slots:
    void statement_data() {
        QTest::addColumn<int>("index");
        const auto cases = allCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void statement() {
        QFETCH(int, index);
        const Case c = allCases().at(index);
        QueryFieldList params;
        CriteriaPointList points;
        c.fill(params, points);
        const BuiltQuery built = SqlBuilder::build(params, points);
        QVERIFY2(built.ok, qPrintable(built.error));
        QCOMPARE(built.sql, c.sql);
        QCOMPARE(built.description, QString("QUERY PARAMETERS\r\n") + c.description);
        QVERIFY(!built.sql.contains('\n') && !built.sql.contains('\r'));
        QCOMPARE(built.m_bHasCriteria, points.isEmpty() ? 0 : 1);
    }

    // Values that a file supplied reach the statement only as parsed integers.
    void numbersAreParsed() {
        QueryFieldList params;
        add(params, "datediff(mm,birthdate,GetDate())", range("0", "0"));
        params[0].m_strMin = "30; drop table subjects";
        params[0].m_strMax = "abc";
        CriteriaPointList points;
        const BuiltQuery built = SqlBuilder::build(params, points);
        QCOMPARE(built.sql, kH + kW + "and datediff(mm,birthdate,GetDate()) between 30 and 0 " + kO);
    }

    void joinFlags() {
        QueryFieldList params;
        CriteriaPointList points;
        add(params, "speech.TestName", text("MLU"));
        JoinFlags joins = SqlBuilder::computeJoins(params, points);
        QCOMPARE(joins.m_bJoinSpeech, 1);
        QCOMPARE(joins.m_bJoinAud + joins.m_bJoinCi + joins.m_bJoinCiSpeech + joins.m_bJoinParticipation, 0);
        // After the speech parameter is removed the join is gone.
        params.removeAt(0);
        points.append(point(AC_MAX, EAR_LEFT, 413));
        joins = SqlBuilder::computeJoins(params, points);
        QCOMPARE(joins.m_bJoinSpeech, 0);
        QCOMPARE(joins.m_bJoinAud, 1);
    }

    void unpairedMinimumStops() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        CriteriaPointList points;
        points.append(point(AC_MIN, EAR_RIGHT, 405, 600));
        points.append(point(AC_MAX, EAR_RIGHT, 413, 600));
        points.append(point(AC_MIN, EAR_LEFT, 305, 300));
        points.append(point(AC_MAX, EAR_RIGHT, 313, 300)); // other ear: no pair
        const BuiltQuery built = SqlBuilder::build(params, points);
        QVERIFY(!built.ok);
        QCOMPARE(built.error, QString("You must enter a min and max for each frequency you use!"));
        QCOMPARE(built.description, QString("QUERY PARAMETERS\r\nGender = Female\r\nRight Ear AC: between 20 "
                                            "dB and 60 dB at 1000 Hz\r\n"));
    }

    // What the user drew or typed that no statement could honour stops the
    // Query with a message naming it, before anything runs.
    void problemsStopBeforeAnythingRuns_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("message");
        QTest::newRow("maximum without a minimum")
            << "maximum"
            << "Right Ear AC at 1000 Hz: a maximum without a minimum.\r\n"
               "You must enter a min and max for each frequency you use!";
        QTest::newRow("minimum below its maximum")
            << "band"
            << "Left Ear BC at 500 Hz:\r\nthe minimum (60 dB) lies below the maximum (20 dB).\r\n"
               "Place the minimum at or above the maximum.";
        QTest::newRow("No Response minimum below a level")
            << "noResponseMinimum"
            << "Right Ear AC at 8000 Hz:\r\nthe minimum (No Response) lies below the "
               "maximum (125 dB).\r\nPlace the minimum at or above the maximum.";
        QTest::newRow("pair at two frequencies")
            << "frequencies"
            << "Right Ear AC: the minimum and its maximum lie at different frequencies "
               "(1000 Hz and 8000 Hz).";
        QTest::newRow("birth date abc") << "date"
                                        << "Birth Date: \"abc\" is not a date.\r\n"
                                           "Please enter dates as MM/DD/YYYY.";
        QTest::newRow("day that does not exist")
            << "february"
            << "Test Date: \"2/30/2020\" is not a date.\r\nPlease enter dates as MM/DD/YYYY.";
        QTest::newRow("empty date") << "emptyDate"
                                    << "Surgery Date: a date is missing.\r\n"
                                       "Please enter both dates as MM/DD/YYYY.";
    }
    void problemsStopBeforeAnythingRuns() {
        QFETCH(QString, problem);
        QFETCH(QString, message);
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        CriteriaPointList points;
        // A good pair beside the problem, so that only the problem stops it.
        points.append(point(AC_MIN, EAR_LEFT, 405));
        points.append(point(AC_MAX, EAR_LEFT, 413));
        if (problem == "maximum") {
            points.append(point(AC_MAX, EAR_RIGHT, 413));
        } else if (problem == "band") {
            points.append(point(BC_MIN, EAR_LEFT, 213));
            points.append(point(BC_MAX, EAR_LEFT, 205));
        } else if (problem == "noResponseMinimum") {
            points.append(point(AC_MIN, EAR_RIGHT, 1028));
            points.append(point(AC_MAX, EAR_RIGHT, 1026));
        } else if (problem == "frequencies") {
            points.append(point(AC_MIN, EAR_RIGHT, 405, 700));
            points.append(point(AC_MAX, EAR_RIGHT, 1020, 700));
        } else if (problem == "date") {
            add(params, "Subjects.BirthDate", range("abc", "1/1/2020"));
        } else if (problem == "february") {
            add(params, "Aud.TestDate", range("1/1/2020", "2/30/2020"));
        } else if (problem == "emptyDate") {
            add(params, "cidevice.SurgeryDate", range("1/1/2000", " "));
        }
        const BuiltQuery built = SqlBuilder::build(params, points);
        QVERIFY(!built.ok);
        QVERIFY(built.sql.isEmpty());
        QCOMPARE(built.error, message);
    }

    void datesTheRangesTake_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("prefill") << "1/1/1900" << true;
        QTest::newRow("two digits") << "12/31/2026" << true;
        QTest::newRow("dashes") << "02-29-2024" << true;
        QTest::newRow("ISO") << "2024-02-29" << true;
        QTest::newRow("blanks around") << " 3/5/2025 " << true;
        QTest::newRow("no leap day") << "2/29/2023" << false;
        QTest::newRow("month 13") << "13/1/2020" << false;
        QTest::newRow("two-digit year") << "1/1/20" << false;
        QTest::newRow("words") << "abc" << false;
        QTest::newRow("trailing text") << "1/1/2020 or 1=1" << false;
    }
    void datesTheRangesTake() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(FieldCatalogue::isDateText(text), valid);
        QueryFieldList params;
        add(params, "Subjects.LastDateofConsent", range("1/1/1900", text));
        QCOMPARE(SqlBuilder::build(params, CriteriaPointList()).ok, valid);
    }

    void onlyDateRangesNeedDates() {
        const QueryFieldList& catalogue = FieldCatalogue::reference();
        QStringList dates;
        for (const CQueryField& entry : catalogue)
            if (FieldCatalogue::isDateField(entry))
                dates << entry.m_strSqlExpr;
        QCOMPARE(dates, QStringList({"Subjects.BirthDate", "Aud.TestDate", "cidevice.SurgeryDate",
                                     "cidevice.StimDate", "speech.TestDate", "Subjects.LastDateofConsent"}));
        // The other ranges hold numbers.
        QueryFieldList params;
        add(params, "speech.RawScore", range("abc", "5"));
        const BuiltQuery built = SqlBuilder::build(params, CriteriaPointList());
        QVERIFY(!built.ok);
        QVERIFY(built.sql.isEmpty());
        QCOMPARE(built.error,
                 QString("Raw Score: \"abc\" is not a whole number.\r\nPlease enter whole numbers."));
    }

    void numberTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("decimal");
        QTest::newRow("digits") << "42" << true << true;
        QTest::newRow("signs") << "-7" << true << true;
        QTest::newRow("plus") << "+7" << true << true;
        QTest::newRow("blanks around") << " 7 " << true << true;
        QTest::newRow("point") << "2.5" << false << true;
        QTest::newRow("leading point") << "-.5" << false << true;
        QTest::newRow("trailing point") << "5." << false << true;
        QTest::newRow("lone point") << "." << false << false;
        QTest::newRow("lone sign") << "-" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("blank inside") << "1 0" << false << false;
        QTest::newRow("exponent") << "1e5" << false << false;
        QTest::newRow("comma") << "2,5" << false << false;
        QTest::newRow("largest int") << "2147483647" << true << true;
        QTest::newRow("beyond int") << "2147483648" << false << true;
        QTest::newRow("other digits") << QString::fromUtf8("\u0664\u0662") << false << false;
    }
    void numberTexts() {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, decimal);
        QCOMPARE(FieldCatalogue::isNumberText(text, FieldCatalogue::NumberKind::Whole), whole);
        QCOMPARE(FieldCatalogue::isNumberText(text, FieldCatalogue::NumberKind::Decimal), decimal);
    }

    // The hearing measures that take a level in dB: the averages and the asymmetry.
    static QStringList hearingLevelExprs() {
        QStringList exprs;
        for (const char* average : {"PTA4", "PTA3", "HFPTA", "AAO"})
            for (const char* ear : {"Better", "Worse", "Right", "Left"})
                exprs << QStringLiteral("Hearing.%1.%2").arg(average, ear);
        return exprs << "Hearing.Asymmetry";
    }

    void numberKindsOfTheCatalogue() {
        using K = FieldCatalogue::NumberKind;
        QStringList whole, decimal;
        for (const CQueryField& entry : FieldCatalogue::reference()) {
            const K kind = FieldCatalogue::numberKind(entry);
            if (kind == K::Whole)
                whole << entry.m_strSqlExpr;
            else if (kind == K::Decimal)
                decimal << entry.m_strSqlExpr;
        }
        QCOMPARE(whole,
                 QStringList({"Subjects.Zip", "Aud.SrtR", "Aud.SrtL", "Aud.SatL", "Aud.SatR", "Aud.PcR",
                              "Aud.PcL", "speech.RawScore", "speech.StandardScore", "speech.Percentile",
                              "Hearing.AsymmetricFrequencies"}));
        QCOMPARE(decimal,
                 QStringList({"Aud.PeakYR", "Aud.PeakYL", "Aud.PeakPressR", "Aud.PeakPressL", "Aud.ETFVolL",
                              "Aud.ETFVolR", "Aud.ETFRelR", "Aud.ETFRelL", "cispeech.score", "speech.SD"}) +
                     hearingLevelExprs());
    }

    void bcMinimumNeedsBcMaximum() {
        QueryFieldList params;
        CriteriaPointList points;
        points.append(point(BC_MIN, EAR_RIGHT, 405, 600));
        points.append(point(AC_MAX, EAR_RIGHT, 413, 600));
        QVERIFY(!SqlBuilder::build(params, points).ok);
    }

    void unknownAvailabilityStops() {
        QueryFieldList params;
        add(params, "Subjects.Availiability", text("Sundays'"));
        CriteriaPointList points;
        const BuiltQuery built = SqlBuilder::build(params, points);
        QVERIFY(!built.ok);
        QVERIFY(built.sql.isEmpty());
        QVERIFY(built.error.contains("\"Sundays'\" is not a known availability"));
    }

    void availabilityClauseTable_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("clause");
        QTest::newRow("Longterm") << "Longterm"
                                  << "Subjects.Longterm = 1 ";
        QTest::newRow("Shortterm") << "Shortterm"
                                   << "Subjects.Shortterm = 1 ";
        QTest::newRow("Workday") << "Workday"
                                 << "Subjects.Workday = 1 ";
        QTest::newRow("Evenings") << "Evenings"
                                  << "Subjects.Evenings = 1 ";
        QTest::newRow("Weekends") << "Weekends"
                                  << "Subjects.Weekends = 1 ";
        QTest::newRow("case matters") << "workday"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void availabilityClauseTable() {
        QFETCH(QString, value);
        QFETCH(QString, clause);
        QCOMPARE(SqlBuilder::AvailabilityClause(value), clause);
    }

    void bilateralLabelComparedWithoutCase() {
        QueryFieldList params;
        add(params, "Subjects.CochlearImplant='Yes' and Subjects.Cochlear", text("Any"));
        params[0].m_strLabel = "BILATERAL cochlear implant";
        CriteriaPointList points;
        QCOMPARE(SqlBuilder::build(params, points).sql,
                 kH + kW +
                     "and (Subjects.CochlearImplant='Yes' and Subjects.Cochlear = 'Sequential' or "
                     "Subjects.CochlearImplant='Yes' and Subjects.Cochlear = 'Simultaneous')" +
                     kO);
    }
};

QTEST_GUILESS_MAIN(TestSqlBuilder)
#include "tst_SqlBuilder.moc"
