// Start-up of the peer benchmark programs.
#include "bench/PeerBench.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace oq::bench {

void InitializePeerBenchmarks(int *argc, char **argv)
{
    // The library reads its flags in order, so the program's own arguments come after the defaults
    // and win. The strings live for the program's run, as argv does.
    static std::string repetitions = "--benchmark_repetitions=" + std::to_string(kPeerRepetitions);
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    static std::string aggregates = "--benchmark_display_aggregates_only=true";
    static std::vector<char *> arguments;
    arguments.assign({argv[0], repetitions.data(), interleaving.data(), aggregates.data()});
    for (int i = 1; i < *argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    int count = int(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    // What the library did not take is handed back, as benchmark::Initialize does.
    *argc = count;
    for (int i = 0; i <= count; ++i) argv[i] = arguments[size_t(i)];
}

}  // namespace oq::bench
