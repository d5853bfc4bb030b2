// Large documents on the offscreen window: LaTeX pastes of 64 KiB and 1 MiB of "\frac{a}{b}+", of
// "a+b=", and of "a+=" beside "a|=" (each bar looks ahead for its partner, never past the next bar
// after a relation) and beside "{\rm d}x" and "{a}+" (each braced group keeps where it began and
// ended, at no cost of the row before it) into an empty equation, then the frame that lays them
// out and draws them; the
// 1 MiB "a+b=" paste saved and opened again; a file of 200,000 fractions opened and drawn. Counters:
// the phases in milliseconds of the whole process's CPU time, the resident memory the document adds
// over the empty editor (MiB and bytes per pasted byte) and the process's peak resident memory (MiB).
//
// The memory figure, one method for every report ("added_per_byte"; each byte of "a+b=" is one
// symbol, so for that paste it is the memory per symbol):
// - before: the empty editor drawn once, after the editor's heap, the structure pool and malloc gave
//   their free memory back, so that what earlier work freed is not reused unseen;
// - after: the step and the first frame that lays out and draws its result, read as the program
//   leaves them (nothing handed back);
// - resident = the resident pages of /proc/self/statm, added = after - before, divided by the bytes
//   of the pasted text (of the pasted text for the reopened file, by the fractions for the file of
//   fractions).
// The peak is the process's: run one case per process (--benchmark_filter) to read it for that case.
// With OQ_BENCH_PROCESS_HEAP=1 the library's blocks come from the process heap, so that heap
// profilers see each one.
#include "EditorFrameServices.h"

#include "editor/app/ClipboardFormats.h"
#include "editor/platform/Clipboard.h"
#include "kettric/StructurePool.h"
#include "support/TempDirectory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

using oq::bench::FrameServices;

using oq::bench::CpuMilliseconds;

// The process's resident memory now, in bytes.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE *file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0.0;
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double PeakResidentMiB()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The unit repeated up to the byte count.
std::string Repeat(const std::string &unit, int64_t bytes)
{
    std::string text;
    text.reserve(size_t(bytes));
    while (int64_t(text.size() + unit.size()) <= bytes) text += unit;
    return text;
}

const char *const kUnits[] = {"\\frac{a}{b}+", "a+b=", "a+=", "a|=", "{\\rm d}x", "{a}+"};

// An empty editor on the window, drawn once, as the program starts.
std::unique_ptr<oq::Editor> MakeEmptyEditor(FrameServices *services)
{
    static const bool processHeap = [] {
        const char *value = std::getenv("OQ_BENCH_PROCESS_HEAP");
        bool chosen = value != nullptr && value[0] == '1';
        if (chosen) oq::SetAllocator(nullptr, nullptr);
        return chosen;
    }();
    static_cast<void>(processHeap);
    auto editor = std::make_unique<oq::Editor>();
    oq::TheEditor = editor.get();
    editor->AttachMainWindow(services->windows.GetMainWindow(), 400, 300);
    editor->SetEditMode(oq::kEditModeMath);
    oq::RenderEditorFrame();
    return editor;
}

void CloseEditor(std::unique_ptr<oq::Editor> &editor)
{
    editor->DetachMainWindow();
    oq::TheEditor = nullptr;
    editor.reset();
}

// Pastes the text through the clipboard into the editor and draws the frame after it.
bool PasteAndDraw(oq::Editor *editor, const std::string &text)
{
    oq::InProcessClipboard clipboard;
    clipboard.formats.push_back(
        oq::ClipboardFormat{oq::kClipboardTextFormat, oq::ClipboardBytes(text.begin(), text.end())});
    oq::SetClipboard(&clipboard);
    bool pasted = editor->Paste();
    oq::RenderEditorFrame();
    oq::SetClipboard(nullptr);
    return pasted;
}

void SetMemoryCounters(benchmark::State &state, double before, double bytes)
{
    double added = ResidentBytes() - before;
    state.counters["added_mib"] = added / 1048576.0;
    state.counters["added_per_byte"] = bytes > 0 ? added / bytes : 0.0;
    state.counters["peak_mib"] = PeakResidentMiB();
}

// Runs the step on an empty editor, then draws the frame; the step's and the frame's milliseconds go
// to the counters named, the memory counters per byte of `bytes`.
template <typename Step>
void MeasureInEmptyEditor(benchmark::State &state, FrameServices *services, double bytes, const char *stepName,
                          Step step)
{
    double stepMs = 0.0, frameMs = 0.0, before = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = MakeEmptyEditor(services);
        // What an earlier case freed goes back to the system, so that it is not counted as the empty
        // editor's and then reused.
        static_cast<void>(oq::ReturnFreeStructureChunks());
        static_cast<void>(oq::GetMemoryManagerHeap().ReturnFreePages(0));
        malloc_trim(0);
        before = ResidentBytes();
        state.ResumeTiming();
        double start = CpuMilliseconds();
        if (!step(editor.get())) state.SkipWithError("the step failed");
        stepMs = CpuMilliseconds() - start;
        start = CpuMilliseconds();
        oq::RenderEditorFrame();
        frameMs = CpuMilliseconds() - start;
        state.PauseTiming();
        SetMemoryCounters(state, before, bytes);
        CloseEditor(editor);
        state.ResumeTiming();
    }
    state.counters[stepName] = stepMs;
    state.counters["frame_ms"] = frameMs;
}

// A paste of the unit repeated to the KiB given, and the frame after it.
void BM_LargePaste(benchmark::State &state)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    const std::string text = Repeat(kUnits[state.range(0)], state.range(1) * 1024);
    oq::InProcessClipboard clipboard;
    clipboard.formats.push_back(
        oq::ClipboardFormat{oq::kClipboardTextFormat, oq::ClipboardBytes(text.begin(), text.end())});
    oq::SetClipboard(&clipboard);
    MeasureInEmptyEditor(state, services, double(text.size()), "paste_ms",
                         [](oq::Editor *editor) { return editor->Paste(); });
    oq::SetClipboard(nullptr);
}
BENCHMARK(BM_LargePaste)
    ->ArgNames({"unit", "kib"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {64, 1024}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Opens a file and draws it in an empty editor.
void OpenAndDraw(benchmark::State &state, FrameServices *services, const std::string &path, double bytes)
{
    MeasureInEmptyEditor(state, services, bytes, "open_ms",
                         [&](oq::Editor *editor) { return !editor->OpenEquationFile(path.c_str()).Failed(); });
}

// The 1 MiB "a+b=" paste saved, then opened again in a new editor.
void BM_ReopenPastedFile(benchmark::State &state)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    oq::test::TempDirectory folder;
    const std::string path = folder.File("pasted.quist");
    const std::string text = Repeat(kUnits[1], 1024 * 1024);
    {
        auto editor = MakeEmptyEditor(services);
        if (!PasteAndDraw(editor.get(), text) || !editor->SaveToFile(path.c_str(), false))
            state.SkipWithError("the paste was not saved");
        CloseEditor(editor);
    }
    OpenAndDraw(state, services, path, double(text.size()));
}
BENCHMARK(BM_ReopenPastedFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// A file of 200,000 fractions, ten to a row; memory per fraction.
void BM_OpenFractionFile(benchmark::State &state)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    oq::test::TempDirectory folder;
    const std::string path = folder.File("fractions.quist");
    {
        std::ofstream file(path, std::ios::binary);
        file << oq::bench::MakeEquationText(200000);
    }
    OpenAndDraw(state, services, path, 200000.0);
}
BENCHMARK(BM_OpenFractionFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
