#pragma once

#include "release/ColumnSizes.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Limits an edit to the size of the column it is stored in, counting
// characters as the database does (an emoji is one, and is never cut in half).
// Typing or pasting beyond the limit is refused as a whole, and a note at the
// control names the limit; the text stays as it was.
namespace InputLimit {

void apply(QLineEdit* edit, ColumnSizes::Column column);
void apply(QPlainTextEdit* edit, ColumnSizes::Column column);
// The combo box's edit, when it has one.
void apply(QComboBox* combo, ColumnSizes::Column column);

// The last note shown for a refused input (for tests), empty when none.
QString lastNote();

} // namespace InputLimit
