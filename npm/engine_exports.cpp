// The npm package's WebAssembly: the C interface of yamikaze/yamikaze.h,
// whose UTF-16 functions the package's index.js calls (the link names them
// in EXPORTED_FUNCTIONS). This file only gives the module its translation
// unit; everything it exports comes from the library yamikaze_c.
#include "yamikaze/yamikaze.h"
