// The filter's messages in the user's language, through GNU gettext (domain
// yamikaze-convert). The English text is the key, so a message without a
// translation stays English. The locale is taken and the catalogues found
// when the first message is asked for: a run that prints none spends nothing
// on them.
#pragma once

#include <libintl.h>

#include <string>

namespace yamikaze::cli {

inline constexpr const char* kTextDomain = "yamikaze-convert";

// The message in the user's language.
[[gnu::format_arg(1)]] const char* _(const char* english);

// The system's text for `error` (an errno value), in the user's language.
const char* ErrorText(int error);

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace yamikaze::cli
