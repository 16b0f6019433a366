// Throughput of the text transform on inputs built from files that Debian
// packages install, against memcpy of the same bytes (the limit) and a plain
// table-driven append loop (what a careful but straightforward escaper does).
//
//   vornfltk_bench            all inputs at 1, 4, 16 and 32 MiB, then ratios
//   vornfltk_bench --tiny     4 KiB inputs, one iteration each: checks that
//                             the binary still builds, runs and agrees
//
// Google Benchmark's own flags (--benchmark_filter=...) work as usual. Unless
// told otherwise, every row is timed five times, the rows in a random order,
// and the median is reported: on a shared machine a slow spell then spoils
// one repetition of several rows instead of every repetition of one.

#include "Expected.h"
#include "WebSafe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MiB = 1 << 20;
constexpr std::string_view ClassName = "cpp";

struct Input {
  std::string name;
  std::string bytes; // the largest size; smaller rows take a prefix
};

bool IsMarkupFile(const fs::path& path) {
  static const char* const extensions[] = {".html", ".htm", ".xhtml", ".xml", ".svg"};
  const std::string ext = path.extension().string();
  return std::any_of(std::begin(extensions), std::end(extensions),
                     [&](const char* e) { return ext == e; });
}

// Concatenates the matching files under roots, root by root and in sorted
// order within each, so that every run on one machine sees the same bytes, and
// repeats them up to `size`. Later roots matter only where earlier ones hold
// too little.
std::string Gather(const std::vector<fs::path>& roots, bool (*wanted)(const fs::path&),
                   std::size_t size) {
  std::vector<fs::path> files;
  for (const fs::path& root : roots) {
    std::error_code error;
    if (!fs::is_directory(root, error))
      continue;
    const std::size_t first = files.size();
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error)
        break;
      if (it->is_regular_file(error) && !it->is_symlink(error) && wanted(it->path()))
        files.push_back(it->path());
    }
    std::sort(files.begin() + static_cast<std::ptrdiff_t>(first), files.end());
  }
  std::string text;
  text.reserve(size);
  while (text.size() < size && !files.empty()) {
    const std::size_t before = text.size();
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (text.size() >= size)
        break;
    }
    if (text.size() == before)
      break;
  }
  if (text.size() < size) {
    std::fprintf(stderr, "vornfltk_bench: found too little input under %s\n",
                 roots.front().c_str());
    std::exit(2);
  }
  text.resize(size);
  return text;
}

std::vector<Input> BuildInputs(std::size_t size) {
  return {
      {"Code", Gather(
                   {"/usr/include"}, [](const fs::path&) { return true; }, size)},
      {"Markup", Gather({"/usr/share/doc", "/usr/share/xml", "/usr/share/mime", "/usr/share/X11"},
                        IsMarkupFile, size)},
      {"Slashes", std::string(size, '/')},
  };
}

// What a careful but plain escaper does: one pass, a table, appends into a
// buffer whose capacity is kept from the previous call.
struct PlainTable {
  const char* entity[256] = {};
  unsigned char length[256] = {};
  PlainTable() {
    for (const ExpectedEntity& e : ExpectedEntities) {
      entity[static_cast<unsigned char>(e.character)] = e.entity.data();
      length[static_cast<unsigned char>(e.character)] = static_cast<unsigned char>(e.entity.size());
    }
  }
};

void PlainLoop(std::string& out, std::string_view code, std::string_view className) {
  static const PlainTable table;
  out.clear();
  out += "<pre><code class=\"";
  out += className;
  out += "\">";
  for (unsigned char c : code) {
    if (table.length[c])
      out.append(table.entity[c], table.length[c]);
    else
      out.push_back(static_cast<char>(c));
  }
  // As the program does: after a lone CR the closing line break is a CR too.
  out += !code.empty() && code.back() == '\r' ? "\r</code></pre>\n" : "\n</code></pre>\n";
}

void Transform(benchmark::State& state, std::string_view code, WebSafeScan scan) {
  std::string out(WebSafeFragmentSize(code, ClassName, scan), '\0');
  WriteWebSafeFragment(out.data(), code, ClassName, scan);
  for (auto _ : state) {
    // Counting first sizes the buffer exactly; it is already that size and
    // keeps its pages.
    out.resize(WebSafeFragmentSize(code, ClassName, scan));
    WriteWebSafeFragment(out.data(), code, ClassName, scan);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * code.size()));
}

void Memcpy(benchmark::State& state, std::string_view code) {
  std::string out(code.size(), '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), code.data(), code.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * code.size()));
}

// Each row first fills its output once, untimed: the rows compare the work on
// a warm buffer, and a repetition that started on fresh pages would otherwise
// charge their first touch to its few iterations of a large input.
void Plain(benchmark::State& state, std::string_view code) {
  std::string out;
  PlainLoop(out, code, ClassName);
  for (auto _ : state) {
    PlainLoop(out, code, ClassName);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * code.size()));
}

// Every scan must give the plain loop's bytes before any of them is timed.
bool Agree(const std::vector<Input>& inputs) {
  bool ok = true;
  for (const Input& input : inputs) {
    std::string expected;
    PlainLoop(expected, input.bytes, ClassName);
    for (WebSafeScan scan : {WebSafeScan::Portable, WebSafeScan::Sse2}) {
      if (!WebSafeScanAvailable(scan))
        continue;
      std::string out(WebSafeFragmentSize(input.bytes, ClassName, scan), '\0');
      WriteWebSafeFragment(out.data(), input.bytes, ClassName, scan);
      if (out != expected) {
        std::fprintf(stderr, "vornfltk_bench: %s scan differs from the plain loop on %s\n",
                     WebSafeScanName(scan), input.name.c_str());
        ok = false;
      }
    }
    if (WebSafeFragment(input.bytes, ClassName) != expected) {
      std::fprintf(stderr, "vornfltk_bench: WebSafeFragment differs on %s\n", input.name.c_str());
      ok = false;
    }
  }
  return ok;
}

// Whether the run ended in an error (or was skipped) instead of timing its row:
// Google Benchmark 1.8 replaced the flag error_occurred (Debian 12 has 1.7.1)
// by skipped (Debian 13 has 1.9.1), so whichever the run has is read.
template <typename R>
auto runSkipped(const R& run, int) -> decltype(static_cast<bool>(run.skipped)) {
  return static_cast<bool>(run.skipped);
}
template <typename R> bool runSkipped(const R& run, long) {
  return run.error_occurred;
}

// Prints the rows as usual, then the ratios the figures are judged by, all
// taken from this one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A row timed once counts as it is; a repeated one by its median.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (runSkipped(run, 0) || (run.run_type == Run::RT_Aggregate && !median))
        continue;
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end() && (median || !bytesPerSecond_.count(run.run_name.str())))
        bytesPerSecond_[run.run_name.str()] = it->second;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nRatios of this run (transform = " << WebSafeScanName(WebSafeFastestScan())
        << " scan; throughput counts input bytes):\n";
    for (const char* input : {"Code", "Markup", "Slashes"}) {
      const std::string largest = Largest(input);
      const double transform = Get(std::string("WebSafe/") + input + "/" + largest);
      const double memcpy = Get(std::string("Memcpy/") + input + "/" + largest);
      const double plain = Get(std::string("PlainLoop/") + input + "/" + largest);
      const double small = Get(std::string("WebSafe/") + input + "/1MiB");
      const double big = Get(std::string("WebSafe/") + input + "/16MiB");
      const double copySmall = Get(std::string("Memcpy/") + input + "/1MiB");
      const double copyBig = Get(std::string("Memcpy/") + input + "/16MiB");
      if (transform <= 0 || memcpy <= 0 || plain <= 0)
        continue;
      char line[200];
      std::snprintf(line, sizeof line, "  %-8s %s: %.2f x memcpy, %.2f x plain loop", input,
                    largest.c_str(), transform / memcpy, transform / plain);
      out << line;
      // memcpy's own growth over the same sizes shows what the caches give.
      if (small > 0 && big > 0 && copySmall > 0 && copyBig > 0) {
        std::snprintf(line, sizeof line,
                      "; time per byte at 16 MiB / at 1 MiB: %.2f (memcpy's: %.2f)", small / big,
                      copySmall / copyBig);
        out << line;
      }
      out << "\n";
    }
    out.flush();
  }

private:
  std::string Largest(const std::string& input) const {
    std::string best;
    std::size_t bestSize = 0;
    const std::string prefix = "WebSafe/" + input + "/";
    for (const auto& [name, value] : bytesPerSecond_) {
      if (name.compare(0, prefix.size(), prefix) != 0)
        continue;
      const std::size_t size = std::stoul(name.substr(prefix.size())) *
                               (name.find("MiB") != std::string::npos ? MiB : 1024);
      if (size > bestSize) {
        bestSize = size;
        best = name.substr(prefix.size());
      }
    }
    return best;
  }
  double Get(const std::string& name) const {
    const auto it = bytesPerSecond_.find(name);
    return it == bytesPerSecond_.end() ? 0 : it->second;
  }

  std::map<std::string, double> bytesPerSecond_;
};

} // namespace

int main(int argc, char** argv) {
  bool tiny = false;
  bool repetitionsGiven = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0)
      tiny = true;
    else
      args.push_back(argv[i]);
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0)
      repetitionsGiven = true;
  }
  char repetitions[] = "--benchmark_repetitions=5";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  char minTime[] = "--benchmark_min_time=0.2";
  if (!tiny && !repetitionsGiven)
    args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly, minTime});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data()))
    return 1;

  const std::vector<std::size_t> sizes =
      tiny ? std::vector<std::size_t>{4096}
           : std::vector<std::size_t>{MiB, 4 * MiB, 16 * MiB, 32 * MiB};
  const std::vector<Input> inputs = BuildInputs(sizes.back());
  if (!Agree(inputs))
    return 1;

  for (const Input& input : inputs) {
    for (std::size_t size : sizes) {
      const std::string_view code(input.bytes.data(), size);
      const std::string suffix =
          "/" + input.name + "/" +
          (size >= MiB ? std::to_string(size / MiB) + "MiB" : std::to_string(size / 1024) + "KiB");
      std::vector<benchmark::internal::Benchmark*> rows = {
          benchmark::RegisterBenchmark(("Memcpy" + suffix).c_str(), Memcpy, code),
          benchmark::RegisterBenchmark(("PlainLoop" + suffix).c_str(), Plain, code),
          benchmark::RegisterBenchmark(("WebSafe" + suffix).c_str(), Transform, code,
                                       WebSafeFastestScan()),
      };
      for (WebSafeScan scan : {WebSafeScan::Portable, WebSafeScan::Sse2}) {
        if (WebSafeScanAvailable(scan) && scan != WebSafeFastestScan())
          rows.push_back(benchmark::RegisterBenchmark(
              (std::string("WebSafe") + WebSafeScanName(scan) + suffix).c_str(), Transform, code,
              scan));
      }
      for (auto* row : rows) {
        row->Unit(benchmark::kMillisecond);
        if (tiny)
          row->Iterations(1);
      }
    }
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
