// Preloaded into the program by the desktop tests (LD_PRELOAD): the file
// named in YAMIKAZE_UNOPENABLE cannot be opened (EIO, as from a failing
// disk); every other file opens as ever. Unlike a file's mode, this holds
// for root too. The program's toolkit opens its files through open64.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

extern "C" int open64(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
  static const char* const refused = std::getenv("YAMIKAZE_UNOPENABLE");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  if (refused && std::strcmp(path, refused) == 0) {
    errno = EIO;
    return -1;
  }
  return real(path, flags, mode);
}
