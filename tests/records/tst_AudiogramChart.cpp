// The audiogram chart of the audiogram views: geometry, grid, key, texts and
// the twelve symbols, checked on rendered images.
#include "records/Audiogram.h"
#include "records/AudiogramChart.h"
#include "records/LevelCode.h"
#include "records/Subject.h"
#include "records/SymbolPainter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QImage render(const CAudiogramChart& chart, int w, int h, const ChartInput& input,
              QList<ChartText>* texts = nullptr) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta); // the chart must paint its own background
    QPainter painter(&image);
    chart.paint(painter, input, texts);
    painter.end();
    return image;
}

QImage render(int w, int h, const ChartInput& input, QList<ChartText>* texts = nullptr) {
    return render(CAudiogramChart(w, h), w, h, input, texts);
}

void addPoint(CAudiogram& aud, int f, int k, int symbol, int recent = 1) {
    CAudPoint& p = aud.m_points.append();
    p.xy = LevelCode::make(f, k);
    p.x = f;
    p.y = k;
    p.symbol = symbol;
    p.recent = recent;
}

bool isDark(QRgb c) {
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool isWhite(QRgb c) {
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// Pixels of the colour (within a tolerance for smoothed edges) in the square
// of the given radius around the point.
int countNear(const QImage& image, QPoint at, int radius, const QColor& colour, int tolerance = 40) {
    int count = 0;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - colour.red()) <= tolerance &&
                std::abs(qGreen(c) - colour.green()) <= tolerance &&
                std::abs(qBlue(c) - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// The input of a view showing the audiogram with the header, nothing else.
ChartInput showing(const CAudiogram* aud, const QString& header = QString()) {
    ChartInput input;
    input.audiogram = aud;
    input.header = header;
    return input;
}

const ChartText* findText(const QList<ChartText>& texts, const QString& text) {
    for (const ChartText& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// The rectangle of the pixels that are not white.
QRect inkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The lengths of the runs of dark pixels along a row or a column of the
// image, from one index to another.
QList<int> darkRuns(const QImage& image, bool alongColumn, int at, int from, int to) {
    QList<int> runs;
    int run = 0;
    for (int i = from; i <= to; ++i) {
        const QRgb c = alongColumn ? image.pixel(at, i) : image.pixel(i, at);
        if (qGray(c) < 128) {
            ++run;
        } else if (run > 0) {
            runs.append(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.append(run);
    return runs;
}

// A right ear sloping to a severe loss, a left ear with a conductive gap, a
// no-response at 8 kHz, and grey points of an earlier test.
void fillExample(CAudiogram& aud) {
    aud.m_bFound = 1;
    aud.m_testInfo.TestDate = QStringLiteral("03/14/2012");
    const int right[] = {3, 3, 4, 5, 6, 8, 10, 13, 15, 16, 18};
    const int left[] = {6, 6, 7, 7, 7, 8, 8, 9, 9, 10, 11};
    for (int f = 1; f <= 10; ++f) {
        if (f == 3 || f == 5)
            continue;
        addPoint(aud, f, right[f], f == 10 ? 1 + AudSymbol::kNoResponse : 1);
        addPoint(aud, f, left[f], 3);
    }
    for (int f : {2, 4, 6, 8}) {
        addPoint(aud, f, right[f] - 1, 5);
        addPoint(aud, f, 2, 7);
    }
    addPoint(aud, 9, 20, 10);
    addPoint(aud, 2, 24, 12);
    addPoint(aud, 1, 1, 11);
    for (int f : {2, 4, 6})
        addPoint(aud, f, right[f] - 2, 2, 0);
}

} // namespace

class TestAudiogramChart : public QObject {
    Q_OBJECT

private slots:
    void hearingSummaryUnderTheKey();
    void geometry_data();
    void geometry();
    void frequencyPositions();
    void gridLines();
    void symbolColours_data();
    void symbolColours();
    void noResponseArrow();
    void codesThatDrawNothing_data();
    void codesThatDrawNothing();
    void pointOfUnknownFrequencyIsLeftOut();
    void texts();
    void noAudiogramIsRendered();
    void counterOnlyWhenHistoryLoaded();
    void legibleAtSmallestSize();
    void degenerateSizesDoNotFail();
    void headers();
    void symbolsAreSharedWithPrint();
    void keySymbolsStayInTheirRows_data();
    void keySymbolsStayInTheirRows();
    void gridLinesKeepOneWidthWhenScaled_data();
    void gridLinesKeepOneWidthWhenScaled();
    void saveForLooking();
};

void TestAudiogramChart::geometry_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("unitX");
    QTest::addColumn<int>("unitY");
    QTest::addColumn<int>("gridRight");
    QTest::addColumn<int>("gridBottom");
    QTest::addColumn<int>("x1000");
    QTest::addColumn<int>("y10dB");
    QTest::addColumn<int>("y130dB");
    QTest::addColumn<int>("s");
    QTest::newRow("800x600") << 800 << 600 << 38 << 36 << 592 << 564 << 326 << 132 << 564 << 7;
    // unitY 27 is odd: every 10 dB still falls on its grid line.
    QTest::newRow("640x480") << 640 << 480 << 28 << 27 << 452 << 438 << 256 << 114 << 438 << 6;
    QTest::newRow("1280x1024") << 1280 << 1024 << 68 << 66 << 1012 << 984 << 536 << 192 << 984 << 13;
}

void TestAudiogramChart::geometry() {
    QFETCH(int, w);
    QFETCH(int, h);
    const CAudiogramChart chart(w, h);
    QFETCH(int, unitX);
    QFETCH(int, unitY);
    QFETCH(int, gridRight);
    QFETCH(int, gridBottom);
    QFETCH(int, x1000);
    QFETCH(int, y10dB);
    QFETCH(int, y130dB);
    QFETCH(int, s);
    QCOMPARE(chart.unitX(), unitX);
    QCOMPARE(chart.unitY(), unitY);
    QCOMPARE(chart.gridRight(), gridRight);
    QCOMPARE(chart.gridBottom(), gridBottom);
    QCOMPARE(chart.pixelX(4), x1000);
    QCOMPARE(chart.pixelY(LevelCode::levelIndexOfDb(10)), y10dB);
    QCOMPARE(chart.pixelY(LevelCode::levelIndexOfDb(130)), y130dB);
    QCOMPARE(chart.pixelY(LevelCode::levelIndexOfDb(-10)), CAudiogramChart::kOrigin);
    // Each 10 dB step is one grid line (the line i is at i * unitY + 60).
    for (int i = 1; i <= 14; ++i)
        QCOMPARE(chart.pixelY(LevelCode::levelIndexOfDb(10 * (i - 1))), i * unitY + 60);
    QCOMPARE(chart.symbolSize(1), s);
    QCOMPARE(chart.symbolSize(10), h / 110);
    QCOMPARE(chart.symbolSize(11), h / 84);
    QCOMPARE(chart.symbolSize(12), h / 60);
}

void TestAudiogramChart::frequencyPositions() {
    const CAudiogramChart chart(800, 600);
    const int expected[] = {98, 174, 250, 295, 326, 371, 402, 447, 478, 523, 554};
    for (int f = 0; f < LevelCode::kFrequencyCount; ++f)
        QCOMPARE(chart.pixelX(f), expected[f]);
    QCOMPARE(chart.pixelX(3), int(6.2 * 38 + 60)); // 750 Hz, a half octave
    QCOMPARE(CAudiogramChart::frequencyPosition(11), 0.0);
    QCOMPARE(CAudiogramChart::frequencyPosition(-1), 0.0);
}

void TestAudiogramChart::gridLines() {
    const QImage image = render(800, 600, ChartInput{});
    QVERIFY(isWhite(image.pixel(700, 580))); // background painted over the magenta
    // Level lines at y = 96 .. 564 from x 60 to 592; none half-way between them.
    for (int y : {96, 132, 348, 564}) {
        QVERIFY2(isDark(image.pixel(200, y)), qPrintable(QString::number(y)));
        QVERIFY(isWhite(image.pixel(200, y + 18)) || y == 564);
    }
    QVERIFY(isWhite(image.pixel(595, 132))); // right of the grid's right edge
    // Octave lines solid over their whole height, 1000 Hz at 326.
    for (int y = 61; y < 564; y += 7)
        QVERIFY2(isDark(image.pixel(326, y)), qPrintable(QString::number(y)));
    QVERIFY(isWhite(image.pixel(327, 150)));
    // Half-octave lines dotted: some dark, some light pixels along 750 Hz.
    int dark = 0;
    for (int y = 100; y < 130; ++y)
        dark += isDark(image.pixel(295, y)) ? 1 : 0;
    QVERIFY2(dark > 5 && dark < 25, qPrintable(QString::number(dark)));
    // Frame: top and left edges.
    QVERIFY(isDark(image.pixel(400, 60)));
    QVERIFY(isDark(image.pixel(60, 400)));
    QVERIFY(isDark(image.pixel(592, 400)));
    // The picture for saving is the same chart.
    QCOMPARE(CAudiogramChart(800, 600).renderImage(ChartInput{}), image);
}

void TestAudiogramChart::symbolColours_data() {
    QTest::addColumn<int>("symbol");
    QTest::addColumn<int>("recent");
    QTest::addColumn<QPoint>("probe"); // offset from the point to a pixel the shape fills
    QTest::addColumn<QColor>("colour");
    const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0), grey(150, 150, 150);
    QTest::newRow("filled circle right") << 2 << 1 << QPoint(2, 0) << red;
    QTest::newRow("filled circle history") << 2 << 0 << QPoint(2, 0) << grey;
    QTest::newRow("open circle outline") << 1 << 1 << QPoint(2, -7) << red;
    QTest::newRow("triangle left") << 4 << 1 << QPoint(-2, 3) << blue;
    QTest::newRow("triangle history") << 4 << 0 << QPoint(-2, 3) << grey;
    QTest::newRow("cross left") << 3 << 1 << QPoint(-6, -4) << blue;
    QTest::newRow("right bracket bone right") << 5 << 1 << QPoint(-14, 0) << red;
    QTest::newRow("left bracket bone left") << 7 << 1 << QPoint(14, 0) << blue;
    QTest::newRow("unmasked bone") << 6 << 1 << QPoint(-4, -7) << black;
    QTest::newRow("sound field") << 10 << 1 << QPoint(-5, 0) << black;
    QTest::newRow("single response") << 11 << 1 << QPoint(-4, 1) << black;
    QTest::newRow("vibrotactile bar") << 12 << 1 << QPoint(5, -10) << black;
    QTest::newRow("no response right") << 8 << 1 << QPoint(-7, 10) << red;
    QTest::newRow("no response left") << 9 << 1 << QPoint(7, 10) << blue;
}

void TestAudiogramChart::symbolColours() {
    QFETCH(int, symbol);
    QFETCH(int, recent);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    const CAudiogramChart chart(800, 600);
    CAudiogram aud;
    aud.m_bFound = 1;
    // 1500 Hz, 35 dB: between grid lines and away from the key.
    addPoint(aud, 5, 8, symbol, recent);
    const QPoint at = chart.pointPixel(5, 8);
    QCOMPARE(at, QPoint(371, 222));
    const QImage image = render(chart, 800, 600, showing(&aud));
    const QImage blank = render(chart, 800, 600, ChartInput{});
    QCOMPARE(countNear(blank, at + probe, 1, colour, 60), 0); // the probe is not on the grid
    QVERIFY2(countNear(image, at + probe, 1, colour, 60) > 0,
             qPrintable(QStringLiteral("pixel %1").arg(image.pixel(at + probe), 0, 16)));
    // Nothing of another ear's colour.
    for (const QColor& other : {QColor(255, 0, 0), QColor(0, 0, 255)})
        if (other != colour)
            QCOMPARE(countNear(image, at, 20, other, 60), 0);
}

void TestAudiogramChart::noResponseArrow() {
    const CAudiogramChart chart(800, 600);
    const QPoint at = chart.pointPixel(5, 8);
    const QPoint arrowTip = at + QPoint(-7, 14); // (x - s, y + 2s) of the circles
    for (int symbol : {2, 2 + AudSymbol::kNoResponse}) {
        CAudiogram aud;
        addPoint(aud, 5, 8, symbol);
        const QImage image = render(chart, 800, 600, showing(&aud));
        const bool arrow = symbol > AudSymbol::kNoResponse;
        QCOMPARE(countNear(image, arrowTip, 1, Qt::red, 60) > 0, arrow);
        QVERIFY(countNear(image, at + QPoint(2, 0), 0, Qt::red, 10) == 1); // the circle either way
    }
    // The arrows alone ignore the flag: 8 and 136 look the same.
    CAudiogram plain, flagged;
    addPoint(plain, 5, 8, 8);
    addPoint(flagged, 5, 8, 8 + AudSymbol::kNoResponse);
    QCOMPARE(render(chart, 800, 600, showing(&plain)), render(chart, 800, 600, showing(&flagged)));
}

void TestAudiogramChart::codesThatDrawNothing_data() {
    QTest::addColumn<int>("symbol");
    QTest::newRow("0") << 0;
    QTest::newRow("13") << 13;
    QTest::newRow("-1") << -1;
    QTest::newRow("128") << 128;
    QTest::newRow("141") << 141;
}

void TestAudiogramChart::codesThatDrawNothing() {
    QFETCH(int, symbol);
    CAudiogram empty, aud;
    empty.m_bFound = aud.m_bFound = 1;
    addPoint(aud, 5, 8, symbol);
    QCOMPARE(render(800, 600, showing(&aud)), render(800, 600, showing(&empty)));
}

void TestAudiogramChart::pointOfUnknownFrequencyIsLeftOut() {
    CAudiogram empty, aud;
    empty.m_bFound = aud.m_bFound = 1;
    addPoint(aud, 11, 8, 2);
    addPoint(aud, -1, 8, 2);
    QCOMPARE(render(800, 600, showing(&aud)), render(800, 600, showing(&empty)));
}

// The measures of the audiogram on screen, from its own points only, in the
// room under the key; a chart too small for them leaves them out.
void TestAudiogramChart::hearingSummaryUnderTheKey() {
    CAudiogram aud;
    aud.m_bFound = 1;
    // Right 35, 45, 60, 80 dB; left 30, 30, 45 dB and no response at 100 dB.
    const int right[] = {8, 10, 13, 17};
    const int left[] = {7, 7, 10, 21};
    const int frequencies[] = {2, 4, 6, 8};
    for (int i = 0; i < 4; ++i) {
        addPoint(aud, frequencies[i], right[i], 1);
        addPoint(aud, frequencies[i], left[i], i == 3 ? 3 + 128 : 3);
    }
    addPoint(aud, 2, 1, 1, 0); // an earlier audiogram's point, grey: not counted
    ChartInput input{&aud, QStringLiteral("42"), false, 0, false, 1, 0};
    QList<ChartText> texts;
    render(800, 600, input, &texts);
    QStringList lines;
    for (const ChartText& t : texts) {
        if (t.cell.top() > 200 && t.cell.left() > 590) {
            lines << t.text;
            QVERIFY2(t.cell.right() < 800, qPrintable(t.text));
        }
    }
    QCOMPARE(lines,
             QStringList({"HEARING SUMMARY (R / L)", "PTA4: 55 dB / \u2265 52.5 dB", "PTA3: 46.67 dB / 35 dB",
                          "HF PTA: 61.67 dB / \u2265 60 dB", "AAO-HNS: \u2014 / \u2014", "Better ear: left",
                          "WHO grade: \u2265 Moderately severe",
                          "Asymmetry: \u2265 2.5 dB, 3 freq. \u2265 15 dB"}));
    texts.clear();
    render(400, 260, input, &texts);
    for (const ChartText& t : texts)
        QVERIFY2(!t.text.startsWith(u"PTA4"), qPrintable(t.text));
}

void TestAudiogramChart::texts() {
    CAudiogram aud;
    aud.m_bFound = 1;
    ChartInput input{&aud, QStringLiteral("42   Age at Test: 10"), true, 17, true, 2, 3};
    QList<ChartText> texts;
    render(800, 600, input, &texts);
    struct Expected {
        const char* text;
        QPoint anchor; // top-left corner, or top centre for centred texts
        bool centred;
        QColor colour;
    };
    const int k = 592;
    const Expected expected[] = {
        {"Frequency in Hertz (Hz)", {400, 10}, true, Qt::black},
        {"0", {50, int(96 - 0.3 * 36)}, false, Qt::black},
        {"130", {50, int(564 - 0.3 * 36)}, false, Qt::black},
        {"17 Records Found", {50, 582}, false, Qt::red},
        {"1000", {326, 30}, true, Qt::black},
        {"750", {295, 45}, true, Qt::black},
        {"KEY TO AUDIOGRAM", {k + 10, 40}, false, Qt::black},
        {"Vibrotactile", {k + 10, 184}, false, Qt::black},
        {"R", {k + 110, 56}, false, Qt::black},
        {"42   Age at Test: 10", {10, 0}, false, Qt::red},
        {"Audiogram 2 of 4", {10, 12}, false, Qt::black},
    };
    for (const Expected& e : expected) {
        const ChartText* t = findText(texts, QString::fromLatin1(e.text));
        QVERIFY2(t, e.text);
        QCOMPARE(t->colour, e.colour);
        QCOMPARE(t->cell.top(), e.anchor.y());
        if (e.centred)
            QVERIFY(std::abs(t->cell.center().x() - e.anchor.x()) <= 1);
        else if (QByteArray(e.text).size() <= 3 && e.anchor.x() == 50)
            QCOMPARE(t->cell.right() + 1, 50); // level labels end at x 50
        else
            QCOMPARE(t->cell.left(), e.anchor.x());
    }
    // The level axis starts labelling at 0 dB: no "-10".
    QVERIFY(!findText(texts, QStringLiteral("-10")));
    QVERIFY(!findText(texts, QStringLiteral("NO AUDIOGRAM")));
    // The vertical title runs upwards along the left margin, centred on H / 2.
    const ChartText* level = findText(texts, QStringLiteral("Hearing Level (HL) in dB"));
    QVERIFY(level);
    QVERIFY(level->cell.height() > level->cell.width());
    QVERIFY(std::abs(level->cell.center().y() - 300) <= 1);
    QCOMPARE(level->cell.left(), 10);
    // The released view writes no records-found line.
    texts.clear();
    input.showRecordsFound = false;
    render(800, 600, input, &texts);
    QVERIFY(!findText(texts, QStringLiteral("17 Records Found")));
}

void TestAudiogramChart::noAudiogramIsRendered() {
    CAudiogram found, missing;
    found.m_bFound = 1;
    QList<ChartText> texts;
    const QImage withAudiogram = render(800, 600, showing(&found, QStringLiteral("7   Age at Test: 0")));
    const QImage without = render(800, 600, showing(&missing, QStringLiteral("7   Age at Test: 0")), &texts);
    const ChartText* note = findText(texts, QStringLiteral("NO AUDIOGRAM"));
    QVERIFY(note);
    QCOMPARE(note->cell.topLeft(), QPoint(200, 200));
    QCOMPARE(note->colour, QColor(Qt::red));
    // Red writing where the note stands, none there when the audiogram was found.
    const QRect area = note->cell;
    QVERIFY(countNear(without, area.center(), area.width() / 2, Qt::red, 90) > 20);
    QCOMPARE(countNear(withAudiogram, area.center(), area.width() / 2, Qt::red, 90), 0);
    // Without any audiogram (no subject yet) there is no header either.
    texts.clear();
    render(800, 600, ChartInput{}, &texts);
    QVERIFY(!findText(texts, QStringLiteral("NO AUDIOGRAM")));
    QVERIFY(!findText(texts, QStringLiteral("7   Age at Test: 0")));
}

void TestAudiogramChart::counterOnlyWhenHistoryLoaded() {
    CAudiogram aud;
    aud.m_bFound = 1;
    QList<ChartText> texts;
    render(800, 600, ChartInput{&aud, {}, false, 0, false, 1, 0}, &texts);
    for (const ChartText& t : texts)
        QVERIFY2(!t.text.startsWith(QLatin1String("Audiogram ")), qPrintable(t.text));
    texts.clear();
    // Loaded with an empty history: "1 of 1".
    render(800, 600, ChartInput{&aud, {}, false, 0, true, 1, 0}, &texts);
    QVERIFY(findText(texts, QStringLiteral("Audiogram 1 of 1")));
}

void TestAudiogramChart::legibleAtSmallestSize() {
    CAudiogram aud;
    fillExample(aud);
    QList<ChartText> texts;
    const QImage image =
        render(640, 480, ChartInput{&aud, QStringLiteral("1   Age at Test: 5"), true, 3, true, 1, 2}, &texts);
    // Every text inside the picture, and the key's texts clear of the grid.
    const CAudiogramChart chart(640, 480);
    for (const ChartText& t : texts)
        QVERIFY2(image.rect().contains(t.cell), qPrintable(t.text));
    QVERIFY(findText(texts, QStringLiteral("Single Response"))->cell.left() > chart.gridRight());
    // The level labels do not overlap each other.
    const ChartText* ten = findText(texts, QStringLiteral("10"));
    const ChartText* twenty = findText(texts, QStringLiteral("20"));
    QVERIFY(ten && twenty && !ten->cell.intersects(twenty->cell));
}

void TestAudiogramChart::degenerateSizesDoNotFail() {
    CAudiogram aud;
    fillExample(aud);
    for (const QSize size : {QSize(100, 50), QSize(190, 90), QSize(1, 1)}) {
        const CAudiogramChart chart(size.width(), size.height());
        QVERIFY(chart.unitX() <= 0 || chart.unitY() <= 0);
        const QImage image = render(chart, size.width(), size.height(), showing(&aud, QStringLiteral("x")));
        QCOMPARE(image.size(), size);
    }
}

void TestAudiogramChart::headers() {
    CSubject subject;
    subject.m_nSubjectId = 42;
    subject.m_strFirstname = QStringLiteral("Ann");
    subject.m_strLastname = QStringLiteral("Lee %1");
    subject.m_strBirth = QStringLiteral("01/15/1990");
    CAudiogram aud;
    aud.m_testInfo.TestDate = QStringLiteral("01/15/2000");
    QCOMPARE(CAudiogramChart::resultHeader(subject, aud), QStringLiteral("42   Age at Test: 10"));
    QCOMPARE(CAudiogramChart::releaseHeader(subject, aud), QStringLiteral("Ann Lee %1   Age at Test: 10"));
    aud.m_testInfo.TestDate = QStringLiteral("01/14/2000");
    QCOMPARE(CAudiogramChart::testAge(subject, aud), 9);
    // A missing date gives no age, shown empty as the data form shows it
    // (a "0" would read as a baby).
    aud.m_testInfo.TestDate.clear();
    QCOMPARE(CAudiogramChart::testAge(subject, aud), -1);
    QCOMPARE(CAudiogramChart::releaseHeader(subject, aud), QStringLiteral("Ann Lee %1   Age at Test: "));
    subject.m_strBirth.clear();
    aud.m_testInfo.TestDate = QStringLiteral("01/15/2000");
    QCOMPARE(CAudiogramChart::resultHeader(subject, aud), QStringLiteral("42   Age at Test: "));
    // Born on the day of the test: a real age of 0.
    subject.m_strBirth = QStringLiteral("01/15/2000");
    QCOMPARE(CAudiogramChart::resultHeader(subject, aud), QStringLiteral("42   Age at Test: 0"));
}

void TestAudiogramChart::symbolsAreSharedWithPrint() {
    // On a device of 600 dots per inch: s = X(1.5) = 35, a = X(1.0) = 24.
    const SymbolStyle print = SymbolStyle::print(600 / 25.4);
    QCOMPARE(print.size, 35);
    QCOMPARE(print.arrowLeg, 24);
    QCOMPARE(print.soundField, 35);
    QCOMPARE(print.single, 35);
    // The printed open circle: a ring of pen 5 around the point moved 2 pixels right.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SymbolPainter::paint(painter, {100, 100}, 1, Qt::black, false, print);
    painter.end();
    QVERIFY(isDark(image.pixel(102 - 35 + 1, 100)));
    QVERIFY(isDark(image.pixel(102 + 35 - 2, 100)));
    QVERIFY(isWhite(image.pixel(102, 100)));
    QVERIFY(isWhite(image.pixel(102 - 35 - 6, 100)));
}

void TestAudiogramChart::keySymbolsStayInTheirRows_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("640x480") << QSize(640, 480);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("full window 1600x1000") << QSize(1556, 872);
    QTest::newRow("1920x1200") << QSize(1916, 1072);
    QTest::newRow("2560x1440") << QSize(2556, 1312);
}

void TestAudiogramChart::keySymbolsStayInTheirRows() {
    QFETCH(QSize, size);
    const CAudiogramChart chart(size.width(), size.height());
    QList<ChartText> texts;
    const QImage full = render(chart, size.width(), size.height(), ChartInput{}, &texts);
    const int k = chart.keyX();
    QList<ChartText> keyTexts;
    for (const ChartText& t : texts)
        if (t.cell.left() > k)
            keyTexts.append(t);
    // The line across the key, below the rows of the two ears.
    int line = -1;
    for (int y = 100; y < 150 && line < 0; ++y)
        if (darkRuns(full, false, y, k + 8, k + 179) == QList<int>{172})
            line = y;
    QVERIFY(line > 0);

    // Each sample in the row of the text it stands for: 16 pixels from the
    // text's top, the NR row up to the line across.
    const QHash<int, QString> labelOf{{1, "AC (TDH-49)"},
                                      {3, "AC (TDH-49)"},
                                      {2, "AC (ER-3A)"},
                                      {4, "AC (ER-3A)"},
                                      {5, "BC (masked)"},
                                      {7, "BC (masked)"},
                                      {8, "NR"},
                                      {9, "NR"},
                                      {6, "Unmasked BC"},
                                      {10, "SF Warble Tones"},
                                      {11, "Single Response"},
                                      {12, "Vibrotactile"}};
    const QList<CAudiogramChart::KeySymbol> symbols = chart.keySymbols();
    QCOMPARE(symbols.size(), 12);
    const SymbolStyle style = chart.keyStyle();
    QImage alone(size, QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter together(&alone);
    QSet<int> codes;
    for (const CAudiogramChart::KeySymbol& symbol : symbols) {
        codes.insert(symbol.code);
        QImage one(size, QImage::Format_RGB32);
        one.fill(Qt::white);
        QPainter painter(&one);
        SymbolPainter::paint(painter, symbol.at, symbol.code, CAudiogramChart::symbolColour(symbol.code),
                             false, style);
        painter.end();
        SymbolPainter::paint(together, symbol.at, symbol.code, CAudiogramChart::symbolColour(symbol.code),
                             false, style);
        const QRect ink = inkBounds(one);
        const QString what = QStringLiteral("symbol %1 at %2,%3: ink %4,%5 %6x%7")
                                 .arg(symbol.code)
                                 .arg(symbol.at.x())
                                 .arg(symbol.at.y())
                                 .arg(ink.x())
                                 .arg(ink.y())
                                 .arg(ink.width())
                                 .arg(ink.height());
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        const ChartText* label = findText(keyTexts, labelOf.value(symbol.code));
        QVERIFY2(label, qPrintable(what));
        const int top = label->cell.top();
        const int bottom = (symbol.code == 8 || symbol.code == 9) ? line : top + 16; // exclusive
        QVERIFY2(ink.top() >= top && ink.bottom() < bottom, qPrintable(what));
        QVERIFY2(ink.left() > k + 7 && ink.right() < k + 180, qPrintable(what));
        for (const ChartText& t : keyTexts)
            QVERIFY2(!t.cell.intersects(ink), qPrintable(what + " overlaps " + t.text));
    }
    together.end();
    QCOMPARE(codes.size(), 12);
    // The key draws these very samples: inside its frame, away from its
    // texts and the line across, the chart shows what they paint alone.
    for (int y = 57; y < 200; ++y)
        for (int x = k + 8; x < k + 180; ++x) {
            if (y == line)
                continue;
            bool onText = false;
            for (const ChartText& t : keyTexts)
                onText = onText || t.cell.contains(x, y);
            if (!onText && full.pixel(x, y) != alone.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("key pixel %1,%2 differs").arg(x).arg(y)));
        }
}

void TestAudiogramChart::gridLinesKeepOneWidthWhenScaled_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("1.75") << 1.75;
    QTest::newRow("2") << 2.0;
}

void TestAudiogramChart::gridLinesKeepOneWidthWhenScaled() {
    QFETCH(qreal, ratio);
    // 800 x 600: unitX 38, unitY 36, the grid from 60 to 592 across and to 564 down.
    QImage image(qCeil(800 * ratio), qCeil(600 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    CAudiogramChart(800, 600).paint(painter, ChartInput{});
    painter.end();
    const int width = std::max(1, qRound(ratio));
    const auto device = [ratio](double logical) { return qRound(logical * ratio); };
    // Down a column between 125 and 250 Hz: the top edge and the 14 level lines.
    const QList<int> across = darkRuns(image, true, device(60 + 2 * 38), device(55), device(570));
    QCOMPARE(across.size(), 15);
    // Along a row half-way down the first step: frame, octaves and the dots
    // of the half octaves that fall on this row.
    const QList<int> down = darkRuns(image, false, device(60 + 18), device(55), device(597));
    QVERIFY2(down.size() >= 9, qPrintable(QString::number(down.size())));
    for (const QList<int>& runs : {across, down})
        for (int run : runs)
            QCOMPARE(run, width);
}

void TestAudiogramChart::saveForLooking() {
    // Set QUERY_PAINT_OUTPUT to a directory to keep a picture of the chart.
    const QString dir = qEnvironmentVariable("QUERY_PAINT_OUTPUT");
    if (dir.isEmpty())
        QSKIP("QUERY_PAINT_OUTPUT not set");
    CAudiogram aud;
    fillExample(aud);
    for (const QSize size : {QSize(800, 600), QSize(640, 480)}) {
        const QImage image =
            render(size.width(), size.height(),
                   ChartInput{&aud, QStringLiteral("1042   Age at Test: 7"), true, 23, true, 3, 3});
        QVERIFY(image.save(
            QDir(dir).filePath(QStringLiteral("chart-%1x%2.png").arg(size.width()).arg(size.height()))));
    }
}

QTEST_MAIN(TestAudiogramChart)
#include "tst_AudiogramChart.moc"
