#pragma once

// Reading a written PDF back with poppler's command-line tools.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdftools {

// The standard output of a tool; empty when it could not run or failed.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, laid out as printed; pages end with a form feed.
inline QStringList pages(const QString& pdf) {
    QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// One field of pdfinfo ("Pages", "Title", "Page size").
inline QString info(const QString& pdf, const QString& field) {
    const QRegularExpression re("^" + QRegularExpression::escape(field) + R"(:\s*(.*)$)",
                                QRegularExpression::MultilineOption);
    return re.match(run("pdfinfo", {pdf})).captured(1).trimmed();
}

// A word's box on a page, in points from the page's top-left corner.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words of the first page with their boxes (pdftotext -bbox).
inline QList<Word> words(const QString& pdf, int page = 1) {
    const QString html =
        run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

} // namespace pdftools
