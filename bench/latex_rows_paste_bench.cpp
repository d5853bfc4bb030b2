// LaTeX pastes of many rows and many bold symbols beside a plain paste of the same bytes, into an
// empty equation: 20,000 rows of "gathered", of \substack in a subscript and of "aligned", and 1 MiB
// of "\boldsymbol{x}+", "\boldsymbol{\nabla}+" and "\bm{\alpha}+", each beside "a+=" repeated to its
// size. Milliseconds per paste; a row break or a bold symbol that walks its whole group makes its
// paste grow with the square of the size. The first paste of a process pays the heap's first
// pages: run the pairs interleaved and read the medians for their ratio. The rows pasted above a row
// a drawing links to (BM_PasteRowsAboveLinkedRow) move the drawing's link at each row break; a break
// that counts its row from the group's start grows with the square of the rows.
//   latex_rows_paste_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
//     --benchmark_report_aggregates_only=true
#include "EditorBenchKinds.h"

#include "editor/app/ClipboardFormats.h"
#include "editor/document/NodeLink.h"
#include "editor/drawing/LineObject.h"
#include "editor/editing/Editor.h"
#include "editor/platform/Clipboard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kRows = 20000;
constexpr int64_t kBoldBytes = 1024 * 1024;

// The unit repeated up to the byte count.
std::string Repeat(const std::string &unit, int64_t bytes)
{
    std::string text;
    text.reserve(size_t(bytes));
    while (int64_t(text.size() + unit.size()) <= bytes) text += unit;
    return text;
}

// Rows "a+b" (with the mark between "a" and "+b") joined by "\\".
std::string Rows(int32_t count, const std::string &mark = "")
{
    const std::string row = "a" + mark + "+b";
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += i > 0 ? "\\\\" + row : row;
    return text;
}

// The pasted text of each shape: gathered rows, \substack rows, bold letters, bold symbols (typing
// gives them a style of their own, which the paste then makes bold), bold Greek letters, aligned rows.
std::string MakeShape(int64_t shape)
{
    if (shape == 0) return "\\begin{gathered}" + Rows(kRows) + "\\end{gathered}";
    if (shape == 1) return "x_{\\substack{" + Rows(kRows) + "}}";
    if (shape == 2) return Repeat("\\boldsymbol{x}+", kBoldBytes);
    if (shape == 3) return Repeat("\\boldsymbol{\\nabla}+", kBoldBytes);
    if (shape == 4) return Repeat("\\bm{\\alpha}+", kBoldBytes);
    return "\\begin{aligned}" + Rows(kRows, "&=") + "\\end{aligned}";
}

// Shape 0-5 as it is (plain 0) or "a+=" of its bytes (plain 1).
void BM_PasteLatexShape(benchmark::State &state)
{
    oq::bench::RegisterEditorKinds();
    std::string text = MakeShape(state.range(0));
    if (state.range(1) != 0) text = Repeat("a+=", int64_t(text.size()));
    oq::InProcessClipboard clipboard;
    clipboard.formats.push_back(oq::ClipboardFormat{oq::kClipboardTextFormat, oq::ClipboardBytes(text.begin(), text.end())});
    oq::SetClipboard(&clipboard);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<oq::Editor>();
        editor->SetEditMode(oq::kEditModeMath);
        state.ResumeTiming();
        if (!editor->Paste()) state.SkipWithError("the paste failed");
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    oq::SetClipboard(nullptr);
    state.counters["kib"] = double(text.size()) / 1024.0;
}

BENCHMARK(BM_PasteLatexShape)
    ->ArgNames({"shape", "plain"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The bytes of the text as the clipboard's one text format.
void PutOnClipboard(oq::InProcessClipboard *clipboard, const std::string &text)
{
    clipboard->formats.clear();
    clipboard->formats.push_back(oq::ClipboardFormat{oq::kClipboardTextFormat, oq::ClipboardBytes(text.begin(), text.end())});
}

// 20,000 rows "a+b" (plain 0), or "a+=" of their bytes (plain 1), pasted at the end of the first of
// 20,000 rows "a" whose bottom gap a line links to.
void BM_PasteRowsAboveLinkedRow(benchmark::State &state)
{
    oq::bench::RegisterEditorKinds();
    std::string text = Rows(kRows);
    if (state.range(0) != 0) text = Repeat("a+=", int64_t(text.size()));
    std::string rows;
    for (int32_t i = 0; i < kRows; ++i) rows += i > 0 ? "\\\\a" : "a";
    oq::InProcessClipboard clipboard;
    oq::SetClipboard(&clipboard);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<oq::Editor>();
        editor->SetEditMode(oq::kEditModeMath);
        PutOnClipboard(&clipboard, rows);
        if (!editor->Paste()) state.SkipWithError("the rows' paste failed");
        oq::GroupNode *group = editor->document.GetMainGroup();
        auto *line = new oq::LineObject;
        editor->document.GetRootStructure()->AppendSubnode(line);
        auto *link = new oq::NodeLink(line, group, oq::kLineAnchorKind, 2 * kRows, 0.0F);
        oq::MathNode *first = group->GetFirstMathSubnode()->GetNextMathNode();
        editor->SetSelection({first, 1}, {first, 1});
        PutOnClipboard(&clipboard, text);
        state.ResumeTiming();
        if (!editor->Paste()) state.SkipWithError("the paste failed");
        state.PauseTiming();
        if (link->anchorIndex != 2 * kRows + (state.range(0) == 0 ? 2 * (kRows - 1) : 0))
            state.SkipWithError("the link left its row");
        editor.reset();
        state.ResumeTiming();
    }
    oq::SetClipboard(nullptr);
    state.counters["kib"] = double(text.size()) / 1024.0;
}

BENCHMARK(BM_PasteRowsAboveLinkedRow)->ArgNames({"plain"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
