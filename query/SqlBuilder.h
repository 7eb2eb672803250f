#pragma once

#include "query/CriteriaPoint.h"
#include "query/QueryField.h"

#include <QString>

// The joins a statement needs (the document's m_bJoin... flags).
struct JoinFlags {
    int m_bJoinAud = 0;
    int m_bJoinCi = 0;
    int m_bJoinCiSpeech = 0;
    int m_bJoinSpeech = 0;
    int m_bJoinParticipation = 0;
};

// The statement and description built from parameters and criteria.
struct BuiltQuery {
    bool ok = false; // false: error says why; nothing may run
    QString error;   // the message to show when ok is false
    QString sql;     // the full statement (complete only when ok)
    // "from subjects ... where ...": the joins and conditions of sql without
    // its select list and order, for statements over the same subjects.
    QString matching;
    QString description; // "QUERY PARAMETERS\r\n" and one line per clause built
    JoinFlags joins;
    int m_bHasCriteria = 0;
};

// Turns query parameters and audiometric criteria into one SELECT statement
// over "Core" and the human-readable description. SQL expressions come from
// the catalogue; every value enters only as a quoted literal (quotes doubled)
// or a parsed integer.
class SqlBuilder {
public:
    static const char* const kHead;
    static const char* const kWhere;
    static const char* const kOrder;
    static const char* const kDescriptionHeading;
    static const char* const kMsgUnpairedMinimum;

    static BuiltQuery build(const QueryFieldList& params, const CriteriaPointList& points);

    // How many subjects the built query matches in all: one row, column "total".
    static QString countStatement(const BuiltQuery& built);
    // The ids of every subject the built query matches, for use in
    // "... subjectid in (...)" (the inner table is named subjects).
    static QString matchingSubjects(const BuiltQuery& built);

    // The joins of a parameter list (criteria add the aud join).
    static JoinFlags computeJoins(const QueryFieldList& params, const CriteriaPointList& points);
    // The join text of the flags, in statement order.
    static QString joinText(const JoinFlags& joins);

    // The clause of one parameter and its description line. False (with the
    // reason in *error) when the parameter cannot become a valid clause.
    static bool paramClause(const CQueryField& param, QString* clause, QString* description, QString* error);

    // The clause for an availability value, empty for an unknown value.
    static QString AvailabilityClause(const QString& value);

    // The message for an availability value that has no clause.
    static QString unknownAvailabilityMessage(const QString& value);
};
