#include "messages.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace yamikaze::cli {

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

// Only the two categories the messages use, their language and the
// terminal's encoding that gettext converts them to: loading all thirteen was
// the largest part of the filter's start-up after the libraries'.
void SetUpMessages() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  std::error_code ignored;
  const std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().parent_path() /
      "share" / "locale";
  const bool found = !ignored && std::filesystem::is_directory(beside, ignored);
  bindtextdomain(kTextDomain, found ? beside.c_str() : YAMIKAZE_LOCALEDIR);
  textdomain(kTextDomain);
}

}  // namespace yamikaze::cli
