#include "app/Doc.h"

#include "base/BusyScope.h"
#include "query/DatabaseWork.h"

#include "app/Validators.h"
#include "release/AuditTrail.h"
#include "reports/AvailableDatasets.h"
#include "reports/DemographicsReport.h"
#include "reports/InclusionReport.h"
#include "reports/ReportDialogValues.h"
#include "reports/SubjectReport.h"

#include <QDate>

namespace rv = reportvalues;

namespace {

const QString kBuildingReport = QStringLiteral("Building the report...");

// The report's statements off the window's thread; false when Cancel stopped them.
bool ReadReport(CDoc& doc, const std::function<void()>& work) {
    return DatabaseWork::Run(doc.frontend(), doc.m_adoCore, kBuildingReport, work);
}

// "Query" in the Reports dialog: builds the chosen report over the included
// datasets and shows it; the Reports dialog stays open behind it.
void RunDatasetReport(CDoc& doc, const QVariantMap& values) {
    const QStringList included = values.value(rv::kIncluded).toStringList();
    if (included.isEmpty())
        return;
    Frontend* frontend = doc.frontend();
    QVariantMap results{{rv::kDatasets, included}};
    if (values.value(rv::kKind).toInt() == rv::kSubjectData) {
        {
            BusyScope busy(frontend);
            QHash<QString, QList<int>> ids;
            ReportRows rows;
            const QDate today = QDate::currentDate();
            if (!ReadReport(doc, [&] {
                    rows = SubjectReport::Build(doc.m_adoCore, doc.m_strIrb, included, today, nullptr, &ids);
                }))
                return;
            results[rv::kRows] = reportrows::ToVariant(rows);
            AuditTrail::RecordEach(doc.m_adoCore, frontend, AuditTrail::Action::Report, doc.m_strIrb,
                                   included, ids);
        }
        frontend->runDialog(rv::kSubjectsDialog, results);
        return;
    }
    if (values.value(rv::kKind).toInt() == rv::kInclusion) {
        {
            BusyScope busy(frontend);
            InclusionReport::Table table;
            if (!ReadReport(doc,
                            [&] { table = InclusionReport::Count(doc.m_adoCore, doc.m_strIrb, included); }))
                return;
            results[rv::kRows] = reportrows::ToVariant(InclusionReport::Rows(table));
        }
        frontend->runDialog(rv::kInclusionDialog, results);
        return;
    }
    ReportDateRange range{values.value(rv::kFrom).toString(), values.value(rv::kTo).toString()};
    if (!range.Normalize()) {
        frontend->message(kInvalidDateText, Frontend::Error);
        return;
    }
    {
        BusyScope busy(frontend);
        ReportRows rows;
        if (!ReadReport(
                doc, [&] { rows = DemographicsReport::Build(doc.m_adoCore, doc.m_strIrb, included, range); }))
            return;
        results[rv::kRows] = reportrows::ToVariant(rows);
        AuditTrail::RecordEach(doc.m_adoCore, frontend, AuditTrail::Action::Report, doc.m_strIrb, included,
                               {});
    }
    frontend->runDialog(rv::kDemographicsDialog, results);
}

} // namespace

void CDoc::OnDatasetInfo() {
    QVariantMap values{
        {rv::kIrb, m_strIrb},           {rv::kAvailable, LoadAvailableDatasets(m_adoCore, m_strIrb)},
        {rv::kIncluded, QStringList()}, {rv::kKind, rv::kDemographics},
        {rv::kFrom, QString()},         {rv::kTo, QString()}};
    values[rv::kQuery] =
        QVariant::fromValue(ReportQueryHook{[this](const QVariantMap& v) { RunDatasetReport(*this, v); }});
    frontend()->runDialog(rv::kReportsDialog, values);
}
