/*
 * Copies the gaps and the substitutes into a separate string while searching only the original
 * text.
 */
#include "yamikaze/reference.h"

namespace yamikaze::reference {

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view find,
                          std::u16string_view with) {
  // An empty `find` would match at `from` without moving it on, so the loop would never end.
  if (find.empty()) return std::u16string(text);
  std::u16string result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(find); at != std::u16string_view::npos;
       at = text.find(find, from)) {
    result.append(text.substr(from, at - from));
    result.append(with);
    from = at + find.size();
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace yamikaze::reference
