#pragma once

#include <QString>

class CSubject;

// The order of the released data list when a column heading is clicked: always
// ascending, on the subject's record field of the column (not the cell text),
// texts compared byte by byte (case-sensitive, a prefix first).
class ReleaseSort {
public:
    // What a row offers to the comparison.
    struct Key {
        const CSubject* subject;
        QString participation; // the row's "Participation" text, "Y" or "N"
    };

    // <0, 0 or >0 as a sorts before, with or after b by the column's rule.
    // "Birth Date" sorts by age, oldest first; "Age" by age, youngest first;
    // "Sibling", "Availability" and "Comments" leave the order as it is.
    static int compare(const Key& a, const Key& b, int column);

    // Byte-wise comparison of the UTF-8 texts (unsigned bytes).
    static int compareBytes(const QString& a, const QString& b);
};
