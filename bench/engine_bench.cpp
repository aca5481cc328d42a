// Throughput of the fast engine, of the literal reference and of a plain copy
// of the same text (the floor), in MB/s of UTF-16 input, on:
//   (a) text without kana, (b) Japanese prose from Debian's manpages-ja,
//   (c) adversarial random kana from the test generator, (d) pathological
//   inputs, (e) 1 MB and 16 MB of prose, (f) 64 code units of prose.
// After Google Benchmark's own table comes a summary with the targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "kana_text_generator.h"
#include "kana_walk.h"
#include "output_buffer.h"
#include "yamikaze/block_path.h"
#include "yamikaze/engine.h"
#include "yamikaze/reference.h"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;  // of UTF-16 input
constexpr std::size_t kUnitsPerMegabyte = kMegabyte / 2;

// The prose as the filter reads it: strict UTF-8, refused rather than guessed.
std::u16string FromUtf8(const std::string& bytes) {
  std::u16string text;
  if (yamikaze::cli::Decoder(yamikaze::cli::Encoding::Utf8).Decode(bytes, true, text))
    throw std::runtime_error("the prose is not valid UTF-8");
  return text;
}

// The prose file that `make bench` builds, repeated or cut to `units`.
std::u16string Prose(std::size_t units) {
  static const std::u16string prose = [] {
    const char* path = std::getenv("YAMIKAZE_BENCH_PROSE");
    std::ifstream in(path != nullptr ? path : "prose.txt", std::ios::binary);
    if (!in) throw std::runtime_error("no prose: set YAMIKAZE_BENCH_PROSE (make bench does)");
    return FromUtf8({std::istreambuf_iterator<char>(in), {}});
  }();
  std::u16string text;
  while (text.size() < units) text.append(prose, 0, units - text.size());
  return text;
}

std::u16string WithoutKana(std::size_t units) {
  constexpr std::u16string_view kPieces[] = {u"The quick brown fox 0123456789 ",
                                             u"漢字交文",
                                             u"、「」。！？",
                                             u"\r\n",
                                             u"（括弧）",
                                             u"日本語処理",
                                             u"\U0001F600"};
  yamikaze::testing::KanaTextGenerator random(1);
  std::u16string text;
  while (text.size() < units) text.append(kPieces[random.Below(std::size(kPieces))]);
  text.resize(units);
  return text;
}

std::u16string AdversarialKana(std::size_t units) {
  return yamikaze::testing::KanaTextGenerator(2).TextOfSize(units);
}

std::u16string MarksAfterKa(std::size_t marks) {
  std::u16string text(1 + marks, u'ﾞ');
  text[0] = u'カ';
  return text;
}
std::u16string LongVowels(std::size_t units) { return std::u16string(units, u'ー'); }

std::u16string KatakanaRun(std::size_t units) {
  yamikaze::testing::KanaTextGenerator random(3);
  std::u16string text;
  for (std::size_t i = 0; i < units; ++i)
    text.push_back(static_cast<char16_t>(0x30A1 + random.Below(90)));
  return text;
}

using Engine = std::u16string (*)(std::u16string_view);

std::u16string Copy(std::u16string_view text) { return std::u16string(text); }

// The engine's walk over a text without any conversion: split into kana runs
// and everything copied as it is. The floor of any run-by-run engine.
std::u16string SplitAndCopy(std::u16string_view text) {
  std::u16string out;
  {
    yamikaze::fast::OutputBuffer buffer(out);
    yamikaze::fast::WithCurrentBlockPath([&](auto blocks) {
      yamikaze::fast::WalkKanaRuns(
          blocks, text, 0, buffer, [] {},
          [&](std::size_t runStart, std::size_t runEnd) {
            buffer.Append(text.data() + runStart, runEnd - runStart);
            return true;
          });
    });
  }
  return out;
}

void Measure(benchmark::State& state, const std::u16string& text, Engine engine) {
  for (auto _ : state) {
    std::u16string out = engine(text);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
  state.counters["units"] = static_cast<double>(text.size());
}

// One input, measured for the copy, the fast engine and (on the same text or
// on a shorter one, where the quadratic reference cannot run at full size)
// the reference.
void Register(const std::string& input, const std::u16string& text,
              const std::u16string& referenceText, bool slowReference = false) {
  constexpr int kRepetitions = 3;
  benchmark::RegisterBenchmark((input + "/copy").c_str(), Measure, text, Copy)
      ->Repetitions(kRepetitions);
  benchmark::RegisterBenchmark((input + "/fast").c_str(), Measure, text, yamikaze::Convert)
      ->Repetitions(kRepetitions);
  if (referenceText.empty()) return;
  if (referenceText.size() != text.size())
    benchmark::RegisterBenchmark((input + "/fast-at-reference-size").c_str(), Measure,
                                 referenceText, yamikaze::Convert)
        ->Repetitions(kRepetitions);
  // A reference run of seconds is measured once.
  auto* reference = benchmark::RegisterBenchmark((input + "/reference").c_str(), Measure,
                                                 referenceText, yamikaze::reference::Convert);
  if (slowReference) {
    reference->Iterations(1)->Repetitions(1);
  } else {
    reference->Repetitions(kRepetitions);
  }
}

// Collects every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Figure {
    double secondsPerIteration;
    double units;
  };
  std::map<std::string, Figure> figures;

  void ReportRuns(const std::vector<Run>& runs) override {
    // The machine is shared: of the repetitions, the fastest is the measure.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const std::string name = run.run_name.function_name;
      const auto known = figures.find(name);
      if (known == figures.end() || seconds < known->second.secondsPerIteration)
        figures[name] = {seconds, run.counters.at("units")};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double MBps(const std::string& name) const { return Units(name) * 2 / Seconds(name) / 1e6; }
  double NanosecondsPerUnit(const std::string& name) const {
    return Seconds(name) / Units(name) * 1e9;
  }
  double Seconds(const std::string& name) const { return figures.at(name).secondsPerIteration; }
  double Units(const std::string& name) const { return figures.at(name).units; }
  bool Has(const std::string& name) const { return figures.count(name) != 0; }
};

void PrintSummary(const SummaryReporter& r) {
  std::printf(
      "\n| input | size (UTF-16) | copy MB/s | fast MB/s | reference MB/s (size) | fast / copy "
      "time | reference / fast time |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  const char* inputs[] = {"a-no-kana",       "b-prose-1MB",     "c-adversarial-kana",
                          "d-ka-then-marks", "d-long-vowels",   "d-one-katakana-run",
                          "e-prose-16MB",    "f-prose-64-units"};
  for (const char* input : inputs) {
    const std::string name = input;
    if (!r.Has(name + "/fast") || !r.Has(name + "/copy")) continue;
    char reference[96] = "not run";
    char speedup[32] = "";
    if (r.Has(name + "/reference")) {
      const std::string fastSameSize = r.Has(name + "/fast-at-reference-size")
                                           ? name + "/fast-at-reference-size"
                                           : name + "/fast";
      std::snprintf(reference, sizeof reference, "%.2f (%.0f units)", r.MBps(name + "/reference"),
                    r.Units(name + "/reference"));
      std::snprintf(speedup, sizeof speedup, "%.0f×",
                    r.Seconds(name + "/reference") / r.Seconds(fastSameSize));
    }
    std::printf("| %s | %.0f units | %.0f | %.0f | %s | %.2f× | %s |\n", input,
                r.Units(name + "/fast"), r.MBps(name + "/copy"), r.MBps(name + "/fast"), reference,
                r.Seconds(name + "/fast") / r.Seconds(name + "/copy"), speedup);
  }
  if (r.Has("b-prose-1MB/split-and-copy") && r.Has("b-prose-1MB/copy") &&
      r.Has("b-prose-1MB/reference"))
    std::printf(
        "\n(b) split into runs and copied, nothing converted: %.0f MB/s, %.2f× the copy's time, "
        "%.0f× faster than the reference\n",
        r.MBps("b-prose-1MB/split-and-copy"),
        r.Seconds("b-prose-1MB/split-and-copy") / r.Seconds("b-prose-1MB/copy"),
        r.Seconds("b-prose-1MB/reference") / r.Seconds("b-prose-1MB/split-and-copy"));
  const char* needed[] = {
      "a-no-kana/fast",       "b-prose-1MB/reference", "c-adversarial-kana/reference",
      "d-ka-then-marks/fast", "d-long-vowels/fast",    "d-one-katakana-run/fast",
      "e-prose-16MB/fast"};
  for (const char* name : needed)
    if (!r.Has(name)) return;  // a filtered run: no targets to check
  const double prosePerUnit = r.NanosecondsPerUnit("b-prose-1MB/fast");
  std::printf("\nTargets:\n");
  auto check = [](const char* what, double value, const char* relation, double limit) {
    const bool met = relation[0] == '<' ? value <= limit : value >= limit;
    std::printf("  %-58s %8.2f %s %-6g %s\n", what, value, relation, limit, met ? "met" : "MISSED");
  };
  check("(a) fast time / copy time", r.Seconds("a-no-kana/fast") / r.Seconds("a-no-kana/copy"),
        "<=", 3);
  check("(b) reference time / fast time",
        r.Seconds("b-prose-1MB/reference") / r.Seconds("b-prose-1MB/fast"), ">=", 100);
  check("(b) fast time / copy time", r.Seconds("b-prose-1MB/fast") / r.Seconds("b-prose-1MB/copy"),
        "<=", 60);
  check("(c) reference time / fast time",
        r.Seconds("c-adversarial-kana/reference") / r.Seconds("c-adversarial-kana/fast"), ">=", 20);
  for (const char* input : {"d-ka-then-marks", "d-long-vowels", "d-one-katakana-run"}) {
    const std::string what = std::string("(d) ") + input + ": time per unit / that of (b)";
    check(what.c_str(), r.NanosecondsPerUnit(std::string(input) + "/fast") / prosePerUnit, "<=", 2);
  }
  check("(e) time per unit at 16 MB / at 1 MB",
        r.NanosecondsPerUnit("e-prose-16MB/fast") / prosePerUnit, "<=", 1.3);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::size_t million = 1'000'000;
  Register("a-no-kana", WithoutKana(kUnitsPerMegabyte), WithoutKana(kUnitsPerMegabyte));
  Register("b-prose-1MB", Prose(kUnitsPerMegabyte), Prose(kUnitsPerMegabyte));
  benchmark::RegisterBenchmark("b-prose-1MB/split-and-copy", Measure, Prose(kUnitsPerMegabyte),
                               SplitAndCopy)
      ->Repetitions(3);
  // The reference's mark loop is quadratic: on (c) it takes seconds, on (d)'s
  // marks it could not finish at full size, so it runs on 20,000 there.
  Register("c-adversarial-kana", AdversarialKana(kUnitsPerMegabyte),
           AdversarialKana(kUnitsPerMegabyte), true);
  Register("d-ka-then-marks", MarksAfterKa(million), MarksAfterKa(20'000));
  Register("d-long-vowels", LongVowels(million), LongVowels(million));
  Register("d-one-katakana-run", KatakanaRun(million), KatakanaRun(million), true);
  Register("e-prose-16MB", Prose(16 * kUnitsPerMegabyte), {});
  // A short text, converted before the run caches would pay off.
  Register("f-prose-64-units", Prose(64), {});
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
}
