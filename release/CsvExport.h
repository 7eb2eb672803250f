#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class CSubject;
class ReleasedListModel;

// The comma-delimited export of the released data list (UTF-8, CR LF): the
// dataset's name, its parameters text line by line, an empty line, the header
// and one record per row in the list's order. Every field is written so that a
// spreadsheet reads it back as it stands: quoted (RFC 4180) when it holds a
// comma, a quote or a line break, and with a leading apostrophe when it would
// otherwise start a formula.
class CsvExport {
public:
    static const QString kHeader;
    static const QString kFilter;    // for the save-file dialog
    static const QString kOpenError; // "Error: Can't open output file."

    // One field, guarded and quoted as needed.
    static QString field(const QString& value);
    // The fields joined by commas.
    static QString record(const QStringList& fields);
    // The 15 fields of a row: last and first name (from the record), then the
    // cells of Gender, Birth Date, Age, Parent, both Phones, Email, Address,
    // Pref. Contact, Ethnicity, Prim Language, Pat. Imp. and Scr. Imp.
    static QStringList rowFields(const CSubject& subject, const QStringList& cells);

    static QByteArray build(const QString& datasetName, const QString& datasetParams,
                            const ReleasedListModel& model);
    // Writes the whole file or nothing, owner-only when new; false (with the
    // file and the reason in error) when it cannot be written. beforeRename (the
    // audit record) runs once the content is complete and before it replaces
    // the file: false keeps the old file.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      const std::function<bool()>& beforeRename = {});
    // The dataset name as a file name: path separators and characters that
    // file systems refuse become '_'.
    static QString proposedFileName(const QString& datasetName);
};
