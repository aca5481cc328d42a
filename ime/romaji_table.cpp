/*
 * Holds the romaji spellings in one constant table and answers two questions about the letters a
 * reader has waiting: whether they are a whole spelling, and whether they could still grow into
 * one. RomajiReader::Read asks them in that order after each key, so "k" waits, "ky" waits and
 * "kya" gives きゃ. Both answers come from a plain scan of the rows, with no state kept between
 * calls. A new row must neither begin another nor be begun by one: a row "n" would match at once,
 * and "na" would come out as ん and あ.
 */
#include "romaji_table.h"

#include <algorithm>
#include <array>

namespace yamikaze::ime {
namespace {

// The romaji of the common Japanese input methods: Hepburn and kunrei-shiki
// spellings side by side (shi/si, tsu/tu, ja/zya), small kana by a leading x
// or l, ん by nn or n', and the keys of Japanese punctuation. No spelling is
// the beginning of another, so a spelling is complete as soon as it matches.
// Doubled consonants (っ) and ん before a consonant are rules of the reader,
// not rows (romaji_reader.cpp).
constexpr auto kRules = std::to_array<RomajiRule>({
    {"a", u"あ"},     {"i", u"い"},     {"u", u"う"},     {"e", u"え"},     {"o", u"お"},
    {"ka", u"か"},    {"ki", u"き"},    {"ku", u"く"},    {"ke", u"け"},    {"ko", u"こ"},
    {"ca", u"か"},    {"cu", u"く"},    {"co", u"こ"},    {"qu", u"く"},    {"kya", u"きゃ"},
    {"kyi", u"きぃ"}, {"kyu", u"きゅ"}, {"kye", u"きぇ"}, {"kyo", u"きょ"}, {"ga", u"が"},
    {"gi", u"ぎ"},    {"gu", u"ぐ"},    {"ge", u"げ"},    {"go", u"ご"},    {"gya", u"ぎゃ"},
    {"gyi", u"ぎぃ"}, {"gyu", u"ぎゅ"}, {"gye", u"ぎぇ"}, {"gyo", u"ぎょ"}, {"sa", u"さ"},
    {"si", u"し"},    {"shi", u"し"},   {"su", u"す"},    {"se", u"せ"},    {"so", u"そ"},
    {"ci", u"し"},    {"ce", u"せ"},    {"sya", u"しゃ"}, {"syi", u"しぃ"}, {"syu", u"しゅ"},
    {"sye", u"しぇ"}, {"syo", u"しょ"}, {"sha", u"しゃ"}, {"shu", u"しゅ"}, {"she", u"しぇ"},
    {"sho", u"しょ"}, {"za", u"ざ"},    {"zi", u"じ"},    {"ji", u"じ"},    {"zu", u"ず"},
    {"ze", u"ぜ"},    {"zo", u"ぞ"},    {"zya", u"じゃ"}, {"zyi", u"じぃ"}, {"zyu", u"じゅ"},
    {"zye", u"じぇ"}, {"zyo", u"じょ"}, {"ja", u"じゃ"},  {"ju", u"じゅ"},  {"je", u"じぇ"},
    {"jo", u"じょ"},  {"jya", u"じゃ"}, {"jyi", u"じぃ"}, {"jyu", u"じゅ"}, {"jye", u"じぇ"},
    {"jyo", u"じょ"}, {"ta", u"た"},    {"ti", u"ち"},    {"chi", u"ち"},   {"tu", u"つ"},
    {"tsu", u"つ"},   {"te", u"て"},    {"to", u"と"},    {"tya", u"ちゃ"}, {"tyi", u"ちぃ"},
    {"tyu", u"ちゅ"}, {"tye", u"ちぇ"}, {"tyo", u"ちょ"}, {"cha", u"ちゃ"}, {"chu", u"ちゅ"},
    {"che", u"ちぇ"}, {"cho", u"ちょ"}, {"cya", u"ちゃ"}, {"cyi", u"ちぃ"}, {"cyu", u"ちゅ"},
    {"cye", u"ちぇ"}, {"cyo", u"ちょ"}, {"tsa", u"つぁ"}, {"tsi", u"つぃ"}, {"tse", u"つぇ"},
    {"tso", u"つぉ"}, {"tha", u"てゃ"}, {"thi", u"てぃ"}, {"thu", u"てゅ"}, {"the", u"てぇ"},
    {"tho", u"てょ"}, {"twu", u"とぅ"}, {"da", u"だ"},    {"di", u"ぢ"},    {"du", u"づ"},
    {"de", u"で"},    {"do", u"ど"},    {"dya", u"ぢゃ"}, {"dyi", u"ぢぃ"}, {"dyu", u"ぢゅ"},
    {"dye", u"ぢぇ"}, {"dyo", u"ぢょ"}, {"dha", u"でゃ"}, {"dhi", u"でぃ"}, {"dhu", u"でゅ"},
    {"dhe", u"でぇ"}, {"dho", u"でょ"}, {"dwu", u"どぅ"}, {"na", u"な"},    {"ni", u"に"},
    {"nu", u"ぬ"},    {"ne", u"ね"},    {"no", u"の"},    {"nya", u"にゃ"}, {"nyi", u"にぃ"},
    {"nyu", u"にゅ"}, {"nye", u"にぇ"}, {"nyo", u"にょ"}, {"nn", u"ん"},    {"n'", u"ん"},
    {"ha", u"は"},    {"hi", u"ひ"},    {"hu", u"ふ"},    {"fu", u"ふ"},    {"he", u"へ"},
    {"ho", u"ほ"},    {"hya", u"ひゃ"}, {"hyi", u"ひぃ"}, {"hyu", u"ひゅ"}, {"hye", u"ひぇ"},
    {"hyo", u"ひょ"}, {"fa", u"ふぁ"},  {"fi", u"ふぃ"},  {"fe", u"ふぇ"},  {"fo", u"ふぉ"},
    {"fya", u"ふゃ"}, {"fyu", u"ふゅ"}, {"fyo", u"ふょ"}, {"ba", u"ば"},    {"bi", u"び"},
    {"bu", u"ぶ"},    {"be", u"べ"},    {"bo", u"ぼ"},    {"bya", u"びゃ"}, {"byi", u"びぃ"},
    {"byu", u"びゅ"}, {"bye", u"びぇ"}, {"byo", u"びょ"}, {"pa", u"ぱ"},    {"pi", u"ぴ"},
    {"pu", u"ぷ"},    {"pe", u"ぺ"},    {"po", u"ぽ"},    {"pya", u"ぴゃ"}, {"pyi", u"ぴぃ"},
    {"pyu", u"ぴゅ"}, {"pye", u"ぴぇ"}, {"pyo", u"ぴょ"}, {"va", u"ゔぁ"},  {"vi", u"ゔぃ"},
    {"vu", u"ゔ"},    {"ve", u"ゔぇ"},  {"vo", u"ゔぉ"},  {"ma", u"ま"},    {"mi", u"み"},
    {"mu", u"む"},    {"me", u"め"},    {"mo", u"も"},    {"mya", u"みゃ"}, {"myi", u"みぃ"},
    {"myu", u"みゅ"}, {"mye", u"みぇ"}, {"myo", u"みょ"}, {"ya", u"や"},    {"yu", u"ゆ"},
    {"ye", u"いぇ"},  {"yo", u"よ"},    {"ra", u"ら"},    {"ri", u"り"},    {"ru", u"る"},
    {"re", u"れ"},    {"ro", u"ろ"},    {"rya", u"りゃ"}, {"ryi", u"りぃ"}, {"ryu", u"りゅ"},
    {"rye", u"りぇ"}, {"ryo", u"りょ"}, {"wa", u"わ"},    {"wi", u"うぃ"},  {"we", u"うぇ"},
    {"wo", u"を"},    {"wu", u"う"},    {"xa", u"ぁ"},    {"xi", u"ぃ"},    {"xu", u"ぅ"},
    {"xe", u"ぇ"},    {"xo", u"ぉ"},    {"la", u"ぁ"},    {"li", u"ぃ"},    {"lu", u"ぅ"},
    {"le", u"ぇ"},    {"lo", u"ぉ"},    {"xya", u"ゃ"},   {"xyu", u"ゅ"},   {"xyo", u"ょ"},
    {"lya", u"ゃ"},   {"lyu", u"ゅ"},   {"lyo", u"ょ"},   {"xtu", u"っ"},   {"xtsu", u"っ"},
    {"ltu", u"っ"},   {"ltsu", u"っ"},  {"xwa", u"ゎ"},   {"lwa", u"ゎ"},   {"xka", u"ゕ"},
    {"xke", u"ゖ"},   {"lka", u"ゕ"},   {"lke", u"ゖ"},   {"-", u"ー"},     {",", u"、"},
    {".", u"。"},     {"[", u"「"},     {"]", u"」"},     {"/", u"・"},     {"~", u"〜"},
});

}  // namespace

// Compares the whole of the letters with each row, so "ky" or "kyaa" finds nothing. Case counts
// too: the rows are lower-case, and the reader lowers each letter before it asks. The view given
// back points into a string literal of the table, so it stays valid for the whole run of the
// program.
std::optional<std::u16string_view> KanaOfRomaji(std::string_view romaji) {
  const auto rule = std::find_if(kRules.begin(), kRules.end(),
                                 [romaji](const RomajiRule& r) { return r.romaji == romaji; });
  // Nothing found does not mean the letters are wrong: the reader asks BeginsRomaji next, and only
  // its false makes it give up the first letter.
  if (rule == kRules.end()) return std::nullopt;
  return rule->kana;
}

// A false here is what sets off the reader's own rules. "n" gives true because of rows such as
// "na", so it waits; "nk" begins no row, so the reader writes ん and keeps the k. In the same way
// "tc" gives っ and leaves the c to become "cha". Empty letters give true, as every row begins with
// nothing.
bool BeginsRomaji(std::string_view letters) {
  return std::any_of(kRules.begin(), kRules.end(), [letters](const RomajiRule& r) {
    // Strictly longer, so a complete spelling such as "ka" gives false unless another row goes on
    // from it.
    return r.romaji.size() > letters.size() && r.romaji.starts_with(letters);
  });
}

// The span looks straight at the constant table, in row order, and copies nothing.
std::span<const RomajiRule> RomajiRules() { return kRules; }

}  // namespace yamikaze::ime
