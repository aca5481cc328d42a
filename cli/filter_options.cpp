#include "filter_options.h"

#include <array>
#include <string_view>

#include "messages.h"

namespace yamikaze::cli {
namespace {

// The names --encoding accepts, and what each means.
constexpr std::array<std::pair<std::string_view, Encoding>, 6> kEncodingNames{{
    {"utf-8", Encoding::Utf8},
    {"utf8", Encoding::Utf8},
    {"cp932", Encoding::Cp932},
    {"windows-31j", Encoding::Cp932},
    {"shift_jis", Encoding::Cp932},
    {"sjis", Encoding::Cp932},
}};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

bool SetEncoding(std::string_view name, FilterOptions& options) {
  for (const auto& [known, encoding] : kEncodingNames) {
    if (Lowered(name) == known) {
      options.encoding = encoding;
      return true;
    }
  }
  return false;
}

// The number of jobs in `text`: 1 or more, decimal.
bool SetJobs(std::string_view text, FilterOptions& options) {
  constexpr unsigned kMostJobs = 1024;
  unsigned jobs = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    if (jobs > kMostJobs) return false;
  }
  if (text.empty() || jobs == 0) return false;
  options.jobs = jobs;
  return true;
}

}  // namespace

std::variant<FilterOptions, UsageError> ParseFilterOptions(const std::vector<std::string>& args) {
  FilterOptions options;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (onlyFiles || arg == "-" || !arg.starts_with("-")) {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--encoding" || arg.starts_with("--encoding=")) {
      std::string_view name;
      if (arg == "--encoding") {
        if (i + 1 == args.size()) return UsageError{_("--encoding needs a name: utf-8 or cp932")};
        name = args[++i];
      } else {
        name = arg.substr(std::string_view("--encoding=").size());
      }
      if (!SetEncoding(name, options))
        return UsageError{
            Format(_("unknown encoding '%s': use utf-8 or cp932"), std::string(name).c_str())};
    } else if (arg == "--whole") {
      options.whole = true;
    } else if (arg.starts_with("-j") || arg == "--jobs" || arg.starts_with("--jobs=")) {
      std::string_view count;
      if (arg == "-j" || arg == "--jobs") {
        if (i + 1 == args.size()) return UsageError{_("--jobs needs a number: 1 or more")};
        count = args[++i];
      } else {
        count = arg.substr(arg.starts_with("--") ? std::string_view("--jobs=").size() : 2);
      }
      if (!SetJobs(count, options))
        return UsageError{
            Format(_("invalid number of jobs '%s': use 1 to 1024"), std::string(count).c_str())};
    } else {
      return UsageError{Format(_("unknown option '%s'"), std::string(arg).c_str())};
    }
  }
  return options;
}

std::string FilterUsage() {
  // In paragraphs, each translated on its own.
  std::string usage = _("Usage: yamikaze-convert [--encoding utf-8|cp932] [FILE]...\n");
  usage +=
      _("Rewrites the kana of a text into ateji kanji (ヨロシク → 夜露死苦).\n"
        "Reads the FILEs in order, or standard input when none is named (or for -),\n"
        "and writes the converted text to standard output. Everything but the kana\n"
        "is kept byte for byte.\n");
  usage += "\n";
  usage +=
      _("  --encoding NAME  read and write NAME: utf-8 (the default) or cp932\n"
        "                   (code page 932, Windows' Shift_JIS)\n"
        "  --help           show this help and exit\n"
        "  --version        show the version and exit\n");
  usage +=
      _("  -j, --jobs N     convert on N threads (the default: one for each core this\n"
        "                   process may use); the output is the same for any N\n"
        "  --whole          write nothing unless all the input converts: on bad input,\n"
        "                   standard output stays empty\n");
  usage += "\n";
  usage +=
      _("The output is written as it is converted (a kana run once its end is known),\n"
        "and line by line to a terminal. On bad input the filter stops: what it\n"
        "converted before stays written, and one line on standard error says where.\n");
  usage += "\n";
  usage +=
      _("In code page 932, a character that has two codes (such as the NEC-selected\n"
        "IBM extensions at 0xED40-0xEEFC) comes out with the code Windows prefers:\n"
        "0xED40 as 0xFA5C, 0x8790 as 0x81E0.\n");
  usage += "\n";
  usage +=
      _("Exit status: 0 on success; 1 when an input cannot be read or decoded, the\n"
        "result cannot be encoded or written, or memory runs out; 2 for a wrong\n"
        "command line.\n");
  return usage;
}

}  // namespace yamikaze::cli
