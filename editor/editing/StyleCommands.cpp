// The character style of the selected runs.
#include "editor/editing/Editor.h"
#include "editor/editing/EditBatch.h"

#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"

namespace oq {

namespace {

// Upright and italic Greek form one toggle pair, and bold and bold italic Greek form the other.
constexpr uint32_t kUprightGreek = 'grek';
constexpr uint32_t kItalicGreek = 'itgk';
constexpr uint32_t kBoldGreek = 'bdgk';
constexpr uint32_t kBoldItalicGreek = 'bigk';

// The style a run takes: the two Greek styles toggle between upright and italic.
uint32_t ToggledStyle(uint32_t asked, uint32_t current)
{
    // For example, asking for 'grek' on an 'itgk' run gives 'grek', and on a 'grek' run gives
    // 'itgk'. A 'bdgk' run also gives 'grek'.
    if (asked == kUprightGreek)
        return current == kItalicGreek || current == kBoldGreek ? kUprightGreek : kItalicGreek;
    if (asked == kBoldGreek)
        return current == kBoldItalicGreek || current == kUprightGreek ? kBoldGreek : kBoldItalicGreek;
    return asked;
}

}  // namespace

// Returns true only if at least one run's style changed. A missing selection, a collapsed
// selection or a failed batch returns false without editing.
bool Editor::SetSelectionStyle(uint32_t style)
{
    Selection &selection = document.selection;
    if (selection.start.node == nullptr) return false;
    NormalizeSelectionEnds();
    if (IsCollapsed(selection)) return false;
    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    SplitRunsAtSelection();
    bool changed = false;
    // The walk starts after selection.start.node, once the runs have been split at the selection,
    // and stops at end. When start and end are the same node, nothing is styled.
    MathNode *end = selection.end.node;
    for (MathNode *node = selection.start.node != end ? selection.start.node->GetNextMathNode() : nullptr;
         node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kSymbolRunKind)
        {
            auto *run = static_cast<SymbolRunNode *>(node);
            uint32_t newStyle = ToggledStyle(style, run->style);
            if (newStyle != run->style)
            {
                run->SetStyle(newStyle);
                changed = true;
            }
            // The end index is moved to the end of the last run, so that the selection keeps the
            // whole restyled run.
            if (node == end) selection.end.index = run->text.GetLength();
        }
        if (node == end) break;
    }
    // Runs are merged back inside the batch, before End, so the split, the restyle and the merge
    // are grouped as one edit.
    MergeAfterStyling(selection.start.node, end);
    batch.End();
    return changed;
}

}  // namespace oq
