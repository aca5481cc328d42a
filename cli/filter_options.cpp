/*
 * Turns the command line into a FilterOptions, or into the message of the first argument it
 * refuses. One pass goes over the arguments from left to right, and an option that needs a value
 * takes the part joined to it or else uses up the next argument. Encoding names are looked up in
 * lower case in one table and checked for what the filter can write before anything is stored, and
 * a later option overrides an earlier one. The help text is put together here as well and repeats
 * the accepted names by hand.
 */
#include "filter_options.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "messages.h"

namespace yamikaze::cli {
namespace {

// The names the encoding options accept, and what each means.
constexpr std::array<std::pair<std::string_view, Encoding>, 18> kEncodingNames{{
    {"utf-8", Encoding::Utf8},
    {"utf8", Encoding::Utf8},
    {"cp932", Encoding::Cp932},
    {"ms932", Encoding::Cp932},
    {"windows-31j", Encoding::Cp932},
    {"shift_jis", Encoding::Cp932},
    {"shift-jis", Encoding::Cp932},
    {"sjis", Encoding::Cp932},
    {"euc-jp", Encoding::EucJp},
    {"eucjp", Encoding::EucJp},
    {"iso-2022-jp", Encoding::Iso2022Jp},
    {"iso2022jp", Encoding::Iso2022Jp},
    {"utf-16", Encoding::Utf16},
    {"utf16", Encoding::Utf16},
    {"utf-16le", Encoding::Utf16Le},
    {"utf16le", Encoding::Utf16Le},
    {"utf-16be", Encoding::Utf16Be},
    {"utf16be", Encoding::Utf16Be},
}};

// Which encodings an option sets.
enum class Sets { From, To, Both };

// The spellings of the options that take an encoding, as iconv spells its
// own too: "-f NAME", "-fNAME", "--from NAME", "--from=NAME", "--from-code=NAME".
struct EncodingOption {
  // An empty spelling means the option has none. The matching has to skip it, since every argument
  // starts with the empty string.
  std::string_view shortName, longName, iconvName;
  Sets sets;
};
constexpr std::array<EncodingOption, 3> kEncodingOptions{{
    {"-f", "--from", "--from-code", Sets::From},
    {"-t", "--to", "--to-code", Sets::To},
    {"", "--encoding", "", Sets::Both},
}};

// Changes only the ASCII capitals, whatever the locale; other bytes pass through, so a name
// outside ASCII simply finds no match.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// The whole name must match after lowering: "Shift_JIS" finds "shift_jis" and so Cp932, while an
// empty name or one with a space around it finds nothing.
std::optional<Encoding> EncodingNamed(std::string_view name) {
  const std::string lowered = Lowered(name);
  for (const auto& [known, encoding] : kEncodingNames)
    if (lowered == known) return encoding;
  return std::nullopt;
}

// Sets the encodings `sets` names; the reason when it cannot.
std::optional<std::string> SetEncoding(std::string_view name, Sets sets, FilterOptions& options) {
  // The messages need a terminated string, and the view may be only a part of an argument.
  const std::string shown(name);
  const std::optional<Encoding> encoding = EncodingNamed(name);
  if (!encoding)
    return sets == Sets::To
               ? Format(_("unknown encoding '%s': use utf-8 or cp932"), shown.c_str())
               : Format(_("unknown encoding '%s': use utf-8, cp932, euc-jp, iso-2022-jp or utf-16"),
                        shown.c_str());
  // Checked before either assignment, so a refused name leaves the options as they were.
  // "--encoding euc-jp" is refused here although "-f euc-jp" is accepted.
  if (sets != Sets::From && !Writes(*encoding))
    return Format(_("cannot write '%s': the output is utf-8 or cp932 (read it with -f %s)"),
                  shown.c_str(), shown.c_str());
  if (sets != Sets::To) options.from = *encoding;
  if (sets != Sets::From) options.to = *encoding;
  return std::nullopt;
}

// The option that `arg` is and, when joined to it, the name it carries.
struct Match {
  // Null when the argument is no encoding option. Otherwise it points into the constant table, so
  // it stays valid after the match is returned.
  const EncodingOption* option = nullptr;
  // Without a value, the name is the next argument. That differs from an empty one: "--from="
  // carries the name "", which is then refused as unknown.
  std::optional<std::string_view> joined;
};

Match MatchEncodingOption(std::string_view arg) {
  for (const EncodingOption& option : kEncodingOptions) {
    for (std::string_view name : {option.longName, option.iconvName}) {
      if (name.empty()) continue;
      if (arg == name) return {&option, std::nullopt};
      // The '=' must follow at once: "--from-code=sjis" also starts with "--from", but has '-'
      // there, so it is left for the iconv spelling.
      if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
        return {&option, arg.substr(name.size() + 1)};
    }
    if (option.shortName.empty() || !arg.starts_with(option.shortName)) continue;
    if (arg == option.shortName) return {&option, std::nullopt};
    // All that follows the letter is the name: "-fsjis" carries "sjis", and "-f=sjis" carries
    // "=sjis", which no encoding is called.
    return {&option, arg.substr(option.shortName.size())};
  }
  return {};
}

// The number of jobs in `text`: 1 or more, decimal.
bool SetJobs(std::string_view text, FilterOptions& options) {
  constexpr unsigned kMostJobs = 1024;
  unsigned jobs = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so the number cannot overflow: it is at most 1024 before the next
    // digit and 10249 after it. "1025" goes 1, 10, 102, 1025 and is refused.
    if (jobs > kMostJobs) return false;
  }
  // Zero is refused because in the options it stands for the default number of threads. Leading
  // zeros do no harm: "08" is 8.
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
    // A lone "-" counts as a file, and after "--" so does everything else, even "--help".
    if (onlyFiles || arg == "-" || !arg.starts_with("-")) {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only noted: the pass goes on, so a wrong argument after it is still an error.
      options.help = true;
    } else if (arg == "--version" || arg == "-V") {
      options.version = true;
    } else if (const Match match = MatchEncodingOption(arg); match.option != nullptr) {
      std::string_view name;
      if (match.joined) {
        name = *match.joined;
      } else if (i + 1 < args.size()) {
        // Taken whatever it looks like: in "-f --whole" the name is "--whole", refused as an
        // unknown encoding.
        name = args[++i];
      } else {
        return UsageError{Format(_("%s needs a name: utf-8 or cp932"), std::string(arg).c_str())};
      }
      if (auto refused = SetEncoding(name, match.option->sets, options))
        return UsageError{std::move(*refused)};
    } else if (arg == "--whole") {
      options.whole = true;
    } else if (arg.starts_with("-j") || arg == "--jobs" || arg.starts_with("--jobs=")) {
      std::string_view count;
      if (arg == "-j" || arg == "--jobs") {
        if (i + 1 == args.size()) return UsageError{_("--jobs needs a number: 1 or more")};
        count = args[++i];
      } else {
        // The number is joined here: "--jobs=4" loses seven characters and "-j4" two. "--jobs="
        // leaves an empty text, which SetJobs refuses.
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
  std::string usage =
      _("Usage: yamikaze-convert [-f NAME] [-t NAME] [--encoding NAME] [-j N] [--whole]\n"
        "                        [FILE]...\n");
  usage +=
      _("Rewrites the kana of a text into ateji kanji (ヨロシク → 夜露死苦).\n"
        "Reads the FILEs in order, or standard input when none is named (or for -),\n"
        "and writes the converted text to standard output. Everything but the kana\n"
        "is kept byte for byte when input and output are in the same encoding.\n");
  usage += "\n";
  usage +=
      _("  -f, --from NAME      read NAME: utf-8 (the default), cp932 (code page 932,\n"
        "                       Windows' Shift_JIS), euc-jp, iso-2022-jp or utf-16;\n"
        "                       also --from=NAME, --from-code=NAME\n"
        "  -t, --to NAME        write NAME, utf-8 (the default) or cp932; also --to=NAME,\n"
        "                       --to-code=NAME\n"
        "      --encoding NAME  read and write NAME; also --encoding=NAME\n"
        "  -j, --jobs N         convert on N threads (the default: one for each core this\n"
        "                       process may use); the output is the same for any N;\n"
        "                       also -jN, --jobs=N\n"
        "      --whole          write nothing unless all the input converts: on bad\n"
        "                       input, standard output stays empty\n"
        "  -h, --help           show this help and exit\n"
        "  -V, --version        show the version and exit\n"
        "      --               take every later argument as a file name\n");
  usage += "\n";
  // These names repeat kEncodingNames, and nothing ties the two together: a name added to the
  // table has to be added here too.
  usage +=
      _("NAME may be utf-8 or utf8; cp932, ms932, windows-31j, shift_jis, shift-jis or\n"
        "sjis; euc-jp or eucjp; iso-2022-jp or iso2022jp; utf-16 or utf16 (in the\n"
        "order its byte-order mark names), utf-16le, utf16le, utf-16be or utf16be; in\n"
        "capitals or not. The output is in utf-8 or cp932. A byte-order mark at the\n"
        "start of an input is not part of the text; the output starts with one when\n"
        "the first input is UTF-8 that does and the output is UTF-8.\n");
  usage += "\n";
  usage +=
      _("The output is written as it is converted (a kana run once its end is known),\n"
        "and line by line to a terminal. On bad input the filter stops: what it\n"
        "converted before stays written, and one line on standard error says where,\n"
        "counting bytes from 1 as cmp does: byte 7 is the input's seventh byte.\n");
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
