// Groups: reading and writing, the row layout and the LaTeX and MathML of rows.
#include "editor/document/GroupNode.h"

#include "editor/document/AlignmentMarkNode.h"
#include "editor/document/ConnectionStructure.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RowBeginNode.h"

#include <cstring>

namespace oq {

namespace {

// The number of row begins among the group's subnodes and whether one of them is an alignment mark.
void CountRows(const GroupNode *group, int32_t *rowBegins, bool *hasMark)
{
    *rowBegins = 0;
    *hasMark = false;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) ++*rowBegins;
        else if (node->GetKind() == kAlignmentMarkKind) *hasMark = true;
    }
}

// Gives the row to everything inside a phantom (nested phantoms too) and to the decorations of a
// symbol run: their anchors read the row record of the group that numbers the phantom or run.
void NumberInnerNodes(MathNode *node, int32_t row)
{
    // Only phantoms and symbol runs are descended into. Any other node keeps its inner numbering
    // to itself, so a structure's own slot groups number their contents when they are measured.
    if (node->GetKind() != kPhantomKind && node->GetKind() != kSymbolRunKind) return;
    for (MathNode *inner = node->GetFirstMathSubnode(); inner != nullptr; inner = inner->GetNextMathNode())
    {
        inner->rowIndex = row;
        NumberInnerNodes(inner, row);
    }
}

// Any value other than centre or right gives "left", including 0 and kAlignLeft.
const char *GetAlignmentWord(uint32_t alignment)
{
    if (alignment == kAlignCentre) return "center";
    if (alignment == kAlignRight) return "right";
    return "left";
}

}  // namespace

GroupNode::GroupNode(uint32_t groupRole) : MathNode(kGroupKind), role(groupRole)
{
}

// topLevelAnchors is not copied and stays null, so the clone never shares the block that the
// destructor deletes. The rows and the row-edge flags also start empty or false until the clone is
// measured.
GroupNode::GroupNode(const GroupNode &node)
    : MathNode(node), role(node.role), alignment(node.alignment), baselineRow(node.baselineRow)
{
}

// The pointer is null unless the group was placed at the top level, and deleting null does
// nothing.
GroupNode::~GroupNode() { delete topLevelAnchors; }

bool GroupNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                              void **storage)
{
    uint32_t *destination = nullptr;
    if (std::strcmp(identifier, "t") == 0) destination = &role;
    else if (std::strcmp(identifier, "al") == 0) destination = &alignment;
    else if (std::strcmp(identifier, "ba") == 0) destination = &baselineRow;
    // An identifier other than "t", "al" or "ba" falls through to the math-node properties. For
    // these three the reader is told to store a 32-bit unsigned value straight into the field.
    if (destination == nullptr) return MathNode::CheckProperty(document, identifier, type, storage);
    *type = 'UI32';
    *storage = destination;
    return true;
}

bool GroupNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    // Connection structures are accepted without looking at their kind.
    if (structure->GetStructureType() == kConnectionStructureType) return true;
    const MathNode *node = FromStructure(structure);
    // A structure that is neither a connection nor a math node is refused.
    if (node == nullptr) return false;
    // A decoration lays itself out against the symbol run that holds it, never against a group.
    uint32_t kind = node->GetKind();
    return kind != kMarkKind && kind != kNegationKind && kind != kSlashKind && kind != kEnclosureKind;
}

KettricResult GroupNode::ResolveData(KettricDocument *document)
{
    KettricResult result = MathNode::ResolveData(document);
    // The fields are normalised before the early error return, so even a group whose subnodes
    // failed holds only known alignment and baseline values.
    if (alignment != kAlignCentre && alignment != kAlignLeft && alignment != kAlignRight) alignment = 0;
    if (baselineRow != kBaselineFirst && baselineRow != kBaselineMiddle) baselineRow = kBaselineLast;
    if (result != 0) return result;
    const MathNode *first = GetFirstMathSubnode();
    // A group read from a file must open with a row begin. An empty group fails too.
    if (first == nullptr || first->GetKind() != kRowBeginKind) return kResultMissingSubstructure;
    return 0;
}

DocumentNode *GroupNode::Clone() const
{
    return new GroupNode(*this);
}

bool GroupNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteMathProperties(&writer);
    // Only values that differ from the defaults are written (role 0, "al" 0, "ba" 'last'). These
    // are the same values that ResolveData falls back to, so the output reads back unchanged.
    if (role != 0) writer.WriteFourCC("t", role);
    if (alignment != 0) writer.WriteFourCC("al", alignment);
    if (baselineRow != kBaselineLast) writer.WriteFourCC("ba", baselineRow);
    return writer.Opened();
}

void GroupNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "Gr");
}

void GroupNode::LayoutBeforeChildren(const Design *)
{
    // Only the top-level group gets the row-edge spacing; groups inside structures keep both flags
    // false.
    if (IsTopLevel())
    {
        spaceAtRowStart = true;
        spaceAtRowEnd = true;
    }
}

const GroupRow *GroupNode::GetRow(int32_t index) const
{
    int32_t count = rows.GetElementCount();
    if (count == 0) return nullptr;
    // The index is clamped: with 3 rows, -1 gives row 0 and 5 gives row 2.
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    return &rows[index];
}

void GroupNode::Measure(const Design *design)
{
    // Numbering: each row begin opens a row; the marks of a row are its columns. Nodes before the
    // first row begin (never read from a file) count to the first row.
    int32_t rowCount = 0;
    int32_t maxColumns = 0;
    int32_t column = 0;
    // First pass: numbering. For RowBegin, a, Mark, b, RowBegin, c the row indices are 0,0,0,0,1,1
    // and maxColumns is 1.
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind)
        {
            ++rowCount;
            column = 0;
        }
        else if (node->GetKind() == kAlignmentMarkKind)
        {
            ++column;
            if (column > maxColumns) maxColumns = column;
        }
        node->rowIndex = (rowCount > 0) ? rowCount - 1 : 0;
        NumberInnerNodes(node, node->rowIndex);
    }
    // At least one row record always exists, so rows[0] and rows[rowCount - 1] below are valid.
    if (rowCount == 0) rowCount = 1;
    rows.SetElementCount(0);
    rows.SetElementCount(rowCount);

    // Columns and row extents, relative to each row's own baseline.
    Array<float, 8> columns;
    columns.SetElementCount(maxColumns);
    for (float &x : columns) x = 0.0f;
    int32_t mark = 0;
    float lastMark = 0.0f;
    // Second pass: positions are still each child's own row-relative ones. A column's width is the
    // widest stretch between consecutive marks, taken over all rows. For example, marks at x 10 in
    // row 0 and x 14 in row 1 give columns[0] = 14.
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        GroupRow &row = rows[node->rowIndex];
        if (node->GetKind() == kRowBeginKind)
        {
            // The row begin seeds the row's extents. Nodes before any row begin widen the zeroed
            // record of row 0.
            row.bottom = node->bottom + node->position.y;
            row.top = node->top + node->position.y;
            row.rowBegin = static_cast<RowBeginNode *>(node);
            mark = 0;
            lastMark = 0.0f;
        }
        else if (node->GetKind() == kAlignmentMarkKind)
        {
            float segment = node->position.x - lastMark;
            if (segment > columns[mark]) columns[mark] = segment;
            lastMark = node->position.x;
            ++mark;
        }
        if (node->bottom + node->position.y < row.bottom) row.bottom = node->bottom + node->position.y;
        if (node->top + node->position.y > row.top) row.top = node->top + node->position.y;
    }
    // The prefix sum turns stretch widths into mark positions: widths 14 and 6 become columns at
    // 14 and 20.
    for (int32_t k = 1; k < maxColumns; ++k) columns[k] += columns[k - 1];

    // Stacking: each row's baseline lies far enough below the previous one for the gap, and at
    // least the line spacing.
    float em = GetEm(design);
    float mu = em / 18.0f;
    bool deep = scriptDepth > 0;
    bool annotation = role == kAnnotationRole;
    // The parameter is chosen by role and depth: annotations and script-depth groups each have
    // their own line spacing and gap.
    float lineSpacing = em * GetGeneralParam(design, annotation ? (deep ? 'als1' : 'als0') : (deep ? 'lsp1' : 'lsp0'));
    float minGap = GetGeneralParam(design, annotation ? (deep ? 'alg1' : 'alg0') : (deep ? 'lgp1' : 'lgp0'));
    float y = 0.0f;
    float previousBottom = 0.0f;
    for (int32_t i = 0; i < rowCount; ++i)
    {
        GroupRow &row = rows[i];
        if (i > 0)
        {
            // A row begin's own line gap is used when it is zero or more; a negative gap means the
            // design's default.
            float gap = (row.rowBegin != nullptr && row.rowBegin->lineGap >= 0.0f) ? row.rowBegin->lineGap : minGap;
            float above = row.top > 0.0f ? row.top : 0.0f;
            float below = previousBottom < 0.0f ? -previousBottom : 0.0f;
            float distance = above + below + gap * mu;
            // Worked example: em 10, line spacing 12, row top 7, previous bottom -3 and a gap of 3
            // mu (about 1.67) give a distance of 11.67. Because 11.67 is less than 12, the
            // baseline drops by 12.
            y -= (distance > lineSpacing) ? distance : lineSpacing;
        }
        // The bottom is kept before it is shifted by y, because the next row measures its distance
        // from this row's own baseline.
        previousBottom = row.bottom;
        row.baselineOffset = y;
        row.bottom += y;
        row.top += y;
        row.x = 0.0f;
    }

    // Placing: each row on its baseline, the k-th mark of every row at the k-th column; a mark that
    // aligns right or centre moves the stretch before it along.
    float shift = 0.0f;
    mark = 0;
    MathNode *segmentStart = nullptr;
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        GroupRow &row = rows[node->rowIndex];
        if (node->GetKind() == kRowBeginKind)
        {
            shift = 0.0f;
            mark = 0;
            segmentStart = node->GetNextMathNode();
        }
        else if (node->GetKind() == kAlignmentMarkKind)
        {
            // newShift puts this mark on its column; a mark at x 10 with column 14 gives 4. The
            // stretch before the mark has already received the old shift in this loop, so it moves
            // by the difference only. A right mark moves it by 4, a centre mark by 2, and a left
            // mark leaves it alone.
            float newShift = columns[mark] - node->position.x;
            uint32_t markAlignment = static_cast<AlignmentMarkNode *>(node)->markAlignment;
            float move = newShift - shift;
            if (markAlignment == kAlignCentre) move *= 0.5f;
            if (markAlignment == kAlignRight || markAlignment == kAlignCentre)
            {
                for (MathNode *m = segmentStart; m != nullptr && m != node; m = m->GetNextMathNode()) m->position.x += move;
            }
            shift = newShift;
            ++mark;
            segmentStart = node->GetNextMathNode();
        }
        node->position.y += row.baselineOffset;
        node->position.x += shift;
        // The value is overwritten node by node, so it ends as the right edge of the row's last
        // node.
        row.rightEnd = node->position.x + node->width + node->overhang;
    }
    width = rows[0].rightEnd;
    for (const GroupRow &row : rows)
    {
        if (row.rightEnd > width) width = row.rightEnd;
    }
    // The top comes from the first row and the bottom from the last, since each row's baseline
    // lies below the previous one.
    bottom = rows[rowCount - 1].bottom;
    top = rows[0].top;

    // Row alignment, only for several rows without marks.
    uint32_t rowAlignment = GetEffectiveAlignment();
    // When marks are present, their columns already fixed every row's horizontal placement.
    if (rowCount > 1 && maxColumns == 0 && (rowAlignment == kAlignRight || rowAlignment == kAlignCentre))
    {
        float factor = (rowAlignment == kAlignCentre) ? 0.5f : 1.0f;
        for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
            node->position.x += (width - rows[node->rowIndex].rightEnd) * factor;
        for (GroupRow &row : rows)
        {
            float move = (width - row.rightEnd) * factor;
            row.x += move;
            row.rightEnd += move;
        }
    }

    // The ink extent over the final positions.
    float leftmost = 0.0f;
    float rightmost = 0.0f;
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        float left = node->position.x + node->inkLeft;
        float right = node->position.x + node->width + node->overhang + node->inkRight;
        if (left < leftmost) leftmost = left;
        if (right > rightmost) rightmost = right;
    }
    inkLeft = leftmost;
    inkRight = (rightmost - width > 0.0f) ? rightmost - width : 0.0f;

    // Only the role-0 top-level group is lifted so that its baseline row sits on y = 0.
    if (role == 0 && IsTopLevel()) position = Point2D(0.0f, GetBaselineOffset(design));
    if (role == kAnnotationRole) PlaceAnnotation(design, em);
}

float GroupNode::GetBaselineOffset(const Design *design) const
{
    int32_t count = rows.GetElementCount();
    // With one row, that row's baseline is already at 0.
    if (count <= 1) return 0.0f;
    if (baselineRow == kBaselineLast) return -rows[count - 1].baselineOffset;
    if (baselineRow == kBaselineMiddle)
    {
        // An odd count takes the middle row (3 rows give rows[1]). An even count centres the box
        // on the math axis instead.
        if (count % 2 == 1) return -rows[count / 2].baselineOffset;
        return GetEm(design) * GetGeneralParam(design, 'axis') - (top + bottom) * 0.5f;
    }
    // For 'frst', the first row's baseline is already at 0.
    return 0.0f;
}

float GroupNode::GetLastRowBaseline() const
{
    int32_t count = rows.GetElementCount();
    // Before the first layout there are no rows, and the result is 0.
    return (count > 0) ? rows[count - 1].baselineOffset : 0.0f;
}

void GroupNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    int32_t rowBegins;
    bool hasMark;
    CountRows(this, &rowBegins, &hasMark);
    // A single row, or none, needs no table.
    if (rowBegins <= 1)
    {
        output->AppendText("<mrow>");
        WriteSubnodesMathML(state, output);
        output->AppendText("</mrow>\n");
        return;
    }
    // Each further row begin closes a cell and its table row and opens the next.
    output->AppendText("<mrow><mtable columnalign=\"");
    // The same alignment word applies to every cell of the one column.
    output->AppendText(GetAlignmentWord(GetEffectiveAlignment()));
    output->AppendText("\"><mtr><mtd>");
    WriteSubnodesMathML(state, output);
    output->AppendText("</mtd></mtr></mtable></mrow>\n");
}

}  // namespace oq
