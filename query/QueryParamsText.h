#pragma once

#include <QString>

// The text the "Query Parameters" viewer shows: a query description (the last
// Query's, or the one stored with a released dataset) with its lines as an
// edit box displays them.
class QueryParamsText {
public:
    // The description with "\r\n" (and a lone "\r") turned into "\n"; the
    // words are shown unchanged.
    static QString displayText(const QString& description);
};
