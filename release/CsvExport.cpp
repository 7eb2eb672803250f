#include "release/CsvExport.h"

#include "query/OutputFile.h"

#include "records/Subject.h"
#include "release/ReleaseColumns.h"
#include "release/ReleasedListModel.h"

#include <QRegularExpression>

const QString CsvExport::kHeader = QStringLiteral(
    "LastName,FirstName,Gender,Birthdate,Age,Parent,Phone,Phone,Email,Address,Preferred Contact,Ethnicity,"
    "Language,Patient Impression,Screening Impression");
const QString CsvExport::kFilter = QStringLiteral("Comma Delimited Files (*.csv);;All Files (*)");
const QString CsvExport::kOpenError = QStringLiteral("Error: Can't open output file.");

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A spreadsheet runs a cell starting with one of these as a formula.
bool startsFormula(const QString& value) {
    if (value.isEmpty())
        return false;
    const QChar c = value.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}
} // namespace

QString CsvExport::field(const QString& value) {
    QString field = startsFormula(value) ? QLatin1Char('\'') + value : value;
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QString CsvExport::record(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out.append(field(f));
    return out.join(QLatin1Char(','));
}

QStringList CsvExport::rowFields(const CSubject& subject, const QStringList& cells) {
    using C = ReleaseColumns;
    QStringList fields{subject.m_strLastname, subject.m_strFirstname};
    for (int column : {C::Gender, C::BirthDate, C::Age, C::Parent, C::Phone1, C::Phone2, C::Email, C::Address,
                       C::PrefContact, C::Ethnicity, C::PrimLanguage, C::PatImp, C::ScrImp})
        fields.append(cells.value(column));
    return fields;
}

QByteArray CsvExport::build(const QString& datasetName, const QString& datasetParams,
                            const ReleasedListModel& model) {
    QString text = field(datasetName) + kCrLf;
    // Each line of the parameters is a record of one field; the text's own
    // line breaks become the file's.
    const QStringList lines = datasetParams.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QStringList records;
    for (const QString& line : lines)
        records.append(field(line));
    text += records.join(kCrLf) + kCrLf;
    text += kHeader + kCrLf;
    for (int row = 0; row < model.rows(); ++row) {
        static const CSubject none;
        const CSubject* subject = model.subject(row);
        text += record(rowFields(subject ? *subject : none, model.cells(row))) + kCrLf;
    }
    return text.toUtf8();
}

bool CsvExport::write(const QString& path, const QByteArray& bytes, QString* error,
                      const std::function<bool()>& beforeRename) {
    return OutputFile::writeAll(path, bytes, error, OutputFile::Access::Protected, beforeRename);
}

QString CsvExport::proposedFileName(const QString& datasetName) {
    QString name = datasetName;
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("_"));
    return name;
}
