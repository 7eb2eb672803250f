#pragma once

#include "base/DialogValues.h"
#include "base/Frontend.h"

#include <QMetaType>
#include <QVariantMap>

#include <functional>

// The dialogs' values as name-keyed maps, for the tests' scripts (FakeFrontend
// answers the typed dialog calls by name). The program uses the typed values.
namespace dialogmap {

// The dialog names.
inline constexpr char kLogin[] = "login";
inline constexpr char kNewPassword[] = "newPassword";
inline constexpr char kQueryParams[] = "queryParams";
inline constexpr char kTextAudiogram[] = "textAudiogram";
inline constexpr char kRecordsRequest[] = "recordsRequest";
inline constexpr char kSelectDataset[] = "selectDataset";
inline constexpr char kReports[] = "reports";
inline constexpr char kSubjects[] = "subjects";
inline constexpr char kDemographics[] = "demographics";
inline constexpr char kInclusion[] = "inclusion";

// The keys of the report dialogs.
inline constexpr char kIrb[] = "irb";
inline constexpr char kAvailable[] = "available";
inline constexpr char kIncluded[] = "included";
inline constexpr char kKind[] = "kind";
inline constexpr char kFrom[] = "from";
inline constexpr char kTo[] = "to";
inline constexpr char kQuery[] = "query"; // where the tests' scripts find the Query handler
inline constexpr char kDatasets[] = "datasets";
inline constexpr char kRows[] = "rows";

QVariantMap toMap(const LoginValues& values);
void fromMap(const QVariantMap& map, LoginValues& values);

QVariantMap toMap(const RecordsRequestValues& values);
void fromMap(const QVariantMap& map, RecordsRequestValues& values);

// Select Dataset: "datasets" (title, subjects) in, "name" out.
QVariantMap selectDatasetMap(const QList<DatasetChoice>& datasets);

// The text audiogram's 40 fields ("fields").
QVariantMap textAudiogramMap(const QList<int>& fields);
QList<int> textAudiogramFields(const QVariantMap& map, qsizetype count);

QVariantMap toMap(const ReportsValues& values);
void fromMap(const QVariantMap& map, ReportsValues& values);

// A result dialog's datasets and rows.
QVariantMap reportResultMap(const QStringList& datasets, const QList<QStringList>& rows);
const char* reportResultDialog(ReportKind kind);
QVariant rowsToVariant(const QList<QStringList>& rows);
QList<QStringList> rowsFromVariant(const QVariant& value);

} // namespace dialogmap

// The report dialogs' names and keys as the tests' scripts see them:
// "reports" carries kIrb, kAvailable, kIncluded, kKind, kFrom, kTo and kQuery
// (the ReportQueryHook standing for the "Query" button); the result dialogs
// "subjects", "demographics" and "inclusion" carry kDatasets and kRows (the
// report's rows, reportrows::toVariant).
namespace reportvalues {
using dialogmap::kAvailable;
using dialogmap::kDatasets;
using dialogmap::kFrom;
using dialogmap::kIncluded;
using dialogmap::kIrb;
using dialogmap::kKind;
using dialogmap::kQuery;
using dialogmap::kRows;
using dialogmap::kTo;

inline constexpr const auto& kReportsDialog = dialogmap::kReports;
inline constexpr const auto& kSubjectsDialog = dialogmap::kSubjects;
inline constexpr const auto& kDemographicsDialog = dialogmap::kDemographics;
inline constexpr const auto& kInclusionDialog = dialogmap::kInclusion;
} // namespace reportvalues

namespace reportrows {
inline QVariant toVariant(const QList<QStringList>& rows) {
    return dialogmap::rowsToVariant(rows);
}
inline QList<QStringList> fromVariant(const QVariant& value) {
    return dialogmap::rowsFromVariant(value);
}
} // namespace reportrows

// A Frontend that runs its dialogs by name with their values in a map: the
// typed dialog calls of Frontend, turned into runDialog(name, map).
class MapDialogFrontend : public Frontend {
public:
    // Runs the dialog known by the name (dialogmap::kLogin, ...) with the
    // values in and, when it closes with OK, out. True when closed with OK.
    virtual bool runDialog(const QString& dialog, QVariantMap& values) = 0;

    bool login(LoginValues& values) override;
    bool newPassword(const QString& current, QString& chosen) override;
    void showQueryParams(const QString& text) override;
    bool textAudiogram(QList<int>& fields) override;
    bool recordsRequest(RecordsRequestValues& values) override;
    std::optional<QString> selectDataset(const QList<DatasetChoice>& datasets) override;
    void datasetReports(ReportsValues& values,
                        const std::function<void(const ReportsValues& values)>& onQuery) override;
    void showReport(ReportKind kind, const QStringList& datasets, const QList<QStringList>& rows) override;
};
