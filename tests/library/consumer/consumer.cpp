// A C++ program that uses libyamikaze: the README's examples through
// yamikaze::Convert and, cut into pieces, through StreamingConverter.
#include <yamikaze/engine.h>
#include <iostream>
#include <string>

namespace {

struct Example {
  std::u16string input;
  std::u16string output;
};

const Example kExamples[] = {
    {u"ヨロシク", u"夜露死苦"},
    {u"ミルキー", u"魅婁鬼威"},
    {u"ケンカジョウトウ", u"喧嘩上等"},
    {u"よろしく\r\nｶﾞﾝﾊﾞﾚ\n", u"夜露死苦\r\n癌罵麗\n"},
};

// The text fed one code unit at a time.
std::u16string Streamed(const std::u16string& text) {
  yamikaze::StreamingConverter converter;
  std::u16string out;
  for (char16_t unit : text) converter.Feed(std::u16string_view(&unit, 1), out);
  converter.Finish(out);
  return out;
}

}  // namespace

int main() {
  for (const Example& example : kExamples) {
    if (yamikaze::Convert(example.input) != example.output ||
        Streamed(example.input) != example.output) {
      std::cerr << "wrong conversion of example of " << example.input.size() << " units\n";
      return 1;
    }
  }
  std::cout << "libyamikaze from C++: every example right\n";
  return 0;
}
