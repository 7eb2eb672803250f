#pragma once

#include <QString>
#include <QStringList>

// The code tables of the subject forms: a stored code is the index of its
// text in its table.
enum class CodeTable {
    Screening,   // P: OAE / ABR screening
    TypeOfLoss,  // I: type of loss per ear
    SoundField,  // SF: sound-field impression
    Method,      // M: test method
    Reliability, // R: test reliability
    Reflexes,    // X: acoustic reflexes
    Tympanogram, // T: tympanogram
};

// The entries of a table, entry 0 first.
const QStringList& codeTableEntries(CodeTable table);

// The text of a code; empty for -1 (no value) and for any code outside the table.
QString codeText(CodeTable table, int code);
