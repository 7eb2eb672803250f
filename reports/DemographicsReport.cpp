#include "reports/DemographicsReport.h"

#include "pindle/MyADO.h"
#include "reports/ReportStatements.h"

namespace {

using Count = ReportStatements::Count;

QString countText(MyADO& ado) {
    return QString::asprintf("%d", ado.GetIntField("total"));
}

// Appends the rows of one statement; false when it failed.
class Section {
public:
    Section(MyADO& ado, ReportRows& rows, const QString& irb, const QStringList& datasets,
            const ReportDateRange& range)
        : m_ado(ado), m_rows(rows), m_irb(irb), m_datasets(datasets), m_range(range) {}

    bool total() {
        if (!run(Count::Total))
            return false;
        if (!m_ado.IsEOF())
            m_rows.append({QStringLiteral("Total Subjects"), countText(m_ado)});
        return true;
    }

    // "Adult Female" ...: the prefix followed by the sex, the prefix alone
    // when the sex is missing.
    bool ageGroup(Count count, const QString& prefix) {
        if (!run(count))
            return false;
        for (; !m_ado.IsEOF(); m_ado.MoveNext())
            m_rows.append({prefix + m_ado.GetStringField("Sex"), countText(m_ado)});
        return true;
    }

    // A blank row, the section title, then value, sex and count per group.
    bool groups(Count count, const QString& title, const char* column) {
        m_rows.append({QString()});
        m_rows.append({title});
        if (!run(count))
            return false;
        for (; !m_ado.IsEOF(); m_ado.MoveNext())
            m_rows.append({DemographicsReport::valueText(m_ado.GetStringField(column)),
                           DemographicsReport::valueText(m_ado.GetStringField("Sex")), countText(m_ado)});
        return true;
    }

private:
    bool run(Count count) {
        return ReportStatements::demographic(count, m_irb, m_datasets, m_range).run(m_ado);
    }

    MyADO& m_ado;
    ReportRows& m_rows;
    const QString& m_irb;
    const QStringList& m_datasets;
    const ReportDateRange& m_range;
};

} // namespace

QList<int> DemographicsReport::columnWidths() {
    return {150, 80, 80};
}

QString DemographicsReport::valueText(const QString& value) {
    return value.isEmpty() ? QStringLiteral("No Data") : value;
}

ReportRows DemographicsReport::build(MyADO& ado, const QString& irb, const QStringList& datasets,
                                     const ReportDateRange& range, bool* complete) {
    ReportRows rows;
    if (complete)
        *complete = false;
    if (datasets.isEmpty())
        return rows;
    Section s(ado, rows, irb, datasets, range);
    // Each step runs only when the one before succeeded.
    const bool ran = s.total() && s.ageGroup(Count::Adults, QStringLiteral("Adult ")) &&
                     s.ageGroup(Count::Children, QStringLiteral("Pediatric ")) &&
                     s.groups(Count::Ethnicity, QStringLiteral("ETHNICITY"), "Ethnicity") &&
                     s.groups(Count::Race, QStringLiteral("RACE"), "Race") &&
                     s.groups(Count::Hispanic, QStringLiteral("HISPANIC ENROLLMENT"), "Race");
    if (complete)
        *complete = ran;
    return rows;
}
