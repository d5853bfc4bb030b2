// Edit Paste of plain text into an empty equation: rows of short words typed in text mode (row
// breaks, tabs, spaces) and LaTeX read in math mode, at 4, 16 and 64 KB of the 1 MiB the paste
// takes. Milliseconds per paste; a time that grows with the square of the size shows per-character
// work over the whole group. No peer does this work.
#include "EditorBenchKinds.h"

#include "editor/app/ClipboardFormats.h"
#include "editor/editing/Editor.h"
#include "editor/platform/Clipboard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// About the bytes given of repeated text: rows of words in text mode, fractions and scripts in LaTeX.
std::string MakeText(bool latex, int64_t bytes)
{
    const std::string unit = latex ? "x+\\frac{a}{b}^2 " : "ab c\n\t+";
    std::string text;
    while (int64_t(text.size()) + int64_t(unit.size()) <= bytes) text += unit;
    return text;
}

void BM_PasteText(benchmark::State &state)
{
    oq::bench::RegisterEditorKinds();
    bool latex = state.range(0) != 0;
    oq::InProcessClipboard clipboard;
    std::string text = MakeText(latex, state.range(1) * 1024);
    clipboard.formats.push_back(oq::ClipboardFormat{oq::kClipboardTextFormat, oq::ClipboardBytes(text.begin(), text.end())});
    oq::SetClipboard(&clipboard);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<oq::Editor>();
        editor->SetEditMode(latex ? oq::kEditModeMath : oq::kEditModeText);
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor->Paste());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    oq::SetClipboard(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_PasteText)
    ->ArgNames({"latex", "kb"})
    ->ArgsProduct({{0, 1}, {4, 16, 64}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
