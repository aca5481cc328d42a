// The filter's messages in the user's language, through GNU gettext (domain
// yamikaze-convert). The English text is the key, so a message without a
// translation stays English.
#pragma once

#include <libintl.h>

#include <string>

namespace yamikaze::cli {

inline constexpr const char* kTextDomain = "yamikaze-convert";

// The message in the user's language.
[[gnu::format_arg(1)]] inline const char* _(const char* english) { return gettext(english); }

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

// Takes the user's locale and finds the catalogues: in share/locale beside
// the program's own folder (the build tree, or the prefix it is installed
// in), else where the package installs them.
void SetUpMessages();

}  // namespace yamikaze::cli
