#pragma once

#if defined(PINDLE_BUILD)
#define PINDLE_EXPORT __attribute__((visibility("default")))
#else
#define PINDLE_EXPORT
#endif
