#pragma once

#include <QString>

#include <optional>

// The participation start dates a demographic summary covers, as typed in
// the Reports dialog. An empty From starts at the registry's first date; an
// empty To sets no upper limit, so later participations are never dropped.
struct ReportDateRange {
    QString from;
    QString to;

    static constexpr char kFirstDate[] = "1/1/1900";

    QString lowerBound() const { return from.trimmed().isEmpty() ? QString(kFirstDate) : from.trimmed(); }
    bool hasUpperBound() const { return !to.trimmed().isEmpty(); }
    QString upperBound() const { return to.trimmed(); }

    // A typed date as month, day and four-digit year separated by '/', '-' or
    // '\', as "MM/DD/YYYY"; "" for an empty text; nothing when the text is no
    // calendar date. The database compares only dates it can read, so a range
    // is checked before it reaches a statement.
    static std::optional<QString> normalizedDate(const QString& text);
    // Both ends normalised; false (range unchanged) when either is no date.
    bool normalize();
};
