#include "records/AudiogramReport.h"

#include "records/Audiogram.h"
#include "records/LevelCode.h"
#include "records/Subject.h"
#include "records/SymbolPainter.h"

#include "base/Version.h"
#include "query/OutputFile.h"
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <initializer_list>

namespace {

// The program and its version, in the report's corner and the PDF's metadata.
QString programMark() {
    return QStringLiteral("Query V") + QLatin1String(querybase::kVersion);
}

// ---- Drawing in millimetres -------------------------------------------------

// The painter with the page's millimetre scale: every position below is in
// millimetres and becomes device pixels here, rounded as the form was laid out.
class Canvas {
public:
    Canvas(QPainter& painter, const ReportScale& scale) : m_p(painter), m_scale(scale) {}

    QPainter& painter() { return m_p; }
    const ReportScale& scale() const { return m_scale; }

    void setFont(const char* family, double heightMm, int weight) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(std::max(1, m_scale.x(heightMm)));
        font.setWeight(static_cast<QFont::Weight>(weight));
        m_p.setFont(font);
    }
    void setPen(double widthMm, Qt::PenStyle style = Qt::SolidLine) {
        setPenPixels(m_scale.x(widthMm), style);
    }
    void setPenPixels(int width, Qt::PenStyle style = Qt::SolidLine) {
        QPen pen(Qt::black, std::max(1, width), style, Qt::FlatCap, Qt::MiterJoin);
        if (style == Qt::DotLine) // dots about 0.25 mm apart, visible however fine the pen
            pen.setDashPattern({static_cast<qreal>(m_scale.x(0.25)), static_cast<qreal>(m_scale.x(0.25))});
        m_p.setPen(pen);
    }
    void setAlign(TextH h) { m_align = h; }

    void text(double x, double y, const QString& text, bool upwards = false) {
        if (!text.isEmpty())
            paintAnchoredText(m_p, m_scale.at(x, y), text, m_align, TextV::Bottom, upwards);
    }
    void line(double x1, double y1, double x2, double y2) {
        m_p.drawLine(m_scale.at(x1, y1), m_scale.at(x2, y2));
    }
    void box(double x1, double y1, double x2, double y2) {
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(QRect(m_scale.at(x1, y1), m_scale.at(x2, y2)));
    }
    void ellipse(double x1, double y1, double x2, double y2) {
        m_p.setBrush(Qt::NoBrush);
        m_p.drawEllipse(QRect(m_scale.at(x1, y1), m_scale.at(x2, y2)));
    }
    // Word-wrapped in the rectangle; only the lines that fit in it are drawn,
    // so that a long text cannot run over the neighbouring boxes. No clip
    // region is involved: print preview records the page and replays it, and
    // a clip set and restored there lost the ellipses drawn after it.
    void wrapped(double x1, double y1, double x2, double y2, QString text) {
        if (text.isEmpty())
            return;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            .replace(QLatin1Char('\n'), QChar::LineSeparator);
        const QRect rect(m_scale.at(x1, y1), m_scale.at(x2, y2));
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(
            8 * QFontMetricsF(m_p.font(), m_p.device()).horizontalAdvance(QLatin1Char('x')));
        QTextLayout layout(text, m_p.font(), m_p.device());
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(rect.width());
            if (y + line.height() > rect.height())
                break;
            line.setPosition(QPointF(0, y));
            y += line.height();
            lines.append(line);
        }
        layout.endLayout();
        for (const QTextLine& line : lines)
            line.draw(&m_p, rect.topLeft());
    }

private:
    QPainter& m_p;
    ReportScale m_scale;
    TextH m_align = TextH::Left;
};

// ---- The form ----------------------------------------------------------------

struct FormText {
    double x, y;
    const char* text;
};
struct FormLine {
    double x1, y1, x2, y2;
};

// Fonts of the form: family, height in mm, weight.
struct FormFont {
    const char* family;
    double height;
    int weight;
};
constexpr FormFont kSerifLarge{"Times New Roman", 3.4, 400};
constexpr FormFont kSerif{"Times New Roman", 3.0, 400};
constexpr FormFont kSans{"ARIAL", 3.0, 400};
constexpr FormFont kSansSmall{"ARIAL", 2.0, 400};
constexpr FormFont kHeading{"ARIAL", 3.4, 700};
constexpr FormFont kValue{"Arial", 3.0, 500};
constexpr FormFont kValueBlock{"Arial", 3.4, 500};

constexpr double kFramePen = 0.2;
constexpr double kFinePen = 0.1;

// Frequency index to x on the chart, and the chart's level scale.
constexpr double kChartX[LevelCode::kFrequencyCount] = {15.5, 27.0, 38.5, 45.5, 50.0, 57.0,
                                                        61.5, 68.5, 73.0, 80.0, 84.5};
double chartY(int levelIndex) {
    return (levelIndex + 1) * 3.25 + 30;
}

constexpr FormText kTestInfoTexts[] = {
    {103, 25, "Reliability:"}, {126, 25, "Good"},    {155, 25, "Fair"},
    {182, 25, "Poor"},         {103, 30, "Method:"}, {123, 30, "VRA"},
    {143, 30, "CPA"},          {163, 30, "Conv"},    {180, 30, "Computer"},
};

constexpr FormText kKeyTexts[] = {
    {135, 40, "KEY TO AUDIOGRAM"},
    {101, 47, "Ear"},
    {101, 51, "AC (TDH-49)"},
    {101, 55, "AC (ER-3A)"},
    {101, 59, "BC (masked)"},
    {101, 63, "NR"},
    {101, 68, "Unmasked BC"},
    {101, 72, "SF Warble Tones"},
    {101, 76, "Single Responses"},
    {101, 80, "Vibrotactile"},
    {156, 47, "WR"},
    {163, 47, "- Word Recognition"},
    {156, 51, "SAT"},
    {163, 51, "- Speech Awareness Thr."},
    {156, 55, "SRT"},
    {163, 55, "- Speech Reception Thr."},
    {156, 59, "SL"},
    {163, 59, "- Sensation Level"},
    {156, 63, "SF"},
    {163, 63, "- Sound Field"},
    {156, 67, "ETF"},
    {163, 67, "- Eustachian Tube Function"},
    {156, 71, "NR"},
    {163, 71, "- No response"},
    {156, 75, "DNT (CNT) - Did (Could) Not Test"},
};
constexpr FormLine kKeyLines[] = {
    {100, 63, 150, 63},
    {126, 42, 126, 63},
    {138, 42, 138, 63},
};

struct KeySymbol {
    int code;
    double x, y;
};
constexpr KeySymbol kKeySymbols[] = {
    {1, 132, 49}, {2, 132, 53}, {3, 144, 49}, {4, 144, 53},  {5, 134, 57},  {7, 142, 57},
    {8, 132, 58}, {9, 144, 58}, {6, 134, 67}, {10, 134, 70}, {11, 134, 74}, {12, 134, 79},
};

constexpr FormLine kSpeechLines[] = {
    {1, 135, 200, 135},   {1, 141, 200, 141},   {1, 147, 200, 147},   {19, 126, 19, 153},
    {34, 126, 34, 153},   {49, 126, 49, 153},   {74, 126, 74, 153},   {99, 126, 99, 153},
    {124, 126, 124, 153}, {149, 126, 149, 153}, {174, 126, 174, 153},
};
constexpr FormText kSpeechTexts[] = {
    {2, 132.5, "EAR"},         {20, 132.5, "SRT"}, {35, 132.5, "SAT"}, {180, 130.5, "Speech"},
    {179, 134.5, "Materials"}, {3, 140, "R"},      {3, 146, "L"},      {3, 152, "SF"},
};

constexpr FormLine kImmittanceLines[] = {
    {100, 88, 200, 88},   {100, 94, 200, 94},   {100, 100, 200, 100}, {100, 106, 200, 106},
    {100, 112, 200, 112}, {100, 118, 200, 118}, {150, 84, 150, 125},  {174, 84, 174, 125},
};
constexpr FormText kImmittanceHeads[] = {{124, 88, "IMMITTANCE"}, {161, 88, "Right"}, {183, 88, "Left"}};
constexpr FormText kImmittanceRows[] = {
    {102, 93.5, "Tymp"},         {102, 99.5, "Peak Y (mmhos)"}, {102, 105.5, "Peak Pressure (daPa)"},
    {102, 111.5, "Volume (cc)"}, {102, 117.5, "Reflexes"},      {102, 124, "ETF Release (daPa)"},
};

constexpr FormText kSpecialHeads[] = {{50, 163, "SPECIAL TESTS"}, {150, 163, "COMMENTS/RECOMMENDATIONS"}};
// Ear-specific tests with their "R"/"L" marks on the same line.
constexpr FormText kSpecialEarTests[] = {
    {2, 168, "Tinnitus"}, {2, 173, "Fullness"}, {2, 178, "H. Aids"}, {2, 183, "Coch. Impl."}};
constexpr FormText kSpecialTests[] = {
    {36, 168, "Dizziness"},        {36, 173, "Hx of OM"},
    {36, 178, "Hx of Noise Exp"},  {36, 183, "Family HX of Hearing Loss"},
    {62, 168, "Enrolled in SPED"}, {62, 173, "Enrolled in speech/lang"},
};
constexpr FormLine kAnswerLines[] = {
    {29, 168, 35, 168}, {29, 173, 35, 173}, {29, 178, 35, 178},
    {29, 183, 35, 183}, {55, 168, 61, 168}, {55, 173, 61, 173},
};

constexpr const char* kLossRows[] = {"normal/none", "conductive", "sensorineural", "mixed", "undetermined"};

// Subject block: label, its position, and the underline from x1 to x2 at y + 0.5.
struct SubjectLabel {
    double x, y;
    const char* text;
    double x1, x2;
};
constexpr SubjectLabel kSubjectLabels[] = {
    {1, 230, "Name:", 11, 200},
    {1, 235, "DOB:", 10, 94},
    {100, 235, "Parent:", 110, 200},
    {1, 240, "Gender:", 12, 54},
    {58, 240, "Test Date:", 72, 150},
    {154, 240, "Age:", 162, 200},
    {1, 245, "Address:", 14, 200},
    {1, 250, "Phone:", 11, 98},
    {100, 250, "Alt Phone:", 115, 200},
    {1, 255, "Email:", 11, 98},
    {100, 255, "Pref. Contact:", 118, 200},
    {1, 260, "Ethnicity:", 15, 98},
    {100, 260, "Language:", 115, 200},
};

class FormPainter {
public:
    explicit FormPainter(Canvas& canvas) : m_c(canvas) {}

    void paint() {
        chart();
        testInformation();
        key();
        speech();
        immittance();
        specialTestsAndComments();
        impression();
        subjectBlock();
        font(kHeading);
        m_c.setAlign(TextH::Centre);
        m_c.text(100, 267, QStringLiteral("KESTWICK                 ZELVAR"));
    }

private:
    void font(const FormFont& f) { m_c.setFont(f.family, f.height, f.weight); }
    void texts(std::initializer_list<FormText> list) { texts(list.begin(), list.end()); }
    template <class It> void texts(It first, It last) {
        for (; first != last; ++first)
            m_c.text(first->x, first->y, QString::fromLatin1(first->text));
    }
    template <class Range> void texts(const Range& range) { texts(std::begin(range), std::end(range)); }
    template <class Range> void lines(const Range& range) {
        for (const FormLine& l : range)
            m_c.line(l.x1, l.y1, l.x2, l.y2);
    }

    void chart() {
        m_c.setPen(kFramePen);
        m_c.box(10, 30, 90.5, 121);
        m_c.setAlign(TextH::Centre);
        font(kSans);
        m_c.text(5, 70, QStringLiteral("Hearing Level (HL) in dB"), true);
        m_c.text(49, 20, QStringLiteral("Frequency in Hertz(Hz)"));
        for (int i = 0; i <= 6; ++i) {
            const double x = 15.5 + 11.5 * i;
            m_c.line(x, 30, x, 121);
            m_c.text(x, 25, QString::number(125 << i));
        }
        m_c.setPenPixels(1, Qt::DotLine);
        for (int i = 0; i <= 3; ++i) {
            const double x = 45.5 + 11.5 * i;
            m_c.line(x, 30, x, 121);
            m_c.text(x, 29, QString::number(750 << i));
        }
        m_c.setPen(kFramePen);
        for (int j = 1; j <= 14; ++j)
            m_c.line(10, 30 + 6.5 * j, 90.5, 30 + 6.5 * j);
        m_c.setAlign(TextH::Right);
        for (int j = 0; j <= 14; ++j)
            m_c.text(9, 31 + 6.5 * j, QString::number(-10 + 10 * j));
    }

    void testInformation() {
        m_c.box(100, 15, 200, 32);
        font(kSerifLarge);
        m_c.setAlign(TextH::Left);
        texts(kTestInfoTexts);
        font(kSansSmall);
        m_c.text(180, 8, programMark());
        font(kSerif);
        m_c.line(130, 19, 185, 19);
        for (int t = 0; t <= 4; ++t)
            m_c.line(130 + 13.75 * t, 18.5, 130 + 13.75 * t, 19.5);
    }

    void key() {
        texts(kKeyTexts, kKeyTexts + 1);
        m_c.box(100, 42, 150, 81);
        lines(kKeyLines);
        m_c.box(155, 42, 200, 77);
        texts(std::begin(kKeyTexts) + 1, std::end(kKeyTexts));
        m_c.setAlign(TextH::Centre);
        texts({{132, 47, "R"}, {144, 47, "L"}});
        const SymbolStyle style = SymbolStyle::print(m_c.scale().pxPerMmX);
        for (const KeySymbol& k : kKeySymbols)
            SymbolPainter::paint(m_c.painter(), m_c.scale().at(k.x, k.y), k.code, Qt::black, false, style);
    }

    void speech() {
        font(kSerifLarge);
        m_c.setAlign(TextH::Left);
        m_c.text(1, 125.5, QStringLiteral("Speech Audiometry"));
        m_c.box(1, 126, 200, 153);
        lines(kSpeechLines);
        const double rows[] = {126, 135, 141, 147, 153};
        for (int j = 0; j <= 4; ++j)
            for (int r = 0; r < 4; ++r)
                m_c.line(70 + 25 * j, rows[r], 53 + 25 * j, rows[r + 1]);
        font(kSerif);
        texts(kSpeechTexts);
        for (int j = 0; j <= 4; ++j) {
            m_c.text(54.5 + 25 * j, 130, QStringLiteral("Level"));
            m_c.text(67 + 25 * j, 134.5, QStringLiteral("%"));
        }
    }

    void immittance() {
        m_c.box(100, 84, 200, 125);
        lines(kImmittanceLines);
        m_c.setAlign(TextH::Centre);
        texts(kImmittanceHeads);
        m_c.setAlign(TextH::Left);
        texts(kImmittanceRows);
    }

    void specialTestsAndComments() {
        m_c.box(1, 157, 100, 187);
        m_c.box(100, 157, 200, 187);
        m_c.line(100, 190, 100, 223);
        m_c.line(0, 223, 200, 223);
        m_c.setAlign(TextH::Centre);
        texts(kSpecialHeads);
        m_c.setAlign(TextH::Left);
        for (const FormText& t : kSpecialEarTests) {
            m_c.text(t.x, t.y, QString::fromLatin1(t.text));
            m_c.text(17, t.y, QStringLiteral("R"));
            m_c.text(23, t.y, QStringLiteral("L"));
        }
        texts(kSpecialTests);
        m_c.setPen(kFinePen);
        lines(kAnswerLines);
    }

    void impression() {
        font(kSerifLarge);
        m_c.text(103, 192, QStringLiteral("Notes"));
        m_c.line(103, 192.5, 111, 192.5);
        m_c.text(1, 192, QStringLiteral("Audiologic Impression"));
        m_c.line(1, 192.5, 32, 192.5);
        m_c.text(1, 196, QStringLiteral("Type of loss:"));
        for (int row = 0; row < 5; ++row) {
            const double y = 201 + 5 * row;
            m_c.text(8, y, QString::fromLatin1(kLossRows[row]));
            m_c.text(38, y, QStringLiteral("R"));
            m_c.text(50, y, QStringLiteral("L"));
            m_c.text(62, y, QStringLiteral("SF"));
        }
    }

    void subjectBlock() {
        for (const SubjectLabel& l : kSubjectLabels) {
            m_c.text(l.x, l.y, QString::fromLatin1(l.text));
            m_c.line(l.x1, l.y + 0.5, l.x2, l.y + 0.5);
        }
    }

    Canvas& m_c;
};

// ---- The values ----------------------------------------------------------------

QString Number(int value) {
    return value == -1 ? QString() : QString::number(value);
}
QString decimal(float value) {
    return value == -999.0f ? QString() : QString::asprintf("%.02f", static_cast<double>(value));
}
QString coded(int code, std::initializer_list<const char*> names) {
    if (code < 0 || code >= static_cast<int>(names.size()))
        return {};
    return QString::fromLatin1(names.begin()[code]);
}

class ValuePainter {
public:
    ValuePainter(Canvas& canvas, const CAudiogram& audiogram, const CSubject& subject)
        : m_c(canvas), m_a(audiogram), m_s(subject) {}

    void paint() {
        m_c.setPen(kFramePen);
        m_c.setAlign(TextH::Left);
        testInformation();
        textBlocks();
        font(kValue);
        impression();
        specialTests();
        immittance();
        subjectBlock();
        speech();
    }

private:
    void font(const FormFont& f) { m_c.setFont(f.family, f.height, f.weight); }

    void testInformation() {
        const int reliability = m_a.m_testInfo.Reliability;
        if (reliability >= 0 && reliability <= 4) {
            const double x = 128 + 13.75 * reliability;
            m_c.ellipse(x, 17, x + 4, 21);
        }
        // The printed scale reads VRA, CPA, Conv, Computer.
        const int method = m_a.m_testInfo.Method;
        const int slot[] = {0, 1, 3, 2};
        if (method >= 0 && method <= 3)
            m_c.ellipse(118 + 20 * slot[method], 25, 136 + 20 * slot[method], 31);
    }

    void textBlocks() {
        font(kValueBlock);
        m_c.wrapped(101, 164, 199, 177, m_a.m_testInfo.Comments);
        m_c.wrapped(101, 177, 198, 187, m_a.m_testInfo.Recommend);
        m_c.wrapped(103, 196, 198, 220, m_s.m_strNotes);
    }

    void impression() {
        const CAudImpression& im = m_a.m_impression;
        const auto mark = [this](int row, double x1, double x2) {
            m_c.ellipse(x1, 197 + 5 * row, x2, 201 + 5 * row);
        };
        if (im.ImpressR >= 0 && im.ImpressR <= 4)
            mark(im.ImpressR, 37, 41);
        if (im.ImpressL >= 0 && im.ImpressL <= 4)
            mark(im.ImpressL, 49, 53);
        if (im.ImpressSF == 0 || im.ImpressSF == 1)
            mark(im.ImpressSF == 0 ? 0 : 4, 61, 66);
    }

    void specialTests() {
        const CAudImpression& im = m_a.m_impression;
        const struct {
            int right, left;
        } ears[] = {{im.TinnitusR, im.TinnitusL},
                    {im.FullnessR, im.FullnessL},
                    {im.HearingAidsR, im.HearingAidsL},
                    {im.CochImpR, im.CochImpL}};
        for (int row = 0; row < 4; ++row) {
            const double y = 164 + 5 * row;
            if (ears[row].right)
                m_c.ellipse(16, y, 20, y + 4);
            if (ears[row].left)
                m_c.ellipse(22, y, 26, y + 4);
        }
        const struct {
            int flag;
            double x, y;
        } answers[] = {{im.Dizziness, 31, 167},     {im.OM, 31, 172},   {im.NoiseExp, 31, 177},
                       {im.HxHearingLoss, 31, 182}, {im.Sped, 57, 167}, {im.SpchLang, 57, 172}};
        for (const auto& answer : answers)
            if (answer.flag)
                m_c.text(answer.x, answer.y, QStringLiteral("X"));
    }

    void immittance() {
        const CAudImmittance& im = m_a.m_immittance;
        const auto ear = [this](double x, int tymp, float peakY, float peakPress, float volume, int reflex,
                                float release) {
            m_c.text(x, 93, coded(tymp, {"Normal", "Abnormal", "Pat.Tube/Perf", "DNT", "CNT"}));
            m_c.text(x, 99, decimal(peakY));
            m_c.text(x, 105, decimal(peakPress));
            m_c.text(x, 111, decimal(volume));
            m_c.text(x, 117, coded(reflex, {"Present", "Absent"}));
            m_c.text(x, 124, decimal(release));
        };
        ear(152, im.TympR, im.PeakYR, im.PeakPressR, im.ETFVolR, im.ReflexR, im.ETFRelR);
        ear(176, im.TympL, im.PeakYL, im.PeakPressL, im.ETFVolL, im.ReflexL, im.ETFRelL);
    }

    void subjectBlock() {
        m_c.text(17, 230, m_s.m_strFirstname + QLatin1Char(' ') + m_s.m_strLastname);
        m_c.text(17, 235, m_s.m_strBirth);
        m_c.text(120, 235, m_s.m_strParent);
        m_c.text(17, 240, m_s.m_strSex);
        m_c.text(75, 240, m_a.m_testInfo.TestDate);
        m_c.text(165, 240, CAudiogramReport::ageText(m_s.m_nAge));
        m_c.text(17, 245,
                 m_s.m_strAddress + QStringLiteral("       ") + m_s.m_strCity + QStringLiteral(", ") +
                     m_s.m_strState + QStringLiteral("    ") + m_s.m_strZip);
        m_c.text(17, 250, CAudiogramReport::phoneText(m_s.m_strPhone1Type, m_s.m_strPhone1));
        m_c.text(120, 250, CAudiogramReport::phoneText(m_s.m_strPhone2Type, m_s.m_strPhone2));
        m_c.text(17, 255, m_s.m_strEmail);
        m_c.text(120, 255, m_s.m_strContact);
        m_c.text(17, 260, m_s.m_strEthnicity);
        m_c.text(120, 260, m_s.m_strPrimaryLang);
    }

    void speech() {
        const CAudSpeech& sp = m_a.m_speech;
        const auto ear = [this, &sp](double y, int srt, int sat, int CAudSpeech::*const* lev,
                                     int CAudSpeech::*const* pc, const QString& material) {
            m_c.text(21, y, Number(srt));
            m_c.text(36, y, Number(sat));
            for (int n = 0; n < 5; ++n) {
                m_c.text(50 + 25 * n, y - 1, Number(sp.*lev[n]));
                m_c.text(68 + 25 * n, y, Number(sp.*pc[n]));
            }
            m_c.text(175, y, material);
        };
        ear(140, sp.SRTR, sp.SATR, CAudSpeech::kLevR, CAudSpeech::kPcr, sp.MatR);
        ear(146, sp.SRTL, sp.SATL, CAudSpeech::kLevL, CAudSpeech::kPcl, sp.MatL);
        m_c.text(21, 152, Number(sp.SRTSF));
        m_c.text(36, 152, Number(sp.SATSF));
    }

    Canvas& m_c;
    const CAudiogram& m_a;
    const CSubject& m_s;
};

// Points in black, earlier tests' points in grey.
void paintPoints(Canvas& c, const CAudiogram& audiogram) {
    const SymbolStyle style = SymbolStyle::print(c.scale().pxPerMmX);
    for (const CAudPoint& point : audiogram.m_points) {
        const std::optional<PlottedSymbol> plotted = SymbolPainter::plotted(point);
        if (!plotted)
            continue;
        const QColor colour = point.recent ? QColor(0, 0, 0) : QColor(100, 100, 100);
        SymbolPainter::paint(c.painter(), c.scale().at(kChartX[point.x], chartY(point.y)), plotted->code,
                             colour, plotted->noResponse, style);
    }
}

} // namespace

ReportScale ReportScale::fromDevice(const QPaintDevice& device) {
    ReportScale scale;
    // A device that reports no physical size (0 mm) is taken at its logical
    // resolution instead of dividing by zero.
    scale.pxPerMmX =
        device.widthMM() > 0 ? double(device.width()) / device.widthMM() : device.logicalDpiX() / 25.4;
    scale.pxPerMmY =
        device.heightMM() > 0 ? double(device.height()) / device.heightMM() : device.logicalDpiY() / 25.4;
    return scale;
}

void CAudiogramReport::paint(QPainter& painter, const ReportScale& scale, const CAudiogram& audiogram,
                             const CSubject& subject) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Canvas canvas(painter, scale);
    FormPainter(canvas).paint();
    ValuePainter(canvas, audiogram, subject).paint();
    paintPoints(canvas, audiogram);
    painter.restore();
}

void CAudiogramReport::paint(QPainter& painter, const CAudiogram& audiogram, const CSubject& subject) {
    paint(painter, ReportScale::fromDevice(*painter.device()), audiogram, subject);
}

bool CAudiogramReport::writePdf(const QString& path, const QList<ReportPage>& pages, QString* error,
                                const std::function<bool()>& beforeRename) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pages.isEmpty())
        return fail(QStringLiteral("There is no audiogram to print."));
    for (const ReportPage& page : pages)
        if (!page.audiogram || !page.subject)
            return fail(QStringLiteral("A report page has no audiogram or no subject."));
    // The pages go to a file beside the target that replaces it only when
    // complete; they hold contact data, so a new file is the owner's alone.
    OutputFile file(path, OutputFile::Access::Protected);
    if (!file.open())
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    QPdfWriter writer(file.device());
    writer.setTitle(documentName());
    writer.setCreator(programMark());
    writer.setResolution(600);
    // Letter with margins in whole points (the writer rounds to points) that
    // leave a printable area of 203.9 x 268.1 mm: close to whole millimetres,
    // so that pixels over the millimetres the device reports stay within
    // 0.06 % of the true scale.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(17, 16, 17, 16), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(QStringLiteral("Cannot start the PDF %1.").arg(path));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paint(painter, *pages[i].audiogram, *pages[i].subject);
    }
    if (!painter.end())
        return fail(QStringLiteral("Cannot finish the PDF %1.").arg(path));
    if (!file.commit(beforeRename))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

QString CAudiogramReport::ageText(int ageMonths) {
    if (ageMonths < 0)
        return {};
    return QStringLiteral("%1 years %2 months").arg(ageMonths / 12).arg(ageMonths % 12);
}

QString CAudiogramReport::phoneText(const QString& type, const QString& number) {
    if (number == QLatin1String("0") || number == QLatin1String("xxx-xxx-xxxx"))
        return {};
    return type + QLatin1Char(' ') + number;
}
