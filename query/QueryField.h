#pragma once

#include "query/OwningList.h"

#include <QString>
#include <QStringList>

// Kind codes of a query field; the numbers are stored in query files.
enum QueryFieldKind {
    KIND_RANGE = 0,        // lower and upper value as typed (dates, numbers)
    KIND_LIST_TEXT = 1,    // one text chosen from the list (or typed)
    KIND_LIST_INDEX = 2,   // one entry of the list, stored by its index
    KIND_YEARS_MONTHS = 3, // lower and upper age, stored as whole months
    KIND_SCORE = 5,        // lower and upper percent score (five score columns)
    KIND_EXACT = 8,        // one typed value
};

// One query field. The same record is a catalogue entry and a selected query
// parameter (a copy of the entry with the user's values filled in).
class CQueryField {
public:
    CQueryField() = default;
    virtual ~CQueryField() = default;
    CQueryField(const CQueryField&) = default;
    CQueryField& operator=(const CQueryField&) = default;

    int m_bNeedsParticipation = 0; // join ParticipationHistory
    QString m_strLabel;            // display label, also used in lists and descriptions
    QString m_strSqlExpr;          // the SQL expression the clause tests (catalogue text only)
    QString m_strMin;              // catalogue: default lower value; parameter: lower (or the exact) value
    QString m_strMax;              // catalogue: default upper value; parameter: upper value
    QStringList m_values;          // catalogue: choice list; parameter: chosen value(s)
    int m_nKind = -1;              // QueryFieldKind
    int m_bNeedsAud = 0;           // join aud
    int m_bNeedsCi = 0;            // join cidata and cidevice
    int m_bNeedsCiSpeech = 0;      // join cispeech
    int m_bNeedsSpeech = 0;        // join speech
    int m_bNot = 0;                // parameter only: NOT was ticked
    QString m_strCategory;         // name of the field's category
};

// The catalogue and the parameter list: owning lists of CQueryField.
using QueryFieldList = OwningList<CQueryField>;
