// What the shared library libyamikaze.so.1 shows: it is built with every
// symbol hidden, and only the declarations marked YAMIKAZE_EXPORT (the
// conversion of engine.h and the C interface of yamikaze.h) are visible.
// The static library and programs that include these headers are unaffected.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define YAMIKAZE_EXPORT __attribute__((visibility("default")))
#else
#define YAMIKAZE_EXPORT
#endif
