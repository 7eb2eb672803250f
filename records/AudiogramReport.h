#pragma once

#include <functional>

#include <QList>
#include <QPoint>
#include <QString>

class CAudiogram;
class CSubject;
class QPaintDevice;
class QPainter;

// Millimetres to device pixels of the page being printed. Page coordinates
// are millimetres from the top-left corner of the printable area, x to the
// right and y downwards.
struct ReportScale {
    double pxPerMmX = 1.0;
    double pxPerMmY = 1.0;

    // Device pixels over the printable size in millimetres, as the device
    // reports them (width() / widthMM(), height() / heightMM()).
    static ReportScale fromDevice(const QPaintDevice& device);

    int x(double mm) const { return static_cast<int>(mm * pxPerMmX + 0.5); }
    int y(double mm) const { return static_cast<int>(mm * pxPerMmY + 0.5); }
    QPoint at(double xMm, double yMm) const { return {x(xMm), y(yMm)}; }
};

// One printed page: an audiogram and the subject it belongs to.
struct ReportPage {
    const CAudiogram* audiogram = nullptr;
    const CSubject* subject = nullptr;
};

// The printed one-page audiogram report: the form (chart grid, key, legend,
// test information, speech, immittance, special tests, comments, impression,
// subject block and heading), the values of the audiogram and the subject, and
// the points in black (grey for earlier tests). The page needs a printable
// area of at least 200 x 267 mm.
class CAudiogramReport {
public:
    // Document name of the print job.
    static QString documentName() { return QStringLiteral("Zelvar Audiogram"); }

    // Paints one report page at the painter's origin, which must be the
    // top-left corner of the printable area.
    static void paint(QPainter& painter, const ReportScale& scale, const CAudiogram& audiogram,
                      const CSubject& subject);
    // The same with the scale of the painter's device.
    static void paint(QPainter& painter, const CAudiogram& audiogram, const CSubject& subject);

    // Writes a PDF of US Letter pages (one per page entry, in order) at 600
    // dots per inch, titled documentName(). Returns false with the reason in
    // error when the file cannot be written, there are no pages, or a page
    // has no audiogram or subject.
    static bool writePdf(const QString& path, const QList<ReportPage>& pages, QString* error = nullptr,
                         const std::function<bool()>& beforeRename = {});

    // The age line of the subject block: "%d years %d months" of a age in
    // months; empty when the age is missing (negative).
    static QString ageText(int ageMonths);
    // "%s %s" of a phone type and number, empty for the placeholder numbers
    // "0" and "xxx-xxx-xxxx".
    static QString phoneText(const QString& type, const QString& number);
};

// The report for the document's print command and batch printing.
inline void paintAudiogramReport(QPainter& painter, const ReportScale& scale, const CAudiogram& audiogram,
                                 const CSubject& subject) {
    CAudiogramReport::paint(painter, scale, audiogram, subject);
}
