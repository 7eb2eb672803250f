// The criteria grid: geometry, snapping, level codes, placing and erasing
// points, following a resized view, and the text audiogram conversion.

#include "support/FakeFrontend.h"

#include "query/CriteriaDescription.h"
#include "query/CriteriaEditor.h"

#include <QTest>

namespace {
// A 1000 x 700 view: halfW 500, colStep 31, top 100, rowStep 39. Right panel
// columns 531 593 630 655 692 717 754 779 816 841; left panel 76 138 175 200
// 237 262 299 324 361 386. Lines at 139 + 39 i; rows 119 139 158 178 197 217 ...
const CriteriaGrid kGrid(1000, 700);
} // namespace

class TestCriteriaEditor : public QObject {
    Q_OBJECT
private slots:
    void geometry() {
        QCOMPARE(kGrid.halfWidth(), 500);
        QCOMPARE(kGrid.colStep(), 31);
        QCOMPARE(kGrid.top(), 100);
        QCOMPARE(kGrid.rowStep(), 39);
        QCOMPARE(kGrid.columns(), QList<int>({76,  138, 175, 200, 237, 262, 299, 324, 361, 386,
                                              531, 593, 630, 655, 692, 717, 754, 779, 816, 841}));
        QCOMPARE(kGrid.rows().size(), 28);
        QCOMPARE(kGrid.rowY(0), 119);  // -5 dB, half way between top and the 0 dB line
        QCOMPARE(kGrid.rowY(1), 139);  // 0 dB line
        QCOMPARE(kGrid.rowY(5), 217);  // 20 dB line
        QCOMPARE(kGrid.rowY(27), 646); // 130 dB line: No Response
        QCOMPARE(kGrid.lineY(13), 646);
        QCOMPARE(kGrid.panelEnd(EAR_LEFT), 45 + 12 * 31);
        QVERIFY(CriteriaGrid::isHalfOctave(3));
        QVERIFY(!CriteriaGrid::isHalfOctave(4));
    }

    void snapping_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::newRow("on a grid point") << 655 << 217 << 655 << 217;
        QTest::newRow("nearer the left column") << 106 << 217 << 76 << 217;
        QTest::newRow("equal distance takes the right column") << 107 << 217 << 138 << 217;
        QTest::newRow("between the panels") << 458 << 217 << 386 << 217;
        QTest::newRow("between the panels, right") << 459 << 217 << 531 << 217;
        QTest::newRow("left of the first column") << 38 << 217 << 76 << 217;
        QTest::newRow("nearer to 0 than to the first column") << 37 << 217 << 0 << 217;
        QTest::newRow("beyond the last column") << 900 << 217 << 841 << 217;
        QTest::newRow("equal distance takes the lower row") << 655 << 129 << 655 << 139;
        QTest::newRow("nearer the upper row") << 655 << 148 << 655 << 139;
        QTest::newRow("nearer the lower row") << 655 << 149 << 655 << 158;
        QTest::newRow("above the first row") << 655 << 60 << 655 << 119;
        QTest::newRow("nearer to 0 than to the first row") << 655 << 59 << 655 << 0;
        QTest::newRow("below the last row") << 655 << 699 << 655 << 646;
    }
    void snapping() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, sx);
        QFETCH(int, sy);
        QCOMPARE(kGrid.snap(x, y), QPoint(sx, sy));
    }

    void clicks_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("ear");
        QTest::addColumn<int>("response");
        QTest::newRow("20 dB at 1000 Hz, right") << 655 << 217 << 405 << 1 << 1;
        QTest::newRow("near it") << 660 << 212 << 405 << 1 << 1;
        QTest::newRow("-5 dB at 250 Hz, right") << 531 << 119 << 100 << 1 << 1;
        QTest::newRow("125 dB at 8000 Hz, left") << 386 << kGrid.rowY(26) << 1026 << 2 << 1;
        QTest::newRow("130 dB line is No Response") << 655 << 646 << 428 << 1 << 2;
        QTest::newRow("750 Hz, left") << 175 << 139 << 301 << 2 << 1;
    }
    void clicks() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, code);
        QFETCH(int, ear);
        QFETCH(int, response);
        CriteriaPointList points;
        QVERIFY(CriteriaEditor::click(points, kGrid, x, y, AC_MIN));
        QCOMPARE(points.size(), 1);
        QCOMPARE(points[0].m_nCode, code);
        QCOMPARE(points[0].m_nEar, ear);
        QCOMPARE(points[0].m_nResponse, response);
        QCOMPARE(points[0].m_nType, int(AC_MIN));
        QCOMPARE(QPoint(points[0].m_x, points[0].m_y), kGrid.snap(x, y));
    }

    void clickBeyondTheRightPanelIsIgnored() {
        CriteriaPointList points;
        QVERIFY(CriteriaEditor::click(points, kGrid, 841 + 25, 217, AC_MIN));
        QCOMPARE(points.size(), 1);
        QVERIFY(!CriteriaEditor::click(points, kGrid, 841 + 26, 217, AC_MAX));
        QCOMPARE(points.size(), 1);
    }

    void clickNearTheEdgePlacesNothing() {
        CriteriaPointList points;
        QVERIFY(CriteriaEditor::click(points, kGrid, 10, 217, AC_MIN));
        QVERIFY(CriteriaEditor::click(points, kGrid, 655, 20, AC_MIN));
        QVERIFY(points.isEmpty());
    }

    void placingMovesPerTypeAndColumn() {
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 655, 217, AC_MIN);
        CriteriaEditor::click(points, kGrid, 655, 256, AC_MIN); // same column: moved
        QCOMPARE(points.size(), 1);
        QCOMPARE(points[0].m_nCode, 407);
        QCOMPARE(points[0].m_y, 256);
        CriteriaEditor::click(points, kGrid, 655, 646, AC_MAX); // a second point
        QCOMPARE(points.size(), 2);
        CriteriaEditor::click(points, kGrid, 655, 412, AC_MAX); // the maximum moves off No Response
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[1].m_nCode, 100 * 4 + 15);
        QCOMPARE(points[1].m_nResponse, int(RESPONSE_LEVEL));
        CriteriaEditor::click(points, kGrid, 200, 217, AC_MIN); // same frequency, other ear
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[2].m_nEar, int(EAR_LEFT));
    }

    void eraserRemovesEveryPointOnTheSpot() {
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 655, 217, AC_MIN);
        CriteriaEditor::click(points, kGrid, 655, 217, BC_MAX);
        CriteriaEditor::click(points, kGrid, 655, 256, AC_MAX);
        QCOMPARE(points.size(), 3);
        CriteriaEditor::click(points, kGrid, 652, 220, ERASER);
        QCOMPARE(points.size(), 1);
        QCOMPARE(points[0].m_nType, int(AC_MAX));
    }

    void relayoutFollowsTheView() {
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 655, 217, AC_MIN);
        CriteriaEditor::click(points, kGrid, 76, 646, BC_MAX);
        const CriteriaGrid small(600, 420);
        CriteriaEditor::relayout(points, small);
        QCOMPARE(QPoint(points[0].m_x, points[0].m_y), QPoint(small.columnX(EAR_RIGHT, 4), small.rowY(5)));
        QCOMPARE(QPoint(points[1].m_x, points[1].m_y), QPoint(small.columnX(EAR_LEFT, 1), small.rowY(27)));
        // A click on the relaid point now moves it instead of adding one.
        CriteriaEditor::click(points, small, points[0].m_x, small.rowY(9), AC_MIN);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].m_nCode, 409);
        // A code that names no grid point keeps its pixels.
        points[1].m_nCode = 1105;
        points[1].m_x = 7;
        CriteriaEditor::relayout(points, kGrid);
        QCOMPARE(points[1].m_x, 7);
    }

    // What a screen reader says for the grid: every point by ear and kind, in
    // frequency order.
    void describedInWords() {
        CriteriaPointList points;
        QCOMPARE(describeCriteria(points), QString("Audiometric criteria grid, no criteria placed."));
        CriteriaEditor::click(points, kGrid, 655, 646, AC_MAX); // right 1000 Hz max No Response
        CriteriaEditor::click(points, kGrid, 655, 217, AC_MIN); // right 1000 Hz min 20
        CriteriaEditor::click(points, kGrid, 593, 217, AC_MIN); // right 500 Hz min 20
        CriteriaEditor::click(points, kGrid, 76, 139, AC_MIN);  // left 250 Hz min 0
        CriteriaEditor::click(points, kGrid, 386, 256, BC_MIN); // left 8000 Hz bone min 30
        QCOMPARE(
            describeCriteria(points),
            QString("Audiometric criteria. Right ear air conduction minimum: 500 Hz 20 dB, 1000 Hz 20 dB. "
                    "Right ear air conduction maximum: 1000 Hz no response. "
                    "Left ear air conduction minimum: 250 Hz 0 dB. "
                    "Left ear bone conduction minimum: 8000 Hz 30 dB."));
    }

    void textFieldsFromPoints() {
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 655, 217, AC_MIN); // right 1000 Hz min 20
        CriteriaEditor::click(points, kGrid, 655, 646, AC_MAX); // right 1000 Hz max No Response
        CriteriaEditor::click(points, kGrid, 76, 139, AC_MIN);  // left 250 Hz min 0
        CriteriaEditor::click(points, kGrid, 386, 256, BC_MIN); // bone conduction is not shown
        const TextAudiogramFields fields = CriteriaEditor::toTextFields(points);
        QCOMPARE(fields[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 4)], 20);
        QCOMPARE(fields[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MAX, 4)], 135);
        QCOMPARE(fields[CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MIN, 1)], 0);
        QCOMPARE(CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 1), 0);
        QCOMPARE(CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MAX, 10), 39);
        QCOMPARE(CriteriaEditor::textFieldIndex(EAR_LEFT, BC_MAX, 10), -1);
        QCOMPARE(std::count(fields.begin(), fields.end(), -1), 37);
    }

    void textFieldsToPoints() {
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 386, 256, BC_MIN);
        TextAudiogramFields fields;
        fields.fill(-1);
        fields[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 4)] = 22;  // k = 5: 20 dB
        fields[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MAX, 4)] = 135; // No Response
        fields[CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MIN, 10)] = -5;
        fields[CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MAX, 10)] = 130;
        FakeFrontend fe;
        QVERIFY(CriteriaEditor::fromTextFields(points, kGrid, fields, &fe));
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(points.size(), 4); // the bone-conduction point is gone
        const CCriteriaPoint& min = points[0];
        QCOMPARE(min.m_nEar, int(EAR_RIGHT));
        QCOMPARE(min.m_nType, int(AC_MIN));
        QCOMPARE(min.m_nCode, 405);
        QCOMPARE(min.m_nResponse, int(RESPONSE_LEVEL));
        QCOMPARE(QPoint(min.m_x, min.m_y), QPoint(655, 217));
        const CCriteriaPoint& nr = points[1];
        QCOMPARE(nr.m_nCode, 428);
        QCOMPARE(nr.m_nResponse, int(RESPONSE_NONE));
        QCOMPARE(QPoint(nr.m_x, nr.m_y), QPoint(655, 646));
        QCOMPARE(points[2].m_nCode, 1000);
        QCOMPARE(points[2].m_nEar, int(EAR_LEFT));
        QCOMPARE(points[3].m_nCode, 1027);
        QCOMPARE(points[3].m_nResponse, int(RESPONSE_LEVEL));
        // The No Response maximum survives a second round through the dialog;
        // 22 dB comes back as the 20 dB it was stored as.
        TextAudiogramFields expected = fields;
        expected[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 4)] = 20;
        QCOMPARE(CriteriaEditor::toTextFields(points), expected);
    }

    void textLevelsOutsideTheGridAreRefused_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("-10") << -10;
        QTest::newRow("-6") << -6;
        QTest::newRow("131") << 131;
        QTest::newRow("134") << 134;
        QTest::newRow("140") << 140;
    }
    void textLevelsOutsideTheGridAreRefused() {
        QFETCH(int, level);
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 655, 217, AC_MIN);
        TextAudiogramFields fields;
        fields.fill(-1);
        fields[3] = 40;
        fields[12] = level;
        FakeFrontend fe;
        QVERIFY(!CriteriaEditor::fromTextFields(points, kGrid, fields, &fe));
        QCOMPARE(fe.texts(), QStringList{"Levels must be between -5 and 130 dB, or 135 for No Response."});
        QCOMPARE(points.size(), 1); // unchanged
        QCOMPARE(points[0].m_nCode, 405);
    }

    void emptyDialogClearsThePoints() {
        CriteriaPointList points;
        CriteriaEditor::click(points, kGrid, 655, 217, BC_MIN);
        TextAudiogramFields fields;
        fields.fill(-1);
        QVERIFY(CriteriaEditor::fromTextFields(points, kGrid, fields, nullptr));
        QVERIFY(points.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCriteriaEditor)
#include "tst_CriteriaEditor.moc"
