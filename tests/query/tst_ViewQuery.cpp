// The criteria editor view: clicks at grid pixels place, move and erase the
// document's points; the Symbol commands choose the tool; points follow the
// grid when the view is resized; the right click's text audiogram dialog
// replaces the points; and the dialog itself checks what is typed.

#include "app/Doc.h"
#include "query/CriteriaEditor.h"
#include "query/ui/CriteriaGridPainter.h"
#include "query/ui/TextAudiogramDlg.h"
#include "query/ui/ViewQuery.h"
#include "support/FakeFrontend.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVariantList>

// Qt Test runs each private slot as a test, with a slot ending in _data supplying the rows for its
// namesake. The class has no members, so tests share no state. Point codes are the frequency index
// times 100 plus a row number, and a level is 5 * row - 5 dB: code 405 is index 4 (1000 Hz), row
// 5, 20 dB. No Response is row number 28 in a code, written as 135 in the dialog, although the
// grid helper places it at row 27.
class TestViewQuery : public QObject {
    Q_OBJECT

private:
    // The members are built in this order because each takes the address of the one before it: the
    // view points to the document, which points to the fake. Destruction runs in reverse, so
    // nothing outlives what it points to.
    struct Fixture {
        FakeFrontend fake;
        CDoc doc{&fake};
        CViewQuery view{&doc};
        // The view is shown as well as resized because Qt holds back the resize event of a hidden
        // widget until it is shown. Later calls to resize then act on a visible view.
        explicit Fixture(QSize size = QSize(1000, 600)) {
            view.resize(size);
            view.show();
        }
        // Returns the document's own list, not a copy, so a test can inspect what clicks produced
        // and also append points directly.
        CriteriaPointList& points() { return doc.m_criteriaPoints; }
        // Asks the view for its grid on every call, so after a resize the same ear, frequency and
        // row give the new pixel position. Row 27 is the No Response row.
        QPoint at(int ear, int f, int row) const {
            const CriteriaGrid grid = view.grid();
            return QPoint(grid.columnX(ear, f), grid.rowY(row));
        }
        void click(QPoint p) { QTest::mouseClick(&view, Qt::LeftButton, {}, p); }
        // Chooses the tool through the command route and then clicks. The tool stays selected
        // afterwards, so a later plain click would use it too.
        void click(int ear, int f, int row, int tool) {
            view.OnCmdMsg(commandOf(tool));
            click(at(ear, f, row));
        }
        // Everything except the four point types falls to the default, which is how ERASER reaches
        // the erase command.
        static int commandOf(int tool) {
            switch (tool) {
            case AC_MIN:
                return cmd::SymbolAcMin;
            case AC_MAX:
                return cmd::SymbolAcMax;
            case BC_MIN:
                return cmd::SymbolBcMin;
            case BC_MAX:
                return cmd::SymbolBcMax;
            default:
                return cmd::SymbolErase;
            }
        }
    };

    static TextAudiogramFields emptyFields() {
        TextAudiogramFields fields;
        fields.fill(-1);
        return fields;
    }

private slots:
    void clickOn20dBAbove1000HzRightGives405() {
        Fixture f;
        const CriteriaGrid grid = f.view.grid();
        QCOMPARE(f.view.tool(), int(AC_MIN));
        f.click(QPoint(grid.columnX(EAR_RIGHT, 4), grid.lineY(2)));
        QCOMPARE(f.points().size(), 1);
        const CCriteriaPoint* p = f.points().at(0);
        QCOMPARE(p->m_nCode, 405);
        QCOMPARE(p->m_nEar, int(EAR_RIGHT));
        QCOMPARE(p->m_nResponse, int(RESPONSE_LEVEL));
        QCOMPARE(p->m_nType, int(AC_MIN));
        QCOMPARE(f.doc.m_bHasCriteria, 1);
    }

    void clicksSnapToTheNearestGridPoint_data() {
        QTest::addColumn<int>("ear");
        QTest::addColumn<int>("f");
        QTest::addColumn<int>("row");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("response");
        QTest::newRow("left 250 Hz, -5 dB") << int(EAR_LEFT) << 1 << 0 << QPoint(0, 0) << 100 << 1;
        // Row 9 is 5 * 9 - 5 = 40 dB, so the code is 309. The offset is small enough for the click
        // to snap back to that grid point.
        QTest::newRow("left 750 Hz, 40 dB, off a little")
            << int(EAR_LEFT) << 3 << 9 << QPoint(3, -4) << 309 << 1;
        QTest::newRow("right 8000 Hz, 125 dB") << int(EAR_RIGHT) << 10 << 26 << QPoint(-2, 2) << 1026 << 1;
        // The No Response row is where the code departs from the grid row: row 27 gives code 128,
        // not 127, and the response kind changes from 1 to 2.
        QTest::newRow("right 250 Hz, No Response row")
            << int(EAR_RIGHT) << 1 << 27 << QPoint(0, 0) << 128 << 2;
        QTest::newRow("below the grid is No Response")
            << int(EAR_LEFT) << 6 << 27 << QPoint(0, 40) << 628 << 2;
        // 25 pixels is the last distance accepted to the right of the final column;
        // clicksFarRightOrNearTheCornerPlaceNothing tries 26 and expects no point.
        QTest::newRow("right of 8000 Hz within 25 pixels")
            << int(EAR_RIGHT) << 10 << 4 << QPoint(25, 0) << 1004 << 1;
    }

    void clicksSnapToTheNearestGridPoint() {
        QFETCH(int, ear);
        QFETCH(int, f);
        QFETCH(int, row);
        QFETCH(QPoint, offset);
        QFETCH(int, code);
        QFETCH(int, response);
        Fixture fx;
        fx.click(fx.at(ear, f, row) + offset);
        QCOMPARE(fx.points().size(), 1);
        QCOMPARE(fx.points().at(0)->m_nCode, code);
        QCOMPARE(fx.points().at(0)->m_nEar, ear);
        QCOMPARE(fx.points().at(0)->m_nResponse, response);
        // The stored pixels must be those of the grid point, not of the click, so the offset must
        // have disappeared here.
        QCOMPARE(QPoint(fx.points().at(0)->m_x, fx.points().at(0)->m_y), fx.at(ear, f, row));
    }

    void clicksFarRightOrNearTheCornerPlaceNothing() {
        Fixture f;
        const CriteriaGrid grid = f.view.grid();
        f.click(QPoint(grid.columnX(EAR_RIGHT, 10) + 26, grid.lineY(3)));
        f.click(QPoint(2, 2)); // nearer to 0 than to the first column and row
        QVERIFY(f.points().isEmpty());
        QCOMPARE(f.doc.m_bHasCriteria, 0);
    }

    void symbolCommandsChooseTheToolAsARadioGroup() {
        Fixture f;
        // This array and the next are parallel: the command at an index must select the tool at
        // the same index.
        const int ids[] = {cmd::SymbolAcMin, cmd::SymbolAcMax, cmd::SymbolBcMin, cmd::SymbolBcMax,
                           cmd::SymbolErase};
        const int tools[] = {AC_MIN, AC_MAX, BC_MIN, BC_MAX, ERASER};
        for (int chosen = 0; chosen < 5; ++chosen) {
            QVERIFY(f.view.OnCmdMsg(ids[chosen]));
            QCOMPARE(f.view.tool(), tools[chosen]);
            // All five commands are checked after every choice, so a tool that failed to uncheck
            // its predecessor would be caught as well as one that failed to check itself.
            for (int i = 0; i < 5; ++i) {
                CmdUI ui;
                QVERIFY(f.view.OnUpdateCmdUI(ids[i], ui));
                QVERIFY(ui.enabled);
                QCOMPARE(ui.checked, i == chosen);
            }
        }
        CmdUI ui;
        // A command the view doesn't handle must return false from both calls and leave the tool
        // alone. The tool is still ERASER because the loop chose that last.
        QVERIFY(!f.view.OnCmdMsg(cmd::Query));
        QVERIFY(!f.view.OnUpdateCmdUI(cmd::Query, ui));
        QCOMPARE(f.view.tool(), int(ERASER));
    }

    void eachColumnHoldsOnePointPerType() {
        Fixture f;
        f.click(EAR_RIGHT, 4, 5, AC_MIN);
        f.click(EAR_RIGHT, 4, 8, AC_MIN); // moves the minimum
        // A click with the same ear, frequency and type replaces the row of the existing point;
        // adding instead would give two points here.
        QCOMPARE(f.points().size(), 1);
        QCOMPARE(f.points().at(0)->m_nCode, 408);
        f.click(EAR_RIGHT, 4, 13, AC_MAX); // a maximum is a second point
        f.click(EAR_RIGHT, 4, 3, BC_MIN);
        f.click(EAR_LEFT, 4, 5, AC_MIN); // the same frequency, other ear
        // The four are the moved right AC minimum, the right AC maximum, the right BC minimum and
        // the left AC minimum. New points go to the end of the list, which the indexes below rely
        // on.
        QCOMPARE(f.points().size(), 4);
        QCOMPARE(f.points().at(1)->m_nType, int(AC_MAX));
        QCOMPARE(f.points().at(1)->m_nCode, 413);
        QCOMPARE(f.points().at(3)->m_nEar, int(EAR_LEFT));
        QCOMPARE(f.points().at(3)->m_nCode, 405);
    }

    void eraserRemovesEveryPointOnTheGridPoint() {
        Fixture f;
        f.click(EAR_LEFT, 7, 10, AC_MIN);
        f.click(EAR_LEFT, 7, 10, AC_MAX);
        f.click(EAR_LEFT, 8, 10, BC_MAX);
        QCOMPARE(f.points().size(), 3);
        // The eraser matches by position and not by type, so one click removes both the minimum
        // and the maximum here. The BC point one column over stays.
        f.click(EAR_LEFT, 7, 10, ERASER);
        QCOMPARE(f.points().size(), 1);
        QCOMPARE(f.points().at(0)->m_nType, int(BC_MAX));
        QCOMPARE(f.doc.m_bHasCriteria, 1);
        // Row 11 is only one row below the point, yet nothing is erased: the click snaps first,
        // and the snapped grid point must be the point's own.
        f.click(EAR_LEFT, 8, 11, ERASER); // not on the point: nothing
        QCOMPARE(f.points().size(), 1);
        f.click(EAR_LEFT, 8, 10, ERASER);
        QVERIFY(f.points().isEmpty());
        // The flag stays 1 while points remain and drops to 0 with the last one.
        QCOMPARE(f.doc.m_bHasCriteria, 0);
    }

    void resizedViewKeepsCodesAndPointsFollowTheGrid() {
        Fixture f;
        f.click(EAR_RIGHT, 4, 5, AC_MIN);
        f.click(EAR_LEFT, 9, 27, AC_MAX);
        f.view.resize(720, 480);
        const CriteriaGrid small = f.view.grid();
        QCOMPARE(f.points().at(0)->m_nCode, 405);
        // Code 928 carries row number 28 for No Response, while its pixel position is still
        // compared with grid row 27 below.
        QCOMPARE(f.points().at(1)->m_nCode, 928);
        QCOMPARE(QPoint(f.points().at(0)->m_x, f.points().at(0)->m_y), f.at(EAR_RIGHT, 4, 5));
        QCOMPARE(QPoint(f.points().at(1)->m_x, f.points().at(1)->m_y), f.at(EAR_LEFT, 9, 27));
        // Proves that the column really moved between the two sizes. Without this, the position
        // checks above could pass for points that had never been laid out again.
        QVERIFY(small.columnX(EAR_RIGHT, 4) != CriteriaGrid(1000, 600).columnX(EAR_RIGHT, 4));

        // At the new size the same point is moved and erased where it is drawn.
        f.click(EAR_RIGHT, 4, 9, AC_MIN);
        // Still two points: the click found the existing minimum by ear, frequency and type and
        // moved it, despite the changed pixels.
        QCOMPARE(f.points().size(), 2);
        QCOMPARE(f.points().at(0)->m_nCode, 409);
        f.click(EAR_LEFT, 9, 27, ERASER);
        QCOMPARE(f.points().size(), 1);
    }

    void pointsFromAFileAreLaidOutOnUpdate() {
        Fixture f;
        CCriteriaPoint p;
        p.m_nType = AC_MIN;
        p.m_nEar = EAR_LEFT;
        p.m_nCode = 612;
        p.m_nResponse = RESPONSE_LEVEL;
        p.m_x = 3; // pixels of another window size
        p.m_y = 4;
        f.points().append(p);
        // The update must recompute the pixels from the ear and code alone. Code 612 is index 6,
        // row 12, so the stale 3, 4 has to give way to that grid position.
        f.doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(QPoint(f.points().at(0)->m_x, f.points().at(0)->m_y), f.at(EAR_LEFT, 6, 12));
    }

    void rightClickEditsThePointsAsText() {
        Fixture f;
        f.click(EAR_RIGHT, 4, 5, AC_MIN);  // 20 dB
        f.click(EAR_RIGHT, 4, 27, AC_MAX); // No Response
        f.click(EAR_LEFT, 2, 7, BC_MIN);   // bone conduction: not shown
        QVariantList shown;
        // The queued function stands in for the user: it runs when the view opens the dialog,
        // keeps the values offered, changes two fields and returns true for OK. It captures by
        // reference, so the checks below can read what was shown.
        f.fake.dialogs["textAudiogram"].enqueue([&](QVariantMap& values) {
            shown = values.value("fields").toList();
            QVariantList typed = shown;
            // 22 falls between two rows and becomes row 5, since (22 + 5) / 5 is 5.4. The point is
            // therefore coded 105, the same row as 20 dB.
            typed[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 1)] = 22; // 250 Hz: k = 5
            // -5 is a real level, row 0, giving code 1000. It must not be confused with -1, which
            // marks an empty field.
            typed[CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MAX, 10)] = -5; // 8000 Hz
            values.insert("fields", typed);
            return true;
        });
        QTest::mouseClick(&f.view, Qt::RightButton, {}, QPoint(300, 300));
        QCOMPARE(f.fake.dialogsRun, QStringList{"textAudiogram"});

        // The 40 fields are two ears by two types, minimum and maximum, by ten frequencies with
        // indexes 1 to 10.
        QCOMPARE(shown.size(), 40);
        int filled = 0;
        for (const QVariant& v : shown)
            filled += v.toInt() != -1;
        QCOMPARE(filled, 2);
        QCOMPARE(shown.at(CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 4)).toInt(), 20);
        // No Response travels through the dialog as the number 135, which is 5 * 28 - 5, and comes
        // back as code 428 below.
        QCOMPARE(shown.at(CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MAX, 4)).toInt(), 135);

        // The typed air-conduction points replace all points, in dialog order.
        QList<int> codes;
        for (const CCriteriaPoint& p : f.points())
            codes << p.m_nCode;
        // Dialog order is the right ear before the left, minimum before maximum, then rising
        // frequency. The BC point placed at the start is gone, as the dialog has no field for it.
        QCOMPARE(codes, (QList<int>{105, 405, 428, 1000}));
        const CCriteriaPoint* noResponse = f.points().at(2);
        QCOMPARE(noResponse->m_nType, int(AC_MAX));
        QCOMPARE(noResponse->m_nResponse, int(RESPONSE_NONE));
        QCOMPARE(QPoint(noResponse->m_x, noResponse->m_y), f.at(EAR_RIGHT, 4, 27));
        QCOMPARE(QPoint(f.points().at(3)->m_x, f.points().at(3)->m_y), f.at(EAR_LEFT, 10, 0));
        QCOMPARE(f.doc.m_bHasCriteria, 1);
    }

    void cancelledTextAudiogramChangesNothing() {
        Fixture f;
        f.click(EAR_RIGHT, 4, 5, AC_MIN);
        f.click(EAR_LEFT, 2, 7, BC_MIN);
        f.fake.dialogs["textAudiogram"].enqueue([](QVariantMap& values) {
            // Fills all 40 fields with 50 before cancelling, so a view that read the values in
            // spite of the false result would be noticed.
            values.insert("fields", QVariantList(40, 50));
            return false;
        });
        f.view.OnTextAudiogram();
        QCOMPARE(f.points().size(), 2);
        // The BC point is the telling one, because accepting the dialog would have dropped it.
        QCOMPARE(f.points().at(1)->m_nType, int(BC_MIN));
    }

    void textAudiogramDialogShowsAndReadsLevels() {
        FakeFrontend fake;
        CTextAudiogramDlg dlg(&fake);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Text Audiogram (AC Scores)"));
        TextAudiogramFields fields = emptyFields();
        fields[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 9)] = 20; // 6000 Hz: control 1071
        fields[CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MAX, 9)] = 135; // control 1091
        // A field of -1 is shown as an empty edit, which the check on edit1070 confirms.
        dlg.setFields(fields);
        QCOMPARE(dlg.findChild<QLineEdit*>("edit1071")->text(), QStringLiteral("20"));
        QCOMPARE(dlg.findChild<QLineEdit*>("edit1091")->text(), QStringLiteral("135"));
        QCOMPARE(dlg.findChild<QLineEdit*>("edit1070")->text(), QString());
        QCOMPARE(dlg.findChildren<QLineEdit*>().size(), 40);
        // Saves a picture only when the environment variable names a directory; the test result
        // does not depend on it. The dialog is never shown, so adjustSize gives it its natural
        // size first.
        if (qEnvironmentVariableIsSet("QUERY_GRAB_DIR")) {
            dlg.adjustSize();
            dlg.grab().save(qEnvironmentVariable("QUERY_GRAB_DIR") + "/TextAudiogramDlg.png");
        }

        dlg.findChild<QLineEdit*>("edit1071")->clear();
        QTest::keyClicks(dlg.findChild<QLineEdit*>("edit1062"), "22");
        // Validation also carries the typed text into the fields. The cleared edit must come back
        // as -1, and the untouched 135 must survive.
        QVERIFY(dlg.validate());
        QVERIFY(fake.messages.isEmpty());
        QCOMPARE(dlg.fields()[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 1)], 22);
        QCOMPARE(dlg.fields()[CriteriaEditor::textFieldIndex(EAR_RIGHT, AC_MIN, 9)], -1);
        QCOMPARE(dlg.fields()[CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MAX, 9)], 135);
    }

    // An empty message means the text is accepted. Accepted levels run from -5 to 130, with 135 as
    // the single value allowed beyond them.
    void textAudiogramDialogRefusesBadLevels_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString range = QString::fromUtf8(CriteriaEditor::kMsgLevelOutOfRange);
        // The second character is the letter O, not a zero.
        QTest::newRow("letters") << "2O"
                                 << "Invalid characters in numeric field.";
        QTest::newRow("below the grid") << "-10" << range;
        QTest::newRow("above the grid") << "140" << range;
        QTest::newRow("between 130 and No Response") << "131" << range;
        QTest::newRow("lowest row") << "-5"
                                    << "";
        QTest::newRow("last level row") << "130"
                                        << "";
        QTest::newRow("No Response") << "135"
                                     << "";
    }

    void textAudiogramDialogRefusesBadLevels() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        FakeFrontend fake;
        CTextAudiogramDlg dlg(&fake);
        dlg.setFields(emptyFields());
        // The control numbers do not follow frequency order: within this same group edit1097 is
        // index 6, while edit1091 is index 9.
        QLineEdit* edit = dlg.findChild<QLineEdit*>("edit1097"); // left Max 2000 Hz
        QTest::keyClicks(edit, typed);
        const bool ok = dlg.validate();
        QCOMPARE(ok, message.isEmpty());
        QCOMPARE(fake.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        const int field = CriteriaEditor::textFieldIndex(EAR_LEFT, AC_MAX, 6);
        QCOMPARE(dlg.fields()[field], ok ? typed.toInt() : -1); // a refusal keeps the old values
    }

    void drawsGridsKeyAndSymbols_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1000x600") << QSize(1000, 600);
        QTest::newRow("720x460") << QSize(720, 460);
    }

    void drawsGridsKeyAndSymbols() {
        QFETCH(QSize, size);
        Fixture f(size);
        f.click(EAR_RIGHT, 4, 5, AC_MIN);
        f.click(EAR_RIGHT, 4, 15, AC_MAX);
        f.click(EAR_LEFT, 6, 9, BC_MIN);
        f.click(EAR_LEFT, 6, 21, BC_MAX);
        // The widget is rendered into an image whose pixels are compared with widget coordinates,
        // which holds at a device pixel ratio of 1.
        const QImage shot = f.view.grab().toImage();
        if (qEnvironmentVariableIsSet("QUERY_GRAB_DIR"))
            shot.save(QStringLiteral("%1/ViewQuery-%2.png")
                          .arg(qEnvironmentVariable("QUERY_GRAB_DIR"))
                          .arg(size.width()));
        const CriteriaGrid grid = f.view.grid();
        const QColor green(0, 255, 0), yellow(255, 255, 0);
        // Inside each symbol, a little off its centre (the grid lines cross there).
        const int s = grid.symbolHalfSize();
        // Each sample is taken on the wide side of its triangle. AC Min points down, so the sample
        // lies above the centre: with a half size of 8, the triangle is 6 pixels wide to either
        // side at 4 above, and 2 to the right is well inside. AC Max is the mirror image.
        QCOMPARE(shot.pixelColor(f.at(EAR_RIGHT, 4, 5) + QPoint(2, -s / 2)), green);
        QCOMPARE(shot.pixelColor(f.at(EAR_RIGHT, 4, 15) + QPoint(2, s / 2)), yellow);
        QCOMPARE(shot.pixelColor(f.at(EAR_LEFT, 6, 9) + QPoint(2, 2)), green);
        QCOMPARE(shot.pixelColor(f.at(EAR_LEFT, 6, 21) + QPoint(2, 2)), yellow);
        // The 60 dB line: blue on the left panel, red on the right.
        QCOMPARE(shot.pixelColor(grid.panelOrigin(EAR_LEFT) + 5, grid.lineY(6)), QColor(0, 0, 255));
        QCOMPARE(shot.pixelColor(grid.panelOrigin(EAR_RIGHT) + 5, grid.lineY(6)), QColor(255, 0, 0));
        // The key's frame and its four symbols.
        QCOMPARE(shot.pixelColor(grid.keyX() + 130, 56), QColor(Qt::black));
        // The key's symbols are centred at keyX() + 160, in rows 16 pixels high from y 56, so the
        // first two centres are at 56 + 8 = 64 and 64 + 16 = 80.
        QCOMPARE(shot.pixelColor(grid.keyX() + 160 + 2, 64 - s / 2), green);
        QCOMPARE(shot.pixelColor(grid.keyX() + 160 + 2, 80 + s / 2), yellow);
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::white));
    }

    // The key's rows stay 16 pixels high at every size here, so a symbol that grew with the grid
    // would spill over in the larger views.
    void keySymbolsStayInTheirRows_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("720x460") << QSize(720, 460);
        QTest::newRow("1000x600") << QSize(1000, 600);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("full window 1600x1000") << QSize(1556, 872);
        QTest::newRow("2560x1440") << QSize(2556, 1312);
    }

    void keySymbolsStayInTheirRows() {
        QFETCH(QSize, size);
        const CriteriaGrid grid(size.width(), size.height());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The painter draws straight into an image, without a view or document, and gets an empty
        // point list so that only the key can contribute fill colours.
        CriteriaGridPainter().paint(painter, grid, {});
        painter.end();
        // The key's four rows of 16 pixels in its frame from y 56 to 120,
        // with "AC Min", "AC Max", "BC Min", "BC Max": each symbol, fill and
        // outline, lies inside its row with a white pixel to spare at either
        // edge, clear of the frame and of the symbols above and below.
        const QColor fills[4] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(0, 255, 0),
                                 QColor(255, 255, 0)};
        const int left = grid.keyX() + 100, right = grid.keyX() + 180;
        // Each rectangle starts empty and grows pixel by pixel to the bounds of the fill found in
        // its row.
        QRect filled[4];
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c != fills[0] && c != fills[1])
                    continue;
                // No points are placed: every fill is the key's.
                const int row = (y - 56) / 16;
                // The order of the conditions matters. Integer division rounds toward zero, so y
                // 50 would also give row 0, and smaller values a negative row; y > 56 rules these
                // out, and row < 4 is tested before fills is indexed. A failure returns from the
                // test, so filled is never indexed out of range.
                QVERIFY2(y > 56 && row < 4 && x > left && x < right && c == fills[row],
                         qPrintable(QStringLiteral("fill at %1,%2").arg(x).arg(y)));
                filled[row] |= QRect(x, y, 1, 1);
            }
        for (int row = 0; row < 4; ++row) {
            // A row without any fill would otherwise slip through, as the scan only judges pixels
            // it finds.
            QVERIFY2(!filled[row].isEmpty(), qPrintable(QString::number(row)));
            const QRect outline = filled[row].adjusted(-1, -1, 1, 1);
            // For row 0 the outline must lie within y 58 to 70: y 56 is the frame, and 57 and 71
            // are the spare pixels.
            QVERIFY2(outline.top() >= 56 + 16 * row + 2 && outline.bottom() <= 56 + 16 * (row + 1) - 2,
                     qPrintable(
                         QStringLiteral("row %1: %2..%3").arg(row).arg(outline.top()).arg(outline.bottom())));
            // The outline's own pixels close the fill above and below.
            QCOMPARE(image.pixelColor(filled[row].center().x(), outline.top()), QColor(Qt::black));
            QCOMPARE(image.pixelColor(filled[row].center().x(), outline.bottom()), QColor(Qt::black));
        }
    }

    void symbolShapes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPolygon>("shape");
        // Centre 50 and half size 8 put the corners at 42 and 58. Since y grows downwards, the
        // single corner at 58 is the lower tip.
        QTest::newRow("AC Min points down") << int(AC_MIN) << QPolygon({{50, 58}, {42, 42}, {58, 42}});
        QTest::newRow("AC Max points up") << int(AC_MAX) << QPolygon({{50, 42}, {42, 58}, {58, 58}});
        QTest::newRow("BC Min") << int(BC_MIN) << QPolygon({{42, 50}, {50, 42}, {58, 50}, {50, 58}});
        // The same diamond as BC Min, but its corners run the other way round. QPolygon compares
        // point by point, so the order is part of what is checked.
        QTest::newRow("BC Max") << int(BC_MAX) << QPolygon({{42, 50}, {50, 58}, {58, 50}, {50, 42}});
    }

    void symbolShapes() {
        QFETCH(int, type);
        QFETCH(QPolygon, shape);
        QCOMPARE(CriteriaGridPainter::symbolShape(type, 50, 50, 8), shape);
        // The fill depends on minimum or maximum alone, so air and bone conduction share colours
        // and differ by shape.
        QCOMPARE(CriteriaGridPainter::symbolFill(type),
                 (type == AC_MIN || type == BC_MIN) ? QColor(0, 255, 0) : QColor(255, 255, 0));
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file rather than a header.
QTEST_MAIN(TestViewQuery)
#include "tst_ViewQuery.moc"
