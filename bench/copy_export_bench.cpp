// Copy and export of a large equation on the offscreen window: "a+b=" pasted as LaTeX up to the KiB
// given and drawn, then Select All + Copy, Save to .quist, or Save to .svg, .pdf or .emf in a
// temporary folder. Counters: the step's milliseconds of process CPU time and of wall time, the
// resident memory the step leaves added (MiB) and the peak resident memory during the step over the
// resident memory before it (MiB; the peak is reset through /proc/self/clear_refs first), and the
// bytes the step wrote, and the peak over the resident memory before (peak_ratio). One case per
// process (--benchmark_filter) keeps the figures apart.
#include "EditorFrameServices.h"

#include "editor/app/ClipboardFormats.h"
#include "editor/platform/Clipboard.h"
#include "kettric/StructurePool.h"
#include "support/TempDirectory.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using oq::bench::FrameServices;

// The process's CPU time (every thread).
double CpuMilliseconds() { return double(std::clock()) * 1000.0 / double(CLOCKS_PER_SEC); }

// A field of /proc/self/status in bytes (VmRSS, VmHWM).
double StatusBytes(const char *field)
{
    FILE *file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) return 0.0;
    char line[256];
    double kib = 0.0;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kib = std::atof(line + length + 1);
    }
    std::fclose(file);
    return kib * 1024.0;
}

// Starts a new peak of resident memory at the resident memory now.
void ResetPeak()
{
    if (FILE *file = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", file);
        std::fclose(file);
    }
}

std::string Repeat(const std::string &unit, int64_t bytes)
{
    std::string text;
    text.reserve(size_t(bytes));
    while (int64_t(text.size() + unit.size()) <= bytes) text += unit;
    return text;
}

// An editor holding the pasted "a+b=" text of the size, drawn; the whole equation selected.
std::unique_ptr<oq::Editor> MakePastedEditor(benchmark::State &state, FrameServices *services, int64_t kib)
{
    auto editor = std::make_unique<oq::Editor>();
    oq::TheEditor = editor.get();
    editor->AttachMainWindow(services->windows.GetMainWindow(), 400, 300);
    editor->SetEditMode(oq::kEditModeMath);
    const std::string text = Repeat("a+b=", kib * 1024);
    oq::InProcessClipboard clipboard;
    clipboard.formats.push_back(
        oq::ClipboardFormat{oq::kClipboardTextFormat, oq::ClipboardBytes(text.begin(), text.end())});
    oq::Clipboard *previous = oq::GetClipboard();
    oq::SetClipboard(&clipboard);
    if (!editor->Paste()) state.SkipWithError("the paste failed");
    oq::SetClipboard(previous);
    oq::RenderEditorFrame();
    editor->SelectAll();
    return editor;
}

void CloseEditor(std::unique_ptr<oq::Editor> &editor)
{
    editor->DetachMainWindow();
    oq::TheEditor = nullptr;
    editor.reset();
}

uint64_t FileSize(const std::string &path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 ? uint64_t(status.st_size) : 0;
}

// Runs the step on a freshly pasted editor and sets the counters; the step answers the bytes it
// wrote, or -1 when it failed.
template <typename Step>
void MeasureStep(benchmark::State &state, int64_t kib, Step step)
{
    FrameServices *services = FrameServices::GetOrSkip(state);
    if (services == nullptr) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = MakePastedEditor(state, services, kib);
        static_cast<void>(oq::ReturnFreeStructureChunks());
        malloc_trim(0);
        const double before = StatusBytes("VmRSS");
        ResetPeak();
        state.ResumeTiming();
        const double cpu = CpuMilliseconds();
        const auto wall = std::chrono::steady_clock::now();
        const int64_t written = step(editor.get());
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
        const double cpuMs = CpuMilliseconds() - cpu;
        state.PauseTiming();
        if (written < 0)
        {
            state.SkipWithError("the step failed");
            CloseEditor(editor);
            break;
        }
        state.counters["cpu_ms"] = cpuMs;
        state.counters["wall_ms"] = wallMs;
        state.counters["before_mib"] = before / 1048576.0;
        state.counters["added_mib"] = (StatusBytes("VmRSS") - before) / 1048576.0;
        state.counters["peak_added_mib"] = (StatusBytes("VmHWM") - before) / 1048576.0;
        state.counters["peak_ratio"] = StatusBytes("VmHWM") / before;
        state.counters["written_mib"] = double(written) / 1048576.0;
        CloseEditor(editor);
        state.ResumeTiming();
    }
}

// Select All + Copy: the equation text and the alternative text at once.
void BM_Copy(benchmark::State &state)
{
    // The window system sets a clipboard of its own when it starts.
    static_cast<void>(FrameServices::Get());
    oq::InProcessClipboard clipboard;
    oq::SetClipboard(&clipboard);
    MeasureStep(state, state.range(0), [&](oq::Editor *editor) -> int64_t {
        if (editor->CopySelection().Failed()) return -1;
        int64_t bytes = 0;
        for (const oq::ClipboardFormat &format : clipboard.formats) bytes += int64_t(format.bytes.size());
        return bytes;
    });
    oq::SetClipboard(nullptr);
}
BENCHMARK(BM_Copy)->ArgName("kib")->Arg(4)->Arg(64)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

// Select All + Copy, then a program asking for both pictures (as a clipboard manager does): the
// whole cost of a copy that had every format made at once before.
void BM_CopyAndPictures(benchmark::State &state)
{
    static_cast<void>(FrameServices::Get());
    oq::InProcessClipboard clipboard;
    oq::SetClipboard(&clipboard);
    MeasureStep(state, state.range(0), [&](oq::Editor *editor) -> int64_t {
        if (editor->CopySelection().Failed()) return -1;
        oq::ClipboardBytes bytes;
        int64_t total = 0;
        for (const char *name : {oq::kSvgClipboardFormat, oq::kEmfClipboardFormat})
        {
            if (!clipboard.ReadFormat(name, oq::kPasteTimeLimit, SIZE_MAX, &bytes)) return -1;
            total += int64_t(bytes.size());
        }
        return total;
    });
    oq::SetClipboard(nullptr);
}
BENCHMARK(BM_CopyAndPictures)->ArgName("kib")->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

const char *const kExtensions[] = {"quist", "svg", "pdf", "emf"};

// Save to a file of the kind (0 .quist, 1 .svg, 2 .pdf, 3 .emf).
void BM_Save(benchmark::State &state)
{
    oq::test::TempDirectory folder;
    const std::string path = folder.File((std::string("saved.") + kExtensions[state.range(0)]).c_str());
    MeasureStep(state, state.range(1), [&](oq::Editor *editor) -> int64_t {
        if (editor->SaveToFile(path.c_str(), true).Failed()) return -1;
        int64_t size = int64_t(FileSize(path));
        std::remove(path.c_str());
        return size;
    });
}
BENCHMARK(BM_Save)
    ->ArgNames({"kind", "kib"})
    ->ArgsProduct({{0, 1, 2, 3}, {4, 64, 1024}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
