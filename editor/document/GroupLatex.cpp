// The LaTeX of groups: rows with alignment marks as the columns of "aligned" or "alignedat" (a row
// without marks among them set from the block's left edge), rows without marks as "gathered" (centred) or as
// one "aligned" column (flush left or right), in a script slot as \substack or "subarray". Several
// column pairs are "aligned" when each pair ends with aligned's gap, else "alignedat" (no gap).
#include "editor/document/GroupNode.h"

#include "base/Array.h"
#include "base/TextString.h"
#include "editor/document/AlignmentMarkNode.h"
#include "editor/document/SpaceNode.h"

#include <algorithm>

namespace oq {

namespace {

// The columns of a group with marks: the k-th marks of all rows end their k-th stretch in one
// column. amsmath's aligned columns alternate flush right (even) and flush left (odd), so each
// stretch gets the first column of its side after the previous stretch's; a column skipped for
// that stays empty ("&&").
struct LatexColumns
{
    Array<int32_t, 8> first;  // the amsmath column of stretch k (k = 0 .. marks)
};

void PlanLatexColumns(const GroupNode *group, LatexColumns *columns)
{
    // The side of stretch k: from the first row with a k-th mark; the stretch after a row's last mark is flush left.
    Array<uint8_t, 8> left;
    int32_t mark = 0;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) mark = 0;
        if (node->GetKind() != kAlignmentMarkKind) continue;
        if (mark == left.GetElementCount())
            left.AddElement(static_cast<const AlignmentMarkNode *>(node)->markAlignment == kAlignLeft ? 1 : 0);
        ++mark;
    }
    left.AddElement(1);
    int32_t column = -1;
    for (uint8_t side : left)
    {
        ++column;
        if ((column % 2 == 1) != (side == 1)) ++column;
        columns->first.AddElement(column);
    }
}

// Whether mark k's next stretch starts in a further column pair (amsmath's gap lies between them).
bool EndsLatexColumnPair(const LatexColumns &columns, int32_t mark)
{
    int32_t next = std::min(mark + 1, columns.first.GetElementCount() - 1);
    return columns.first[next] / 2 > columns.first[mark] / 2;
}

// The space that stands for aligned's gap before a mark that ends a column pair; null when there is none.
const MathNode *FindLatexPairGap(const MathNode *mark)
{
    // By class, not kind: a stand-in of the space kind may be no SpaceNode.
    const auto *space = dynamic_cast<const SpaceNode *>(mark->GetPreviousMathNode());
    return space != nullptr && !space->isTab && space->size == kAlignedPairGap ? space : nullptr;
}

// Whether every mark that ends a column pair has the gap before it (then "aligned" sets the gaps and
// the spaces are not written), and there is such a mark.
bool HasLatexPairGaps(const GroupNode *group, const LatexColumns &columns)
{
    int32_t mark = 0;
    bool any = false;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) mark = 0;
        if (node->GetKind() != kAlignmentMarkKind) continue;
        if (EndsLatexColumnPair(columns, mark))
        {
            if (FindLatexPairGap(node) == nullptr) return false;
            any = true;
        }
        ++mark;
    }
    return any;
}

void AppendRepeated(const char *text, int32_t count, TextString *output)
{
    for (int32_t i = 0; i < count; ++i) output->AppendText(text);
}

// The environment's placement option: the first row on the baseline ("[t]"), the last ("[b]"), none
// for rows centred on the axis.
void AppendLatexRowsPlacement(uint32_t placement, TextString *output)
{
    if (placement == kBaselineFirst) output->AppendText("[t]");
    if (placement == kBaselineLast) output->AppendText("[b]");
}

// Each cell of an environment (after a row begin or a mark) is a TeX group that starts in the
// environment's cell style: display in aligned and gathered, a script style in \substack and subarray.
void BeginLatexCell(const MathNode *node, uint8_t cellDisplay, MathWriterState *state)
{
    if (node->GetKind() == kRowBeginKind || node->GetKind() == kAlignmentMarkKind) state->displayStyle = cellDisplay;
}

// What a row of rows with marks holds after its row begin.
enum class LatexRowShape : uint8_t
{
    kEmpty,
    kUnmarked,
    kMarked,
};

LatexRowShape GetLatexRowShape(const MathNode *rowBegin)
{
    const MathNode *node = rowBegin->GetNextMathNode();
    if (node == nullptr || node->GetKind() == kRowBeginKind) return LatexRowShape::kEmpty;
    for (; node != nullptr && node->GetKind() != kRowBeginKind; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kAlignmentMarkKind) return LatexRowShape::kMarked;
    }
    return LatexRowShape::kUnmarked;
}

// The style a box of a row without marks starts in: the slot's size, as the editor draws the row
// (display style at full size, a script style in a script slot).
void AppendLatexSpannedRowStyle(MathWriterState *state, TextString *output)
{
    output->AppendText(state->scriptSlot == 0 ? "\\displaystyle" : state->scriptSlot == 1 ? "\\scriptstyle" : "\\scriptscriptstyle");
    state->controlWord = 1;
    state->displayStyle = state->scriptSlot == 0 ? 1 : 0;
}

// A row without marks among rows with marks: the editor sets it from the block's left edge, and only
// its excess over the columns widens the block. In LaTeX it is a box of no width in an empty column
// pair that opens the block ("\rlap{\hbox{$\displaystyle ..$}}"), so it starts at the block's left
// edge in pdflatex and in MathJax alike (neither knows a form that spans cells in both). The reader
// reads the box with a state of its own (the text style it had before comes back after it).
void BeginLatexSpannedRow(TextString *output, MathWriterState *state, LatexTextStyle *outside)
{
    output->AppendText("\\rlap{\\hbox{$");
    AppendLatexSpannedRowStyle(state, output);
    *outside = state->textStyle;
    state->textStyle = LatexTextStyle::kOff;
}

void EndLatexSpannedRow(LatexTextStyle outside, TextString *output, MathWriterState *state)
{
    output->AppendText("$}}");
    state->controlWord = 0;
    state->textStyle = outside;
}

// Whether a row without marks that holds anything stands among the rows with marks.
bool HasLatexSpannedRows(const GroupNode *group)
{
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        if (node->GetKind() == kRowBeginKind && GetLatexRowShape(node) == LatexRowShape::kUnmarked) return true;
    return false;
}

// How the rows of a group with marks are written: whether aligned's gaps are left to it, the empty
// columns that open each row with marks, and whether only those rows are written (a width stand-in).
struct LatexColumnRows
{
    bool gaps = false;
    int32_t lead = 0;
    bool markedOnly = false;
};

// The last node of the row that the row begin opens.
const MathNode *FindLatexRowEnd(const MathNode *rowBegin)
{
    const MathNode *last = rowBegin;
    for (const MathNode *node = rowBegin->GetNextMathNode(); node != nullptr && node->GetKind() != kRowBeginKind;
         node = node->GetNextMathNode())
        last = node;
    return last;
}

// The row break before a row: the row begin's own, or between the rows a width stand-in writes.
void WriteLatexRowBreak(const MathNode *rowBegin, bool markedOnly, bool *firstRow, MathWriterState *state,
                        TextString *output)
{
    if (!markedOnly)
        rowBegin->WriteLatex(state, output);
    else if (!*firstRow)
        output->AppendText(" \\\\ ");
    if (markedOnly) state->controlWord = 0;
    *firstRow = false;
}

// The rows of a group with marks: each row's stretches go to their planned columns; a row without
// marks is a box of no width.
void WriteLatexColumnRows(const GroupNode *group, const LatexColumns &columns, const LatexColumnRows &form,
                          MathWriterState *state, TextString *output)
{
    state->controlWord = 0;
    int32_t mark = 0;
    bool spanned = false;
    bool firstRow = true;
    LatexTextStyle outside = state->textStyle;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        const uint32_t kind = node->GetKind();
        const MathNode *next = node->GetNextMathNode();
        if (kind == kRowBeginKind && spanned)
        {
            EndLatexSpannedRow(outside, output, state);
            spanned = false;
        }
        if (kind == kRowBeginKind && form.markedOnly && GetLatexRowShape(node) != LatexRowShape::kMarked)
        {
            node = FindLatexRowEnd(node);
            continue;
        }
        if (form.gaps && next != nullptr && next->GetKind() == kAlignmentMarkKind && FindLatexPairGap(next) == node &&
            EndsLatexColumnPair(columns, mark))
            continue;
        BeginLatexCell(node, 1, state);
        if (kind == kAlignmentMarkKind)
        {
            const int32_t following = std::min(mark + 1, columns.first.GetElementCount() - 1);
            node->WriteLatex(state, output);
            AppendRepeated("&", columns.first[following] - columns.first[mark] - 1, output);
            ++mark;
            continue;
        }
        if (kind != kRowBeginKind)
        {
            node->WriteLatex(state, output);
            continue;
        }
        WriteLatexRowBreak(node, form.markedOnly, &firstRow, state, output);
        mark = 0;
        const LatexRowShape shape = GetLatexRowShape(node);
        if (shape == LatexRowShape::kEmpty) continue;
        if (shape == LatexRowShape::kUnmarked)
        {
            BeginLatexSpannedRow(output, state, &outside);
            spanned = true;
            continue;
        }
        const int32_t skipped = form.lead + columns.first[0];
        AppendRepeated("&", skipped, output);
        if (skipped > 0) state->controlWord = 0;
    }
    if (spanned) EndLatexSpannedRow(outside, output, state);
}

// The environment that holds the columns: "aligned" when aligned's gaps stand for the pair gaps, else
// "alignedat" with its pair count.
void BeginLatexColumns(bool aligned, uint32_t placement, int32_t pairs, TextString *output)
{
    output->AppendText(aligned ? "\\begin{aligned}" : "\\begin{alignedat}");
    AppendLatexRowsPlacement(placement, output);
    if (aligned) return;
    output->AppendText("{");
    output->AppendInt32(pairs);
    output->AppendText("}");
}

// Rows with marks and rows without them: the rows as "alignedat" behind an empty column pair, where
// the rows without marks stand as boxes of no width, in a box of no width; then a stand-in as wide
// as the widest of the rows with marks (stacked once) and each row without them, so the block is as
// wide as the editor draws it. The size grows with the rows, not with their square.
void WriteLatexSpannedColumns(const GroupNode *group, const LatexColumns &columns, uint32_t placement,
                              MathWriterState *state, TextString *output)
{
    const int32_t pairs = (columns.first[columns.first.GetElementCount() - 1] + 2) / 2;
    const LatexGroupStyle outside(*state);
    // In a script MathJax sets the box's rows at the script's size as it sets aligned rows there (in
    // display style it would set their signs and letters at two sizes); pdflatex sets the cells in
    // display style either way.
    output->AppendText(state->scriptSlot != 0 ? "\\rlap{\\hbox{$\\scriptstyle" : "\\rlap{\\hbox{$\\displaystyle");
    BeginLatexColumns(false, placement, pairs + 1, output);
    LatexColumnRows form;
    form.lead = 2;
    WriteLatexColumnRows(group, columns, form, state, output);
    output->AppendText("\\end{alignedat}$}}\\hphantom{\\begin{aligned}&");
    BeginLatexColumns(false, 0, pairs, output);
    form.lead = 0;
    form.markedOnly = true;
    WriteLatexColumnRows(group, columns, form, state, output);
    output->AppendText("\\end{alignedat}");
    for (const MathNode *row = group->GetFirstMathSubnode(); row != nullptr; row = row->GetNextMathNode())
    {
        if (row->GetKind() != kRowBeginKind || GetLatexRowShape(row) != LatexRowShape::kUnmarked) continue;
        // As wide as its box.
        output->AppendText(" \\\\ &\\hbox{$");
        AppendLatexSpannedRowStyle(state, output);
        for (const MathNode *node = row->GetNextMathNode(); node != nullptr && node->GetKind() != kRowBeginKind;
             node = node->GetNextMathNode())
            node->WriteLatex(state, output);
        output->AppendText("$}");
        state->controlWord = 0;
    }
    output->AppendText("\\end{aligned}}");
    state->controlWord = 0;
    outside.Restore(state);
}

// Rows with marks: "aligned" or "alignedat" columns, or the spanned form when rows without marks
// stand among them.
void WriteLatexColumns(const GroupNode *group, uint32_t placement, MathWriterState *state, TextString *output)
{
    LatexColumns columns;
    PlanLatexColumns(group, &columns);
    if (HasLatexSpannedRows(group))
    {
        WriteLatexSpannedColumns(group, columns, placement, state, output);
        return;
    }
    const int32_t count = columns.first[columns.first.GetElementCount() - 1] + 1;
    LatexColumnRows form;
    form.gaps = HasLatexPairGaps(group, columns);
    const bool aligned = count <= 2 || form.gaps;
    BeginLatexColumns(aligned, placement, (count + 1) / 2, output);
    WriteLatexColumnRows(group, columns, form, state, output);
    output->AppendText(aligned ? "\\end{aligned}" : "\\end{alignedat}");
    state->controlWord = 0;
}

// Rows without marks in a script, limit or label, set in the slot's style: centred rows as \substack,
// flush-left ones as a subarray; flush-right ones as an "r" subarray whose rows each open with \hfill
// (amsmath sets any column but "c" flush left; its cells are unbraced, so the \hfill pushes the row).
void WriteLatexScriptRows(const GroupNode *group, uint32_t alignment, MathWriterState *state, TextString *output)
{
    const bool centred = alignment == kAlignCentre;
    const bool right = alignment == kAlignRight;
    output->AppendText(centred ? "\\substack{" : right ? "\\begin{subarray}{r}" : "\\begin{subarray}{l}");
    state->controlWord = 0;
    state->displayStyle = 0;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        BeginLatexCell(node, 0, state);
        node->WriteLatex(state, output);
        if (!right || node->GetKind() != kRowBeginKind) continue;
        output->AppendText("\\hfill");
        state->controlWord = 1;
    }
    output->AppendText(centred ? "}" : "\\end{subarray}");
    state->controlWord = 0;
}

// Rows without marks: centred rows are gathered; flush-left rows stand after "&" and flush-right rows
// before it in one column pair.
void WriteLatexRows(const GroupNode *group, uint32_t placement, MathWriterState *state, TextString *output)
{
    uint32_t alignment = group->GetEffectiveAlignment();
    const bool centred = alignment == kAlignCentre;
    const bool right = alignment == kAlignRight;
    if (state->scriptSlot != 0)
    {
        WriteLatexScriptRows(group, alignment, state, output);
        return;
    }
    output->AppendText(centred ? "\\begin{gathered}" : "\\begin{aligned}");
    AppendLatexRowsPlacement(placement, output);
    state->controlWord = 0;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        bool rowBegin = node->GetKind() == kRowBeginKind;
        BeginLatexCell(node, 1, state);
        if (rowBegin && right && node != group->GetFirstMathSubnode()) output->AppendChar('&');
        if (rowBegin && !centred && !right)
        {
            // The "&" opens the row: an empty row's group comes after it, else the row would read
            // back with a mark.
            const MathNode *next = node->GetNextMathNode();
            if (node != group->GetFirstMathSubnode()) output->AppendText(" \\\\ ");
            output->AppendChar('&');
            if (next == nullptr || next->GetKind() == kRowBeginKind) output->AppendText("{}");
            state->controlWord = 0;
            continue;
        }
        node->WriteLatex(state, output);
    }
    if (right) output->AppendChar('&');
    output->AppendText(centred ? "\\end{gathered}" : "\\end{aligned}");
    state->controlWord = 0;
}

// Whether each row ends with its one mark, the first row's flush left, the last row's flush right and
// the others' centred: multline's rows, for which amsmath has no environment inside math.
bool IsLatexMultlineRows(const GroupNode *group)
{
    int32_t rows = 0;
    int32_t marks = 0;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) ++rows;
        if (node->GetKind() != kAlignmentMarkKind) continue;
        const MathNode *next = node->GetNextMathNode();
        if (next != nullptr && next->GetKind() != kRowBeginKind) return false;
        uint32_t expected = rows == 1 ? kAlignLeft : next == nullptr ? kAlignRight : kAlignCentre;
        if (static_cast<const AlignmentMarkNode *>(node)->markAlignment != expected) return false;
        ++marks;
    }
    return rows > 1 && marks == rows;
}

// multline's rows are written gathered, without their marks.
void WriteLatexMultlineRows(const GroupNode *group, uint32_t placement, MathWriterState *state, TextString *output)
{
    output->AppendText("\\begin{gathered}");
    AppendLatexRowsPlacement(placement, output);
    state->controlWord = 0;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        BeginLatexCell(node, 1, state);
        if (node->GetKind() != kAlignmentMarkKind) node->WriteLatex(state, output);
    }
    output->AppendText("\\end{gathered}");
    state->controlWord = 0;
}

}  // namespace

void GroupNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // Where the holder sets the rows is its own: groups inside write theirs.
    const uint32_t placement = state->rowsBaseline;
    state->rowsBaseline = 0;
    int32_t rowBegins = 0;
    bool hasMark = false;
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) ++rowBegins;
        if (node->GetKind() == kAlignmentMarkKind) hasMark = true;
    }
    if (!hasMark && rowBegins <= 1)
    {
        WriteSubnodesLatex(state, output);
        return;
    }
    // The environment's cells are TeX groups in its cell style; the reader reads it with a state of its own.
    const LatexGroupStyle outside(*state);
    state->displayStyle = 1;
    if (hasMark && IsLatexMultlineRows(this))
        WriteLatexMultlineRows(this, placement, state, output);
    else if (hasMark)
        WriteLatexColumns(this, placement, state, output);
    else
        WriteLatexRows(this, placement, state, output);
    outside.Restore(state);
}

}  // namespace oq
