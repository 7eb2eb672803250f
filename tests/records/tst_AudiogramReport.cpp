// The printed one-page audiogram report: texts of the PDF (pdftotext), and
// positions on rendered pages.
#include "records/Audiogram.h"
#include "records/AudiogramReport.h"
#include "records/LevelCode.h"
#include "records/Subject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void addPoint(CAudiogram& aud, int f, int k, int symbol, int recent = 1) {
    CAudPoint& p = aud.m_points.append();
    p.xy = LevelCode::make(f, k);
    p.x = f;
    p.y = k;
    p.symbol = symbol;
    p.recent = recent;
}

void fillAudiogram(CAudiogram& aud) {
    aud.m_bFound = 1;
    aud.TestId = 77;
    CAudTestInfo& info = aud.m_testInfo;
    info.TestDate = QStringLiteral("03/14/2012");
    info.TestedBy = QStringLiteral("KM");
    info.Comments =
        QStringLiteral("Responses consistent across the session; child cooperative for earphones and "
                       "bone oscillator.\r\nTympanograms repeated twice.");
    info.Recommend = QStringLiteral("Recheck in six months.");
    info.Reliability = 2;
    info.Method = 2;
    CAudImmittance& im = aud.m_immittance;
    im.TympR = 0;
    im.TympL = 1;
    im.PeakYR = 0.45f;
    im.PeakYL = 1.2f;
    im.PeakPressR = -15.0f;
    im.PeakPressL = 20.5f;
    im.ETFVolR = 0.8f;
    im.ETFVolL = 0.75f;
    im.ReflexR = 0;
    im.ReflexL = 1;
    CAudImpression& imp = aud.m_impression;
    imp.ImpressR = 2;
    imp.ImpressL = 1;
    imp.ImpressSF = 1;
    imp.TinnitusR = 1;
    imp.CochImpL = 1;
    imp.Dizziness = 1;
    imp.SpchLang = 1;
    CAudSpeech& sp = aud.m_speech;
    sp.SRTR = 35;
    sp.SATR = 30;
    sp.Lev1R = 75;
    sp.PC1R = 88;
    sp.Lev2R = 85;
    sp.PC2R = 92;
    sp.MatR = QStringLiteral("PBK-50");
    sp.SRTL = 20;
    sp.Lev1L = 60;
    sp.PC1L = 96;
    sp.SRTSF = 25;
    sp.SATSF = 15;
    const int right[] = {3, 3, 4, 5, 6, 8, 10, 13, 15, 16, 18};
    const int left[] = {6, 6, 7, 7, 7, 8, 8, 9, 9, 10, 11};
    for (int f = 1; f <= 10; ++f) {
        if (f == 3 || f == 5)
            continue;
        addPoint(aud, f, right[f], f == 10 ? 1 + AudSymbol::kNoResponse : 1);
        addPoint(aud, f, left[f], 3);
    }
    for (int f : {2, 4, 6, 8})
        addPoint(aud, f, 2, 6);
    addPoint(aud, 9, 20, 10);
    addPoint(aud, 2, 24, 12);
    for (int f : {2, 4, 6})
        addPoint(aud, f, right[f] - 2, 2, 0);
}

void fillSubject(CSubject& s) {
    s.m_nSubjectId = 1042;
    s.m_nAge = 27;
    s.m_strFirstname = QStringLiteral("Ann");
    s.m_strLastname = QStringLiteral("Lee");
    s.m_strBirth = QStringLiteral("12/01/2009");
    s.m_strParent = QStringLiteral("Maria Lee");
    s.m_strSex = QStringLiteral("F");
    s.m_strAddress = QStringLiteral("12 Elm Street");
    s.m_strCity = QStringLiteral("Springfield");
    s.m_strState = QStringLiteral("NE");
    s.m_strZip = QStringLiteral("68059");
    s.m_strPhone1Type = QStringLiteral("Home");
    s.m_strPhone1 = QStringLiteral("402-555-0148");
    s.m_strPhone2Type = QStringLiteral("Cell");
    s.m_strPhone2 = QStringLiteral("xxx-xxx-xxxx");
    s.m_strEmail = QStringLiteral("mlee@example.org");
    s.m_strContact = QStringLiteral("Phone");
    s.m_strEthnicity = QStringLiteral("Not Hispanic");
    s.m_strPrimaryLang = QStringLiteral("English");
    s.m_strNotes = QStringLiteral("Family prefers morning appointments.");
}

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The text of the PDF laid out as on the page, one string per line.
QStringList pdfLines(const QString& pdf, int page = 1) {
    QProcess p;
    p.start(tool("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start(tool("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page rendered at 10 pixels per millimetre (254 dpi).
QImage pdfImage(const QString& pdf, const QString& dir) {
    QProcess p;
    QDir().mkpath(dir);
    const QString prefix = QDir(dir).filePath(QStringLiteral("page"));
    p.start(tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("254"),
                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                               QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    p.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}

// Whether poppler's tools are there to read a PDF back.
bool havePoppler() {
    return !tool("pdftotext").isEmpty() && !tool("pdftoppm").isEmpty() && !tool("pdfinfo").isEmpty();
}

// Only the functions that read the PDF back skip without poppler.
#define REQUIRE_POPPLER()                                                                                    \
    do {                                                                                                     \
        if (!havePoppler())                                                                                  \
            QSKIP("poppler-utils (pdftotext, pdftoppm, pdfinfo) are not installed");                         \
    } while (false)

int lineOf(const QStringList& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

// The report painted on an image of 10 pixels per millimetre.
QImage paint(const CAudiogram& aud, const CSubject& subject) {
    QImage image(2050, 2700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CAudiogramReport::paint(painter, ReportScale{10.0, 10.0}, aud, subject);
    painter.end();
    return image;
}

int darkness(const QImage& image, double xMm, double yMm, double pxPerMm = 10.0) {
    // The darkest pixel within 0.1 mm of the spot, as 255 - grey value.
    int darkest = 0;
    const QPoint c(qRound(xMm * pxPerMm), qRound(yMm * pxPerMm));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::max(darkest, 255 - qGray(image.pixel(c + QPoint(dx, dy))));
    return darkest;
}

// The report as Print Preview shows it: the preview's page grabbed from the
// screen. pxPerMm and origin map report millimetres to the grab's pixels.
struct PreviewPage {
    QImage image;
    double pxPerMm = 0;
    QPointF origin; // the printable area's top-left corner
    QPointF at(double xMm, double yMm) const { return origin + QPointF(xMm, yMm) * pxPerMm; }
};

PreviewPage preview(const CAudiogram& aud, const CSubject& subject, double zoom) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
        QPainter painter(target);
        CAudiogramReport::paint(painter, aud, subject);
    });
    preview.resize(1300, 1700);
    preview.show();
    if (!QTest::qWaitForWindowExposed(&preview))
        return {};
    // Whether marks got lost depended on the scale the preview replays at.
    if (zoom > 0)
        preview.setZoomFactor(zoom);
    else
        preview.fitToWidth();
    QTest::qWait(50);
    PreviewPage page;
    page.image = preview.grab().toImage();
    // The white sheet on the grey background, along its middle row.
    const int y = page.image.height() / 2;
    int left = -1, right = -1;
    for (int x = 0; x < page.image.width(); ++x)
        if (page.image.pixel(x, y) == qRgb(255, 255, 255)) {
            if (left < 0)
                left = x;
            right = x;
        }
    int top = -1;
    for (int row = 0; row < page.image.height() && top < 0; ++row)
        if (page.image.pixel(left + 2, row) == qRgb(255, 255, 255))
            top = row;
    const QPageLayout layout = printer.pageLayout();
    page.pxPerMm = (right - left + 1) / layout.fullRect(QPageLayout::Millimeter).width();
    page.origin = QPointF(left, top) + layout.paintRect(QPageLayout::Millimeter).topLeft() * page.pxPerMm;
    return page;
}

// The darkest pixel within r pixels of the spot, as 255 - grey value.
int darknessAt(const QImage& image, QPointF spot, int r = 2) {
    int darkest = 0;
    const QPoint c = spot.toPoint();
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            darkest = std::max(darkest, 255 - qGray(image.pixel(c + QPoint(dx, dy))));
    return darkest;
}

} // namespace

class TestAudiogramReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ageText_data();
    void ageText();
    void phoneText_data();
    void phoneText();
    void scale();
    void pdfTexts();
    void pdfValuesBesideTheirLabels();
    void missingValuesPrintNothing();
    void notFoundPrintsFormAndSubject();
    void pagesAndDocumentName();
    void writeErrors();
    void pointPositions_data();
    void pointPositions();
    void reliabilityCircle_data();
    void reliabilityCircle();
    void methodMark_data();
    void methodMark();
    void pointOnPdfPage();
    void previewShowsTheMarksOfThePage_data();
    void previewShowsTheMarksOfThePage();
    void saveForLooking();

private:
    QTemporaryDir m_dir;
    CAudiogram m_aud;
    CSubject m_subject;
    QString m_pdf;
};

void TestAudiogramReport::initTestCase() {
    QVERIFY(m_dir.isValid());
    fillAudiogram(m_aud);
    fillSubject(m_subject);
    m_pdf = m_dir.filePath(QStringLiteral("report.pdf"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    QVERIFY2(CAudiogramReport::writePdf(m_pdf, {{&m_aud, &m_subject}}, &error), qPrintable(error));
    qInfo("one report page to PDF: %lld ms", static_cast<long long>(timer.elapsed()));
}

void TestAudiogramReport::ageText_data() {
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("text");
    QTest::newRow("27") << 27 << QStringLiteral("2 years 3 months");
    QTest::newRow("0") << 0 << QStringLiteral("0 years 0 months");
    QTest::newRow("144") << 144 << QStringLiteral("12 years 0 months");
    QTest::newRow("missing") << -1 << QString();
}

void TestAudiogramReport::ageText() {
    QFETCH(int, months);
    QFETCH(QString, text);
    QCOMPARE(CAudiogramReport::ageText(months), text);
}

void TestAudiogramReport::phoneText_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << "Home"
                            << "402-555-0148"
                            << "Home 402-555-0148";
    QTest::newRow("zero") << "Home"
                          << "0"
                          << "";
    QTest::newRow("placeholder") << "Cell"
                                 << "xxx-xxx-xxxx"
                                 << "";
    QTest::newRow("no type") << ""
                             << "402-555-0148"
                             << " 402-555-0148";
}

void TestAudiogramReport::phoneText() {
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(QString, text);
    QCOMPARE(CAudiogramReport::phoneText(type, number), text);
}

void TestAudiogramReport::scale() {
    // 600 dots per inch: X(1.5) = trunc(1.5 x 23.622 + 0.5) = 35.
    const ReportScale printer{600 / 25.4, 600 / 25.4};
    QCOMPARE(printer.x(1.5), 35);
    QCOMPARE(printer.x(1.0), 24);
    QCOMPARE(printer.y(267), 6307);
    // From a device: pixels over millimetres.
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(5000);
    const ReportScale s = ReportScale::fromDevice(image);
    QCOMPARE(s.pxPerMmX, 10.0);
    QCOMPARE(s.pxPerMmY, 5.0);
    QCOMPARE(s.at(50.0, 49.5), QPoint(500, 248));
}

void TestAudiogramReport::pdfTexts() {
    REQUIRE_POPPLER();
    const QStringList lines = pdfLines(m_pdf);
    QVERIFY(!lines.isEmpty());
    // Down the page in this order.
    const char* order[] = {"Query V1.0",
                           "Frequency in Hertz(Hz)",
                           "Reliability:",
                           "Method:",
                           "KEY TO AUDIOGRAM",
                           "AC (TDH-49)",
                           "- Eustachian Tube Function",
                           "DNT (CNT) - Did (Could) Not Test",
                           "IMMITTANCE",
                           "Speech Audiometry",
                           "SPECIAL TESTS",
                           "Coch. Impl.",
                           "Audiologic Impression",
                           "undetermined",
                           "Name:",
                           "Language:",
                           "KESTWICK"};
    int previous = -1;
    for (const char* text : order) {
        const int line = lineOf(lines, QString::fromLatin1(text));
        QVERIFY2(line > previous, text);
        previous = line;
    }
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* text :
         {"Hearing Level (HL) in dB", "COMMENTS/RECOMMENDATIONS", "Family HX of Hearing Loss",
          "Enrolled in speech/lang", "Single Responses", "Vibrotactile", "- Speech Reception Thr.",
          "Peak Pressure (daPa)", "Materials", "Pref. Contact:", "Alt Phone:"})
        QVERIFY2(all.contains(QString::fromLatin1(text)), text);
    // The heading: the hospital at the left of the core's name on one line.
    const QString heading = lines.value(lineOf(lines, QStringLiteral("KESTWICK")));
    QVERIFY(heading.indexOf(QLatin1String("ZELVAR")) > heading.indexOf(QLatin1String("KESTWICK")) + 8);
    // Frequencies left to right, and the level scale from -10 to 130 downwards.
    const QString octaves = lines.value(lineOf(lines, QStringLiteral("1000")));
    int x = -1;
    for (const char* f : {"125", "250", "500", "1000", "2000", "4000", "8000"}) {
        const int at = octaves.indexOf(QString::fromLatin1(f), x + 1);
        QVERIFY2(at > x, f);
        x = at;
    }
    QVERIFY(lineOf(lines, QStringLiteral("-10")) < lineOf(lines, QStringLiteral("130")));
    // Printed symbols: the vibrotactile mark as letters.
    QVERIFY(all.contains(QLatin1String("VT")));
}

void TestAudiogramReport::pdfValuesBesideTheirLabels() {
    REQUIRE_POPPLER();
    const QStringList lines = pdfLines(m_pdf);
    const auto line = [&lines](const char* label) {
        return lines.value(lineOf(lines, QString::fromLatin1(label)));
    };
    struct Row {
        const char* label;
        QStringList values; // left to right after the label
    };
    const Row rows[] = {
        {"Tymp", {"Normal", "Abnormal"}},
        {"Peak Y (mmhos)", {"0.45", "1.20"}},
        {"Peak Pressure (daPa)", {"-15.00", "20.50"}},
        {"Volume (cc)", {"0.80", "0.75"}},
        {"Name:", {"Ann Lee"}},
        {"DOB:", {"12/01/2009", "Parent:", "Maria Lee"}},
        {"Gender:", {"F", "Test Date:", "03/14/2012", "Age:", "2 years 3 months"}},
        {"Address:", {"12 Elm Street", "Springfield, NE", "68059"}},
        {"Email:", {"mlee@example.org", "Pref. Contact:", "Phone"}},
        {"Ethnicity:", {"Not Hispanic", "Language:", "English"}},
        {"Dizziness", {"Enrolled in SPED"}},
    };
    for (const Row& row : rows) {
        const QString text = line(row.label);
        int at = text.indexOf(QString::fromLatin1(row.label));
        QVERIFY2(at >= 0, row.label);
        for (const QString& value : row.values) {
            const int next = text.indexOf(value, at + 1);
            QVERIFY2(next > at, qPrintable(QStringLiteral("%1: %2 in [%3]").arg(row.label, value, text)));
            at = next;
        }
    }
    // The reflexes beside their label (a line above or below it, the value
    // font being smaller than the label's).
    const int reflexes = lineOf(lines, QStringLiteral("Reflexes"));
    const int present = lineOf(lines, QStringLiteral("Present"));
    QVERIFY(std::abs(reflexes - present) <= 1);
    QVERIFY(lines[present].indexOf(QLatin1String("Absent")) >
            lines[present].indexOf(QLatin1String("Present")));
    // Phone 1 printed with its type; phone 2 is the placeholder and stays empty.
    const QString phones = line("Phone:");
    QVERIFY(phones.contains(QLatin1String("Home 402-555-0148")));
    QVERIFY(!phones.contains(QLatin1String("Cell")));
    // Special tests: "X" on the answer lines of Dizziness and speech/lang.
    QVERIFY(line("Dizziness").contains(QLatin1String("X")));
    QVERIFY(line("Enrolled in speech/lang").contains(QLatin1String("X")));
    const QString fullness = line("Hx of OM");
    QVERIFY(!fullness.left(fullness.indexOf(QLatin1String("Hx of OM"))).contains(QLatin1String("X")));
    // Speech: thresholds, word recognition and materials of each ear.
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* value : {"35", "30", "75", "88", "85", "92", "PBK-50", "96", "25", "15"})
        QVERIFY2(all.contains(QString::fromLatin1(value)), value);
    // Comments word-wrapped in their box (several lines), notes and recommendations.
    QVERIFY(all.contains(QLatin1String("Responses consistent")));
    QVERIFY(all.contains(QLatin1String("Tympanograms repeated twice.")));
    QVERIFY(lineOf(lines, QStringLiteral("Tympanograms")) >
            lineOf(lines, QStringLiteral("Responses consistent")));
    QVERIFY(all.contains(QLatin1String("Recheck in six months.")));
    QVERIFY(all.contains(QLatin1String("Family prefers morning appointments.")));
}

void TestAudiogramReport::missingValuesPrintNothing() {
    REQUIRE_POPPLER();
    CAudiogram aud;
    aud.m_bFound = 1;
    aud.m_immittance.TympR = 5; // outside the list
    aud.m_immittance.ReflexL = 2;
    CSubject subject;
    subject.m_strPhone1 = QStringLiteral("0");
    subject.m_strPhone1Type = QStringLiteral("Home");
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(CAudiogramReport::writePdf(pdf, {{&aud, &subject}}));
    const QStringList lines = pdfLines(pdf);
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* absent : {"-999", "years", "months", "Present", "Absent", "Normal", ".00", "Home"})
        QVERIFY2(!all.contains(QString::fromLatin1(absent)), absent);
    // The form itself is all there.
    QVERIFY(all.contains(QLatin1String("Reflexes")));
    QVERIFY(all.contains(QLatin1String("KESTWICK")));
    // The same page on an image: no marks on the scales.
    const QImage image = paint(aud, subject);
    for (int r = 0; r <= 4; ++r)
        QCOMPARE(darkness(image, 130 + 13.75 * r, 17), 0);
}

void TestAudiogramReport::notFoundPrintsFormAndSubject() {
    REQUIRE_POPPLER();
    CAudiogram aud; // m_bFound 0, as after a failed load
    const QString pdf = m_dir.filePath(QStringLiteral("notfound.pdf"));
    QVERIFY(CAudiogramReport::writePdf(pdf, {{&aud, &m_subject}}));
    const QString all = pdfLines(pdf).join(QLatin1Char('\n'));
    QVERIFY(all.contains(QLatin1String("Ann Lee")));
    QVERIFY(all.contains(QLatin1String("2 years 3 months")));
    QVERIFY(all.contains(QLatin1String("KEY TO AUDIOGRAM")));
    QVERIFY(!all.contains(QLatin1String("Present")));
}

void TestAudiogramReport::pagesAndDocumentName() {
    REQUIRE_POPPLER();
    CSubject other;
    other.m_strFirstname = QStringLiteral("Ben");
    other.m_strLastname = QStringLiteral("Ortiz");
    CAudiogram second;
    const QString pdf = m_dir.filePath(QStringLiteral("two.pdf"));
    QVERIFY(CAudiogramReport::writePdf(pdf, {{&m_aud, &m_subject}, {&second, &other}}));
    const QString info = pdfInfo(pdf);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Zelvar Audiogram"))),
             qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    QVERIFY(info.contains(QLatin1String("612 x 792 pts (letter)")));
    QVERIFY(pdfLines(pdf, 1).join(QString()).contains(QLatin1String("Ann Lee")));
    QVERIFY(pdfLines(pdf, 2).join(QString()).contains(QLatin1String("Ben Ortiz")));
    QVERIFY(!pdfLines(pdf, 2).join(QString()).contains(QLatin1String("Ann Lee")));
}

void TestAudiogramReport::writeErrors() {
    QString error;
    const QString missingDir = m_dir.filePath(QStringLiteral("no/such/dir/r.pdf"));
    QVERIFY(!CAudiogramReport::writePdf(missingDir, {{&m_aud, &m_subject}}, &error));
    QVERIFY(error.contains(missingDir));
    error.clear();
    QVERIFY(!CAudiogramReport::writePdf(m_dir.filePath(QStringLiteral("none.pdf")), {}, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    const QString half = m_dir.filePath(QStringLiteral("half.pdf"));
    QVERIFY(!CAudiogramReport::writePdf(half, {{&m_aud, nullptr}}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(half));
}

void TestAudiogramReport::pointPositions_data() {
    QTest::addColumn<int>("xy");
    QTest::addColumn<int>("recent");
    QTest::addColumn<double>("xMm");
    QTest::addColumn<double>("yMm");
    QTest::addColumn<int>("grey");
    // Filled circles (code 2): the disc 0.2 mm right of the point, 1.5 mm radius.
    QTest::newRow("1000 Hz 20 dB") << 405 << 1 << 50.0 << 49.5 << 0;
    QTest::newRow("125 Hz -5 dB") << 0 << 1 << 15.5 << 33.25 << 0;
    QTest::newRow("8000 Hz 130 dB") << 1027 << 1 << 84.5 << 121.0 << 0;
    QTest::newRow("750 Hz 45 dB") << 310 << 1 << 45.5 << 65.75 << 0;
    QTest::newRow("earlier test grey") << 405 << 0 << 50.0 << 49.5 << 100;
}

void TestAudiogramReport::pointPositions() {
    QFETCH(int, xy);
    QFETCH(int, recent);
    QFETCH(double, xMm);
    QFETCH(double, yMm);
    QFETCH(int, grey);
    CAudiogram aud;
    addPoint(aud, LevelCode::frequencyIndex(xy), LevelCode::levelIndex(xy), 2, recent);
    CSubject subject;
    const QImage image = paint(aud, subject);
    const QImage blank = paint(CAudiogram(), subject);
    // Inside the disc, off the grid lines: the point's colour; white without it.
    for (const QPointF offset : {QPointF(1.0, 0.8), QPointF(-0.6, -0.8), QPointF(1.2, -0.7)}) {
        const QPoint px(qRound((xMm + offset.x()) * 10), qRound((yMm + offset.y()) * 10));
        QCOMPARE(qGray(blank.pixel(px)), 255);
        QCOMPARE(qGray(image.pixel(px)), grey);
    }
    // Outside the disc: untouched.
    const QPoint outside(qRound((xMm + 2.1) * 10), qRound((yMm + 0.8) * 10));
    QCOMPARE(image.pixel(outside), blank.pixel(outside));
}

void TestAudiogramReport::reliabilityCircle_data() {
    QTest::addColumn<int>("reliability");
    for (int r = -1; r <= 5; ++r)
        QTest::addRow("%d", r) << r;
}

void TestAudiogramReport::reliabilityCircle() {
    QFETCH(int, reliability);
    CAudiogram aud;
    aud.m_testInfo.Reliability = reliability;
    const QImage image = paint(aud, CSubject());
    // A 4 mm circle on tick t of the scale (x 130 + 13.75 t): its top at y 17.
    for (int t = 0; t <= 4; ++t) {
        const bool marked = t == reliability;
        QVERIFY2((darkness(image, 130 + 13.75 * t, 17) > 150) == marked, qPrintable(QString::number(t)));
        QVERIFY((darkness(image, 130 + 13.75 * t, 21) > 150) == marked);
    }
}

void TestAudiogramReport::methodMark_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("slot"); // VRA, CPA, Conv, Computer; -1: no mark
    QTest::newRow("VRA") << 0 << 0;
    QTest::newRow("CPA - Traditional") << 1 << 1;
    QTest::newRow("CPA - Computer") << 2 << 3;
    QTest::newRow("Conventional") << 3 << 2;
    QTest::newRow("ABR") << 4 << -1;
    QTest::newRow("OAE") << 5 << -1;
    QTest::newRow("missing") << -1 << -1;
}

void TestAudiogramReport::methodMark() {
    QFETCH(int, method);
    QFETCH(int, slot);
    CAudiogram aud;
    aud.m_testInfo.Method = method;
    const QImage image = paint(aud, CSubject());
    // An ellipse from (118 + 20 m, 25) to (136 + 20 m, 31): its left and right ends at y 28.
    for (int m = 0; m <= 3; ++m) {
        QCOMPARE(darkness(image, 118 + 20 * m, 28) > 150, m == slot);
        QCOMPARE(darkness(image, 136 + 20 * m, 28) > 150, m == slot);
    }
}

void TestAudiogramReport::pointOnPdfPage() {
    REQUIRE_POPPLER();
    // The printable area starts 17 points from the left and 16 points from the
    // top of the Letter page; the 1000 Hz / 20 dB point lies at (50.0, 49.5)
    // in it.
    CAudiogram aud;
    addPoint(aud, 4, 5, 2);
    const QString pdf = m_dir.filePath(QStringLiteral("point.pdf"));
    const QString blankPdf = m_dir.filePath(QStringLiteral("blank.pdf"));
    QVERIFY(CAudiogramReport::writePdf(pdf, {{&aud, &m_subject}}));
    CAudiogram none;
    QVERIFY(CAudiogramReport::writePdf(blankPdf, {{&none, &m_subject}}));
    const QImage image = pdfImage(pdf, m_dir.filePath(QStringLiteral("a")));
    const QImage blank = pdfImage(blankPdf, m_dir.filePath(QStringLiteral("b")));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(2159, 2794)); // Letter at 254 dpi
    const double left = 17 * 25.4 / 72, top = 16 * 25.4 / 72;
    const double x = left + 50.0, y = top + 49.5;
    QVERIFY(darkness(image, x + 1.0, y + 0.8) > 200);
    QVERIFY(darkness(blank, x + 1.0, y + 0.8) < 30);
    QVERIFY(darkness(image, x + 2.2, y + 0.8) < 30);
    // The chart frame's top-left corner at (10, 30).
    QVERIFY(darkness(image, left + 10.0, top + 40.0) > 150);
    QVERIFY(darkness(image, left + 9.6, top + 40.0) < 30);
}

void TestAudiogramReport::previewShowsTheMarksOfThePage_data() {
    QTest::addColumn<double>("zoom"); // 0: fit to width
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("fit to width") << 0.0;
}

void TestAudiogramReport::previewShowsTheMarksOfThePage() {
    // The circles drawn after the comment and notes blocks: the impression
    // (R sensorineural, L conductive, SF undetermined), Tinnitus R and
    // Cochlear Implant L; and the reliability and method marks drawn before.
    struct Circle {
        const char* name;
        double x1, y1, x2, y2;
    };
    const Circle circles[] = {
        {"impression R", 37, 207, 41, 211},  {"impression L", 49, 202, 53, 206},
        {"impression SF", 61, 217, 66, 221}, {"tinnitus R", 16, 164, 20, 168},
        {"coch. impl. L", 22, 179, 26, 183}, {"reliability", 155.5, 17, 159.5, 21},
        {"method", 178, 25, 196, 31},
    };
    // The same page without any of these marks.
    CAudiogram unmarked;
    unmarked.CopyAudiogram(m_aud);
    unmarked.m_impression = CAudImpression();
    unmarked.m_testInfo.Reliability = -1;
    unmarked.m_testInfo.Method = -1;

    QFETCH(double, zoom);
    const QImage direct = paint(m_aud, m_subject);
    const PreviewPage shown = preview(m_aud, m_subject, zoom);
    const PreviewPage blank = preview(unmarked, m_subject, zoom);
    QVERIFY(!shown.image.isNull() && shown.pxPerMm > 3);
    QCOMPARE(blank.origin, shown.origin);
    for (const Circle& c : circles) {
        // The leftmost, the highest and the lowest point of the outline.
        const double midY = (c.y1 + c.y2) / 2, midX = (c.x1 + c.x2) / 2;
        QVERIFY2(darkness(direct, c.x1, midY) > 150, c.name);
        QVERIFY2(darknessAt(shown.image, shown.at(c.x1, midY)) > 100, c.name);
        QVERIFY2(darknessAt(shown.image, shown.at(midX, c.y1)) > 100, c.name);
        QVERIFY2(darknessAt(shown.image, shown.at(midX, c.y2)) > 100, c.name);
        QVERIFY2(darknessAt(blank.image, blank.at(midX, c.y1)) < 40, c.name);
    }
    // The wrapped comment is there too, and stays inside its box.
    QVERIFY(darknessAt(shown.image, shown.at(103, 166), 6) > 150);
}

void TestAudiogramReport::saveForLooking() {
    // Set QUERY_PAINT_OUTPUT to a directory to keep the report PDF.
    const QString dir = qEnvironmentVariable("QUERY_PAINT_OUTPUT");
    if (dir.isEmpty())
        QSKIP("QUERY_PAINT_OUTPUT not set");
    QVERIFY(
        CAudiogramReport::writePdf(QDir(dir).filePath(QStringLiteral("report.pdf")), {{&m_aud, &m_subject}}));
}

QTEST_MAIN(TestAudiogramReport)
#include "tst_AudiogramReport.moc"
