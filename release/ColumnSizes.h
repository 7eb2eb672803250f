#pragma once

#include <QString>

// The sizes of the registry's text columns that a person's typing reaches, in
// characters as the database counts them: code points, so that an emoji is
// one character and never cut in half. Every edit limits its input to its
// column's size, and every path that writes (dialogs, batch, paste, callers)
// refuses a longer value with a message that names the limit: the database
// would otherwise cut it without a word.
namespace ColumnSizes {

enum class Column {
    DatasetName,              // dataset.Dataset, request/release Title
    ContactExplanation,       // feedback.ExContact
    ParticipationExplanation, // feedback.ExPartic
    Lab,                      // feedback.Lab
    FeedbackComments,         // feedback.Comments
};

// The column's size in characters.
int limit(Column column);
// What the column holds, for messages: "The dataset name".
QString label(Column column);
// The length of a text as the database counts it.
int length(const QString& text);
// Empty when the value fits; otherwise the message that says so, naming the limit.
QString tooLong(Column column, const QString& value);

} // namespace ColumnSizes
