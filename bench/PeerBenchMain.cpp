// The main of the peer benchmark programs: the cases run with the peer defaults (InitializePeerBenchmarks).
#include "bench/PeerBench.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    oq::bench::InitializePeerBenchmarks(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
