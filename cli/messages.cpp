#include "messages.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace yamikaze::cli {
namespace {

// share/locale beside the program's own folder (the build tree, or the
// prefix it is installed in), else where the package installs them. In a
// buffer of its own: the first message may be that memory ran out.
void BindCatalogues() {
  static constexpr char kBeside[] = "/share/locale";
  char path[PATH_MAX];
  constexpr std::size_t kRoom = sizeof path - sizeof kBeside;
  const ssize_t length = readlink("/proc/self/exe", path, kRoom);
  char* end = length > 0 && static_cast<std::size_t>(length) < kRoom ? path + length : nullptr;
  for (int folders = 0; end != nullptr && folders < 2; ++folders) {
    *end = '\0';
    end = std::strrchr(path, '/');
  }
  struct stat found;
  if (end != nullptr) std::memcpy(end, kBeside, sizeof kBeside);
  const bool beside = end != nullptr && stat(path, &found) == 0 && S_ISDIR(found.st_mode);
  bindtextdomain(kTextDomain, beside ? path : YAMIKAZE_LOCALEDIR);
  textdomain(kTextDomain);
}

// Only the two categories the messages use, their language and the
// terminal's encoding that gettext converts them to: loading all thirteen was
// the largest part of the filter's start-up after the libraries'.
bool SetUpMessages() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  BindCatalogues();
  return true;
}

void SetUpMessagesOnce() { [[maybe_unused]] static const bool done = SetUpMessages(); }

}  // namespace

const char* _(const char* english) {
  SetUpMessagesOnce();
  return gettext(english);
}

const char* ErrorText(int error) {
  SetUpMessagesOnce();
  return std::strerror(error);
}

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // Measuring uses up a va_list, so it gets a copy and args stays fresh for writing.
  std::va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

}  // namespace yamikaze::cli
