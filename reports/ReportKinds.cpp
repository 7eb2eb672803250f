#include "reports/ReportKinds.h"

#include "base/DialogValues.h"
#include "reports/DemographicsReport.h"
#include "reports/InclusionReport.h"
#include "reports/ReportTexts.h"
#include "reports/SubjectReport.h"

#include <array>

namespace {

ReportOutcome readSubjects(MyADO& ado, const ReportRequest& r) {
    ReportOutcome out;
    out.rows = SubjectReport::build(ado, r.irb, r.datasets, r.today, &out.complete, &out.idsByDataset);
    return out;
}

ReportOutcome readDemographics(MyADO& ado, const ReportRequest& r) {
    ReportOutcome out;
    out.rows = DemographicsReport::build(ado, r.irb, r.datasets, r.range, &out.complete);
    return out;
}

ReportOutcome readInclusion(MyADO& ado, const ReportRequest& r) {
    ReportOutcome out;
    out.rows = InclusionReport::rows(InclusionReport::Count(ado, r.irb, r.datasets, &out.complete));
    return out;
}

constexpr std::array<ReportKindInfo, 3> kKinds = {{
    {ReportKind::Subjects, "subjects", reporttexts::kSubjectTitle, false, true, readSubjects},
    {ReportKind::Demographics, "demographics", reporttexts::kDemographicsTitle, true, true, readDemographics},
    {ReportKind::Inclusion, "inclusion", reporttexts::kInclusionTitle, false, false, readInclusion},
}};

constexpr bool inEnumOrder() {
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<size_t>(kKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(inEnumOrder(), "the table lists the kinds in the order of the enum");

} // namespace

static_assert(kDefaultReportKind == ReportKind::Demographics);

namespace reportkinds {

std::span<const ReportKindInfo> all() {
    return kKinds;
}

const ReportKindInfo& info(ReportKind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < kKinds.size() ? kKinds[index] : kKinds[static_cast<size_t>(ReportKind::Demographics)];
}

const ReportKindInfo* named(const QString& name) {
    for (const ReportKindInfo& k : kKinds)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

QString names(const QString& separator, const QString& lastSeparator) {
    QString out;
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (i > 0)
            out += i + 1 == kKinds.size() && !lastSeparator.isEmpty() ? lastSeparator : separator;
        out += QLatin1String(kKinds[i].name);
    }
    return out;
}

} // namespace reportkinds
