#include "support/DialogMaps.h"

#include <array>

namespace dialogmap {

QVariantMap toMap(const LoginValues& values) {
    return {{"user", values.user}, {"password", values.password}, {"server", values.server}};
}

void fromMap(const QVariantMap& map, LoginValues& values) {
    values.user = map.value("user").toString();
    values.server = map.value("server").toString();
    values.password = map.value("password").toString();
}

QVariantMap toMap(const RecordsRequestValues& values) {
    return {{"titles", values.titles}, {"name", values.name}, {"mode", values.mode}};
}

void fromMap(const QVariantMap& map, RecordsRequestValues& values) {
    values.name = map.value("name").toString();
    values.mode = map.value("mode").toInt();
}

QVariantMap selectDatasetMap(const QList<DatasetChoice>& datasets) {
    QVariantList list;
    for (const DatasetChoice& d : datasets)
        list.append(QVariantMap{{"title", d.title}, {"subjects", d.subjects}});
    return {{"datasets", list}};
}

QVariantMap textAudiogramMap(const QList<int>& fields) {
    QVariantList list;
    for (int level : fields)
        list << level;
    return {{"fields", list}};
}

QList<int> textAudiogramFields(const QVariantMap& map, qsizetype count) {
    const QVariantList typed = map.value("fields").toList();
    QList<int> fields;
    for (qsizetype i = 0; i < count; ++i)
        fields << (i < typed.size() ? typed.at(i).toInt() : -1);
    return fields;
}

QVariantMap toMap(const ReportsValues& values) {
    return {{kIrb, values.irb},           {kAvailable, values.available},
            {kIncluded, values.included}, {kKind, static_cast<int>(values.kind)},
            {kFrom, values.from},         {kTo, values.to}};
}

void fromMap(const QVariantMap& map, ReportsValues& values) {
    values.irb = map.value(kIrb).toString();
    values.available = map.value(kAvailable).toStringList();
    values.included = map.value(kIncluded).toStringList();
    values.kind = static_cast<ReportKind>(map.value(kKind, static_cast<int>(values.kind)).toInt());
    values.from = map.value(kFrom).toString();
    values.to = map.value(kTo).toString();
}

QVariant rowsToVariant(const QList<QStringList>& rows) {
    QVariantList list;
    list.reserve(rows.size());
    for (const QStringList& row : rows)
        list.append(row);
    return list;
}

QList<QStringList> rowsFromVariant(const QVariant& value) {
    QList<QStringList> rows;
    const QVariantList list = value.toList();
    rows.reserve(list.size());
    for (const QVariant& row : list)
        rows.append(row.toStringList());
    return rows;
}

QVariantMap reportResultMap(const QStringList& datasets, const QList<QStringList>& rows) {
    return {{kDatasets, datasets}, {kRows, rowsToVariant(rows)}};
}

const char* reportResultDialog(ReportKind kind) {
    // By the kind's value (the test support sees the enum only as declared):
    // subjects, demographics, inclusion.
    static constexpr std::array<const char*, 3> kDialogs = {kSubjects, kDemographics, kInclusion};
    const auto index = static_cast<size_t>(kind);
    return index < kDialogs.size() ? kDialogs[index] : "";
}

} // namespace dialogmap

namespace {

// Runs the named dialog on the values' map and reads them back after OK.
template <class Values> bool runMapped(MapDialogFrontend& frontend, const char* dialog, Values& values) {
    QVariantMap map = dialogmap::toMap(values);
    if (!frontend.runDialog(dialog, map))
        return false;
    dialogmap::fromMap(map, values);
    return true;
}

} // namespace

bool MapDialogFrontend::login(LoginValues& values) {
    return runMapped(*this, dialogmap::kLogin, values);
}

bool MapDialogFrontend::newPassword(const QString& current, QString& chosen) {
    QVariantMap map{{"current", current}};
    if (!runDialog(dialogmap::kNewPassword, map))
        return false;
    chosen = map.value("new").toString();
    return true;
}

void MapDialogFrontend::showQueryParams(const QString& text) {
    QVariantMap map{{"text", text}};
    runDialog(dialogmap::kQueryParams, map);
}

bool MapDialogFrontend::textAudiogram(QList<int>& fields) {
    QVariantMap map = dialogmap::textAudiogramMap(fields);
    if (!runDialog(dialogmap::kTextAudiogram, map))
        return false;
    fields = dialogmap::textAudiogramFields(map, fields.size());
    return true;
}

bool MapDialogFrontend::recordsRequest(RecordsRequestValues& values) {
    return runMapped(*this, dialogmap::kRecordsRequest, values);
}

std::optional<QString> MapDialogFrontend::selectDataset(const QList<DatasetChoice>& datasets) {
    QVariantMap map = dialogmap::selectDatasetMap(datasets);
    if (!runDialog(dialogmap::kSelectDataset, map))
        return std::nullopt;
    return map.value("name").toString();
}

void MapDialogFrontend::datasetReports(ReportsValues& values,
                                       const std::function<void(const ReportsValues& values)>& onQuery) {
    // A frontend that runs dialogs by name has no Query button to offer.
    (void)onQuery;
    QVariantMap map = dialogmap::toMap(values);
    runDialog(dialogmap::kReports, map);
    dialogmap::fromMap(map, values);
}

void MapDialogFrontend::showReport(ReportKind kind, const QStringList& datasets,
                                   const QList<QStringList>& rows) {
    QVariantMap map = dialogmap::reportResultMap(datasets, rows);
    runDialog(dialogmap::reportResultDialog(kind), map);
}
