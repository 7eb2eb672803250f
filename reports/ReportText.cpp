#include "reports/ReportText.h"

#include <algorithm>

QString ReportText::format(const QString& title, const QStringList& datasets, const ReportRows& rows) {
    QList<qsizetype> widths;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = std::max(widths[c], row.at(c).size());
        }
    }
    QString text = title + QLatin1Char('\n');
    text += QStringLiteral("Datasets: %1\n\n").arg(datasets.join(QStringLiteral(", ")));
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Two blanks between columns; the last cell is not padded.
            line += c + 1 < row.size() ? row.at(c).leftJustified(widths.at(c) + 2) : row.at(c);
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    return text;
}
