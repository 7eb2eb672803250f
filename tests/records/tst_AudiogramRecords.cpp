// Audiogram records: level codes, dates, reset and copy.
#include "records/Audiogram.h"
#include "records/LevelCode.h"
#include "records/TestDates.h"
#include "records/TextNumber.h"

#include <QtTest>

namespace {

// Gives every field of the audiogram a value different from its empty value,
// derived from seed so that two filled audiograms differ everywhere.
void fill(CAudiogram& a, int seed) {
    a.m_bFound = 1;
    a.TestId = 100 + seed;
    a.m_testInfo = {QStringLiteral("0%1/02/2003").arg(seed % 9 + 1),
                    QStringLiteral("tester %1").arg(seed),
                    QStringLiteral("comment %1").arg(seed),
                    QStringLiteral("recommend %1").arg(seed),
                    seed % 5,
                    seed % 6,
                    true};
    CAudImmittance& im = a.m_immittance;
    im.PeakPressL = -10.5f - seed;
    im.PeakYL = 0.25f + seed;
    im.PeakPressR = 20.0f + seed;
    im.PeakYR = 1.5f + seed;
    im.ReflexL = seed % 2;
    im.ReflexR = (seed + 1) % 2;
    im.ETFRelL = -1.5f - seed;
    im.ETFRelR = 3.0f + seed;
    im.TympL = seed % 5;
    im.TympR = (seed + 2) % 5;
    im.ETFVolL = 0.75f + seed;
    im.ETFVolR = 0.5f + seed;
    int flag = seed + 1;
    for (int CAudImpression::*field : {&CAudImpression::ImpressL,     &CAudImpression::ImpressR,
                                       &CAudImpression::ImpressSF,    &CAudImpression::TinnitusL,
                                       &CAudImpression::TinnitusR,    &CAudImpression::FullnessL,
                                       &CAudImpression::FullnessR,    &CAudImpression::HearingAidsL,
                                       &CAudImpression::HearingAidsR, &CAudImpression::CochImpL,
                                       &CAudImpression::CochImpR,     &CAudImpression::Dizziness,
                                       &CAudImpression::NoiseExp,     &CAudImpression::HxHearingLoss,
                                       &CAudImpression::Sped,         &CAudImpression::SpchLang,
                                       &CAudImpression::OM,           &CAudImpression::OAEL,
                                       &CAudImpression::OAER,         &CAudImpression::ABRL,
                                       &CAudImpression::ABRR})
        a.m_impression.*field = flag++;
    CAudSpeech& sp = a.m_speech;
    int level = 10 * seed + 5;
    for (int CAudSpeech::*field : {&CAudSpeech::SRTR, &CAudSpeech::SATR, &CAudSpeech::SRTL, &CAudSpeech::SATL,
                                   &CAudSpeech::SRTSF, &CAudSpeech::SATSF})
        sp.*field = level++;
    for (int i = 0; i < 5; ++i) {
        sp.*CAudSpeech::kLevR[i] = level++;
        sp.*CAudSpeech::kPcr[i] = level++;
        sp.*CAudSpeech::kLevL[i] = level++;
        sp.*CAudSpeech::kPcl[i] = level++;
    }
    sp.MatR = QStringLiteral("NU-6 %1").arg(seed);
    sp.MatL = QStringLiteral("WIPI %1").arg(seed);
    a.m_points.clear();
    for (int i = 0; i < 3; ++i) {
        CAudPoint& p = a.m_points.append();
        p = {LevelCode::make(i + seed, 5), i + seed, 5, i + 1, i, i + 2, 1};
    }
}

bool sameExceptCochImp(const CAudiogram& a, const CAudiogram& b) {
    CAudImpression ia = a.m_impression;
    CAudImpression ib = b.m_impression;
    ia.CochImpL = ib.CochImpL;
    ia.CochImpR = ib.CochImpR;
    if (a.m_bFound != b.m_bFound || a.TestId != b.TestId || !(a.m_testInfo == b.m_testInfo) ||
        !(a.m_immittance == b.m_immittance) || !(ia == ib) || !(a.m_speech == b.m_speech) ||
        a.m_points.size() != b.m_points.size())
        return false;
    for (int i = 0; i < a.m_points.size(); ++i) {
        if (!(a.m_points[i] == b.m_points[i]))
            return false;
    }
    return true;
}

} // namespace

class TestAudiogramRecords : public QObject {
    Q_OBJECT
private slots:
    void levelCode_data() {
        QTest::addColumn<int>("xy");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("db");
        QTest::newRow("8000 Hz 10 dB") << 1003 << 10 << 3 << 8000 << 10;
        QTest::newRow("1000 Hz 0 dB") << 401 << 4 << 1 << 1000 << 0;
        QTest::newRow("125 Hz -5 dB") << 0 << 0 << 0 << 125 << -5;
        QTest::newRow("one digit") << 5 << 0 << 5 << 125 << 20;
        QTest::newRow("250 Hz 130 dB") << 127 << 1 << 27 << 250 << 130;
        QTest::newRow("3000 Hz 55 dB") << 712 << 7 << 12 << 3000 << 55;
        QTest::newRow("6000 Hz 100 dB") << 921 << 9 << 21 << 6000 << 100;
        QTest::newRow("missing") << -1 << 0 << -1 << 125 << -10;
    }
    void levelCode() {
        QFETCH(int, xy);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, hz);
        QFETCH(int, db);
        QCOMPARE(LevelCode::frequencyIndex(xy), x);
        QCOMPARE(LevelCode::levelIndex(xy), y);
        QCOMPARE(LevelCode::frequencyHz(x), hz);
        QCOMPARE(LevelCode::hearingLevel(y), db);
        if (xy >= 0) {
            QCOMPARE(LevelCode::make(x, y), xy);
            QCOMPARE(LevelCode::levelIndexOfDb(db), y);
        }
    }
    void frequencyOutsideTable() {
        QCOMPARE(LevelCode::frequencyHz(11), 0);
        QCOMPARE(LevelCode::frequencyHz(-1), 0);
    }
    void symbolCodes() {
        QVERIFY(!AudSymbol::isNoResponse(AudSymbol::Vibrotactile));
        QVERIFY(AudSymbol::isNoResponse(AudSymbol::AirLeftTdh + AudSymbol::kNoResponse));
        QCOMPARE(AudSymbol::base(131), int(AudSymbol::AirLeftTdh));
        QCOMPARE(AudSymbol::base(7), int(AudSymbol::BoneLeftMasked));
    }

    void compareTestDates_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("later year, earlier month") << "03/05/2001"
                                                   << "12/31/2000" << 1;
        QTest::newRow("earlier year") << "12/31/2000"
                                      << "03/05/2001" << -1;
        QTest::newRow("equal") << "07/04/1999"
                               << "07/04/1999" << 0;
        QTest::newRow("month before day") << "02/01/2000"
                                          << "01/31/2000" << 1;
        QTest::newRow("day") << "01/02/2000"
                             << "01/03/2000" << -1;
        QTest::newRow("empty a") << ""
                                 << "01/01/2000" << -1;
        QTest::newRow("both empty") << ""
                                    << "" << -1;
        QTest::newRow("blank a") << "   "
                                 << "01/01/2000" << -1;
        QTest::newRow("empty b") << "01/01/2000"
                                 << "" << 1;
        QTest::newRow("trailing blanks") << "03/05/2001   "
                                         << "03/05/2001" << 0;
        QTest::newRow("trailing blanks change the year") << "03/05/2002 "
                                                         << "03/05/2001" << 1;
    }
    void compareTestDates() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(CompareTestDates(a, b), result);
    }

    void dayNumber_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("result");
        QTest::newRow("epoch") << 70 << 1 << 1 << 0;
        QTest::newRow("next day") << 70 << 1 << 2 << 1;
        QTest::newRow("march 1970") << 70 << 3 << 1 << 59;
        QTest::newRow("1971") << 71 << 1 << 1 << 365;
        QTest::newRow("before epoch") << 69 << 12 << 31 << -1;
        QTest::newRow("2000") << 100 << 1 << 1 << 10957;
        QTest::newRow("february of a leap year") << 72 << 2 << 29 << 789;
        QTest::newRow("1900") << 0 << 1 << 1 << -25567;
    }
    void dayNumber() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, result);
        QCOMPARE(DayNumber(year, month, day), result);
    }

    void ageInYears_data() {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("age");
        QTest::newRow("ten years") << "01/15/1990"
                                   << "01/15/2000" << 3653 / 365.25;
        QTest::newRow("same day") << "06/30/2005"
                                  << "06/30/2005" << 0.0;
        QTest::newRow("half a year") << "01/01/2001"
                                     << "07/02/2001" << 182 / 365.25;
        QTest::newRow("negative wraps by 100") << "01/15/2000"
                                               << "01/15/1990" << 100.0 - 3653 / 365.25;
        QTest::newRow("empty birth") << ""
                                     << "01/15/2000" << 0.0;
        QTest::newRow("empty date") << "01/15/1990"
                                    << "" << 0.0;
    }
    void ageInYears() {
        QFETCH(QString, birth);
        QFETCH(QString, date);
        QFETCH(double, age);
        QVERIFY2(qAbs(AgeInYears(birth, date) - age) < 1e-9,
                 qPrintable(QString::number(AgeInYears(birth, date))));
    }
    void ageInYearsWholeNumber() {
        const double age = AgeInYears(QStringLiteral("01/15/1990"), QStringLiteral("01/15/2000"));
        QVERIFY(age > 10.0 && age < 10.002);
        QCOMPARE(static_cast<int>(age), 10);
    }

    void emptyValues() {
        const CAudiogram a;
        QCOMPARE(a.m_bFound, 0);
        QCOMPARE(a.TestId, -1);
        QVERIFY(a.m_testInfo.TestDate.isEmpty());
        QCOMPARE(a.m_testInfo.Reliability, -1);
        QCOMPARE(a.m_testInfo.Method, -1);
        QCOMPARE(a.m_testInfo.Imported, false);
        QCOMPARE(a.m_immittance.PeakPressL, -999.0f);
        QCOMPARE(a.m_immittance.ETFRelR, -999.0f);
        QCOMPARE(a.m_immittance.TympR, -1);
        QCOMPARE(a.m_impression.ImpressSF, -1);
        QCOMPARE(a.m_impression.TinnitusL, 0);
        QCOMPARE(a.m_impression.OAER, -1);
        QCOMPARE(a.m_speech.Lev5L, -1);
        QCOMPARE(a.m_speech.SATSF, -1);
        QVERIFY(a.m_points.isEmpty());
        const CAudPoint p;
        QCOMPARE(p.xy, -1);
        QCOMPARE(p.recent, 0);
    }

    void resetKeepsCochlearImplantFlags_data() {
        QTest::addColumn<bool>("deletePoints");
        QTest::newRow("keep points") << false;
        QTest::newRow("delete points") << true;
    }
    void resetKeepsCochlearImplantFlags() {
        QFETCH(bool, deletePoints);
        CAudiogram a;
        fill(a, 3);
        const int cochL = a.m_impression.CochImpL;
        const int cochR = a.m_impression.CochImpR;
        a.ResetAudiogram(deletePoints);

        CAudiogram expected;
        expected.m_impression.CochImpL = cochL;
        expected.m_impression.CochImpR = cochR;
        QCOMPARE(a.m_bFound, 0);
        QCOMPARE(a.TestId, -1);
        QVERIFY(a.m_testInfo == expected.m_testInfo);
        QVERIFY(a.m_immittance == expected.m_immittance);
        QVERIFY(a.m_impression == expected.m_impression);
        QVERIFY(a.m_speech == expected.m_speech);
        QCOMPARE(a.m_points.size(), deletePoints ? 0 : 3);
    }

    void copyCopiesEverythingButCochlearImplantFlags() {
        CAudiogram source;
        fill(source, 2);
        CAudiogram target;
        fill(target, 7);
        target.m_points.append().xy = 999; // more points than the source: all must go
        const int cochL = target.m_impression.CochImpL;
        const int cochR = target.m_impression.CochImpR;
        QVERIFY(cochL != source.m_impression.CochImpL);

        target.CopyAudiogram(source);
        QVERIFY(sameExceptCochImp(target, source));
        QCOMPARE(target.m_impression.CochImpL, cochL);
        QCOMPARE(target.m_impression.CochImpR, cochR);

        // The points are copies, not shared.
        source.m_points[0].xy = 1;
        source.m_points.clear();
        QCOMPARE(target.m_points.size(), 3);
        QCOMPARE(target.m_points[0].xy, LevelCode::make(2, 5));
    }

    void copyOfItselfKeepsPoints() {
        CAudiogram a;
        fill(a, 1);
        a.CopyAudiogram(a);
        QCOMPARE(a.m_points.size(), 3);
        QCOMPARE(a.TestId, 101);
    }

    void leadingInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << "900001" << 900001;
        QTest::newRow("trailing text") << "12abc" << 12;
        QTest::newRow("blanks") << "  7" << 7;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too long") << "99999999999" << 0;
        QTest::newRow("sign") << "-5x" << -5;
        QTest::newRow("date part") << "3/" << 3;
    }
    void leadingInt() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(::leadingInt(text), value);
    }
};

QTEST_APPLESS_MAIN(TestAudiogramRecords)
#include "tst_AudiogramRecords.moc"
