// The input method's work per key (ime/composer): the time from a key press
// to the preedit or commit it gives, for a word typed, shown as ateji and
// committed, and for long compositions (a pasted-in length of romaji that
// someone types without pause), whose preedit is rebuilt at every key.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "composer.h"
#include "yamikaze/engine.h"

namespace {

using yamikaze::ime::Composer;
using yamikaze::ime::Key;
using yamikaze::ime::KeyName;

void TypeAndCommit(Composer& composer, std::string_view romaji) {
  for (char c : romaji) composer.Press(Key::Typed(static_cast<unsigned char>(c)));
  composer.Press({KeyName::Space});
  composer.Press({KeyName::Enter});
}

// kennkajoutou, Space, Enter: 14 keys; the figure is per word.
void BM_Word(benchmark::State& state) {
  Composer composer(yamikaze::Convert);
  for (auto _ : state) TypeAndCommit(composer, "kennkajoutou");
  state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(BM_Word);

// A composition of range(0) romaji letters, then Space and Enter; items are keys.
void BM_LongComposition(benchmark::State& state) {
  std::string romaji;
  while (romaji.size() < static_cast<std::size_t>(state.range(0))) romaji += "yorosiku";
  Composer composer(yamikaze::Convert);
  for (auto _ : state) TypeAndCommit(composer, romaji);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(romaji.size() + 2));
}
BENCHMARK(BM_LongComposition)->Arg(64)->Arg(1024)->Arg(8192);

}  // namespace

BENCHMARK_MAIN();
