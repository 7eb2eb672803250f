#pragma once

#include "pindle/PindleExport.h"

#include <QString>

namespace pindle {

// The encryption keys of an SQL Server connection string,
// ";Encrypt=E;TrustServerCertificate=T", from the settings "odbc/encrypt" (yes,
// no, strict, mandatory or optional; default yes) and
// "odbc/trustServerCertificate" (yes or no; default no): encrypted, with the
// server's certificate checked, as current Microsoft drivers do by default. A
// value the drivers do not know counts as unset.
PINDLE_EXPORT QString sqlServerEncryptionOptions();

} // namespace pindle
