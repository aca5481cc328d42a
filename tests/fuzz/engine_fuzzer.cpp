// libFuzzer target: the fast engine equals the literal reference on any text,
// whole, stage by stage, and streamed in pieces. The input bytes are read as
// UTF-16 code units, so lone surrogates and every kana block are reachable;
// the first byte chooses the size of the streamed pieces, and the block path
// (scalar, SSE2, AVX2: what this processor can run) that the whole conversion
// takes; the streamed one takes the next path. The text is also converted
// again and again, a line to each copy, so that its runs come from the
// engine's caches of runs, and the walk a chunk at a time that a long text
// takes once its runs come from known pieces, which a short text alone never
// reaches: each copy gives the text's own conversion.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert_in_pieces.h"
#include "yamikaze/block_path.h"
#include "yamikaze/engine.h"
#include "yamikaze/reference.h"

namespace {

void Check(bool same) {
  if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceSize = 1 + data[0] % 16;
  const auto paths = yamikaze::fast::AvailableBlockPaths();
  const std::size_t path = data[0] / 16 % paths.size();
  std::u16string text((size - 1) / 2, u'\0');
  std::memcpy(text.data(), data + 1, text.size() * 2);

  namespace reference = yamikaze::reference;
  const std::u16string converted = reference::Convert(text);
  yamikaze::fast::UseBlockPath(paths[path]);
  Check(yamikaze::Convert(text) == converted);
  yamikaze::fast::UseBlockPath(paths[(path + 1) % paths.size()]);
  Check(yamikaze::testing::ConvertInPieces(text, pieceSize) == converted);
  constexpr std::size_t kRepeatedUnits = 8192;  // past 64 runs, chunks of 2,048 units to go
  const std::size_t copies = 2 + kRepeatedUnits / (text.size() + 1);
  std::u16string repeated;
  std::u16string repeatedConverted;
  for (std::size_t i = 0; i < copies; ++i) {
    repeated += text + u'\n';
    repeatedConverted += converted + u'\n';
  }
  Check(yamikaze::Convert(repeated) == repeatedConverted);
  Check(yamikaze::Zenkanaka(text) == reference::Zenkanaka(text));
  Check(yamikaze::betsukana(text) == reference::betsukana(text));
  Check(yamikaze::KanaToKan(text) == reference::KanaToKan(text));
  Check(yamikaze::Juui(text) == reference::Juui(text));
  return 0;
}
