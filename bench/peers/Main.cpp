// bench_peers: ours against the peers in one program. Every pair is first
// checked for the same result on the same input; then all benchmarks run as
// interleaved repetitions and the table gives ours ÷ peer from the medians.
//   bench_peers [--check] [Google Benchmark flags]
//   bench_peers --repeat=COUNT NAME
// --check only compares the results and exits 1 when a pair differs.
// --repeat runs one benchmark's body COUNT times and nothing else, for an
// instruction count (bench/run-peers.sh runs it under callgrind).
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Registry.h"
#include "devpath/DevicePath.h"

namespace peers {

namespace {

// Both sides are functions, so nothing is computed at registration. An empty Same means the two
// strings must be equal byte for byte.
struct Check {
  std::string Label;
  Describe Ours, Peer;
  Equivalent Same;
};

// A Slack or Nodes of 0 leaves its table cell blank.
struct Noted {
  AllocationCount Count;
  double Slack = 0;
  double Nodes = 0;
};

// This list and the three collections below are created on first use, so a registration finds them
// ready no matter when it is made.
std::vector<Row> &Rows() {
  static std::vector<Row> Instance;
  return Instance;
}
std::vector<Check> &Checks() {
  static std::vector<Check> Instance;
  return Instance;
}
std::map<std::string, std::function<void()>> &Bodies() {
  static std::map<std::string, std::function<void()>> Instance;
  return Instance;
}
// The map is ordered by name, and the footprint table is printed in that order.
std::map<std::string, Noted> &Footprints() {
  static std::map<std::string, Noted> Instance;
  return Instance;
}

// A result as one short printable line: bytes outside ASCII in hex, long texts cut.
std::string Shown(const std::string &Result) {
  // The cut counts bytes of the result, not of the line: 96 bytes that are all escaped print as
  // 384 characters.
  constexpr std::size_t Longest = 96;
  std::string Line;
  // Taken as unsigned, so a byte such as 0xE2 prints as \xE2 and is not sign-extended to a
  // negative value.
  for (unsigned char Character : Result.substr(0, Longest)) {
    if (Character >= 0x20 && Character < 0x7F) {
      Line += static_cast<char>(Character);
    } else {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", Character);
      Line += Hex;
    }
  }
  if (Result.size() > Longest) {
    Line += "... (" + std::to_string(Result.size()) + " bytes)";
  }
  return Line;
}

// Returns the number of pairs whose results differ.
int RunChecks(bool Verbose) {
  int Different = 0;
  for (const Check &Pair : Checks()) {
    std::string Ours = Pair.Ours(), Peer = Pair.Peer();
    // A pair's own comparison, when it has one, replaces plain equality.
    bool Same = Pair.Same ? Pair.Same(Ours, Peer) : Ours == Peer;
    if (!Same) {
      Different++;
      std::printf("DIFFERENT %s\n  ours: %s\n  peer: %s\n", Pair.Label.c_str(), Shown(Ours).c_str(),
                  Shown(Peer).c_str());
    } else if (Verbose) {
      std::printf("same      %s: %s\n", Pair.Label.c_str(), Shown(Ours).c_str());
    }
  }
  return Different;
}

struct Times {
  double Median = 0;
  double Spread = 0;  // interquartile range ÷ median
};

// The samples arrive by value, so sorting leaves the reporter's list in its order. There must be
// at least one, since the size minus 1 would wrap around for an empty list; Find makes sure of
// that.
Times Summarise(std::vector<double> Samples) {
  std::sort(Samples.begin(), Samples.end());
  // Interpolates between the two nearest samples. With 15 samples the median is sample 7, counted
  // from 0, and the quartiles fall at positions 3.5 and 10.5, halfway between neighbours.
  auto At = [&](double Fraction) {
    double Position = Fraction * (Samples.size() - 1);
    std::size_t Low = static_cast<std::size_t>(Position);
    std::size_t High = std::min(Low + 1, Samples.size() - 1);
    return Samples[Low] + (Samples[High] - Samples[Low]) * (Position - Low);
  };
  Times Result;
  Result.Median = At(0.5);
  Result.Spread = Result.Median > 0 ? (At(0.75) - At(0.25)) / Result.Median : 0;
  return Result;
}

std::string Nanoseconds(double Value) {
  char Text[32];
  // The unit changes at 10000 ns: 9999 prints as "9999 ns" and 12345 as "12 µs".
  if (Value >= 10000) {
    std::snprintf(Text, sizeof Text, "%.0f µs", Value / 1000);
  } else {
    std::snprintf(Text, sizeof Text,
                  Value < 10     ? "%.2f ns"
                  : Value < 1000 ? "%.1f ns"
                                 : "%.0f ns",
                  Value);
  }
  return Text;
}

// Format must hold exactly one conversion, and that for a double.
std::string Fixed(const char *Format, double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

// Keeps every repetition's CPU time per benchmark and prints the tables at the end.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context &Machine) override {
    cpu_set_t Set;
    // Counts the CPUs this process is allowed to use, or 0 when the mask cannot be read. Anything
    // but 1 adds the pinning hint to the line.
    int Cores = sched_getaffinity(0, sizeof Set, &Set) == 0 ? CPU_COUNT(&Set) : 0;
    std::printf("%d CPUs at %.0f MHz; this process may run on %d of them%s\n",
                Machine.cpu_info.num_cpus, Machine.cpu_info.cycles_per_second / 1e6, Cores,
                Cores == 1 ? "" : " (not pinned: run it under taskset -c N)");
    std::fflush(stdout);
    return true;
  }

  void ReportRuns(const std::vector<Run> &Runs) override {
    for (const Run &One : Runs) {
      // Takes single repetitions only. The library also reports aggregates such as its own mean
      // and median, which would distort the quartiles if mixed in.
      if (One.run_type == Run::RT_Iteration && !One.error_occurred) {
        // Keyed by the function name alone, without the repetition suffix, so that all repetitions
        // of a benchmark gather under the name its Row gives.
        Samples_[One.run_name.function_name].push_back(One.GetAdjustedCPUTime());
      }
    }
    // Progress goes to stderr, so tables redirected from stdout stay free of dots.
    std::fputc('.', stderr);
  }

  void Finalize() override {
    std::fputc('\n', stderr);
    PrintRatios();
    PrintFootprints();
  }

 private:
  // Returns false, with Out unchanged, for a benchmark that has no samples.
  bool Find(const std::string &Name, Times *Out) const {
    auto Found = Samples_.find(Name);
    if (Found == Samples_.end() || Found->second.empty()) {
      return false;
    }
    *Out = Summarise(Found->second);
    return true;
  }

  void PrintRatios() const {
    std::printf(
        "\nMedian CPU time of interleaved repetitions; ratio = ours ÷ peer (below 1 is faster);"
        " spread = interquartile range ÷ median, the larger of the two sides.\n\n");
    std::printf("| work | ours | peer | peer time | ratio | spread | goal |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Row &Line : Rows()) {
      Times Ours, Peer;
      if (!Find(Line.Ours, &Ours)) {
        continue;  // filtered out
      }
      std::string Goal;
      bool Met = true;
      // Shows our own spread until a peer with samples is found; then the larger of the two
      // replaces it.
      std::string PeerTime, Ratio, Spread = Fixed("%.0f%%", 100 * Ours.Spread);
      if (!Line.Peer.empty() && Find(Line.Peer, &Peer)) {
        // Both medians cover the whole body, so Per cancels out of the ratio and divides only the
        // times on display.
        double Value = Ours.Median / Peer.Median;
        PeerTime = Nanoseconds(Peer.Median / Line.Per);
        Ratio = Fixed("%.2f", Value);
        Spread = Fixed("%.0f%%", 100 * std::max(Ours.Spread, Peer.Spread));
        if (Line.Kind == GoalKind::Ratio) {
          // Compares the unrounded ratio: 0.604 against a goal of 0.60 prints as 0.60 and still
          // counts as missed.
          Met = Value <= Line.Goal;
          Goal = Fixed("≤ %.2f", Line.Goal);
        }
      } else if (!Line.Peer.empty()) {
        PeerTime = "not run";
      }
      // The goal text is set only when the peer ran, so a row without a measured peer is never
      // marked met or missed.
      if (!Goal.empty()) {
        Goal += Met ? " met" : " MISSED";
      }
      std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", Line.Label.c_str(),
                  Nanoseconds(Ours.Median / Line.Per).c_str(), Line.PeerLabel.c_str(),
                  PeerTime.c_str(), Ratio.c_str(), Spread.c_str(), Goal.c_str());
    }
  }

  void PrintFootprints() const {
    std::printf("\nAllocations and peak bytes of one call%s:\n\n",
                HeapIsCounted() ? "" : " (peers' heap not counted in a sanitizer build)");
    std::printf("| benchmark | allocations | per node | peak bytes | largest block ÷ content |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const auto &[Name, Entry] : Footprints()) {
      // An entry with no nodes and no allocations has nothing to show; one with nodes but no
      // allocations stays, as 0.00 per node.
      if (Entry.Nodes == 0 && Entry.Count.Calls == 0) {
        continue;
      }
      std::printf("| %s | %zu | %s | %zu | %s |\n", Name.c_str(), Entry.Count.Calls,
                  Entry.Nodes > 0 ? Fixed("%.2f", Entry.Count.Calls / Entry.Nodes).c_str() : "",
                  Entry.Count.Peak, Entry.Slack > 0 ? Fixed("%.2f", Entry.Slack).c_str() : "");
    }
  }

  std::map<std::string, std::vector<double>> Samples_;
};

}  // namespace

void AddRow(Row Line) {
  Rows().push_back(std::move(Line));
}

void AddCheck(std::string Label, Describe Ours, Describe Peer, Equivalent Same) {
  Checks().push_back({std::move(Label), std::move(Ours), std::move(Peer), std::move(Same)});
}

void KeepBody(const std::string &Name, std::function<void()> Body) {
  // A second body under the same name replaces the first.
  Bodies()[Name] = std::move(Body);
}

void NoteFootprint(const std::string &Name, AllocationCount Count, double Slack, double Nodes) {
  Footprints()[Name] = {Count, Slack, Nodes};
}

}  // namespace peers

int main(int argc, char **argv) {
  // Set before anything is registered or run, so that blocks are allocated and freed by the same
  // pool. FreePool steps back over a header that only its own AllocatePool writes.
  gBootServices = peers::CountingBootServices();
  peers::AddFormatRows();
  peers::AddScanRows();
  peers::AddPathRows();

  // Leaves before the checks and the benchmark library start, so that an instruction count holds
  // little besides registration and the repeated body.
  if (argc == 3 && std::strncmp(argv[1], "--repeat=", 9) == 0) {
    auto Found = peers::Bodies().find(argv[2]);
    if (Found == peers::Bodies().end()) {
      std::fprintf(stderr, "bench_peers: no benchmark \"%s\"\n", argv[2]);
      return 2;
    }
    // The 9 skips "--repeat=". Text that is not a number reads as 0, and the body then does not
    // run at all.
    for (long Count = std::strtol(argv[1] + 9, nullptr, 10); Count > 0; Count--) {
      Found->second();
    }
    return 0;
  }

  bool CheckOnly = false;
  // Defaults first, so that flags given on the command line override them.
  std::vector<char *> Arguments = {
      argv[0], const_cast<char *>("--benchmark_repetitions=15"),
      const_cast<char *>("--benchmark_enable_random_interleaving=true"),
      const_cast<char *>("--benchmark_min_time=0.05")};
  for (int Index = 1; Index < argc; Index++) {
    if (std::strcmp(argv[Index], "--check") == 0) {
      CheckOnly = true;
    } else {
      Arguments.push_back(argv[Index]);
    }
  }
  // The checks run in every mode except --repeat; with --check the equal pairs are listed too.
  int Different = peers::RunChecks(CheckOnly);
  // One differing pair is enough to stop before timing, since a ratio means little when the two
  // sides do different work.
  if (CheckOnly || Different != 0) {
    std::printf("%zu pairs, %d with different results\n", peers::Checks().size(), Different);
    return Different != 0;
  }

  int Count = static_cast<int>(Arguments.size());
  benchmark::Initialize(&Count, Arguments.data());
  // Initialize takes out the flags it knows and lowers Count, so whatever remains after the
  // program name is an unknown argument.
  if (benchmark::ReportUnrecognizedArguments(Count, Arguments.data())) {
    return 2;
  }
  peers::TableReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}
