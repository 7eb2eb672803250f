#include "pindle/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace pindle {

bool disableCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = setrlimit(RLIMIT_CORE, &none) == 0;
    // Also keeps other processes of the same user from attaching to read memory.
    const bool undumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

} // namespace pindle
