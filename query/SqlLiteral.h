#pragma once

#include <QString>

// The only ways a value that a user typed or a file supplied enters SQL text.
class SqlLiteral {
public:
    // A quoted string literal with every single quote doubled. NUL characters
    // are dropped: the statement travels as a C string and must not end early.
    static QString text(const QString& value);
    // The decimal form of parseInt(value).
    static QString Number(const QString& value);
    // The integer value of a text as the C library's atoi reads it: leading
    // white space, an optional sign, then digits; anything else gives 0 (or
    // ends the number). Values beyond the int range are clamped.
    static int parseInt(const QString& value);
};
