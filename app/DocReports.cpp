#include "app/Doc.h"

#include "base/BusyScope.h"
#include "query/DatabaseWork.h"

#include "app/Validators.h"
#include "release/AuditTrail.h"
#include "reports/AvailableDatasets.h"
#include "reports/DemographicsReport.h"
#include "reports/InclusionReport.h"
#include "reports/ReportDialogValues.h"
#include "reports/ReportRows.h"
#include "reports/SubjectReport.h"

#include <QDate>

namespace rv = reportvalues;

namespace {

const QString kBuildingReport = QStringLiteral("Building the report...");

// The report's statements off the window's thread; false when Cancel stopped them.
bool readReport(CDoc& doc, const std::function<void()>& work) {
    return DatabaseWork::run(doc.frontend(), doc.m_adoCore, kBuildingReport, work);
}

// "Query" in the Reports dialog: builds the chosen report over the included
// datasets and shows it; the Reports dialog stays open behind it.
void runDatasetReport(CDoc& doc, const ReportsValues& values) {
    const QStringList& included = values.included;
    if (included.isEmpty())
        return;
    Frontend* frontend = doc.frontend();
    ReportRows rows;
    if (values.kind == rv::kSubjectData) {
        {
            BusyScope busy(frontend);
            QHash<QString, QList<int>> ids;
            const QDate today = QDate::currentDate();
            if (!readReport(doc, [&] {
                    rows = SubjectReport::build(doc.m_adoCore, doc.m_strIrb, included, today, nullptr, &ids);
                }))
                return;
            // Not recorded, not shown.
            if (!AuditTrail::recordEach(doc.m_adoCore, frontend, AuditTrail::Action::Report, doc.m_strIrb,
                                        included, ids))
                return;
        }
        frontend->showReport(ReportResult::Subjects, included, rows);
        return;
    }
    if (values.kind == rv::kInclusion) {
        {
            BusyScope busy(frontend);
            InclusionReport::Table table;
            if (!readReport(doc,
                            [&] { table = InclusionReport::Count(doc.m_adoCore, doc.m_strIrb, included); }))
                return;
            rows = InclusionReport::rows(table);
        }
        frontend->showReport(ReportResult::Inclusion, included, rows);
        return;
    }
    ReportDateRange range{values.from, values.to};
    if (!range.normalize()) {
        frontend->message(kInvalidDateText, Frontend::Error);
        return;
    }
    {
        BusyScope busy(frontend);
        if (!readReport(
                doc, [&] { rows = DemographicsReport::build(doc.m_adoCore, doc.m_strIrb, included, range); }))
            return;
        if (!AuditTrail::recordEach(doc.m_adoCore, frontend, AuditTrail::Action::Report, doc.m_strIrb,
                                    included, {}))
            return;
    }
    frontend->showReport(ReportResult::Demographics, included, rows);
}

} // namespace

void CDoc::OnDatasetInfo() {
    ReportsValues values;
    values.irb = m_strIrb;
    values.available = loadAvailableDatasets(m_adoCore, m_strIrb);
    values.kind = rv::kDemographics;
    frontend()->datasetReports(values, [this](const ReportsValues& v) { runDatasetReport(*this, v); });
}
