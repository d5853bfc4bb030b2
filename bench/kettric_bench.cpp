// Kettric ParseAndResolve against RapidJSON on the same generated data written as JSON.
#include "bench/KettricBenchData.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

namespace {

using namespace oq;
using namespace oq::bench;

// Each iteration parses and resolves the whole Kettric text into the same document, and no reset
// is timed between runs.
void KettricParseAndResolve(benchmark::State &state)
{
    const std::string &text = GetData().kettric;
    BenchDocument document;
    for (auto _ : state)
    {
        KettricResult result = document.ParseAndResolve(text.c_str());
        if (result != 0) state.SkipWithError("parse failed");
        // Reading the root's first subnode keeps the parsed result observable, so the parse cannot
        // be optimized away.
        benchmark::DoNotOptimize(document.GetRootStructure()->GetFirstSubnode());
    }
    // Bytes processed is iterations times text size, so the report shows throughput; the "MB"
    // counter is the input size in millions of bytes (5,000,000 bytes reads as 5).
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["MB"] = double(text.size()) / 1e6;
}

// Parsing alone, and the deletion of the parsed tree alone.
void KettricParseText(benchmark::State &state)
{
    const std::string &text = GetData().kettric;
    BenchDocument document;
    for (auto _ : state)
    {
        // With timing paused, the previous iteration's names and tree are cleared, so only
        // ParseText is measured; on the first iteration they are cleared from an empty document.
        state.PauseTiming();
        document.GetGlobalNameMap()->RemoveAll();
        document.GetRootStructure()->TreeBase::PurgeSubtree();
        state.ResumeTiming();
        if (document.ParseText(text.c_str()) != 0) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void KettricDeleteTree(benchmark::State &state)
{
    const std::string &text = GetData().kettric;
    BenchDocument document;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Here the parse runs untimed, and only emptying the name map and purging the tree count.
        if (document.ParseText(text.c_str()) != 0) state.SkipWithError("parse failed");
        state.ResumeTiming();
        // As the document replaces its tree: the global name map is emptied at once first.
        document.GetGlobalNameMap()->RemoveAll();
        document.GetRootStructure()->TreeBase::PurgeSubtree();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Float lists of 8 significant digits, as the program writes many values ("-31.415927").
const std::string &GetEightDigitFloats()
{
    // The static lambda builds the text once per process, and the fixed seed 8 gives the same
    // values on every run: 2000 lists of 100 values, 200,000 values in all.
    static const std::string text = [] {
        std::string t;
        std::mt19937 random(8);
        std::uniform_real_distribution<double> value(-1000.0, 1000.0);
        char literal[32];
        for (int list = 0; list < 2000; ++list)
        {
            t += "float {";
            for (int i = 0; i < 100; ++i)
            {
                // The separator ", " comes before every value but the first of a list.
                std::snprintf(literal, sizeof(literal), "%s%.8g", i ? ", " : "", value(random));
                t += literal;
            }
            t += "}\n";
        }
        return t;
    }();
    return text;
}

void KettricParseEightDigitFloats(benchmark::State &state)
{
    const std::string &text = GetEightDigitFloats();
    BenchDocument document;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Between parses only the root's subtree is purged; the name map is not emptied here.
        document.GetRootStructure()->TreeBase::PurgeSubtree();
        state.ResumeTiming();
        if (document.ParseText(text.c_str()) != 0) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The template argument picks RapidJSON's parse flags, so one body serves the default and
// full-precision runs registered below.
template <unsigned flags>
void RapidJsonParse(benchmark::State &state)
{
    const std::string &text = GetData().json;
    for (auto _ : state)
    {
        // The document is built inside the loop, so each parse starts from an empty document and
        // its destruction is timed with it.
        rapidjson::Document document;
        document.Parse<flags>(text.c_str(), text.size());
        if (document.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["MB"] = double(text.size()) / 1e6;
}

BENCHMARK(KettricParseAndResolve)->Unit(benchmark::kMillisecond);
BENCHMARK(KettricParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(KettricDeleteTree)->Unit(benchmark::kMillisecond);
BENCHMARK(KettricParseEightDigitFloats)->Unit(benchmark::kMillisecond);
// Name replaces the template instantiation's spelled-out name in the report.
BENCHMARK(RapidJsonParse<rapidjson::kParseDefaultFlags>)->Name("RapidJsonParse")->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJsonParse<rapidjson::kParseFullPrecisionFlag>)
    ->Name("RapidJsonParseFullPrecision")
    ->Unit(benchmark::kMillisecond);

}  // namespace
