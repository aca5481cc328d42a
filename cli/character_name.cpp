/*
 * Gives a character's code and its UTF-8 bytes as text, and tells whether it can be shown as
 * itself; the functions keep no state.
 */
#include "character_name.h"

#include <cstdio>

namespace yamikaze::cli {
namespace {

struct Range {
  char32_t first, last;
};

// The characters named by code alone, in ranges in order: controls, format
// characters, combining marks, variation selectors, surrogates, noncharacters.
constexpr Range kNotShown[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x061C, 0x061C},
    {0x180E, 0x180E},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x206F},   {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xD800, 0xDFFF}, {0xFDD0, 0xFDEF},
    {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF},
    {0xE0000, 0xE0FFF},
};

}  // namespace

std::string CodeOf(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return code;
}

bool ShowsAsItself(char32_t character) {
  // The mask catches the last two code points of every plane, as 0x1FFFE & 0xFFFE is 0xFFFE, so
  // the table needs no entries for the higher planes' ones.
  if (character > 0x10FFFF || (character & 0xFFFE) == 0xFFFE) return false;
  for (const Range& range : kNotShown) {
    // Stopping here relies on the table's ascending order: 0x41 is past the first range and below
    // 0x7F, so it shows.
    if (character < range.first) return true;
    if (character <= range.last) return false;
  }
  return true;
}

std::string Utf8Of(char32_t c) {
  std::string bytes;
  const auto continuation = [&bytes](char32_t bits) {
    bytes += static_cast<char>(0x80 | (bits & 0x3F));
  };
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | c >> 6);
    continuation(c);
  } else if (c < 0x10000) {
    // U+3042 gives E3 81 82: its top four bits are 3, its two groups of six 1 and 2.
    bytes += static_cast<char>(0xE0 | c >> 12);
    continuation(c >> 6);
    continuation(c);
  } else {
    bytes += static_cast<char>(0xF0 | c >> 18);
    continuation(c >> 12);
    continuation(c >> 6);
    continuation(c);
  }
  return bytes;
}

}  // namespace yamikaze::cli
