#pragma once

#include <QString>

// The COM-style error codes MyADO reports, and the message text of a code.
namespace pindle::comerror {

constexpr long kUnspecified = 0x80004005L;     // E_FAIL: a connection that cannot be opened
constexpr long kErrorsInCommand = 0x80040E14L; // DB_E_ERRORSINCOMMAND: a statement failed
constexpr long kTypeMismatch = 0x80020005L;    // DISP_E_TYPEMISMATCH: a value that is no number
constexpr long kOverflow = 0x8002000AL;        // DISP_E_OVERFLOW: a number too large
constexpr long kItemNotFound = 0x800A0CC1L;    // adErrItemNotFound: no column of that name
constexpr long kNoCurrentRecord = 0x800A0BCDL; // adErrNoCurrentRecord: reading past the end
constexpr long kObjectClosed = 0x800A0E78L;    // adErrObjectClosed: the connection is closed
constexpr long kStillExecuting = 0x800A0E7FL;  // adErrStillExecuting: another thread's statement runs

// The system's message for the code; "IDispatch error #%d" for the facility
// range 0x80040200-0x8004FFFF; "Unknown error 0x%0lX" otherwise.
QString message(long code);

} // namespace pindle::comerror
