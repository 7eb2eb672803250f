#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The one way the program writes comma-delimited text (RFC 4180), encoded as
// UTF-8. A text field is quoted when it holds a comma, a quote or a line
// break, its quotes doubled. A text field that a spreadsheet would run as a
// formula (one starting with '=', '+', '-', '@', a tab or a carriage return)
// gets a leading apostrophe, so the cell shows the value as it stands.
//
// The guard follows the column, not the look of the value: a text field
// holding "-5" is guarded like any other text ("'-5"), because a registry
// text may be a formula in disguise ("-1+cmd|..."); a number the program
// computed is written with number() and never guarded, so that counts,
// ages and levels (-5 dB HL) stay numbers in the spreadsheet.
class CsvWriter {
public:
    enum class LineEnd { CrLf, Lf };

    explicit CsvWriter(LineEnd lineEnd = LineEnd::CrLf) : m_lineEnd(lineEnd) {}

    // One text field, guarded and quoted as needed.
    static QString field(const QString& value);
    // Text fields joined by commas (without a line end).
    static QString record(const QStringList& values);

    CsvWriter& text(const QString& value);
    CsvWriter& texts(const QStringList& values);
    CsvWriter& number(qint64 value);
    // A number with a fraction, in its shortest form ("49.5", "20").
    CsvWriter& decimal(double value);
    // Ends the current record; with no field written, an empty line.
    CsvWriter& endRecord();

    const QString& toString() const { return m_text; }
    QByteArray toUtf8() const { return m_text.toUtf8(); }

private:
    void separate();

    LineEnd m_lineEnd;
    QString m_text;
    bool m_inRecord = false;
};
