// Throughput of the ten commands, in memory, on C and C++ system headers
// concatenated (1, 16 and 64 M code units, LF and CR LF) and on adversarial
// text (16, 64 and 256 M code units). At the end it prints M code units per second
// and, for each command and adversarial text, the time on 64 M divided by the
// time on 16 M (linear: about 4), from the medians of the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "encodings/Utf8.h"
#include "engine/Catalogue.h"

namespace {

using kelvorat::WideText;
constexpr std::size_t kMega = 1u << 20;

// The system headers, decoded, concatenated in a fixed order, repeated to 64 M.
const WideText& Headers() {
  static const WideText corpus = [] {
    std::vector<std::filesystem::path> files;
    for (const char* root : {"/usr/include"}) {
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
           it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec)) files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());
    WideText all;
    all.reserve(64 * kMega + kMega);
    while (all.size() < 64 * kMega && !files.empty()) {
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        WideText t;
        std::size_t bad = 0;
        if (kelvorat::encodings::DecodeUtf8(ss.str(), t, bad)) all += t;
        if (all.size() >= 64 * kMega) break;
      }
    }
    all.resize(std::min(all.size(), 64 * kMega));
    return all;
  }();
  return corpus;
}

WideText WithCrLf(const WideText& lf) {
  WideText out;
  out.reserve(lf.size() + lf.size() / 16);
  for (char16_t u : lf) {
    if (u == u'\n') out += u'\r';
    out += u;
  }
  return out;
}

const WideText& Text(std::size_t megaUnits, bool crlf) {
  static std::map<std::pair<std::size_t, bool>, WideText> cache;
  auto key = std::make_pair(megaUnits, crlf);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  WideText t = Headers().substr(0, megaUnits * kMega);
  if (crlf) t = WithCrLf(t).substr(0, megaUnits * kMega);
  return cache.emplace(key, std::move(t)).first->second;
}

// Adversarial text: one pattern repeated to the given size. Each pattern is
// chosen so that a scan which searched again from every opener, or compared
// from every candidate, would cross the rest of the text each time.
struct Adversarial {
  const char* name;
  const char16_t* pattern;
  const char* language;  // its key; the plug-in's command of that language runs
};

const Adversarial kAdversarial[] = {
    // Short lines in which the block comment's opener never occurs.
    {"LinesWithoutBlockComments", u"x = y; // c\r\n", "cpp"},
    // Identifiers that contain "rem", which is no comment there.
    {"IdentifiersWithRem", u"mRemaining = PREMIUM\r\nx.Remove 1\r\n", "vb"},
    // Raw-string openers that are never closed.
    {"UnclosedRawStrings", u"R\"x( ", "cpp"},
    // Raw-string openers too long to count, each followed by a string.
    {"LongRawDelimiters", u"R\"0123456789abcdefg(\" ", "cpp"},
    // Triple quotes, each run opening or closing a region.
    {"TripleQuotes", u"\"\"\" ", "cpp"},
    // Script start tags that are never closed.
    {"UnclosedScripts", u"<script ", "html"},
    // Pascal directives that are never closed.
    {"UnclosedDirectives", u"(*$ ", "pascal"},
    // One number of a million digit separators: each quote looks back at
    // the number before it.
    {"DigitSeparators", u"1'", "cpp"},
    // Line comments spliced onto the next line, one after another.
    {"SplicedLineComments", u"// a \\\n", "c"},
};

const WideText& AdversarialText(const Adversarial& a, std::size_t megaUnits) {
  static std::map<std::pair<std::string, std::size_t>, WideText> cache;
  auto key = std::make_pair(std::string(a.name), megaUnits);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const std::u16string_view pattern(a.pattern);
  WideText t;
  t.reserve(megaUnits * kMega + pattern.size());
  while (t.size() < megaUnits * kMega) t += pattern;
  return cache.emplace(key, std::move(t)).first->second;
}

// The result's storage is reused from one run to the next, as a caller that
// processes many texts does; FreshResult below shows the cost of new storage.
void Run(benchmark::State& state, const kelvorat::CatalogueCommand& command, const WideText& text) {
  WideText out;
  command.RunInto(text, out);  // untimed: the result's pages are touched once before timing
  for (auto _ : state) {
    command.RunInto(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["units/s"] = benchmark::Counter(static_cast<double>(text.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void RunFresh(benchmark::State& state, const kelvorat::CatalogueCommand& command, const WideText& text) {
  for (auto _ : state) {
    WideText out = command.Run(text);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["units/s"] = benchmark::Counter(static_cast<double>(text.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void Register() {
  for (const auto& command : kelvorat::Catalogue()) {
    const std::string name = std::string(command.Name);
    for (std::size_t mega : {1u, 16u, 64u}) {
      for (bool crlf : {false, true}) {
        benchmark::RegisterBenchmark(
            (name + "/" + std::to_string(mega) + "M/" + (crlf ? "CRLF" : "LF")).c_str(),
            [&command, mega, crlf](benchmark::State& s) { Run(s, command, Text(mega, crlf)); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
      }
    }
  }
  for (auto scan : {kelvorat::ScanKind::Delete, kelvorat::ScanKind::Extract}) {
    const auto& command = *kelvorat::CommandFor(kelvorat::LanguageNamed("cpp"), scan);
    benchmark::RegisterBenchmark(("FreshResult/" + std::string(command.Name) + "/64M/LF").c_str(),
                                 [&command](benchmark::State& s) { RunFresh(s, command, Text(64, false)); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }
  for (const Adversarial& a : kAdversarial) {
    for (auto scan : {kelvorat::ScanKind::Delete, kelvorat::ScanKind::Extract}) {
      const auto& command = *kelvorat::CommandFor(kelvorat::LanguageNamed(a.language), scan);
      // 256 M as well: 16 M fits this machine's cache where 64 M does not,
      // so 256 M / 64 M shows the growth with both out of it.
      for (std::size_t mega : {16u, 64u, 256u}) {
        benchmark::RegisterBenchmark(
            ("Adversarial/" + std::string(a.name) + "/" + std::string(command.Name) + "/" + std::to_string(mega) + "M")
                .c_str(),
            [&a, &command, mega](benchmark::State& s) { Run(s, command, AdversarialText(a, mega)); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
      }
    }
  }
}

// Prints, after the usual table, each command's 64 M / 16 M time ratio.
using benchmark::BenchmarkReporter;
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration) all_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // With --benchmark_repetitions, the median of the repetitions.
    for (auto& [name, times] : all_) {
      std::sort(times.begin(), times.end());
      times_[name] = times[times.size() / 2];
    }
    std::printf("\n%-24s %-5s %12s %12s %8s\n", "command", "ends", "16M ms", "64M ms", "64M/16M");
    for (const auto& command : kelvorat::Catalogue()) {
      for (const char* ends : {"LF", "CRLF"}) {
        const std::string base = std::string(command.Name);
        const auto a = times_.find(base + "/16M/" + ends);
        const auto b = times_.find(base + "/64M/" + ends);
        if (a == times_.end() || b == times_.end()) continue;
        std::printf("%-24s %-5s %12.2f %12.2f %8.2f\n", base.c_str(), ends, a->second, b->second,
                    b->second / a->second);
      }
    }
    std::printf("\n%-52s %10s %10s %10s %8s %8s\n", "adversarial text and command", "16M ms", "64M ms", "256M ms",
                "64M/16M", "256M/64M");
    for (const Adversarial& adv : kAdversarial) {
      for (auto scan : {kelvorat::ScanKind::Delete, kelvorat::ScanKind::Extract}) {
        const std::string base =
            "Adversarial/" + std::string(adv.name) + "/" + std::string(kelvorat::CommandFor(kelvorat::LanguageNamed(adv.language), scan)->Name);
        const auto a = times_.find(base + "/16M");
        const auto b = times_.find(base + "/64M");
        const auto c = times_.find(base + "/256M");
        if (a == times_.end() || b == times_.end() || c == times_.end()) continue;
        std::printf("%-52s %10.2f %10.2f %10.2f %8.2f %8.2f\n", base.substr(12).c_str(), a->second, b->second,
                    c->second, b->second / a->second, c->second / b->second);
      }
    }
  }

 private:
  std::map<std::string, std::vector<double>> all_;
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
