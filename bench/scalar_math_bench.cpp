// Table and polynomial scalar math against glibc's float functions.
#include "base/ScalarMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Every benchmark runs each function over this many inputs per pass, so the items reported are the
// iterations times 4096.
constexpr int kCount = 4096;

// The generator is seeded with 1, so every call with the same range yields the same values, and
// each function meets exactly the inputs of its libm peer.
std::vector<float> MakeInputs(float low, float high)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> range(low, high);
    std::vector<float> inputs(kCount);
    for (float &x : inputs)
        x = range(random);
    return inputs;
}

// The function is a template argument, not a runtime pointer, so each instance calls it directly
// and the call can be inlined into the loop.
template <float (*Function)(float)>
void RunOver(benchmark::State &state, float low, float high)
{
    std::vector<float> inputs = MakeInputs(low, high);
    // Only the body of this loop is timed; the inputs are made once, before it.
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float x : inputs)
            sum += Function(x);
        // Without this the sum is unused and the whole loop over the inputs could be dropped.
        benchmark::DoNotOptimize(sum);
    }
    // Items per second then reads as calls per second.
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The same with each result stored: the sum above is spilled around every call, so its chain
// through memory bounds both sides alike; stored results show each function's own throughput.
template <float (*Function)(float)>
void RunInto(benchmark::State &state, float low, float high)
{
    std::vector<float> inputs = MakeInputs(low, high);
    std::vector<float> outputs(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; i++)
            outputs[i] = Function(inputs[i]);
        // Each pass's stores must reach memory, so the loop cannot be folded into the last pass or
        // dropped.
        benchmark::ClobberMemory();
    }
    // This keeps the outputs observable after the last pass as well.
    benchmark::DoNotOptimize(outputs.data());
    state.SetItemsProcessed(state.iterations() * kCount);
}

// These wrappers give the float overloads of cmath the plain float(float) type that the templates
// take as an argument.
float LibmSin(float x) { return std::sin(x); }
float LibmCos(float x) { return std::cos(x); }
float LibmExp(float x) { return std::exp(x); }
float LibmLog(float x) { return std::log(x); }
float LibmSqrt(float x) { return std::sqrt(x); }
float LibmInverseSqrt(float x) { return 1.0f / std::sqrt(x); }

void BM_Sin(benchmark::State &state) { RunOver<oq::Sin>(state, -10.0f, 10.0f); }
void BM_LibmSin(benchmark::State &state) { RunOver<LibmSin>(state, -10.0f, 10.0f); }
void BM_Cos(benchmark::State &state) { RunOver<oq::Cos>(state, -10.0f, 10.0f); }
void BM_LibmCos(benchmark::State &state) { RunOver<LibmCos>(state, -10.0f, 10.0f); }
// The range stays finite: e^80 ≈ 5.5e34 is below the float maximum ≈ 3.4e38, and e^-80 ≈ 1.8e-35
// is above the smallest normal ≈ 1.2e-38.
void BM_Exp(benchmark::State &state) { RunOver<oq::Exp>(state, -80.0f, 80.0f); }
void BM_LibmExp(benchmark::State &state) { RunOver<LibmExp>(state, -80.0f, 80.0f); }
// The inputs are uniform, not logarithmic, over this range, so about 99.9% of them lie above
// 1,000.
void BM_Log(benchmark::State &state) { RunOver<oq::Log>(state, 1.0e-6f, 1.0e6f); }
void BM_LibmLog(benchmark::State &state) { RunOver<LibmLog>(state, 1.0e-6f, 1.0e6f); }
// Only exp and log also run with stored results.
void BM_ExpStored(benchmark::State &state) { RunInto<oq::Exp>(state, -80.0f, 80.0f); }
void BM_LibmExpStored(benchmark::State &state) { RunInto<LibmExp>(state, -80.0f, 80.0f); }
void BM_LogStored(benchmark::State &state) { RunInto<oq::Log>(state, 1.0e-6f, 1.0e6f); }
void BM_LibmLogStored(benchmark::State &state) { RunInto<LibmLog>(state, 1.0e-6f, 1.0e6f); }
void BM_Sqrt(benchmark::State &state) { RunOver<oq::Sqrt>(state, 1.0e-6f, 1.0e6f); }
void BM_LibmSqrt(benchmark::State &state) { RunOver<LibmSqrt>(state, 1.0e-6f, 1.0e6f); }
void BM_InverseSqrt(benchmark::State &state) { RunOver<oq::InverseSqrt>(state, 1.0e-6f, 1.0e6f); }
void BM_LibmInverseSqrt(benchmark::State &state) { RunOver<LibmInverseSqrt>(state, 1.0e-6f, 1.0e6f); }

// Each function is registered just before its libm peer, so the two appear side by side in the
// report.
BENCHMARK(BM_Sin);
BENCHMARK(BM_LibmSin);
BENCHMARK(BM_Cos);
BENCHMARK(BM_LibmCos);
BENCHMARK(BM_Exp);
BENCHMARK(BM_LibmExp);
BENCHMARK(BM_Log);
BENCHMARK(BM_LibmLog);
BENCHMARK(BM_ExpStored);
BENCHMARK(BM_LibmExpStored);
BENCHMARK(BM_LogStored);
BENCHMARK(BM_LibmLogStored);
BENCHMARK(BM_Sqrt);
BENCHMARK(BM_LibmSqrt);
BENCHMARK(BM_InverseSqrt);
BENCHMARK(BM_LibmInverseSqrt);

}  // namespace
