#pragma once

#include "pindle/MyADO.h"

#include <QString>

#include <span>

namespace pindle {

// One column of a procedure's row and the member of Record it is read into: a
// text member, a number member, or a text member filled from a number through
// a conversion. Readers is a mask of the readers that read the column, where
// several readers take different columns of the same row.
template <class Record> struct RowColumn {
    const char* column;
    QString Record::*textMember = nullptr;
    int Record::*numberMember = nullptr;
    unsigned readers = ~0u;
    QString (*fromNumber)(int) = nullptr;

    static constexpr RowColumn text(const char* column, QString Record::*member, unsigned readers) {
        return {column, member, nullptr, readers, nullptr};
    }
    static constexpr RowColumn Number(const char* column, int Record::*member, unsigned readers) {
        return {column, nullptr, member, readers, nullptr};
    }
    static constexpr RowColumn converted(const char* column, QString Record::*member, QString (*convert)(int),
                                         unsigned readers) {
        return {column, member, nullptr, readers, convert};
    }
};

// Reads the current row's columns that the reader takes into the record.
template <class Record>
void readRowColumns(MyADO& ado, Record& record, std::span<const RowColumn<Record>> columns, unsigned reader) {
    for (const RowColumn<Record>& c : columns) {
        if (!(c.readers & reader))
            continue;
        if (c.numberMember)
            record.*c.numberMember = ado.GetIntField(c.column);
        else if (c.fromNumber)
            record.*c.textMember = c.fromNumber(ado.GetIntField(c.column));
        else
            record.*c.textMember = ado.GetStringField(c.column);
    }
}

} // namespace pindle
