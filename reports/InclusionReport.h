#pragma once

#include "reports/ReportRows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class MyADO;

// The "Inclusion Enrollment" table that grant agencies ask for, over the
// released subjects of the chosen datasets (each subject once): the racial
// categories as rows, ethnicity split by sex as columns, with totals. The
// registry's race, ethnicity and sex values are mapped by fixed tables; a value
// the tables do not know counts as "Unknown or Not Reported" and is listed
// under the table.
class InclusionReport {
public:
    static constexpr int kRaces = 7;
    static constexpr int kEthnicities = 3;
    static constexpr int kSexes = 3;

    // One mapping of a registry value (compared without regard to letter case
    // and surrounding blanks) to a category of the table.
    struct Mapping {
        const char* registryValue;
        const char* category;
    };
    static const QList<Mapping>& raceMapping();
    static const QList<Mapping>& ethnicityMapping();
    static const QList<Mapping>& sexMapping();

    static const QStringList& raceCategories();      // table rows, in order
    static const QStringList& ethnicityCategories(); // column groups, in order
    static const QStringList& sexCategories();       // columns within a group

    // The counts of one report.
    struct Table {
        int cells[kRaces][kEthnicities][kSexes] = {};
        // Registry values the tables do not know ("Race: Pacific") and how
        // many subjects have them.
        QMap<QString, int> unmapped;

        int total() const;
        void add(const QString& race, const QString& ethnicity, const QString& sex, int n);
    };
    // The heading of the list of unmapped values under the table.
    static QString unmappedHeading() { return QStringLiteral("Values not in the mapping"); }

    // The category index of a registry value; the unknown category's index
    // when the value is empty or not in the mapping (known is then false for
    // a non-empty value).
    static int category(const QList<Mapping>& mapping, const QStringList& categories, const QString& value,
                        bool* known);

    static Table Count(MyADO& ado, const QString& irb, const QStringList& datasets, bool* complete = nullptr);
    // The report's rows: the ethnicity heading, the sex heading, one row per
    // racial category, the totals, then the list of unmapped values.
    static ReportRows rows(const Table& table);
    static QList<int> columnWidths();
};
