#include "reports/DemographicsReport.h"

#include "pindle/MyADO.h"
#include "reports/ReportStatements.h"

namespace {

using Count = ReportStatements::Count;

QString CountText(MyADO& ado) {
    return QString::asprintf("%d", ado.GetIntField("total"));
}

// Appends the rows of one statement; false when it failed.
class Section {
public:
    Section(MyADO& ado, ReportRows& rows, const QString& irb, const QStringList& datasets,
            const ReportDateRange& range)
        : m_ado(ado), m_rows(rows), m_irb(irb), m_datasets(datasets), m_range(range) {}

    bool Total() {
        if (!Run(Count::Total))
            return false;
        if (!m_ado.IsEOF())
            m_rows.append({QStringLiteral("Total Subjects"), CountText(m_ado)});
        return true;
    }

    // "Adult Female" ...: the prefix followed by the sex, the prefix alone
    // when the sex is missing.
    bool AgeGroup(Count count, const QString& prefix) {
        if (!Run(count))
            return false;
        for (; !m_ado.IsEOF(); m_ado.MoveNext())
            m_rows.append({prefix + m_ado.GetStringField("Sex"), CountText(m_ado)});
        return true;
    }

    // A blank row, the section title, then value, sex and count per group.
    bool Groups(Count count, const QString& title, const char* column) {
        m_rows.append({QString()});
        m_rows.append({title});
        if (!Run(count))
            return false;
        for (; !m_ado.IsEOF(); m_ado.MoveNext())
            m_rows.append({DemographicsReport::ValueText(m_ado.GetStringField(column)),
                           DemographicsReport::ValueText(m_ado.GetStringField("Sex")), CountText(m_ado)});
        return true;
    }

private:
    bool Run(Count count) {
        return ReportStatements::Demographic(count, m_irb, m_datasets, m_range).Run(m_ado);
    }

    MyADO& m_ado;
    ReportRows& m_rows;
    const QString& m_irb;
    const QStringList& m_datasets;
    const ReportDateRange& m_range;
};

} // namespace

QList<int> DemographicsReport::ColumnWidths() {
    return {150, 80, 80};
}

QString DemographicsReport::ValueText(const QString& value) {
    return value.isEmpty() ? QStringLiteral("No Data") : value;
}

ReportRows DemographicsReport::Build(MyADO& ado, const QString& irb, const QStringList& datasets,
                                     const ReportDateRange& range, bool* complete) {
    ReportRows rows;
    if (complete)
        *complete = false;
    if (datasets.isEmpty())
        return rows;
    Section s(ado, rows, irb, datasets, range);
    // Each step runs only when the one before succeeded.
    const bool ran = s.Total() && s.AgeGroup(Count::Adults, QStringLiteral("Adult ")) &&
                     s.AgeGroup(Count::Children, QStringLiteral("Pediatric ")) &&
                     s.Groups(Count::Ethnicity, QStringLiteral("ETHNICITY"), "Ethnicity") &&
                     s.Groups(Count::Race, QStringLiteral("RACE"), "Race") &&
                     s.Groups(Count::Hispanic, QStringLiteral("HISPANIC ENROLLMENT"), "Race");
    if (complete)
        *complete = ran;
    return rows;
}
