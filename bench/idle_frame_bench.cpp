// The idle editor on the offscreen window: a nest of 100 radicals, each over a fraction whose
// denominator holds the next, with the caret blinking and nothing else happening. Each iteration is
// one blink frame, drawn from the kept frame (kept:1, the editor's way) or whole (kept:0, every
// frame drawn anew). Counter: idle_core_share, the share of one core the blinking costs (the
// process's CPU time per frame, every thread: the GL driver draws on its own, times the blinks in a
// second).
#include "EditorFrameServices.h"

#include "editor/platform/ShellServices.h"

#include <string>

namespace {

using oq::bench::CpuMilliseconds;
using oq::bench::FrameServices;

// √(a / √(a / … b)) to the depth.
std::string MakeNestText(int depth)
{
    std::string inner = "Sb {s{\"b\"}}";
    for (int level = 0; level < depth; ++level)
        inner = "Rd { Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} " + inner +
                " } } } }";
    return "Gr { Bg {} " + inner + " }\n";
}

void BM_IdleBlinkFrame(benchmark::State &state)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    auto editor = oq::bench::MakeEditor(state, services, MakeNestText(100));
    oq::SetApplicationActive(true);
    const bool kept = state.range(0) != 0;
    uint64_t now = 1000;
    uint64_t deadline = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        now += editor->blinkPeriod;
        if (!kept) editor->frameKept = false;
        double start = CpuMilliseconds();
        if (editor->TickAt(now, false, &deadline)) oq::RenderEditorFrame();
        cpu += CpuMilliseconds() - start;
    }
    state.counters["idle_core_share"] = cpu / double(state.iterations()) / double(editor->blinkPeriod);
    oq::SetApplicationActive(false);
    editor->DetachMainWindow();
    oq::TheEditor = nullptr;
}
BENCHMARK(BM_IdleBlinkFrame)->ArgName("kept")->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
