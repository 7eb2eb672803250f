// The hearing measures of one audiogram against values computed by hand.
#include "query/HearingSummary.h"

#include <QtTest>

using namespace Hearing;

Q_DECLARE_METATYPE(QList<Hearing::Point>)

namespace {

// Frequency indexes of 500, 1000, 2000, 3000 and 4000 Hz.
constexpr int kColumns[5] = {k500, k1000, k2000, k3000, k4000};
constexpr int kAbsent = -1000;

int code(int frequencyIndex, int db) {
    return 100 * frequencyIndex + (db + 5) / 5;
}

// An ear's unmasked TDH points at 0.5, 1, 2, 3 and 4 kHz; kAbsent leaves a
// frequency out, a level above 200 is a no-response point at level - 200.
QList<Point> ear(Ear e, std::initializer_list<int> levels) {
    QList<Point> points;
    int i = 0;
    for (int db : levels) {
        const int f = kColumns[i++];
        if (db == kAbsent)
            continue;
        const bool nr = db > 200;
        const int symbol = (e == Right ? 1 : 3) + (nr ? 128 : 0);
        points.append({symbol, code(f, nr ? db - 200 : db), 0});
    }
    return points;
}

constexpr int nr(int db) {
    return db + 200;
}

// What the summary says, in one line.
QString describe(const HearingSummary& s) {
    Grade g{};
    bool bound = false;
    const QString grade = s.grade(&g, &bound)
                              ? (bound ? QStringLiteral("at least ") : QString()) + gradeName(g)
                              : QStringLiteral("no grade");
    return QStringLiteral("R %1 | L %2 | better %3 | worse %4 | PTA3 better %5 | HF right %6 | AAO left %7 | "
                          "%8 | unilateral %9 | asymmetry %10 | %11 apart")
        .arg(s.average(Average::Pta4, EarChoice::Right).text(),
             s.average(Average::Pta4, EarChoice::Left).text(),
             s.average(Average::Pta4, EarChoice::Better).text(),
             s.average(Average::Pta4, EarChoice::Worse).text(),
             s.average(Average::Pta3, EarChoice::Better).text(),
             s.average(Average::HighFrequency, EarChoice::Right).text(),
             s.average(Average::AaoHns, EarChoice::Left).text(), grade,
             QString::number(s.unilateral() ? 1 : 0))
        .arg(s.asymmetry().text())
        .arg(s.asymmetricFrequencies());
}

} // namespace

class TestHearingSummary : public QObject {
    Q_OBJECT
private slots:
    void audiograms_data() {
        QTest::addColumn<QList<Point>>("points");
        QTest::addColumn<QString>("expected");
        QTest::newRow("normal ears")
            << ear(Right, {0, 5, 10, 15, 10}) + ear(Left, {5, 5, 10, 10, 15})
            << "R 6.25 dB | L 8.75 dB | better 6.25 dB | worse 8.75 dB | PTA3 better "
               "5 dB | HF right 8.33 dB | AAO left 7.5 dB | Normal hearing | "
               "unilateral 0 | asymmetry 2.5 dB | 0 apart";
        QTest::newRow("2 kHz missing on the right")
            << ear(Right, {30, 40, kAbsent, 50, 60}) + ear(Left, {10, 10, 10, 10, 10})
            << "R \u2014 | L 10 dB | better \u2014 | worse \u2014 | PTA3 better \u2014 | HF right \u2014 | "
               "AAO "
               "left 10 dB | no grade | unilateral 0 | asymmetry \u2014 | 4 apart";
        QTest::newRow("no response at 4 kHz")
            << ear(Right, {30, 40, 50, kAbsent, nr(100)}) + ear(Left, {20, 20, 20, 20, 20})
            << "R \u2265 56.25 dB | L 20 dB | better 20 dB | worse \u2265 56.25 dB | PTA3 better 20 dB | HF "
               "right \u2265 65 dB | AAO left 20 dB | Mild | unilateral 0 | asymmetry \u2265 36.25 dB | 3 "
               "apart";
        QTest::newRow("no response in the better ear")
            << ear(Right, {nr(90), 60, 60, 60, 60}) + ear(Left, {80, 80, 80, 80, 80})
            << "R \u2265 68.75 dB | L 80 dB | better \u2265 68.75 dB | worse 80 dB | PTA3 better \u2265 "
               "71.67 dB | "
               "HF right 60 dB | AAO left 80 dB | at least Severe | unilateral 0 | asymmetry \u2265 11.25 dB "
               "| "
               "5 apart";
        QTest::newRow("equal PTA4, PTA3 decides")
            << ear(Right, {10, 30, 40, kAbsent, 40}) + ear(Left, {30, 30, 30, kAbsent, 30})
            << "R 30 dB | L 30 dB | better 30 dB | worse 30 dB | PTA3 better 26.67 dB | HF right 36.67 dB | "
               "AAO left \u2014 | Mild | unilateral 0 | asymmetry 0 dB | 1 apart";
        QTest::newRow("better ear exactly 20")
            << ear(Right, {20, 20, 20, 20, 20}) + ear(Left, {60, 60, 60, 60, 60})
            << "R 20 dB | L 60 dB | better 20 dB | worse 60 dB | PTA3 better "
               "20 dB | HF right 20 dB | AAO left 60 dB | Mild | unilateral 0 "
               "| asymmetry 40 dB | 5 apart";
        QTest::newRow("unilateral")
            << ear(Right, {10, 10, 10, 10, 10}) + ear(Left, {35, 35, 35, 35, 35})
            << "R 10 dB | L 35 dB | better 10 dB | worse 35 dB | PTA3 better 10 dB | HF "
               "right 10 dB | AAO left 35 dB | Normal hearing | unilateral 1 | asymmetry "
               "25 dB | 5 apart";
        QTest::newRow("worse ear just below 35")
            << ear(Right, {15, 15, 15, 15, 15}) + ear(Left, {30, 35, 35, 35, 35})
            << "R 15 dB | L 33.75 dB | better 15 dB | worse 33.75 dB | PTA3 better 15 dB | HF right 15 dB | "
               "AAO "
               "left 33.75 dB | Normal hearing | unilateral 0 | asymmetry 18.75 dB | 5 apart";
        QTest::newRow("profound both")
            << ear(Right, {95, 95, 95, 95, 95}) + ear(Left, {100, 100, 100, 100, 100})
            << "R 95 dB | L 100 dB | better 95 dB | worse 100 dB | PTA3 better 95 dB | "
               "HF right 95 dB | AAO left 100 dB | Complete or total | unilateral 0 | "
               "asymmetry 5 dB | 0 apart";
        QTest::newRow("no audiogram points")
            << QList<Point>()
            << "R \u2014 | L \u2014 | better \u2014 | worse \u2014 | PTA3 better "
               "\u2014 | HF right \u2014 | AAO left \u2014 | no grade | "
               "unilateral 0 | asymmetry \u2014 | -1 apart";
    }
    void audiograms() {
        QFETCH(QList<Point>, points);
        QFETCH(QString, expected);
        QCOMPARE(describe(HearingSummary::fromPoints(points)), expected);
    }

    // Several points at one frequency and ear: masked before unmasked, a
    // response before a no-response point, then the lower level; bone
    // conduction and sound field never count.
    void choosingAPoint_data() {
        QTest::addColumn<QList<Point>>("points");
        QTest::addColumn<QString>("threshold");
        const int f = k1000;
        QTest::newRow("masked higher wins")
            << QList<Point>{{1, code(f, 30), 0}, {2, code(f, 50), 1}} << "50 dB";
        QTest::newRow("masked, listed first")
            << QList<Point>{{2, code(f, 50), 1}, {1, code(f, 30), 0}} << "50 dB";
        QTest::newRow("two earphones, the better")
            << QList<Point>{{1, code(f, 40), 0}, {2, code(f, 35), 0}} << "35 dB";
        QTest::newRow("response before no response")
            << QList<Point>{{129, code(f, 100), 0}, {2, code(f, 60), 0}} << "60 dB";
        QTest::newRow("masked no response before unmasked response")
            << QList<Point>{{129, code(f, 100), 1}, {2, code(f, 60), 0}} << "\u2265 105 dB";
        QTest::newRow("no response alone") << QList<Point>{{130, code(f, 110), 0}} << "\u2265 115 dB";
        QTest::newRow("bone and sound field ignored")
            << QList<Point>{{5, code(f, 10), 1}, {6, code(f, 5), 0}, {10, code(f, 0), 0}, {1, code(f, 45), 0}}
            << "45 dB";
        QTest::newRow("left ear symbols ignored") << QList<Point>{{3, code(f, 45), 0}} << "\u2014";
        QTest::newRow("-5 dB") << QList<Point>{{1, code(f, -5), 0}} << "-5 dB";
    }
    void choosingAPoint() {
        QFETCH(QList<Point>, points);
        QFETCH(QString, threshold);
        QCOMPARE(HearingSummary::fromPoints(points).threshold(Right, k1000).text(), threshold);
    }

    void gradeLimits_data() {
        QTest::addColumn<double>("pta4");
        QTest::addColumn<QString>("grade");
        const QList<QPair<double, const char*>> rows = {{-10, "Normal hearing"},
                                                        {19.9, "Normal hearing"},
                                                        {20, "Mild"},
                                                        {34.9, "Mild"},
                                                        {35, "Moderate"},
                                                        {49.9, "Moderate"},
                                                        {50, "Moderately severe"},
                                                        {64.9, "Moderately severe"},
                                                        {65, "Severe"},
                                                        {79.9, "Severe"},
                                                        {80, "Profound"},
                                                        {94.9, "Profound"},
                                                        {95, "Complete or total"},
                                                        {130, "Complete or total"}};
        for (const auto& [db, name] : rows)
            QTest::addRow("%.1f", db) << db << QString::fromLatin1(name);
    }
    void gradeLimits() {
        QFETCH(double, pta4);
        QFETCH(QString, grade);
        QCOMPARE(gradeName(gradeOf(pta4)), grade);
    }

    void unilateralLimits_data() {
        QTest::addColumn<double>("better");
        QTest::addColumn<double>("worse");
        QTest::addColumn<bool>("unilateral");
        QTest::newRow("19.9 and 35") << 19.9 << 35.0 << true;
        QTest::newRow("20 and 35") << 20.0 << 35.0 << false;
        QTest::newRow("19.9 and 34.9") << 19.9 << 34.9 << false;
        QTest::newRow("0 and 120") << 0.0 << 120.0 << true;
    }
    void unilateralLimits() {
        QFETCH(double, better);
        QFETCH(double, worse);
        QFETCH(bool, unilateral);
        QCOMPARE(isUnilateral(better, worse), unilateral);
    }
};

QTEST_GUILESS_MAIN(TestHearingSummary)
#include "tst_HearingSummary.moc"
