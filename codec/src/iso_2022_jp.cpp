#include "yamikaze/codec/iso_2022_jp.h"

#include <utility>

#include "yamikaze/codec/jis_x_0208.h"

namespace yamikaze::codec {
namespace {

using Set = Iso2022JpSet;
constexpr unsigned char kEscape = kIso2022JpEscape;

struct Designation {
  std::string_view escape;
  Set set;
};

// The escape sequences this reader knows. JIS X 0213's first plane (2000 and
// 2004) is read where it shares JIS X 0208's rows.
constexpr Designation kDesignations[] = {
    {"\x1B(B", Set::Ascii},           {"\x1B(J", Set::Roman},    {"\x1B(I", Set::Katakana},
    {"\x1B$@", Set::JisX0208},        {"\x1B$B", Set::JisX0208}, {"\x1B$(O", Set::JisX0213Plane1},
    {"\x1B$(Q", Set::JisX0213Plane1},
};

constexpr bool IsGraphic(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

// JIS X 0213's first plane holds JIS X 0208's rows 1..8 and 16..84 (filling
// their empty cells, which read as U+FFFD here) and rows of its own.
constexpr bool SharedWithJisX0208(unsigned first) {
  const unsigned row = first - 0x20;
  return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

}  // namespace

Iso2022JpEscape Iso2022JpEscapeAt(std::string_view bytes, std::size_t at) {
  std::size_t end = at + 1;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end == bytes.size() || bytes[end] < 0x30 || bytes[end] > 0x7E) return {0, Set::Unknown};
  const std::string_view escape = bytes.substr(at, end + 1 - at);
  for (const Designation& d : kDesignations)
    if (escape == d.escape) return {escape.size(), d.set};
  return {escape.size(), Set::Unknown};
}

char16_t Iso2022JpCharacter(Set set, unsigned char first, unsigned char second) {
  switch (set) {
    case Set::JisX0213Plane1:
      if (!SharedWithJisX0208(first)) return Cp932Table::kNoCharacter;
      [[fallthrough]];
    case Set::JisX0208:
      return JisX0208Character(first, second);
    case Set::Katakana:
      return first <= 0x5F ? static_cast<char16_t>(0xFF61 + first - 0x21)
                           : Cp932Table::kNoCharacter;
    case Set::Roman:
      if (first == 0x5C) return u'\u00A5';  // yen sign
      if (first == 0x7E) return u'\u203E';  // overline
      return first;
    case Set::Ascii:
      return first;
    case Set::Unknown:
      break;
  }
  return Cp932Table::kNoCharacter;
}

bool LooksLikeIso2022Jp(std::string_view bytes) {
  bool switches = false;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) return false;
    if (bytes[at] != kEscape) continue;
    if (Iso2022JpPairs(Iso2022JpEscapeAt(bytes, at).set)) switches = true;
  }
  return switches;
}

namespace {

// The bytes of one decoding, walked set by set.
class Reader {
 public:
  Reader(std::string_view text, std::size_t offset)
      : text_(text), bytes_(reinterpret_cast<const unsigned char*>(text.data())), offset_(offset) {
    decoded_.text.reserve(text.size());
  }

  DecodedText Read() {
    while (at_ < text_.size()) {
      const unsigned char b = bytes_[at_];
      if (b == kEscape)
        Switch();
      else if (b >= 0x80)
        decoded_.Replace(offset_ + at_++);
      else if (!IsGraphic(b))
        Put(b, 1);  // line ends and controls in every set
      else if (set_ == Set::Unknown)
        SkipUnknown();
      else if (Iso2022JpPairs(set_))
        ReadPair();
      else
        ReadSingle(b);
    }
    return std::move(decoded_);
  }

 private:
  void Put(char16_t c, std::size_t length) {
    decoded_.text += c;
    at_ += length;
  }

  // An unknown escape is one U+FFFD with the text right after it.
  void Switch() {
    const Iso2022JpEscape escape = Iso2022JpEscapeAt(text_, at_);
    if (escape.length == 0) {
      decoded_.Replace(offset_ + at_++);
      return;
    }
    set_ = escape.set;
    if (set_ == Set::Unknown) {
      SkipUnknown();
      return;
    }
    at_ += escape.length;
  }

  // The one U+FFFD of an unknown set's bytes up to the next control or escape.
  void SkipUnknown() {
    decoded_.Replace(offset_ + at_);
    if (bytes_[at_] == kEscape) at_ += Iso2022JpEscapeAt(text_, at_).length;
    while (at_ < text_.size() && IsGraphic(bytes_[at_])) ++at_;
  }

  // A first byte without its second reads as U+FFFD alone: the control or
  // escape after it keeps its meaning.
  void ReadPair() {
    const bool pair = at_ + 1 < text_.size() && IsGraphic(bytes_[at_ + 1]);
    const char16_t c =
        pair ? Iso2022JpCharacter(set_, bytes_[at_], bytes_[at_ + 1]) : Cp932Table::kNoCharacter;
    if (c == Cp932Table::kNoCharacter) {
      decoded_.Replace(offset_ + at_);
      at_ += pair ? 2 : 1;
    } else {
      Put(c, 2);
    }
  }

  void ReadSingle(unsigned char b) {
    const char16_t c = Iso2022JpCharacter(set_, b);
    if (c == Cp932Table::kNoCharacter)
      decoded_.Replace(offset_ + at_++);
    else
      Put(c, 1);
  }

  std::string_view text_;
  const unsigned char* bytes_;
  std::size_t offset_;
  std::size_t at_ = 0;
  Set set_ = Set::Ascii;
  DecodedText decoded_;
};

}  // namespace

DecodedText DecodeIso2022Jp(std::string_view text, std::size_t offset) {
  return Reader(text, offset).Read();
}

}  // namespace yamikaze::codec
