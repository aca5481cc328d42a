// The engine's public entry points: the fast engine, run by run.
#include "ateji_matcher.h"
#include "kana_normalisation.h"
#include "text_converter.h"
#include "yamikaze/engine.h"

namespace yamikaze {

StreamingConverter::StreamingConverter() : converter_(std::make_unique<fast::TextConverter>()) {}
// Defaulted here, not in the header: engine.h only forward-declares TextConverter, and unique_ptr
// needs the complete type to delete it.
StreamingConverter::~StreamingConverter() = default;
StreamingConverter::StreamingConverter(StreamingConverter&&) noexcept = default;
StreamingConverter& StreamingConverter::operator=(StreamingConverter&&) noexcept = default;

// A moved-from converter starts afresh when used again.
void StreamingConverter::Feed(std::u16string_view piece, std::u16string& out) {
  if (!converter_) converter_ = std::make_unique<fast::TextConverter>();
  converter_->Feed(piece, out);
}

void StreamingConverter::Finish(std::u16string& out) {
  // Needed here too: Finish may follow a move with no Feed between, when converter_ is null.
  if (!converter_) converter_ = std::make_unique<fast::TextConverter>();
  converter_->Finish(out);
}

std::u16string Convert(std::u16string_view text) {
  std::u16string out;
  out.reserve(fast::TextConverter::ResultCapacity(text.size()));
  // A temporary converter for each call, so concurrent calls share none.
  fast::TextConverter().ConvertWhole(text, out);
  return out;
}

std::u16string Zenkanaka(std::u16string_view source) {
  std::u16string out;
  // Sized to the source, then cut to what was written: ｶﾞ, two units, becomes ガ, one.
  fast::Zenkanaka(source, out);
  return out;
}

std::u16string betsukana(std::u16string_view source) {
  std::u16string out;
  // The leading-mark rule is judged on the whole source before any unit is written: ーカー gives カ,
  // losing both marks.
  fast::Betsukana(source, fast::LeadsWithLongVowel(source), out);
  return out;
}

std::u16string KanaToKan(std::u16string_view source) {
  std::u16string out;
  // Only a starting capacity; the string can still grow.
  out.reserve(source.size());
  fast::AtejiMatcher().Apply(source, out);
  return out;
}

std::u16string Juui(std::u16string_view source) {
  std::u16string out;
  // Shortens the text where ー is dropped; one stays where WouldJoin holds for its neighbours.
  fast::Juui(source, out);
  return out;
}

}  // namespace yamikaze
