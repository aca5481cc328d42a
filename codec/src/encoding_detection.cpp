#include "yamikaze/codec/encoding_detection.h"

#include <algorithm>
#include <array>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/text_look.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

struct Mark {
  std::string_view bytes;
  FileEncoding encoding;
};

// The byte-order marks, each with the encoding it announces.
constexpr std::array<Mark, 3> kMarks{{
    {"\xEF\xBB\xBF", FileEncoding::Utf8},
    {"\xFF\xFE", FileEncoding::Utf16Le},
    {"\xFE\xFF", FileEncoding::Utf16Be},
}};

// Rule 5's UTF-8 with damaged bytes: well-formed sequences per ill-formed
// part, and well-formed sequences at least.
constexpr std::size_t kUtf8Ratio = 3;
constexpr std::size_t kUtf8Least = 8;

// The bytes whose readings are compared: enough to judge, whatever the file's size.
constexpr std::size_t kJudgedBytes = 64 * 1024;

// Rule 6's margins of a clear choice, in text_look.h's scores: per character
// beyond ASCII, and in all.
constexpr double kDecisiveAverage = 2.0;
constexpr long kDecisiveScore = 6;

// The readings rule 5 considers, in the order that wins a tie.
constexpr std::array<FileEncoding, 3> kReadings{FileEncoding::Cp932, FileEncoding::Utf8,
                                                FileEncoding::EucJp};

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

// The file's first bytes, cut after a line feed when one is near the cut,
// so that no character is cut.
std::string_view JudgedPart(std::string_view bytes) {
  if (bytes.size() <= kJudgedBytes) return bytes;
  const std::string_view part = bytes.substr(0, kJudgedBytes);
  const std::size_t feed = part.rfind('\n');
  return feed == std::string_view::npos ? part : part.substr(0, feed + 1);
}

TextLook LookIn(FileEncoding encoding, std::string_view bytes) {
  switch (encoding) {
    case FileEncoding::Utf8:
      return LookOf(DecodeUtf8(bytes).text);
    case FileEncoding::EucJp:
      return LookOf(DecodeEucJp(bytes).text);
    default:
      return LookOf(DecodeCp932(bytes).text);
  }
}

struct Candidates {
  EncodingSet decode;    // the readings of rule 5
  EncodingSet readable;  // those of them that read every byte
};

Candidates CandidatesOf(std::string_view bytes) {
  Candidates found;
  const Utf8Count utf8 = CountUtf8(bytes, kUtf8Ratio, kUtf8Least);
  if (!utf8.stopped && utf8.illFormed == 0) {
    found.readable.Add(FileEncoding::Utf8);
    found.decode.Add(FileEncoding::Utf8);
  } else if (!utf8.stopped && utf8.wellFormed >= kUtf8Least &&
             utf8.wellFormed >= kUtf8Ratio * utf8.illFormed) {
    found.decode.Add(FileEncoding::Utf8);
  }
  if (!FirstBadCp932(bytes)) found.readable.Add(FileEncoding::Cp932);
  if (!FirstBadEucJp(bytes)) found.readable.Add(FileEncoding::EucJp);
  for (const FileEncoding encoding : {FileEncoding::Cp932, FileEncoding::EucJp})
    if (found.readable.Has(encoding)) found.decode.Add(encoding);
  return found;
}

// Rule 6 between several readings.
Detection Judge(std::string_view bytes, const Candidates& candidates) {
  const std::string_view part = JudgedPart(bytes);
  struct Judged {
    FileEncoding encoding;
    TextLook look;
  };
  std::array<Judged, kReadings.size()> judged{};
  std::size_t count = 0;
  for (const FileEncoding encoding : kReadings)
    if (candidates.decode.Has(encoding)) judged[count++] = {encoding, LookIn(encoding, part)};
  // Stable: the order of kReadings wins a tie.
  std::stable_sort(judged.begin(), judged.begin() + count, [](const Judged& a, const Judged& b) {
    return a.look.Average() > b.look.Average();
  });
  const Judged& best = judged[0];
  const Judged& next = judged[1];
  const bool clear = best.look.Average() - next.look.Average() >= kDecisiveAverage &&
                     best.look.score - next.look.score >= kDecisiveScore;
  return {best.encoding, 0, !clear, next.encoding, candidates.readable};
}

}  // namespace

Detection DetectEncoding(std::string_view bytes) {
  for (const Mark& mark : kMarks)
    if (bytes.starts_with(mark.bytes))
      return {mark.encoding, mark.bytes.size(), false, FileEncoding::NotText, {mark.encoding}};
  if (bytes.find('\0') != std::string_view::npos) return {FileEncoding::NotText};
  if (LooksLikeIso2022Jp(bytes))
    return {FileEncoding::Iso2022Jp, 0, false, FileEncoding::NotText, {FileEncoding::Iso2022Jp}};
  if (IsAscii(bytes))
    return {FileEncoding::Cp932,
            0,
            false,
            FileEncoding::NotText,
            {FileEncoding::Cp932, FileEncoding::Utf8, FileEncoding::EucJp}};
  const Candidates candidates = CandidatesOf(bytes);
  const auto decodes = [&](FileEncoding e) { return candidates.decode.Has(e); };
  const auto count = std::count_if(kReadings.begin(), kReadings.end(), decodes);
  if (count > 1) return Judge(bytes, candidates);
  const auto only = std::find_if(kReadings.begin(), kReadings.end(), decodes);
  return {count == 1 ? *only : FileEncoding::Cp932, 0, false, FileEncoding::NotText,
          candidates.readable};
}

}  // namespace yamikaze::codec
