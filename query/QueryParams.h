#pragma once

#include "query/QueryField.h"

#include <QList>
#include <QString>

class Frontend;

// What the parameter form hands over when the user presses Add.
struct ParamInput {
    QString lower;           // edit 1016 (range kinds)
    QString upper;           // edit 1013 (range kinds)
    QString selectionText;   // text of the selection box 1012 (kinds 1 and 8)
    int selectionIndex = -1; // selected index of the box, -1 for none (kind 2)
    bool notFlag = false;    // the NOT box
};

// One row of the "Selected Parameters" list.
struct SelectedParamRow {
    QString label;        // column "Item"
    QString valueText;    // column "Parameters"
    bool notFlag = false; // column "Not" shows "NOT"
};

// The parameter list logic behind the parameter form: adding, replacing and
// removing parameters and the texts the form shows. No widgets.
class QueryParams {
public:
    static const char* const kMsgSelectFromList; // "Please select from the droplist!"
    static const char* const kMsgEnterValue;     // "Please enter a value for the parameter!"
    static const char* const kMsgMakeSelection;  // "Please Make a Selection"

    // Adds a parameter made from the catalogue entry and the input; a parameter
    // of the same field (same SQL expression) is updated instead, keeping its
    // NOT. Shows the kind's message (no icon) and returns false when a required
    // value is missing; returns false without a message when no field is chosen.
    static bool add(QueryFieldList& params, const CQueryField* entry, const ParamInput& input,
                    Frontend* frontend);
    // The same with the form's values one by one.
    static bool add(QueryFieldList& params, const CQueryField* entry, const QString& lower,
                    const QString& upper, const QString& selectionText, int selectionIndex, bool notFlag,
                    Frontend* frontend);

    // Removes the parameter shown in row `row` of Selected Parameters (rows are
    // newest first). False when the row does not exist.
    static bool remove(QueryFieldList& params, int row);

    // The parameter list index that row `row` of Selected Parameters shows.
    static int indexOfRow(const QueryFieldList& params, int row);

    // The rows of Selected Parameters, newest first.
    static QList<SelectedParamRow> selectedRows(const QueryFieldList& params);

    // The "Parameters" column text of one parameter.
    static QString valueText(const CQueryField& param);

    // The chosen text of a list parameter: element 0 for kind 1, the catalogue
    // entry that element 0 indexes for kind 2 (element 0 itself when the index
    // is not valid).
    static QString chosenText(const CQueryField& param);

    // A "years,months" or "years" age as whole months.
    static int yearsMonthsToMonths(const QString& text);

    // True when the form offers the two range edits for this catalogue entry,
    // false when it offers the selection box.
    static bool usesRangeEdits(const CQueryField& entry);
};
