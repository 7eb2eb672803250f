#include "release/CsvExport.h"

#include "base/CsvWriter.h"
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
    CsvWriter csv(CsvWriter::LineEnd::CrLf);
    csv.text(datasetName).endRecord();
    // Each line of the parameters is a record of one field; the text's own
    // line breaks become the file's.
    for (const QString& line : datasetParams.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        csv.text(line).endRecord();
    csv.texts(kHeader.split(QLatin1Char(','))).endRecord();
    for (int row = 0; row < model.rows(); ++row) {
        static const CSubject none;
        const CSubject* subject = model.subject(row);
        csv.texts(rowFields(subject ? *subject : none, model.cells(row))).endRecord();
    }
    return csv.toUtf8();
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
