#pragma once

#include "query/QueryField.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class MyADO;

// The fixed vocabulary of queryable subject fields: 97 entries in nine
// categories, built in code. Only the IRB list of "Previous Participation in
// IRB #" comes from the database, and the school districts after "Home
// Schooled" from the settings (they are site data).
class FieldCatalogue {
public:
    // Category names in the order the parameter form lists them.
    static QStringList categories();

    // Today's date as the catalogue writes it: month/day/year, no leading zeros.
    static QString todayText(const QDate& date);

    // Appends the 97 entries to catalogue (which is not emptied first). Range
    // fields whose upper prefill is "today" take today; irbNumbers becomes the
    // value list of "Previous Participation in IRB #".
    static void BuildFieldCatalogue(QueryFieldList& catalogue, const QString& today,
                                    const QStringList& irbNumbers);

    // The distinct IRB numbers of table Certification (type 0), in order. The
    // database layer reports a failure itself; the list is then empty.
    static QStringList LoadIrbNumbers(MyADO& ado);
    // Appends the IRB numbers to the entry's value list.
    static void LoadIrbNumbers(MyADO& ado, CQueryField& entry);

    // "Home Schooled" followed by the site's districts, from the setting
    // "catalogue/schoolDistricts" (a string list) or a default list.
    static QStringList schoolDistricts();
    static QStringList defaultSchoolDistricts();

    // The catalogue entry with this SQL expression, or nullptr.
    static const CQueryField* findByExpr(const QueryFieldList& catalogue, const QString& expr);
    // The entries of one category, in catalogue order (the rows of the form's
    // "Available Parameters" list).
    static QList<const CQueryField*> entriesOfCategory(const QueryFieldList& catalogue,
                                                       const QString& category);

    // Whether the parameter is one of the date ranges (Birth Date, Test Date,
    // ...), whose bounds must be dates.
    static bool isDateField(const CQueryField& field);
    // Whether the text is a date as the date ranges take them: M/D/YYYY,
    // M-D-YYYY or YYYY-MM-DD, naming a day that exists.
    static bool isDateText(const QString& text);

    // What the registry's column of a typed-number field holds: whole numbers
    // (SRT, scores, Zipcode, ...), decimals (Peak Y, SD, ...), or no number at
    // all (dates, lists, ages in months, which the statement writes as numbers).
    enum class NumberKind { None, Whole, Decimal };
    static NumberKind numberKind(const CQueryField& field);
    // Whether the text, blanks around it aside, is a number the column takes:
    // an optional sign and digits, for decimals with a decimal point and
    // digits after it; whole numbers within the 32-bit range.
    static bool isNumberText(const QString& text, NumberKind kind);

    // A catalogue built once without the database (today's date of the first
    // call, no IRB numbers): enough wherever only expressions, labels, kinds,
    // join needs and categories matter, as when a query file is checked.
    static const QueryFieldList& reference();
};
