#pragma once

#include "query/CriteriaPoint.h"
#include "query/QueryField.h"

#include <QByteArray>
#include <QString>

class Frontend;

// Query files (".qry"): the parameters and criteria points as text, every line
// ended by a single line feed. A query without NOT is written as "V1.1":
//   V1.1
//   <needsAud>;<kind>;<expression>;<label>;<min>;<max>;<value>;...;   one per parameter
//   DATA POINTS
//   <response>;<code>;<type>;<ear>;<x>;<y>;                            one per point
//   .
// A query in which some parameter has NOT is written as "V1.2", whose
// parameter lines hold the NOT flag (0 or 1) after the upper value:
//   <needsAud>;<kind>;<expression>;<label>;<min>;<max>;<not>;<value>;...;
// Readers of "V1.1" alone refuse such a file instead of dropping the NOT.
// A query with a hearing-summary parameter is written as "V1.3", laid out as
// "V1.2", so that older readers refuse it rather than fail on its fields.
// The other join needs and the category are not stored; a parameter read back
// takes its join needs, label, kind and category from its catalogue entry.
// Files are written in UTF-8; a file that is not valid UTF-8 is read as
// Windows-1252, the code page of older systems.
class QueryFile {
public:
    static const char* const kVersion;           // "V1.1"
    static const char* const kVersionNot;        // "V1.2": parameters hold NOT
    static const char* const kVersionHearing;    // "V1.3": as V1.2, with hearing measures
    static const char* const kSeparator;         // "DATA POINTS"
    static const char* const kEnd;               // "."
    static const char* const kFilter;            // for the file dialogs
    static const char* const kMsgCantOpenOutput; // "Error: Can't open output file."
    static const char* const kMsgCantOpenInput;  // "Error: Can't open input file."
    static const char* const kMsgInvalidFormat;  // "Invalid File Format!"
    static const char* const kMsgCantStore;      // a value holds ";" or a line break

    // Whether some parameter has NOT, so that the file needs version 1.2.
    static bool needsNotField(const QueryFieldList& params);

    // The text of a query file.
    static QByteArray format(const QueryFieldList& params, const CriteriaPointList& points);

    // Whether every text can be stored: no ";" and no line break, which would
    // make the file read back differently.
    static bool canStore(const QueryFieldList& params);

    // Writes the file, replacing an existing one. Shows kMsgCantOpenOutput
    // (stop icon) and returns false when it cannot be written, and
    // kMsgCantStore, writing nothing, when a text cannot be stored.
    static bool write(const QString& path, const QueryFieldList& params, const CriteriaPointList& points,
                      Frontend* frontend);

    // Reads the whole file. Shows kMsgCantOpenInput (stop icon) and returns
    // false when it cannot be opened.
    static bool load(const QString& path, QByteArray* text, Frontend* frontend);

    // Appends the parameters and points of a file's text to the (freshly
    // reset) lists. Every parameter's expression must be one of the
    // catalogue's; every number is checked against its range (kinds, flags,
    // list indexes, whole months, level codes that agree with their response,
    // pixel positions) and the points must be what the criteria editor makes:
    // one point per type and column, a maximum at its minimum's frequency.
    // False at the first malformed line; what was read before it stays in the
    // lists. Reading never goes past the end of the text.
    static bool parse(const QByteArray& text, const QueryFieldList& catalogue, QueryFieldList& params,
                      CriteriaPointList& points);

    // Parse, showing kMsgInvalidFormat (stop icon) when the text is malformed.
    static bool read(const QByteArray& text, const QueryFieldList& catalogue, QueryFieldList& params,
                     CriteriaPointList& points, Frontend* frontend);

    // If line holds ";", token becomes the text before the first ";", line
    // keeps the rest and the result is true; otherwise both stay unchanged.
    static bool NextToken(QString& line, QString& token);
};
