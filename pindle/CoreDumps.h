#pragma once

#include "pindle/PindleExport.h"

namespace pindle {

// Keeps the process's memory (subjects' contact data, the session password) out
// of core files: sets the core file size limit to 0 and marks the process not
// dumpable. Called first thing by the programs. True when both took effect.
PINDLE_EXPORT bool disableCoreDumps();

} // namespace pindle
