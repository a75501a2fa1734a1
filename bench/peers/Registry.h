// The side-by-side table: benchmarks of ours and of the peers, the rows that
// pair them, and the result checks that must pass before anything is timed.
#ifndef BENCH_PEERS_REGISTRY_H
#define BENCH_PEERS_REGISTRY_H

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "Counting.h"

namespace peers {

// Every goal is a ratio to a peer or a limit timed in the same run; counts of
// instructions are run-peers.sh's.
enum class GoalKind { None, Ratio };

// One line of the table: ours ÷ peer, or ours alone.
struct Row {
  std::string Label;
  std::string Ours;       // benchmark names
  std::string Peer;       // empty: no peer
  std::string PeerLabel;  // "snprintf"; the reason when the peer was not built
  GoalKind Kind = GoalKind::None;
  double Goal = 0;
  double Per = 1;  // times are divided by this (nodes of a path)
};

void AddRow(Row Line);

// Both texts must be equal, or Same must say they are, before timing starts.
using Describe = std::function<std::string()>;
using Equivalent = std::function<bool(const std::string &Ours, const std::string &Peer)>;
void AddCheck(std::string Label, Describe Ours, Describe Peer, Equivalent Same = nullptr);

// A check text taken after one run of a benchmark's body.
template <typename Body>
Describe AfterRun(Body Run, Describe Text) {
  return [Run, Text]() mutable {
    Run();
    return Text();
  };
}

// What one call of a benchmark leaves besides its time.
struct Footprint {
  double Nodes = 0;               // for per-node figures; 0 when not a path
  std::function<double()> Slack;  // largest result block ÷ its content
};

void NoteFootprint(const std::string &Name, AllocationCount Count, double Slack, double Nodes);

// Each benchmark's body by name, for bench_peers --repeat.
void KeepBody(const std::string &Name, std::function<void()> Body);

// Run returns something, so that the call cannot be optimised away. One call
// is counted for allocations before the timed loop.
template <typename Body>
void AddBenchmark(const std::string &Name, Body Run, Footprint Extra = {}) {
  KeepBody(Name, [Run]() mutable { benchmark::DoNotOptimize(Run()); });
  benchmark::RegisterBenchmark(Name.c_str(), [Name, Run, Extra](benchmark::State &State) mutable {
    StartCounting();
    benchmark::DoNotOptimize(Run());
    AllocationCount Count = StopCounting();
    for (auto _ : State) {
      benchmark::DoNotOptimize(Run());
    }
    NoteFootprint(Name, Count, Extra.Slack ? Extra.Slack() : 0, Extra.Nodes);
  });
}

// Each file of rows registers itself through one of these.
void AddFormatRows();
void AddScanRows();
void AddPathRows();

}  // namespace peers

#endif
