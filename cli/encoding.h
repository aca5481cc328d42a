// The encodings the filter reads and writes.
#pragma once

namespace yamikaze::cli {

enum class Encoding { Utf8, Cp932 };

}  // namespace yamikaze::cli
