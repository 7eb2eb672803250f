#include "app/Doc.h"

#include "base/BusyScope.h"
#include "query/DatabaseWork.h"

#include "app/Validators.h"
#include "release/AuditTrail.h"
#include "reports/AvailableDatasets.h"
#include "reports/ReportKinds.h"

#include <QDate>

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
    const ReportKindInfo& kind = reportkinds::info(values.kind);
    ReportRequest request{doc.m_strIrb, included, {values.from, values.to}, QDate::currentDate()};
    if (kind.takesDates && !request.range.normalize()) {
        frontend->message(kInvalidDateText, Frontend::Error);
        return;
    }
    ReportOutcome report;
    {
        BusyScope busy(frontend);
        if (!readReport(doc, [&] { report = kind.read(doc.m_adoCore, request); }))
            return;
        // Not recorded, not shown.
        if (kind.audited && !AuditTrail::recordEach(doc.m_adoCore, frontend, AuditTrail::Action::Report,
                                                    doc.m_strIrb, included, report.idsByDataset))
            return;
    }
    frontend->showReport(kind.kind, included, report.rows);
}

} // namespace

void CDoc::OnDatasetInfo() {
    if (!frontend())
        return; // no one to choose the report
    ReportsValues values;
    values.irb = m_strIrb;
    values.available = loadAvailableDatasets(m_adoCore, m_strIrb);
    values.kind = ReportKind::Demographics;
    frontend()->datasetReports(values, [this](const ReportsValues& v) { runDatasetReport(*this, v); });
}
