#pragma once

class CSubject;
class MyADO;

namespace records {

// Who reads a uspLoadSubjectbyId row, and so which of its columns: the record
// forms read the whole record, the released-data list the columns it shows and
// exports (with Race and the subject id).
enum class SubjectRowReader : unsigned {
    Record = 1,
    ReleasedList = 2,
};

// Reads the current uspLoadSubjectbyId row into the subject, through the one
// table of column names and members; leaves the members the reader does not
// read as they are.
void readSubjectRow(MyADO& core, CSubject& subject, SubjectRowReader reader);

} // namespace records
