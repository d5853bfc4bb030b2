// Undo snapshots of generated documents (1k, 10k and 50k nodes of runs, spaces, fractions and rows,
// with 0, 20 or 200 straight lines linked to box anchors): UndoSnapshot::Capture, the restore (parse
// and swap), and the heap bytes of 1,000 steps that do not coalesce against twice their texts. Peer:
// RapidJSON writing and parsing the same tree as JSON.
#include "EditorBenchKinds.h"

#include "editor/document/DocumentNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/NodeFactory.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/platform/Heap.h"
#include "editor/structures/StructureKinds.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// About `nodes` nodes: rows of a run, a space, a fraction of two runs and a second run (11 nodes a
// row, slot groups and row begins counted); lines attached to the first runs of spread rows.
std::string MakeDocumentText(int64_t nodes, int64_t lines)
{
    // The row count is nodes / 11, but never less than 1: for example 1,000 gives 90 rows, 10,000
    // gives 909 and 50,000 gives 4,545.
    int64_t rows = nodes / 11 > 0 ? nodes / 11 : 1;
    // Every row goes into one top-level group; the lines follow after it, outside it.
    std::string text = "Gr\n{\n";
    for (int64_t r = 0; r < rows; ++r)
    {
        // Each row's first run is named $r<row>, which is what the lines refer to; its text
        // differs per row ("x+0", "x+1", …).
        text += "\tBg {}\n\tSb $r" + std::to_string(r) + " {s{\"x+" + std::to_string(r) + "\"}}\n\tSp {}\n";
        // A fraction whose numerator and denominator are each a group with a row begin and one
        // run.
        text += "\tFr\n\t{\n\t\tGr (t='numr') { Bg {} Sb {s{\"a\"}} }\n\t\tGr (t='dnom') { Bg {} Sb {s{\"2.5\"}} }\n\t}\n";
        // An operator run; it is the last run directly under the main group in every row.
        text += "\tSb (ro='oper') {s{\"=\"}}\n";
    }
    // This closes the main group opened above.
    text += "}\n";
    for (int64_t l = 0; l < lines; ++l)
    {
        int64_t a = l * rows / (lines > 0 ? lines : 1);
        // The second end is the next row, and it wraps to row 0 after the last row; with a single
        // row both ends name $r0.
        int64_t b = (a + 1) % rows;
        // Each line links the first runs of two rows.
        text += "Ln (s) { X { ref{$r" + std::to_string(a) + ",$r" + std::to_string(b) + "} u32{0,0} i32{0,1} } }\n";
    }
    return text;
}

// An editor holding the generated document.
std::unique_ptr<oq::Editor> MakeEditor(benchmark::State &state)
{
    // This runs on every setup, before the text is read.
    oq::bench::RegisterEditorKinds();
    auto editor = std::make_unique<oq::Editor>();
    std::string text = MakeDocumentText(state.range(0), state.range(1));
    oq::EquationDocument parsed;
    // A nonzero result means the text did not read. After SkipWithError the state loop runs no
    // iterations, so returning the empty editor is only there for the caller to free.
    if (parsed.ParseAndResolve(text.c_str()) != 0)
    {
        state.SkipWithError("the generated document did not read");
        return editor;
    }
    // The editor takes the parsed tree in place of its own.
    editor->ReplaceDocumentTree(&parsed);
    oq::GroupNode *main = editor->document.GetMainGroup();
    // The caret goes to offset 0 of the main group's first math subnode, and the selection is
    // collapsed onto it.
    editor->document.selection.start = {main->GetFirstMathSubnode(), 0};
    editor->document.selection.end = editor->document.selection.start;
    return editor;
}

void BM_UndoSnapshotCapture(benchmark::State &state)
{
    auto editor = MakeEditor(state);
    // One snapshot is reused, so each pass captures into the buffer of the one before.
    oq::UndoSnapshot snapshot;
    for (auto _ : state)
    {
        // Capture fails only for want of memory here; the failure ends the run.
        if (!snapshot.Capture(editor.get())) state.SkipWithError("no memory");
    }
    // The bytes are the size of the last capture, taken over every pass; the document does not
    // change between passes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(snapshot.size));
    state.counters["text bytes"] = double(snapshot.size);
}

void BM_UndoSnapshotRestore(benchmark::State &state)
{
    auto editor = MakeEditor(state);
    // The step is placed in the editor's undo-step heap, since the restore works on a step rather
    // than on a bare snapshot.
    oq::UndoStep *step = new (*editor->undoStepHeap) oq::UndoStep;
    if (!step->before.Capture(editor.get())) state.SkipWithError("no memory");
    for (auto _ : state)
    {
        // The same before-snapshot is restored in every pass.
        if (!editor->RestoreUndoSnapshot(step, true)) state.SkipWithError("the snapshot did not read back");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(step->before.size));
    delete step;
}

// The same tree as JSON: kind, name, run text and subnodes of every node.
void WriteJsonNode(rapidjson::Writer<rapidjson::StringBuffer> &writer, oq::KettricStructure *structure)
{
    writer.StartObject();
    writer.Key("k");
    uint32_t kind = structure->GetStructureType();
    // The kind's four bytes, most significant first, form a four-character text, and the fifth
    // byte ends it.
    char kindText[5] = {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind), 0};
    writer.String(kindText);
    if (!structure->GetStructureName().IsEmpty())
    {
        writer.Key("n");
        writer.String(structure->GetStructureName());
    }
    // Only runs carry a "t" entry. Its length is passed explicitly rather than left to a search
    // for a terminator.
    if (auto *run = dynamic_cast<oq::SymbolRunNode *>(structure))
    {
        writer.Key("t");
        writer.String(run->text, rapidjson::SizeType(run->text.GetLength()));
    }
    // Only nodes with subnodes get a "c" array; the recursion goes as deep as the tree.
    if (structure->GetFirstSubnodeStructure() != nullptr)
    {
        writer.Key("c");
        writer.StartArray();
        for (oq::KettricStructure *s = structure->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
            WriteJsonNode(writer, s);
        writer.EndArray();
    }
    writer.EndObject();
}

std::string WriteJson(oq::Editor *editor)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    // The root itself is not written: the array holds its subnodes, which here are the main group
    // and the lines.
    for (oq::KettricStructure *s = editor->document.GetRootStructure()->GetFirstSubnodeStructure(); s != nullptr;
         s = s->GetNextStructure())
        WriteJsonNode(writer, s);
    writer.EndArray();
    // The copy takes the buffer's GetSize bytes.
    return std::string(buffer.GetString(), buffer.GetSize());
}

void BM_RapidJsonWrite(benchmark::State &state)
{
    auto editor = MakeEditor(state);
    size_t size = 0;
    for (auto _ : state)
    {
        // Every pass writes the whole tree afresh, so the cost includes the buffer's growth.
        std::string json = WriteJson(editor.get());
        size = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["text bytes"] = double(size);
}

void BM_RapidJsonParse(benchmark::State &state)
{
    auto editor = MakeEditor(state);
    // The JSON is written once, outside the loop, so only the parse is timed.
    std::string json = WriteJson(editor.get());
    for (auto _ : state)
    {
        // A fresh document per pass, so each parse pays for its own allocations.
        rapidjson::Document document;
        document.Parse(json.c_str());
        if (document.HasParseError()) state.SkipWithError("the JSON did not read");
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}

// 1,000 steps, each changing one run (so none coalesce): the bytes the two heaps hold against
// twice the text of a step's snapshot times the steps.
void BM_HistoryBytes(benchmark::State &state)
{
    for (auto _ : state)
    {
        // Building the heaps and the editor is not timed; only the 1,000 edits are.
        state.PauseTiming();
        oq::Heap steps("bench steps");
        oq::Heap snapshots("bench snapshots");
        {
            // The editor lives in this inner scope, so it is destroyed while both heaps, which it
            // points into, still exist.
            auto editor = MakeEditor(state);
            // The heaps are switched before any edit, so every step and snapshot of the history is
            // counted in them and in nothing else.
            editor->undoStepHeap = &steps;
            editor->snapshotHeap = &snapshots;
            // The loop keeps the last run directly under the main group, which in the generated
            // text is the last row's "=" run.
            oq::SymbolRunNode *run = nullptr;
            for (oq::KettricStructure *s = editor->document.GetMainGroup()->GetFirstSubnodeStructure(); s != nullptr;
                 s = s->GetNextStructure())
            {
                if (auto *found = dynamic_cast<oq::SymbolRunNode *>(s)) run = found;
            }
            uint64_t textBytes = 0;
            state.ResumeTiming();
            for (int32_t i = 0; i < 1000; ++i)
            {
                editor->BeginEditBatch();
                // The text alternates between "z" and "y", so every batch differs from the one
                // before it, even at i = 0 against "=".
                run->text = (i & 1) != 0 ? "y" : "z";
                editor->EndEditBatch();
                // Adds the sizes of the current step's before and after snapshots.
                textBytes += editor->currentStep->before.size + editor->currentStep->after.size;
            }
            state.PauseTiming();
            // Measured with timing paused, before the editor and its history are destroyed.
            uint64_t heapBytes = steps.GetBytesInUse() + snapshots.GetBytesInUse();
            state.counters["history MB"] = double(heapBytes) / 1e6;
            // A ratio of 1.0 would mean that the heaps hold no more than the texts themselves.
            state.counters["history / texts"] = double(heapBytes) / double(textBytes);
        }
        state.ResumeTiming();
    }
}

// ArgsProduct gives nine cases: range(0) is the node count and range(1) the line count.
const std::vector<std::vector<int64_t>> kSizes = {{1000, 10000, 50000}, {0, 20, 200}};

BENCHMARK(BM_UndoSnapshotCapture)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonWrite)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshotRestore)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonParse)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
// This takes only two cases with one iteration each, since every iteration builds a whole history
// of 1,000 steps.
BENCHMARK(BM_HistoryBytes)->Args({1000, 0})->Args({10000, 20})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
