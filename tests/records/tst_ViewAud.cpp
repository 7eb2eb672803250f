// The two audiogram views and the batch `audiogram` command: what they draw
// from the document, the loading of the released subject, the Print command.
#include "app/Doc.h"
#include "records/AudiogramChart.h"
#include "records/LevelCode.h"
#include "records/ui/ReleasePrint.h"
#include "records/ui/ViewAud.h"
#include "records/ui/ViewReleaseAud.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Pixels of exactly (within tolerance) this colour inside the rectangle.
int countColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 60) {
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - colour.red()) <= tolerance &&
                std::abs(qGreen(c) - colour.green()) <= tolerance &&
                std::abs(qBlue(c) - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

QImage grab(QWidget& view, QSize size = {800, 600}) {
    view.resize(size);
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void addPoint(CAudiogram& aud, int f, int k, int symbol) {
    CAudPoint& p = aud.m_points.append();
    p.xy = LevelCode::make(f, k);
    p.x = f;
    p.y = k;
    p.symbol = symbol;
    p.recent = 1;
}

// A document logged in to the shared test registry.
std::unique_ptr<CDoc> loggedInDoc(FakeFrontend& fake,
                                  const QString& registry = TestRegistry::shared().dir()) {
    fake.dialogs["login"].enqueue([registry](QVariantMap& v) {
        v["server"] = registry;
        v["user"] = TestRegistry::user();
        v["password"] = TestRegistry::password();
        return true;
    });
    auto doc = std::make_unique<CDoc>(&fake);
    if (!doc->OnNewDocument())
        return nullptr;
    return doc;
}

// The header line's strip, the "NO AUDIOGRAM" place, the grid around 1000 Hz.
const QRect kHeaderStrip(0, 0, 400, 12);
const QRect kNoAudiogramArea(195, 195, 140, 25);

} // namespace

class TestViewAud : public QObject {
    Q_OBJECT
private slots:
    void resultViewWithoutSubjectShowsGridAndKeyOnly() {
        FakeFrontend fake;
        CDoc doc(&fake);
        doc.m_nLastResultIndex = 41;
        CViewAud view(&doc);
        const QImage image = grab(view);
        // No header and no "NO AUDIOGRAM" before a subject is picked ...
        QCOMPARE(countColour(image, kHeaderStrip, kRed), 0);
        QCOMPARE(countColour(image, kNoAudiogramArea, kRed), 0);
        // ... but the red records-found line under the grid (bottom 564).
        QVERIFY(countColour(image, QRect(50, 575, 200, 20), kRed) > 10);
        // And the grid itself: the 1000 Hz octave line at x 326.
        QVERIFY(countColour(image, QRect(326, 100, 1, 400), Qt::black, 10) > 300);
    }

    void resultViewShowsNoAudiogramWhenNotFound() {
        FakeFrontend fake;
        CDoc doc(&fake);
        doc.m_bResultSubjectLoaded = 1;
        doc.m_subject.m_nSubjectId = 1234;
        doc.m_audResult.m_bFound = 0;
        CViewAud view(&doc);
        const QImage image = grab(view);
        QVERIFY(countColour(image, kNoAudiogramArea, kRed) > 30);
        QVERIFY(countColour(image, kHeaderStrip, kRed) > 20);

        doc.m_audResult.m_bFound = 1;
        const QImage found = grab(view);
        QCOMPARE(countColour(found, kNoAudiogramArea, kRed), 0);
    }

    void resultViewDrawsTheSymbolsInTheirEarColours() {
        FakeFrontend fake;
        CDoc doc(&fake);
        doc.m_bResultSubjectLoaded = 1;
        doc.m_bReleaseAudActive = 1; // painting the result view makes its audiogram active
        doc.m_audResult.m_bFound = 1;
        addPoint(doc.m_audResult, 4, 3, 2); // filled red circle, 1000 Hz at 10 dB
        addPoint(doc.m_audResult, 8, 9, 4); // filled blue triangle, 4000 Hz at 40 dB
        CViewAud view(&doc);
        const QImage image = grab(view);
        const CAudiogramChart chart(800, 600);
        const QPoint red = chart.pointPixel(4, 3);
        const QPoint blue = chart.pointPixel(8, 9);
        QCOMPARE(red, QPoint(326, 132));
        QVERIFY(countColour(image, QRect(red - QPoint(6, 6), QSize(13, 13)), kRed, 30) > 40);
        QVERIFY(countColour(image, QRect(blue - QPoint(8, 6), QSize(13, 13)), kBlue, 30) > 20);
        QCOMPARE(countColour(image, QRect(red - QPoint(6, 6), QSize(13, 13)), kBlue, 30), 0);
        QCOMPARE(doc.m_bReleaseAudActive, 0);
    }

    // The view says in words what it draws: the points of this test by kind
    // of measurement, and how many earlier ones it shows grey.
    void resultViewDescribesItsAudiogram() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CViewAud view(&doc);
        QCOMPARE(view.accessibleName(), QString("Audiogram"));
        QCOMPARE(view.accessibleDescription(), QString("Audiogram grid, no subject chosen."));
        doc.m_bResultSubjectLoaded = 1;
        doc.m_audResult.m_bFound = 1;
        doc.m_audResult.m_testInfo.TestDate = "03/04/2021";
        addPoint(doc.m_audResult, 8, 9, 4);                           // left insert, 4000 Hz 40 dB
        addPoint(doc.m_audResult, 4, 3, 2);                           // right insert, 1000 Hz 10 dB
        addPoint(doc.m_audResult, 9, 24, 1 + AudSymbol::kNoResponse); // right, 6000 Hz none at 115 dB
        addPoint(doc.m_audResult, 2, 5, 2);                           // right insert, 500 Hz 20 dB
        addPoint(doc.m_audResult, 5, 5, 3);
        doc.m_audResult.m_points.last().recent = 0; // an earlier test's, drawn grey
        doc.UpdateAllViews(nullptr, 0);
        const QString expected =
            "Audiogram of 03/04/2021. Right ear air conduction: 6000 Hz no response at 115 dB. "
            "Right ear air conduction, insert earphone: 500 Hz 20 dB, 1000 Hz 10 dB. "
            "Left ear air conduction, insert earphone: 4000 Hz 40 dB. "
            "1 point of an earlier test shown grey.";
        QCOMPARE(view.accessibleDescription(), expected);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Description), expected);

        doc.m_audResult.m_bFound = 0;
        doc.UpdateAllViews(nullptr, 0);
        QCOMPARE(view.accessibleDescription(), QString("No audiogram."));
    }

    void resultViewFollowsItsSize() {
        FakeFrontend fake;
        CDoc doc(&fake);
        doc.m_bResultSubjectLoaded = 1;
        doc.m_audResult.m_bFound = 1;
        addPoint(doc.m_audResult, 10, 27, 2); // 8000 Hz, 130 dB: on the bottom grid line
        CViewAud view(&doc);
        for (const QSize size : {QSize(640, 480), QSize(1200, 900)}) {
            const QImage image = grab(view, size);
            QCOMPARE(image.size(), size);
            const QPoint corner = CAudiogramChart(size.width(), size.height()).pointPixel(10, 27);
            QVERIFY2(countColour(image, QRect(corner - QPoint(10, 10), QSize(21, 21)), kRed, 30) > 10,
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
        // A view smaller than the margins still paints without failing.
        QCOMPARE(grab(view, QSize(150, 80)).size(), QSize(200, 120)); // its minimum size
    }

    void resultViewRepaintsOnEveryUpdate() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CViewAud view(&doc);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        int paints = 0;
        struct Counter : QObject {
            int* n;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint)
                    ++*n;
                return false;
            }
        } counter;
        counter.n = &paints;
        view.installEventFilter(&counter);
        for (int hint : {HINT_PLAIN, HINT_RELEASE_SUBJECT, HINT_NEW_SESSION}) {
            const int before = paints;
            doc.UpdateAllViews(nullptr, hint);
            QTRY_VERIFY(paints > before);
        }
    }

    void releasedViewAsksForASubjectWhenNoneIsChosen() {
        FakeFrontend fake;
        CDoc doc(&fake);
        doc.m_bResultSubjectLoaded = 1;
        CViewReleaseAud view(&doc);
        grab(view);
        QCOMPARE(fake.tabsShown, QStringList{"Released Data/List"});
        QCOMPARE(doc.m_bReleaseAudActive, 1);
        QCOMPARE(doc.m_bResultSubjectLoaded, 0);
        // Now active: a repaint does not ask again.
        grab(view);
        QCOMPARE(fake.tabsShown.size(), 1);
    }

    void releasedViewNeverNamesTheResultSubject() {
        FakeFrontend fake;
        std::unique_ptr<CDoc> doc = loggedInDoc(fake);
        QVERIFY(doc);
        // A result subject that is also released to the IRB, so that its name is loaded.
        MyADO& core = doc->m_adoCore;
        QVERIFY(core.RunTextQuery("select min(SubjectId) as id from release where Irb = 'TEST-IRB' and "
                                  "ReturnDate is null"));
        const int subject = core.GetIntField("id");
        doc->SelectResultSubject(QString::number(subject));
        QCOMPARE(doc->m_subject.m_nSubjectId, subject);
        QVERIFY(!doc->m_subject.m_strLastname.isEmpty());
        // No released row chosen yet: the released view asks for one and, on
        // this paint and every later one, names nobody.
        CViewReleaseAud view(doc.get());
        for (int paint = 0; paint < 2; ++paint)
            QCOMPARE(countColour(grab(view), kHeaderStrip, kRed), 0);
        QCOMPARE(fake.tabsShown.last(), QString("Released Data/List"));
        QVERIFY(doc->m_subject.m_strLastname.isEmpty());
    }

    void releasedViewLoadsAndDrawsTheReleasedSubject() {
        FakeFrontend fake;
        std::unique_ptr<CDoc> doc = loggedInDoc(fake);
        QVERIFY(doc);
        doc->m_nReleaseSubjectId = 1002;
        int updates124 = 0;
        connect(doc.get(), &CDoc::viewsUpdate, this, [&](QObject*, int hint) { updates124 += hint == 124; });
        CViewReleaseAud view(doc.get());
        const QImage image = grab(view);
        QCOMPARE(updates124, 1);
        QCOMPARE(doc->m_subject.m_nSubjectId, 1002);
        QCOMPARE(doc->m_bReleaseAudActive, 1);
        QVERIFY(doc->m_audRelease.m_bFound == 1);
        QVERIFY(!doc->m_audRelease.m_points.isEmpty());
        // The header is the subject's name; the points are drawn.
        QVERIFY(countColour(image, kHeaderStrip, kRed) > 20);
        QCOMPARE(countColour(image, kNoAudiogramArea, kRed), 0);
        const QImage expected = CAudiogramChart(800, 600).renderImage([&] {
            ChartInput input;
            input.audiogram = &doc->m_audRelease;
            input.header = CAudiogramChart::releaseHeader(doc->m_subject, doc->m_audRelease);
            return input;
        }());
        QCOMPARE(image, expected.convertToFormat(QImage::Format_RGB32));
        // Painting again does not reload.
        grab(view);
        QCOMPARE(updates124, 1);
    }

    void printCommandBelongsToTheReleasedView() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CViewReleaseAud released(&doc);
        CViewAud result(&doc);
        CmdUI ui;
        QVERIFY(released.OnUpdateCmdUI(cmd::FilePrint, ui));
        QVERIFY(ui.enabled);
        QVERIFY(!result.OnUpdateCmdUI(cmd::FilePrint, ui));
        QVERIFY(!result.OnCmdMsg(cmd::FilePrint));

        int dialogs = 0;
        released.releasePrint().setDialogRunner([&](QPrinter*, QWidget*) {
            ++dialogs;
            return false; // cancelled
        });
        // Without a released subject there is nothing to print: no dialog.
        QVERIFY(released.OnCmdMsg(cmd::FilePrint));
        QCOMPARE(dialogs, 0);
        doc.m_nReleaseSubjectId = 1002;
        QVERIFY(released.OnCmdMsg(cmd::FilePrint));
        QCOMPARE(dialogs, 1);
        QPrinter printer;
        doc.m_nReleaseSubjectId = 0;
        QVERIFY(!released.printTo(&printer));
    }

    void printJobIsNamedAndAFailedStartIsTold() {
        // A printout is recorded in the audit trail first: a registry of its own.
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        FakeFrontend fake;
        std::unique_ptr<CDoc> logged = loggedInDoc(fake, copy.dir());
        QVERIFY(logged);
        CDoc& doc = *logged;
        CViewReleaseAud released(&doc);
        doc.m_nReleaseSubjectId = 1002;
        QTemporaryDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        ReleasePrint& print = released.releasePrint();
        print.setPrinterSource([&printer] { return &printer; });
        QString nameInDialog;
        print.setDialogRunner([&](QPrinter* p, QWidget*) {
            nameInDialog = p->docName();
            return true;
        });
        // Printed to a file: the job's name, and no message.
        printer.setOutputFileName(dir.filePath("report.pdf"));
        QVERIFY(print.run(&doc, &released));
        QCOMPARE(nameInDialog, QString("Zelvar Audiogram"));
        QCOMPARE(printer.docName(), QString("Zelvar Audiogram"));
        QVERIFY(QFileInfo(dir.filePath("report.pdf")).size() > 0);
        QVERIFY(!fake.texts().contains(ReleasePrint::kCannotStart));
        // A printer that cannot start: the user is told.
        printer.setOutputFileName(dir.filePath("no/such/folder/report.pdf"));
        QVERIFY(!print.run(&doc, &released));
        QCOMPARE(fake.texts().last(), ReleasePrint::kCannotStart);
        QCOMPARE(fake.messages.last().icon, Frontend::Error);
    }

    void batchCommandDrawsWhatTheResultViewShows() {
        const QString buildDir = qEnvironmentVariable("QUERY_BUILD_DIR");
        if (buildDir.isEmpty())
            QSKIP("QUERY_BUILD_DIR is not set");
        const QString program = buildDir + "/query";
        QVERIFY2(QFile::exists(program), qPrintable(program));
        QTemporaryDir out;
        const int subject = 1288; // several audiograms in its history

        const auto run = [&](const QStringList& args, QString* error = nullptr) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QUERY_PASSWORD", TestRegistry::password());
            process.setProcessEnvironment(env);
            process.start(program, QStringList{"audiogram"} + args +
                                       QStringList{"--server", TestRegistry::shared().dir(), "--user",
                                                   TestRegistry::user()});
            if (!process.waitForFinished(60000))
                return -2;
            if (error)
                *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };

        FakeFrontend fake;
        std::unique_ptr<CDoc> doc = loggedInDoc(fake);
        QVERIFY(doc);
        doc->SelectResultSubject(QString::number(subject));
        CViewAud view(doc.get());

        const QString current = out.filePath("current.png");
        QCOMPARE(run({QString::number(subject), "--png", current}), 0);
        const QImage batchCurrent(current);
        QCOMPARE(batchCurrent.size(), QSize(800, 600));
        QCOMPARE(batchCurrent.convertToFormat(QImage::Format_RGB32), grab(view));

        doc->OnAudPrev();
        QVERIFY(doc->m_history.m_nHistoryCount > 0);
        const QString previous = out.filePath("previous.png");
        QCOMPARE(run({QString::number(subject), "--png", previous, "--prev", "1", "--size", "640x480"}), 0);
        const QImage batchPrevious(previous);
        QCOMPARE(batchPrevious.size(), QSize(640, 480));
        QCOMPARE(batchPrevious.convertToFormat(QImage::Format_RGB32), grab(view, QSize(640, 480)));
        QVERIFY(batchPrevious != batchCurrent.scaled(640, 480));

        // Errors: a one-line message and a non-zero exit, no file written; a
        // command line that cannot run also says where the help is.
        struct Bad {
            QStringList args;
            QString message;
        };
        const QString tryHelp = "\nTry 'query audiogram --help'.";
        const QString none = out.filePath("none.png");
        const QList<Bad> bad{
            {{"99999", "--png", none}, "no subject 99999"},
            {{"abc", "--png", none}, "not a subject id"},
            {{QString::number(subject)}, "--png OUT is required"},
            {{QString::number(subject), "--png", none, "--size", "800"}, "--size must be WxH"},
            {{QString::number(subject), "--png", none, "--size", "0x600"}, "--size must be WxH"},
            {{QString::number(subject), "--png", none, "--prev", "-1"}, "--prev must be"},
            {{QString::number(subject), "--png", out.filePath("missing/dir/x.png")}, "cannot write"},
        };
        for (const Bad& b : bad) {
            QString error;
            QVERIFY2(run(b.args, &error) != 0, qPrintable(b.args.join(' ')));
            QVERIFY2(error.contains(b.message), qPrintable(error));
            const bool usage = error.endsWith(tryHelp);
            QCOMPARE(usage, !b.message.startsWith("no subject") && b.message != "cannot write");
            QVERIFY2(!error.chopped(usage ? tryHelp.size() : 0).contains('\n'), qPrintable(error));
        }
        QVERIFY(!QFile::exists(none));
    }
};

QTEST_MAIN(TestViewAud)
#include "tst_ViewAud.moc"
