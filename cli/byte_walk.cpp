#include "byte_walk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "kana_run_handover.h"
#include "utf8_window.h"
#include "yamikaze/codec/cp932_table.h"
#include "yamikaze/kana_block.h"

namespace yamikaze::cli {
namespace {

using codec::Cp932Table;

constexpr std::size_t kCut = SIZE_MAX;  // a sequence that is valid so far but cut by the end

// Length of the well-formed UTF-8 sequence that starts `bytes`, of which
// `available` are there; 0 when it is ill-formed, kCut when it is cut short.
// Well-formed as Unicode defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::size_t SequenceLength(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0xC2) {
    return 0;
  } else if (lead < 0xE0) {
    length = 2;
  } else if (lead < 0xF0) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == available) return kCut;
    if (bytes[k] < low || bytes[k] > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// True when the 8 bytes at `bytes` are all ASCII.
bool AllAscii(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Collects the stretches between kana for one block.
class Copier {
 public:
  // Starts the walk of `block`, which hands over at most one code unit or
  // stretch per byte: the splicer makes room for that many.
  Copier(std::string_view block, KanaSplicer& splicer) : block_(block), splicer_(splicer) {
    splicer.StartBlock(block);
  }

  // The character at [at, next) goes to the engine as `unit`.
  void Unit(std::size_t at, std::size_t next, char16_t unit) {
    splicer_.CopyThenUnit(block_.data() + from_, at - from_, unit);
    from_ = next;
  }

  // The kana run that starts at `at` is about to be handed over, unit by unit.
  void RunStarts(std::size_t at) {
    if (at > from_) splicer_.Copy(block_.data() + from_, at - from_);
  }
  void RunEnds(std::size_t next) { from_ = next; }
  std::size_t From() const { return from_; }

  WalkResult Done(std::size_t taken) {
    if (taken > from_) splicer_.Copy(block_.data() + from_, taken - from_);
    return {taken, std::nullopt};
  }

  // The character at `at` is invalid: what comes before it is handed over
  // all the same, since the output keeps what was converted before a fault.
  WalkResult Refuse(std::size_t at) {
    if (at > from_) splicer_.Copy(block_.data() + from_, at - from_);
    return {at, at};
  }

 private:
  std::string_view block_;
  KanaSplicer& splicer_;
  std::size_t from_ = 0;  // start of the bytes not yet handed over
};

// Walks a block of UTF-8 window by window where the processor has a check,
// character by character where a window cannot vouch for its bytes.
class Utf8Walker {
 public:
  Utf8Walker(std::string_view block, bool last, KanaSplicer& splicer)
      : bytes_(reinterpret_cast<const unsigned char*>(block.data())),
        size_(block.size()),
        last_(last),
        splicer_(splicer),
        copier_(block, splicer) {}

  WalkResult Walk() {
    const Utf8WindowCheck check = CurrentUtf8WindowCheck();
    const KanaRunWalk runs = CurrentKanaRunWalk();
    std::size_t at = 0;
    while (at < size_) {
      if (runs != nullptr && size_ - at >= kKanaRunReach) {
        const std::size_t start = at;
        at = WalkRuns(runs, at);
        if (at != start) continue;
      }
      if (check != nullptr && size_ - at >= kUtf8WindowReach) {
        const Utf8Window window = check(bytes_ + at);
        if (window.plain != 0) {
          HandOverKana(at, window.kanaLeads);
          at += window.plain;
          continue;
        }
      }
      // Up to the next window, or to the end without a check.
      const std::size_t end = check != nullptr ? std::min(size_, at + kUtf8Window) : size_;
      if (auto stop = WalkCharacters(at, end)) return *stop;
    }
    return copier_.Done(at);
  }

 private:
  // The kana that start at `at` plus each bit of `leads`, on locals.
  void HandOverKana(std::size_t at, std::uint64_t leads) {
    if (leads == 0) return;
    KanaSplicer::Cursor cursor = splicer_.Take();
    const char* const block = reinterpret_cast<const char*>(bytes_);
    std::size_t from = copier_.From();
    for (; leads != 0; leads &= leads - 1) {
      const std::size_t lead = at + static_cast<std::size_t>(std::countr_zero(leads));
      cursor.CopyThenUnit(block + from, lead - from, Unit(lead));
      from = lead + 3;
    }
    splicer_.Give(cursor);
    copier_.RunEnds(from);
  }

  // Windows from `at` on, their kana a run at a time (kana_run_handover.h);
  // where they stopped.
  std::size_t WalkRuns(KanaRunWalk runs, std::size_t at) {
    KanaSplicer::Cursor cursor = splicer_.Take();
    std::size_t from = copier_.From();
    at = runs(reinterpret_cast<const char*>(bytes_), size_, at, cursor, from);
    splicer_.Give(cursor);
    copier_.RunEnds(from);
    return at;
  }

  // The code unit of the three-byte sequence at `at`, which is well-formed.
  char16_t Unit(std::size_t at) const {
    return static_cast<char16_t>((bytes_[at] & 0x0F) << 12 | (bytes_[at + 1] & 0x3F) << 6 |
                                 (bytes_[at + 2] & 0x3F));
  }

  // Most of a Japanese text, kana included: three bytes, E1..EF but ED (whose
  // second byte is restricted), then two continuation bytes. The code unit,
  // or 0 when the bytes at `at` are not such a sequence.
  char16_t ThreeByteUnit(std::size_t at) const {
    if (at + 2 >= size_) return 0;
    const unsigned char lead = bytes_[at];
    if (lead < 0xE1 || lead > 0xEF || lead == 0xED) return 0;
    if ((bytes_[at + 1] & 0xC0) != 0x80 || (bytes_[at + 2] & 0xC0) != 0x80) return 0;
    return Unit(at);
  }

  // Walks the characters from `at` until one ends at or after `end`, and
  // leaves `at` there; the result when the walk stops for good first: an
  // invalid character, or one cut by the end of the block.
  std::optional<WalkResult> WalkCharacters(std::size_t& at, std::size_t end) {
    while (at < end) {
      if (bytes_[at] < 0x80) {
        ++at;
        while (at + 8 <= end && AllAscii(bytes_ + at)) at += 8;
        continue;
      }
      char16_t unit = ThreeByteUnit(at);
      if (unit == 0) {
        const std::size_t length = SequenceLength(bytes_ + at, size_ - at);
        if (length == kCut && !last_) return copier_.Done(at);
        if (length == 0 || length == kCut) return copier_.Refuse(at);
        at += length;  // a kana is three bytes: it takes the branch below
        continue;
      }
      // A stretch of three-byte characters, kana runs among the rest.
      do {
        if (fast::IsKanaBlock(unit)) {
          copier_.RunStarts(at);
          do {
            splicer_.Unit(unit);
            at += 3;
            unit = at < end ? ThreeByteUnit(at) : 0;
          } while (fast::IsKanaBlock(unit));
          copier_.RunEnds(at);
        } else {
          at += 3;
          unit = at < end ? ThreeByteUnit(at) : 0;
        }
      } while (unit != 0);
    }
    return std::nullopt;
  }

  const unsigned char* bytes_;
  std::size_t size_;
  bool last_;
  KanaSplicer& splicer_;
  Copier copier_;
};

// Walks a block of UTF-8 handing every character beyond ASCII to the engine,
// a surrogate pair for one beyond the BMP.
WalkResult WalkUtf8BeyondAscii(std::string_view block, bool last, KanaSplicer& splicer) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  Copier copier(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(bytes + at, size - at);
    if (length == kCut && !last) return copier.Done(at);
    if (length == 0 || length == kCut) return copier.Refuse(at);
    char32_t c = bytes[at] & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (bytes[at + k] & 0x3F);
    if (c < 0x10000) {
      copier.Unit(at, at + length, static_cast<char16_t>(c));
    } else {
      copier.Unit(at, at + length, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      splicer.Unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    at += length;
  }
  return copier.Done(at);
}

}  // namespace

WalkResult WalkUtf8(std::string_view block, bool last, Handover handover, KanaSplicer& splicer) {
  if (handover == Handover::BeyondAscii) return WalkUtf8BeyondAscii(block, last, splicer);
  return Utf8Walker(block, last, splicer).Walk();
}

WalkResult WalkCp932(std::string_view block, bool last, Handover handover, KanaSplicer& splicer) {
  const bool everything = handover == Handover::BeyondAscii;
  constexpr Cp932Table table;
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  Copier copier(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
      ++at;
      continue;
    }
    char16_t c;
    std::uint16_t code;
    std::size_t length;
    if (!Cp932Table::IsLeadByte(lead)) {
      c = table.Single(lead);
      code = lead;
      length = 1;
    } else if (at + 1 == size) {
      return last ? copier.Refuse(at) : copier.Done(at);
    } else {
      c = table.Double(lead, bytes[at + 1]);
      if (c == Cp932Table::kNoCharacter) return copier.Refuse(at);
      code = static_cast<std::uint16_t>(lead << 8 | bytes[at + 1]);
      length = 2;
    }
    if (everything || fast::IsKanaBlock(c) || table.Code(c) != code)
      copier.Unit(at, at + length, c);
    at += length;
  }
  return copier.Done(at);
}

}  // namespace yamikaze::cli
