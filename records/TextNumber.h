#pragma once

#include <QString>

// The number at the start of a text, read as the C library's atoi reads it:
// blanks skipped, an optional sign, then the decimal digits up to the first
// other character. 0 when there are no digits, and for a number outside int
// (no id or date part is that long).
int leadingInt(const QString& text);
