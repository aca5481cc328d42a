// A seeded generator of texts that favour what is hard for the engine: all
// three kana blocks, the four marks, runs of ー, ン, small kana, ヲ, the パ row,
// every kind of line break, a leading ー with marks before it, ASCII, kanji and
// the edges of the kana blocks between kana, surrogate pairs, lone surrogates,
// and the dictionary's readings in katakana, hiragana and half-width forms.
// Long texts add what only length reaches: hundreds of runs, so that the run
// caches come into use, runs that come back again and again, runs across the
// edges of the walk's 64-unit blocks and longer than a block, and stretches
// without kana longer than a block.
// Shared by the differential tests of the engine and of the filter, the
// filter's streaming tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ateji_dictionary.h"
#include "kana_lists.h"

namespace yamikaze::testing {

class KanaTextGenerator {
 public:
  explicit KanaTextGenerator(std::uint64_t seed) : state_(seed) {}

  // A text of up to `maxPieces` pieces.
  std::u16string Text(std::size_t maxPieces = 12) {
    std::u16string text;
    if (Below(8) == 0) LeadingLongVowel(text);
    const std::size_t pieces = Below(maxPieces + 1);
    for (std::size_t i = 0; i < pieces; ++i) Piece(text);
    return text;
  }

  // Pieces appended until the text holds at least `units` code units.
  std::u16string TextOfSize(std::size_t units) {
    std::u16string text;
    while (text.size() < units) Piece(text);
    text.resize(units);
    return text;
  }

  // A text of many runs drawn from a small set of words, so that they repeat,
  // apart by stretches without kana of every length from one unit to a few
  // blocks; now and then a run of several words, longer than a block.
  std::u16string LongText() {
    std::vector<std::u16string> words(4 + Below(40));
    for (std::u16string& word : words) {
      while (word.empty()) word = KanaWord();
    }
    std::u16string text;
    if (Below(8) == 0) LeadingLongVowel(text);
    for (std::size_t runs = 70 + Below(200); runs > 0; --runs) {
      text += words[Below(words.size())];
      if (Below(32) == 0) {  // a run of many words
        for (std::size_t more = 8 + Below(24); more > 0; --more) text += words[Below(words.size())];
      }
      if (Below(16) == 0) continue;  // two words make one run
      KanaFree(Below(8) == 0 ? 65 + Below(200) : 1 + Below(24), text);
    }
    return text;
  }

  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

 private:
  // One of the listed code units.
  char16_t OneOf(std::u16string_view units) { return units[Below(units.size())]; }
  char16_t InRange(char16_t first, char16_t last) {
    return static_cast<char16_t>(first + Below(static_cast<std::size_t>(last - first) + 1));
  }

  // Up to a few pieces of kana, as most runs of real text are.
  std::u16string KanaWord() {
    std::u16string word;
    for (std::size_t pieces = 1 + Below(3); pieces > 0; --pieces) {
      switch (Below(5)) {
        case 0:
          Piece(word);
          break;
        case 1:
          word.push_back(InRange(0x3041, 0x3093));
          break;
        case 2:
          word.append(2 + Below(4), OneOf(u"ヲをｦ"));
          break;  // converts to twice its length
        default:
          Reading(word);
          break;
      }
    }
    std::erase_if(word, [](char16_t c) { return !IsKana(c); });
    return word;
  }

  static bool IsKana(char16_t c) {
    return static_cast<char16_t>(c - 0x3041) <= 0x30FF - 0x3041 ||
           static_cast<char16_t>(c - 0xFF61) <= 0xFF9F - 0xFF61;
  }

  // `units` code units without kana: ASCII, kanji, punctuation, line breaks.
  void KanaFree(std::size_t units, std::u16string& text) {
    static constexpr std::u16string_view kFree =
        u"aZ09 .,!?漢字夜露、。「」\u3000\u3040\u3100\uFF60\uFFA0\r\n";
    for (std::size_t i = 0; i < units; ++i) text.push_back(OneOf(kFree));
  }

  void LeadingLongVowel(std::u16string& text) {
    for (std::size_t marks = Below(3); marks > 0; --marks) text.push_back(OneOf(u"゛゜ﾞﾟ"));
    text.push_back(OneOf(u"ーｰ"));
  }

  void Piece(std::u16string& text) {
    switch (Below(20)) {
      case 0:
        text.push_back(InRange(0x3041, 0x309F));
        break;  // hiragana block
      case 1:
        text.push_back(InRange(0x30A0, 0x30FF));
        break;  // katakana block
      case 2:
        text.push_back(InRange(0xFF61, 0xFF9F));
        break;  // half-width block
      case 3:
      case 4:
        text.push_back(OneOf(u"ﾞﾟﾞﾟ゛゜"));
        break;
      case 5:
        text.append(1 + Below(6), OneOf(u"ーーｰ"));
        break;
      case 6:
        text.push_back(OneOf(u"ンンんﾝ"));
        break;
      case 7:
        text.push_back(OneOf(u"ァィゥェォャュョッぁぃぅぇぉゃゅょっｧｨｩｪｫｬｭｮｯヮヵヶゎ"));
        break;
      case 8:
        text.push_back(OneOf(u"ヲをｦ"));
        break;
      case 9:
        PaRow(text);
        break;
      case 10:
        LineBreak(text);
        break;
      case 11:
        text.push_back(OneOf(u"aZ09 .,!?~\\\t"));
        break;
      case 12:
        text.push_back(OneOf(u"漢字夜露\u3000、。「」・\u3040\u3100\uFF60\uFFA0\uFF5E"));
        break;
      case 13:
        SurrogatePair(text);
        break;
      case 14:
        text.push_back(InRange(0xD800, 0xDFFF));
        break;  // a lone surrogate
      case 15:
        text.push_back(OneOf(u"ウカキクケコサシスセソタチツテトハヒフヘホｶﾊうか"));
        text.push_back(OneOf(u"ﾞﾟ"));
        break;
      default:
        Reading(text);
        break;
    }
  }

  void PaRow(std::u16string& text) {
    switch (Below(3)) {
      case 0:
        text.push_back(OneOf(u"パピプペポぱぴぷぺぽヂヅヰヱヴ"));
        break;
      case 1:
        text.push_back(OneOf(u"ﾊﾋﾌﾍﾎハヒフヘホ"));
        text.push_back(u'ﾟ');
        break;
      default:
        text.push_back(OneOf(u"ハヒフヘホ"));
        text.push_back(u'゜');
        break;
    }
  }

  void LineBreak(std::u16string& text) {
    static constexpr std::u16string_view kBreaks[] = {u"\n", u"\r\n",   u"\r",     u"\v",
                                                      u"\f", u"\u0085", u"\u2028", u"\u2029"};
    text.append(kBreaks[Below(std::size(kBreaks))]);
  }

  void SurrogatePair(std::u16string& text) {
    const char32_t c = 0x10000 + static_cast<char32_t>(Below(0x100000));
    text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }

  // A dictionary reading, as katakana, hiragana or half-width katakana.
  void Reading(std::u16string& text) {
    const std::u16string_view reading = kAtejiDictionary[Below(kAtejiDictionary.size())].reading;
    const std::size_t form = Below(3);
    for (char16_t c : reading) {
      if (form == 0) {
        text.push_back(c);
      } else if (form == 1) {
        text.push_back(c <= u'ヶ' ? static_cast<char16_t>(c - 0x60) : c);
      } else {
        AppendHalfWidth(c, text);
      }
    }
  }

  static void AppendHalfWidth(char16_t c, std::u16string& text) {
    for (const MarkRow& row : kMarkTable) {
      if (const std::size_t k = row.markedList.find(c); k != std::u16string_view::npos) {
        AppendHalfWidth(row.baseList[k], text);
        text.push_back(row.halfWidthMark);
        return;
      }
    }
    const std::size_t p = kFullWidthList.find(c);
    text.push_back(p != std::u16string_view::npos ? kHalfWidthList[p] : c);
  }

  std::uint64_t state_;
};

}  // namespace yamikaze::testing
