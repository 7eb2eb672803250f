#include "reports/InclusionReport.h"

#include "pindle/MyADO.h"
#include "reports/ReportStatements.h"

namespace {

constexpr char kUnknown[] = "Unknown or Not Reported";

} // namespace

const QList<InclusionReport::Mapping>& InclusionReport::raceMapping() {
    static const QList<Mapping> mapping{
        {"American Indian or Alaskan Native", "American Indian or Alaska Native"},
        {"American Indian or Alaska Native", "American Indian or Alaska Native"},
        {"Asian", "Asian"},
        {"Native Hawaiian or Other Pacific Islander", "Native Hawaiian or Other Pacific Islander"},
        {"Black or African American", "Black or African American"},
        {"White", "White"},
        {"More Than One", "More than One Race"},
        {"More than One Race", "More than One Race"},
        {"Other", kUnknown},
        {"Unknown", kUnknown},
        {"Not Reported", kUnknown},
        {"Unknown or Not Reported", kUnknown},
    };
    return mapping;
}

const QList<InclusionReport::Mapping>& InclusionReport::ethnicityMapping() {
    static const QList<Mapping> mapping{
        {"Not Hispanic or Latino", "Not Hispanic or Latino"},
        {"Hispanic or Latino", "Hispanic or Latino"},
        {"Unknown", kUnknown},
        {"Not Reported", kUnknown},
        {"Unknown or Not Reported", kUnknown},
    };
    return mapping;
}

const QList<InclusionReport::Mapping>& InclusionReport::sexMapping() {
    static const QList<Mapping> mapping{
        {"Female", "Female"}, {"F", "Female"}, {"Male", "Male"}, {"M", "Male"}, {"Unknown", "Unknown"},
    };
    return mapping;
}

const QStringList& InclusionReport::raceCategories() {
    static const QStringList categories{"American Indian or Alaska Native",
                                        "Asian",
                                        "Native Hawaiian or Other Pacific Islander",
                                        "Black or African American",
                                        "White",
                                        "More than One Race",
                                        kUnknown};
    return categories;
}

const QStringList& InclusionReport::ethnicityCategories() {
    static const QStringList categories{"Not Hispanic or Latino", "Hispanic or Latino", kUnknown};
    return categories;
}

const QStringList& InclusionReport::sexCategories() {
    static const QStringList categories{"Female", "Male", "Unknown"};
    return categories;
}

int InclusionReport::category(const QList<Mapping>& mapping, const QStringList& categories,
                              const QString& value, bool* known) {
    const QString trimmed = value.trimmed();
    *known = trimmed.isEmpty(); // an empty value is simply not reported
    for (const Mapping& m : mapping) {
        if (trimmed.compare(QLatin1String(m.registryValue), Qt::CaseInsensitive) == 0) {
            *known = true;
            return static_cast<int>(categories.indexOf(QLatin1String(m.category)));
        }
    }
    return static_cast<int>(categories.size() - 1); // the unknown category comes last
}

int InclusionReport::Table::total() const {
    int total = 0;
    for (const auto& race : cells)
        for (const auto& ethnicity : race)
            for (int n : ethnicity)
                total += n;
    return total;
}

void InclusionReport::Table::add(const QString& race, const QString& ethnicity, const QString& sex, int n) {
    struct Axis {
        const char* name;
        const QList<Mapping>& mapping;
        const QStringList& categories;
        const QString& value;
        int index = 0;
    };
    Axis axes[] = {{"Race", raceMapping(), raceCategories(), race},
                   {"Ethnicity", ethnicityMapping(), ethnicityCategories(), ethnicity},
                   {"Gender", sexMapping(), sexCategories(), sex}};
    for (Axis& axis : axes) {
        bool known = true;
        axis.index = category(axis.mapping, axis.categories, axis.value, &known);
        if (!known) {
            const QString key = QStringLiteral("%1: %2").arg(QLatin1String(axis.name), axis.value.trimmed());
            unmapped[key] += n;
        }
    }
    cells[axes[0].index][axes[1].index][axes[2].index] += n;
}

InclusionReport::Table InclusionReport::Count(MyADO& ado, const QString& irb, const QStringList& datasets,
                                              bool* complete) {
    Table table;
    if (complete)
        *complete = false;
    if (datasets.isEmpty() || !ReportStatements::inclusionCounts(irb, datasets).run(ado))
        return table;
    for (; !ado.IsEOF(); ado.MoveNext())
        table.add(ado.GetStringField("Race"), ado.GetStringField("Ethnicity"), ado.GetStringField("Sex"),
                  ado.GetIntField("total"));
    if (complete)
        *complete = true;
    return table;
}

ReportRows InclusionReport::rows(const Table& table) {
    ReportRows rows;
    QStringList ethnicities{QString()};
    QStringList sexes{QStringLiteral("Racial Categories")};
    for (const QString& ethnicity : ethnicityCategories()) {
        for (int s = 0; s < kSexes; ++s) {
            ethnicities << (s == 0 ? ethnicity : QString());
            sexes << sexCategories().at(s);
        }
    }
    ethnicities << QString();
    sexes << QStringLiteral("Total");
    rows << ethnicities << sexes;

    int columnTotals[kEthnicities][kSexes] = {};
    for (int r = 0; r < kRaces; ++r) {
        QStringList row{raceCategories().at(r)};
        int rowTotal = 0;
        for (int e = 0; e < kEthnicities; ++e) {
            for (int s = 0; s < kSexes; ++s) {
                const int n = table.cells[r][e][s];
                row << QString::number(n);
                rowTotal += n;
                columnTotals[e][s] += n;
            }
        }
        row << QString::number(rowTotal);
        rows << row;
    }
    QStringList totals{QStringLiteral("Total")};
    for (const auto& ethnicity : columnTotals)
        for (int n : ethnicity)
            totals << QString::number(n);
    totals << QString::number(table.total());
    rows << totals;

    if (!table.unmapped.isEmpty()) {
        rows << QStringList{QString()};
        rows << QStringList{unmappedHeading(), QStringLiteral("Subjects")};
        for (auto it = table.unmapped.constBegin(); it != table.unmapped.constEnd(); ++it)
            rows << QStringList{it.key(), QString::number(it.value())};
    }
    return rows;
}

QList<int> InclusionReport::columnWidths() {
    QList<int> widths{230};
    for (int c = 0; c < kEthnicities * kSexes + 1; ++c)
        widths << 70;
    return widths;
}
