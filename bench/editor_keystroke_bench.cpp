// Relayout after a keystroke on generated equations of 200, 1k and 5k structures (fractions in rows
// of ten): CPU time per phase of one typed character (the edit batch with its snapshots, the
// document's layout, the glyph meshes, the path objects, the overlays; the thread's own CPU time,
// so other work on a shared machine does not count) and the GL draw and swap on the offscreen SDL
// window (wall time: llvmpipe draws on threads of its own; indicative only); and the idle frame.
// No peer does this work.
#include "EditorFrameServices.h"

#include <chrono>
#include <ctime>

namespace {

using oq::bench::FrameServices;
using oq::bench::MakeEditor;

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's CPU time so far.
double ThreadMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// One typed character, phase by phase; the counters are milliseconds per keystroke.
void BM_KeystrokePhases(benchmark::State &state)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    auto editor = MakeEditor(state, services);
    double phases[6] = {};
    const char *names[6] = {"batch_ms", "layout_ms", "mesh_ms", "path_ms", "overlay_ms", "draw_swap_ms"};
    int64_t typed = 0;
    for (auto _ : state)
    {
        // Two letters in turn: the Undo below brings the text back, so a letter typed again would
        // find its run's mesh of the previous layout unchanged.
        double cpu[6];
        cpu[0] = ThreadMilliseconds();
        benchmark::DoNotOptimize(editor->TypeCharacter((typed++ & 1) != 0 ? 'x' : 'z', 0));
        cpu[1] = ThreadMilliseconds();
        editor->settings.layoutDue = false;
        editor->UpdateFrameLayout();
        cpu[2] = ThreadMilliseconds();
        editor->ReleaseFramePaths();
        editor->BuildFrameMeshes();
        cpu[3] = ThreadMilliseconds();
        editor->BuildFramePaths(services->renderer);
        cpu[4] = ThreadMilliseconds();
        editor->BuildSelectionOverlay();
        editor->BuildAnchorOverlay();
        cpu[5] = ThreadMilliseconds();
        auto drawStart = std::chrono::steady_clock::now();
        oq::RenderEditorFrame();
        phases[5] += Milliseconds(std::chrono::steady_clock::now() - drawStart);
        for (int i = 0; i < 5; ++i) phases[i] += cpu[i + 1] - cpu[i];
        // Undo keeps the run short, outside the timing.
        state.PauseTiming();
        benchmark::DoNotOptimize(editor->Undo());
        state.ResumeTiming();
    }
    for (int i = 0; i < 6; ++i) state.counters[names[i]] = phases[i] / double(state.iterations());
    editor->DetachMainWindow();
    oq::TheEditor = nullptr;
}
BENCHMARK(BM_KeystrokePhases)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A whole frame with nothing to rebuild: the draw and the swap.
void BM_IdleFrame(benchmark::State &state)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    auto editor = MakeEditor(state, services);
    for (auto _ : state) oq::RenderEditorFrame();
    editor->DetachMainWindow();
    oq::TheEditor = nullptr;
}
BENCHMARK(BM_IdleFrame)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
