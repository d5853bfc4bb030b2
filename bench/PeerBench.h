#pragma once

// Start-up of the benchmark programs that compare us with a peer: both sides are measured
// interleaved in one process, so a change of the core's speed falls on both alike.
namespace oq::bench {

// The command-line defaults of a peer benchmark, ahead of the program's own arguments (which may
// override them): every case repeated kPeerRepetitions times, the repetitions of all cases run in
// random interleaved order, and only the aggregates (mean, median, deviation) shown on the console.
inline constexpr int kPeerRepetitions = 9;

// benchmark::Initialize with the peer defaults put before the given arguments.
void InitializePeerBenchmarks(int *argc, char **argv);

}  // namespace oq::bench
