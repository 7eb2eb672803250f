#include "pindle/ComError.h"

namespace pindle::comerror {

QString message(long code) {
    const unsigned long c = static_cast<unsigned long>(code) & 0xFFFFFFFFUL;
    switch (c) {
    case 0x80004005UL:
        return QStringLiteral("Unspecified error");
    case 0x80020005UL:
        return QStringLiteral("Type mismatch.");
    case 0x8002000AUL:
        return QStringLiteral("Out of present range.");
    case 0x800A0E7FUL:
        return QStringLiteral("Operation cannot be performed while executing asynchronously.");
    default:
        break;
    }
    if (c >= 0x80040200UL && c <= 0x8004FFFFUL && (c & 0xFFFFUL) != 0x0200UL)
        return QStringLiteral("IDispatch error #%1").arg((c & 0xFFFFUL) - 0x200);
    return QString::asprintf("Unknown error 0x%0lX", c);
}

} // namespace pindle::comerror
