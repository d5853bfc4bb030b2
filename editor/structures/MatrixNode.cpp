// Matrices: checks, text forms, the grid layout with its anchor points, and the cell operations.
#include "editor/structures/MatrixNode.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/NodeLink.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RowBeginNode.h"
#include "editor/fonts/Preferences.h"
#include "editor/structures/StructureNode.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// The ten kinds GetAnchorKinds hands out, in this order. Kind 0 and the centre kind take the base
// class's handle colour; the eight matrix kinds take the special-anchor colour and are served from
// the point arrays that Measure fills.
constexpr uint32_t kMatrixAnchorKinds[10] = {0,
                                             kCentreAnchorKind,
                                             kMatrixCornerAnchorKind,
                                             kMatrixCellAnchorKind,
                                             kMatrixRowAxisAnchorKind,
                                             kMatrixColumnCentreAnchorKind,
                                             kMatrixOuterRowAnchorKind,
                                             kMatrixOuterColumnAnchorKind,
                                             kMatrixRowLineAnchorKind,
                                             kMatrixColumnLineAnchorKind};

// Looks up a design value stored under the matrix kind. Measure scales each one by the em or by an
// eighteenth of it.
float MatrixParam(const Design *design, uint32_t key)
{
    return GetGroupParam(design, kMatrixKind, key);
}

// Counts every math subnode, group or not. ResolveData compares this count with rowCount *
// columnCount.
int32_t CountCells(const MatrixNode *matrix)
{
    int32_t count = 0;
    for (const MathNode *node = matrix->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        ++count;
    return count;
}

// The new index of a link at a matrix anchor after a resize from r x c to R x C, or -1 when its
// point is gone. Line ends keep their side and line.
int32_t ResizedAnchorIndex(uint32_t kind, int32_t i, int32_t r, int32_t c, int32_t R, int32_t C)
{
    // A link that already has no point keeps its negative index whatever the new size.
    if (i < 0) return i;
    switch (kind)
    {
    case kMatrixCellAnchorKind:
    {
        int32_t line = i / (c + 1), column = i % (c + 1);
        return (line < R + 1 && column < C + 1) ? line * (C + 1) + column : -1;
    }
    // Row-axis anchors have one row per matrix row and c + 1 column lines in each. So the row
    // limit is R, not R + 1.
    case kMatrixRowAxisAnchorKind:
    {
        int32_t row = i / (c + 1), column = i % (c + 1);
        return (row < R && column < C + 1) ? row * (C + 1) + column : -1;
    }
    case kMatrixColumnCentreAnchorKind:
    {
        int32_t column = i / (r + 1), line = i % (r + 1);
        return (line < R + 1 && column < C) ? column * (R + 1) + line : -1;
    }
    // Each row has two outer points, 2k and 2k + 1. Their indices hold as long as row k still
    // exists.
    case kMatrixOuterRowAnchorKind: return (i / 2 < R) ? i : -1;
    case kMatrixOuterColumnAnchorKind: return (i / 2 < C) ? i : -1;
    case kMatrixRowLineAnchorKind:
    case kMatrixColumnLineAnchorKind:
    {
        int32_t oldLines = (kind == kMatrixRowLineAnchorKind ? r : c) - 1;
        int32_t newLines = (kind == kMatrixRowLineAnchorKind ? R : C) - 1;
        // One old row or column means no inner lines. This branch keeps the modulo below from
        // dividing by zero.
        if (oldLines <= 0) return (i / 2 < newLines) ? i : -1;
        int32_t line = i % oldLines, side = i / oldLines;
        return (line < newLines && side < 2) ? side * newLines + line : -1;
    }
    // Corners and other kinds do not depend on the grid size, so their index stays.
    default: return i;
    }
}

// A matrix that only carries rows beside other content: one plain cell at full size whose rows are
// several or aligned, in a group that holds more than the matrix or in a phantom, centred on the axis;
// or on its cell's first or last row's baseline, then alone too. Such a block is written as its rows'
// environment alone (aligned, gathered; "[t]", "[b]"), which reads back as this block.
const GroupNode *GetLatexRowsBlock(const MatrixNode *matrix)
{
    // Only a 1 x 1, centred, full-size matrix with none of the layout flags set can be a bare rows
    // block.
    if (matrix->rowCount != 1 || matrix->columnCount != 1 || matrix->alignment != kAlignCentre ||
        matrix->scale != 1.0f || matrix->equalHeights || matrix->equalWidths || matrix->rowGaps || matrix->columnGaps)
        return nullptr;
    const MathNode *cell = matrix->GetFirstMathSubnode();
    if (cell == nullptr || cell->GetKind() != kGroupKind || cell->GetNextMathNode() != nullptr) return nullptr;
    const uint32_t baseline = static_cast<const GroupNode *>(cell)->baselineRow;
    // A middle-baseline matrix qualifies only when its cell sits on its first or last row. That is
    // the "[t]"/"[b]" case, and it then counts as standing beside other content.
    const bool placed = matrix->middleBaseline && (baseline == kBaselineFirst || baseline == kBaselineLast);
    if (matrix->middleBaseline && !placed) return nullptr;
    // Several row begins or any alignment mark make the cell a multi-row block worth an
    // environment of its own.
    int32_t rowBegins = 0;
    bool marks = false;
    for (const MathNode *node = cell->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        rowBegins += node->GetKind() == kRowBeginKind ? 1 : 0;
        marks = marks || node->GetKind() == kAlignmentMarkKind;
    }
    // Beside the matrix its group holds more than its first row begin.
    const MathNode *holder = matrix->GetSuperMathNode();
    // More than two subnodes in the holder means content other than the matrix and a row begin.
    int32_t nodes = 0;
    for (const MathNode *node = holder != nullptr ? holder->GetFirstMathSubnode() : nullptr; node != nullptr;
         node = node->GetNextMathNode())
        ++nodes;
    const bool beside = nodes > 2 || placed || (holder != nullptr && holder->GetKind() == kPhantomKind);
    return (rowBegins > 1 || marks) && beside ? static_cast<const GroupNode *>(cell) : nullptr;
}

}  // namespace

// Takes only the kind and the grid size. Cells are added separately, for instance through
// InsertCell, until there are rows * columns of them.
MatrixNode::MatrixNode(int32_t rows, int32_t columns) : ColoredMathNode(kMatrixKind), rowCount(rows), columnCount(columns)
{
}

// Copies the counts and layout flags. The anchor arrays start empty, and the next Measure rebuilds
// them.
MatrixNode::MatrixNode(const MatrixNode &node)
    : ColoredMathNode(node), rowCount(node.rowCount), columnCount(node.columnCount), alignment(node.alignment),
      middleBaseline(node.middleBaseline), equalHeights(node.equalHeights), equalWidths(node.equalWidths),
      rowGaps(node.rowGaps), columnGaps(node.columnGaps)
{
}

// The new cell holds just a row begin with line gap -1 and sits on its middle row. If `after` is
// not a direct child of this matrix, the cell goes at the end. rowCount and columnCount are left
// unchanged.
GroupNode *MatrixNode::InsertCell(MatrixNode *matrix, GroupNode *after)
{
    auto *cell = new GroupNode(0);
    cell->baselineRow = kBaselineMiddle;
    auto *rowBegin = new RowBeginNode;
    rowBegin->lineGap = -1.0f;
    cell->AppendSubnode(rowBegin);
    if (after != nullptr && after->GetSuperNode() == matrix) matrix->InsertSubnodeAfter(cell, after);
    else matrix->AppendSubnode(cell);
    return cell;
}

// The old counts must be read before rowCount and columnCount change, because every link is
// remapped from old to new. Cells are neither added nor removed here. HasAllCells fails until the
// caller matches them to the new size.
void MatrixNode::Resize(MatrixNode *matrix, int32_t rows, int32_t columns)
{
    // Only drawings and annotations go with their point; a cell, a group or an ancestor that a file
    // linked here loses only the link.
    struct Counts
    {
        // Old size (r, c) and new size (rows, columns), passed to the capture-free lambda through
        // the context pointer.
        int32_t r, c, rows, columns;
    } counts = {matrix->rowCount, matrix->columnCount, rows, columns};
    DestroyPickedLinkSources(
        matrix,
        [](NodeLink *link, void *context) {
            const auto *n = static_cast<const Counts *>(context);
            int32_t index = ResizedAnchorIndex(link->anchorKind, link->anchorIndex, n->r, n->c, n->rows, n->columns);
            // Returning true has the link's source destroyed, since its point vanished in the
            // resize. Every other link is renumbered in place.
            if (index < 0 && link->anchorIndex >= 0) return true;
            link->anchorIndex = index;
            return false;
        },
        &counts);
    matrix->rowCount = rows;
    matrix->columnCount = columns;
}

bool MatrixNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                               void **storage)
{
    // Rows and columns are signed integers, and their range is checked later in ResolveData.
    if (std::strcmp(identifier, "r") == 0 || std::strcmp(identifier, "c") == 0)
    {
        *type = 'IN32';
        *storage = (identifier[0] == 'r') ? &rowCount : &columnCount;
        return true;
    }
    if (std::strcmp(identifier, "al") == 0)
    {
        *type = 'UI32';
        *storage = &alignment;
        return true;
    }
    // Each two-letter flag name maps to its own bool. An unknown identifier falls through to the
    // colour properties.
    const struct
    {
        const char *name;
        bool *flag;
    } flags[] = {{"mb", &middleBaseline}, {"eh", &equalHeights}, {"ew", &equalWidths},
                 {"rg", &rowGaps},        {"cg", &columnGaps}};
    for (const auto &flag : flags)
    {
        if (std::strcmp(identifier, flag.name) != 0) continue;
        *type = 'BOOL';
        *storage = flag.flag;
        return true;
    }
    return ColoredMathNode::CheckProperty(document, identifier, type, storage);
}

bool MatrixNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    return AcceptGroupSubstructure(structure);
}

KettricResult MatrixNode::ResolveData(KettricDocument *document)
{
    KettricResult result = ColoredMathNode::ResolveData(document);
    // Any alignment other than left or right becomes centre. This happens even when the base
    // resolve failed.
    if (alignment != kAlignLeft && alignment != kAlignRight) alignment = kAlignCentre;
    if (result != 0) return result;
    if (rowCount < 1 || rowCount > kMaxMatrixCount || columnCount < 1 || columnCount > kMaxMatrixCount)
        return kResultInvalidPropertyValue;
    int32_t cells = CountCells(this);
    // The cell count must equal rows times columns exactly. For example, a 2 x 3 matrix with 5
    // subnodes reports a missing slot group.
    if (cells < rowCount * columnCount) return kResultMissingSlotGroup;
    if (cells > rowCount * columnCount) return kResultExtraSlotGroup;
    return 0;
}

DocumentNode *MatrixNode::Clone() const
{
    return new MatrixNode(*this);
}

// Rows and columns are always written. The alignment and the five flags are written only when they
// differ from centre and false.
bool MatrixNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    writer.WriteInteger("r", rowCount);
    writer.WriteInteger("c", columnCount);
    if (alignment != kAlignCentre) writer.WriteFourCC("al", alignment);
    if (middleBaseline) writer.WriteFlag("mb");
    if (equalHeights) writer.WriteFlag("eh");
    if (equalWidths) writer.WriteFlag("ew");
    if (rowGaps) writer.WriteFlag("rg");
    if (columnGaps) writer.WriteFlag("cg");
    return writer.Opened();
}

void MatrixNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "Mx");
}

int32_t MatrixNode::GetAnchorKinds(const uint32_t **kinds) const
{
    *kinds = kMatrixAnchorKinds;
    // The length of kMatrixAnchorKinds.
    return 10;
}

int32_t MatrixNode::GetAnchorPoints(uint32_t kind, const Point2D **points) const
{
    const Array<Point2D, 2> *array = nullptr;
    switch (kind)
    {
    // cornerAnchors is a fixed array that ClearAnchors never empties. Its four points count only
    // after Measure has filled the cell grid.
    case kMatrixCornerAnchorKind: *points = cornerAnchors; return cellAnchors.GetElementCount() > 0 ? 4 : 0;
    case kMatrixCellAnchorKind: *points = cellAnchors.GetElements(); return cellAnchors.GetElementCount();
    case kMatrixRowAxisAnchorKind: array = &rowAxisAnchors; break;
    case kMatrixColumnCentreAnchorKind: array = &columnCentreAnchors; break;
    case kMatrixOuterRowAnchorKind: array = &outerRowAnchors; break;
    case kMatrixOuterColumnAnchorKind: array = &outerColumnAnchors; break;
    case kMatrixRowLineAnchorKind: array = &rowLineAnchors; break;
    case kMatrixColumnLineAnchorKind: array = &columnLineAnchors; break;
    default: return ColoredMathNode::GetAnchorPoints(kind, points);
    }
    *points = array->GetElements();
    return array->GetElementCount();
}

const uint32_t *MatrixNode::GetAnchorHandleColor(const Preferences *preferences, uint32_t kind) const
{
    // Without preferences there is no colour to give.
    if (preferences == nullptr) return nullptr;
    if (kind == 0 || kind == kCentreAnchorKind) return ColoredMathNode::GetAnchorHandleColor(preferences, kind);
    return &preferences->colors[kColorSpecialAnchor];
}

void MatrixNode::LayoutBeforeChildren(const Design *)
{
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        // Pushes the matrix's alignment into each cell before the cells lay themselves out.
        // Measure still lets a cell's own nonzero alignment win when placing it.
        if (node->GetKind() == kGroupKind) static_cast<GroupNode *>(node)->defaultAlignment = alignment;
    }
}

bool MatrixNode::HasAllCells() const
{
    // Measure relies on this check. Its per-row and per-column arrays hold kMaxMatrixCount
    // entries, and it treats every subnode as a group.
    if (rowCount < 1 || rowCount > kMaxMatrixCount || columnCount < 1 || columnCount > kMaxMatrixCount) return false;
    int32_t count = 0;
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() != kGroupKind) return false;
        ++count;
    }
    return count == rowCount * columnCount;
}

void MatrixNode::ClearAnchors()
{
    for (Array<Point2D, 2> *array : {&rowAxisAnchors, &columnCentreAnchors, &outerRowAnchors, &outerColumnAnchors,
                                     &rowLineAnchors, &columnLineAnchors})
        array->SetElementCount(0);
    cellAnchors.SetElementCount(0);
}

// The box and spacing are zeroed and the anchors cleared first. A matrix with missing or foreign
// cells therefore measures as an empty box with no anchor points.
void MatrixNode::Measure(const Design *design)
{
    width = 0.0f;
    top = 0.0f;
    bottom = 0.0f;
    leftSpacing = 0.0f;
    rightSpacing = 0.0f;
    ClearAnchors();
    if (!HasAllCells()) return;
    const int32_t r = rowCount, c = columnCount;
    float E = GetEm(design);
    // The layout distances below are multiples of this eighteenth of the em, or of the em itself.
    float m = E / 18.0f;

    // 1. Cell extents.
    float B[kMaxMatrixCount] = {}, T[kMaxMatrixCount] = {}, W[kMaxMatrixCount] = {};
    float offsets[kMaxMatrixCount * kMaxMatrixCount];
    int32_t n = 0;
    // Cell n sits in row n / c and column n % c. For example, with c = 3, cell 4 is row 1, column
    // 1. B and T start at 0, so each row's extent always includes its own baseline.
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode(), ++n)
    {
        auto *cell = static_cast<GroupNode *>(node);
        int32_t k = n / c, j = n % c;
        float o = cell->GetBaselineOffset(design);
        offsets[n] = o;
        W[j] = std::max(W[j], cell->width);
        B[k] = std::min(B[k], o + cell->bottom);
        T[k] = std::max(T[k], o + cell->top);
    }
    // 2. Equal widths and heights.
    if (equalWidths) std::fill(W, W + c, *std::max_element(W, W + c));
    if (equalHeights)
    {
        std::fill(B, B + r, *std::min_element(B, B + r));
        std::fill(T, T + r, *std::max_element(T, T + r));
    }
    // 3. Columns.
    float K = m * MatrixParam(design, 'clgp');
    // K is the gap between columns and G the outer padding on each side. With column gaps set, the
    // padding grows to at least half a column gap. For example, W = {10, 20}, K = 4, G = 2 gives X
    // = {2, 16} and width 38.
    float G = m * MatrixParam(design, 'exsp');
    if (columnGaps) G = std::max(G, K * 0.5f);
    float X[kMaxMatrixCount];
    X[0] = G;
    for (int32_t j = 1; j < c; ++j) X[j] = X[j - 1] + W[j - 1] + K;
    width = X[c - 1] + W[c - 1] + G;
    // 4. Row baselines.
    float S = E * MatrixParam(design, 'rwsp');
    float Q = m * MatrixParam(design, 'rwgp');
    float Y[kMaxMatrixCount];
    Y[0] = 0.0f;
    // Y runs downward as negative values. Each baseline lies at least S below the previous one, or
    // far enough that this row's top clears the previous row's bottom by Q. For example, S = 12,
    // T[1] = 8, B[0] = -5 and Q = 2 give a step of 15.
    for (int32_t k = 1; k < r; ++k) Y[k] = Y[k - 1] - std::max(S, T[k] - B[k - 1] + Q);
    // 5. Baseline shift.
    float axis = E * GetGeneralParam(design, 'axis');
    float shift;
    // A middle baseline puts the middle row's baseline at 0 when the row count is odd. For four
    // rows, 0 falls halfway between the baselines of rows 1 and 2.
    if (middleBaseline)
        shift = (r % 2 == 1) ? -Y[r / 2] : -(Y[r / 2 - 1] + Y[r / 2]) * 0.5f;
    else
        shift = (T[0] - B[r - 1] - Y[r - 1]) * 0.5f + axis - T[0];
    for (int32_t k = 0; k < r; ++k) Y[k] += shift;
    // 6. Top and bottom margins.
    float P = m * MatrixParam(design, 'vtsp');
    float topMargin = P, bottomMargin = P;
    // With row gaps, each outer margin becomes half of a row-gap-like distance built from the
    // design values. It never drops below P.
    if (rowGaps)
    {
        float U = E * GetGeneralParam(design, 'cptl') + 0.875f * m;
        float Fa = std::max(S, T[0] - 0.875f * m + Q);
        float Fb = std::max(S, U - B[r - 1] + Q);
        topMargin = std::max(P, (Fa - 0.875f * m - T[0]) * 0.5f);
        bottomMargin = std::max(P, (Fb - U + B[r - 1]) * 0.5f);
    }
    // 7. Box.
    top = Y[0] + T[0] + topMargin;
    bottom = Y[r - 1] + B[r - 1] - bottomMargin;
    // 8. Cells.
    n = 0;
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode(), ++n)
    {
        auto *cell = static_cast<GroupNode *>(node);
        int32_t k = n / c, j = n % c;
        // A cell's own nonzero alignment overrides the matrix's. For example, a centred cell 6
        // wide in a column 10 wide is indented by 2.
        uint32_t a = cell->alignment != 0 ? cell->alignment : alignment;
        float x = X[j];
        if (a == kAlignCentre) x += (W[j] - cell->width) * 0.5f;
        else if (a == kAlignRight) x += W[j] - cell->width;
        cell->position = Point2D(x, Y[k] + offsets[n]);
    }

    // Grid lines and anchor points.
    float columnLines[kMaxMatrixCount + 1], rowLines[kMaxMatrixCount + 1];
    columnLines[0] = 0.0f;
    columnLines[c] = width;
    // Inner column lines fall in the middle of each column gap, and the outer ones at 0 and width.
    // Inner row lines fall halfway between one row's bottom and the next row's top.
    for (int32_t j = 1; j < c; ++j) columnLines[j] = X[j - 1] + W[j - 1] + K * 0.5f;
    rowLines[0] = top;
    rowLines[r] = bottom;
    for (int32_t k = 1; k < r; ++k) rowLines[k] = ((Y[k - 1] + B[k - 1]) + (Y[k] + T[k])) * 0.5f;
    // Outer anchors sit a design-set fraction of the em outside the box on every side.
    float left = -E * MatrixParam(design, 'aspx'), right = width + E * MatrixParam(design, 'aspx');
    float above = top + E * MatrixParam(design, 'aspy'), below = bottom - E * MatrixParam(design, 'aspy');

    // Row-major with index k * (c + 1) + j, the layout ResizedAnchorIndex assumes.
    cellAnchors.SetElementCount((r + 1) * (c + 1));
    for (int32_t k = 0; k <= r; ++k)
        for (int32_t j = 0; j <= c; ++j) cellAnchors[k * (c + 1) + j] = Point2D(columnLines[j], rowLines[k]);
    // Corners in order: top left, top right, bottom left, bottom right.
    cornerAnchors[0] = Point2D(left, above);
    cornerAnchors[1] = Point2D(right, above);
    cornerAnchors[2] = Point2D(left, below);
    cornerAnchors[3] = Point2D(right, below);
    rowAxisAnchors.SetElementCount(r * (c + 1));
    outerRowAnchors.SetElementCount(2 * r);
    for (int32_t k = 0; k < r; ++k)
    {
        // Row-axis and outer-row points sit at each row's axis height, not at its baseline.
        float y = Y[k] + axis;
        for (int32_t j = 0; j <= c; ++j) rowAxisAnchors[k * (c + 1) + j] = Point2D(columnLines[j], y);
        outerRowAnchors[2 * k] = Point2D(left, y);
        outerRowAnchors[2 * k + 1] = Point2D(right, y);
    }
    // Column-major, index j * (r + 1) + k. Outer column points sit above and below each column's
    // centre.
    columnCentreAnchors.SetElementCount(c * (r + 1));
    outerColumnAnchors.SetElementCount(2 * c);
    for (int32_t j = 0; j < c; ++j)
    {
        float x = X[j] + W[j] * 0.5f;
        for (int32_t k = 0; k <= r; ++k) columnCentreAnchors[j * (r + 1) + k] = Point2D(x, rowLines[k]);
        outerColumnAnchors[2 * j] = Point2D(x, above);
        outerColumnAnchors[2 * j + 1] = Point2D(x, below);
    }
    // All left ends come first, then all right ends. A single row leaves the array empty, and
    // likewise a single column for columnLineAnchors.
    rowLineAnchors.SetElementCount(2 * (r - 1));
    for (int32_t k = 1; k < r; ++k)
    {
        rowLineAnchors[k - 1] = Point2D(left, rowLines[k]);
        rowLineAnchors[r - 1 + k - 1] = Point2D(right, rowLines[k]);
    }
    columnLineAnchors.SetElementCount(2 * (c - 1));
    for (int32_t j = 1; j < c; ++j)
    {
        columnLineAnchors[j - 1] = Point2D(columnLines[j], above);
        columnLineAnchors[c - 1 + j - 1] = Point2D(columnLines[j], below);
    }
}

void MatrixNode::FinishPlacement(const Design *design)
{
    ColoredMathNode::FinishPlacement(design);
    // Measure computes anchors relative to the node. Here they are moved into absolute coordinates
    // once placement is known.
    Vector2D shift(absolutePosition.x, absolutePosition.y);
    for (Point2D &point : cornerAnchors) point = point + shift;
    for (Point2D &point : cellAnchors) point = point + shift;
    for (Array<Point2D, 2> *array : {&rowAxisAnchors, &columnCentreAnchors, &outerRowAnchors, &outerColumnAnchors,
                                     &rowLineAnchors, &columnLineAnchors})
    {
        for (Point2D &point : *array) point = point + shift;
    }
}

bool MatrixNode::HasVariant() const
{
    return true;
}

void MatrixNode::CycleVariant()
{
    // The only variant is the middle-baseline placement, toggled on and off.
    middleBaseline = !middleBaseline;
}

GroupNode *MatrixNode::StepCells(const GroupNode *group, int32_t steps) const
{
    // Stepping starts only from a direct child. Running off either end or landing on a non-group
    // gives null. For example, with three columns, stepping -3 from cell 4 reaches cell 1, the
    // cell above.
    if (group == nullptr || group->GetSuperNode() != this) return nullptr;
    const MathNode *node = group;
    for (int32_t i = 0; node != nullptr && i < (steps < 0 ? -steps : steps); ++i)
        node = steps < 0 ? node->GetPreviousMathNode() : node->GetNextMathNode();
    if (node == nullptr || node->GetKind() != kGroupKind) return nullptr;
    return const_cast<GroupNode *>(static_cast<const GroupNode *>(node));
}

GroupNode *MatrixNode::GetFirstGroup() const
{
    MathNode *node = GetFirstMathSubnode();
    return (node != nullptr && node->GetKind() == kGroupKind) ? static_cast<GroupNode *>(node) : nullptr;
}

GroupNode *MatrixNode::GetLastGroup() const
{
    MathNode *node = GetLastMathSubnode();
    return (node != nullptr && node->GetKind() == kGroupKind) ? static_cast<GroupNode *>(node) : nullptr;
}

GroupNode *MatrixNode::GetPreviousGroup(const GroupNode *group) const
{
    return StepCells(group, -1);
}

GroupNode *MatrixNode::GetNextGroup(const GroupNode *group) const
{
    return StepCells(group, 1);
}

GroupNode *MatrixNode::GetGroupAbove(const GroupNode *group) const
{
    // Stepping by a whole row length moves to the same column one row up or down.
    return columnCount > 0 ? StepCells(group, -columnCount) : nullptr;
}

GroupNode *MatrixNode::GetGroupBelow(const GroupNode *group) const
{
    return columnCount > 0 ? StepCells(group, columnCount) : nullptr;
}

bool MatrixNode::TakesPartInSpacing() const
{
    return true;
}

namespace {

// An array's cell in a script starts in TeX's text style: it is set at the script's style instead.
void AppendArrayCellScriptStyle(MathWriterState *state, TextString *output)
{
    // Depth 1 takes script style, and any deeper script takes scriptscript style.
    output->AppendText(state->scriptSlot > 1 ? "\\scriptscriptstyle" : "\\scriptstyle");
    state->controlWord = 1;
}

}  // namespace

void MatrixNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // A matrix that only carries rows is written as its rows' environment, with no matrix around
    // it.
    if (const GroupNode *rows = GetLatexRowsBlock(this))
    {
        // The rows' environment sets its cells in display style.
        WriteSlotGroupLatex(rows, SlotStyle::kSet, state, output);
        return;
    }
    // A matrix at text size or in a script is a smallmatrix (whose cells amsmath centres and sets at
    // script style, where matrix sets them at text style); flush-left or flush-right columns are an
    // array's, whose cells in a script start with the script's style.
    const bool inScript = state->scriptSlot != 0;
    // Left or right alignment keeps an array even inside a script. Only centred matrices there
    // become smallmatrix.
    const bool small = scale == kSmallMatrixScale || (inScript && alignment != kAlignLeft && alignment != kAlignRight);
    const bool array = !small && (alignment == kAlignLeft || alignment == kAlignRight) && columnCount > 0;
    const char *environment = small ? "smallmatrix" : array ? "array" : "matrix";
    output->AppendText("\\begin{");
    output->AppendText(environment);
    output->AppendText("}");
    if (array)
    {
        output->AppendText("{");
        // One column letter per column. For example, three left-aligned columns write {lll}.
        for (int32_t i = 0; i < columnCount; ++i) output->AppendChar(alignment == kAlignLeft ? 'l' : 'r');
        output->AppendText("}");
    }
    int32_t n = 0;
    // Separators depend on the total subnode count, so nothing is written after the last cell.
    int32_t cells = (columnCount > 0) ? CountCells(this) : 0;
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode(), ++n)
    {
        if (node->GetKind() != kGroupKind) continue;
        state->controlWord = 0;
        const auto *cell = static_cast<const GroupNode *>(node);
        if (array && inScript) AppendArrayCellScriptStyle(state, output);
        WriteSlotGroupLatex(cell, SlotStyle::kCleared, state, output);
        if (n + 1 >= cells)
        {
            // The empty last cell of one column holds an empty group: a row break with nothing before
            // the end would add no row when read.
            const MathNode *first = cell->GetFirstMathSubnode();
            // This applies to a single column of more than one row whose last cell holds at most
            // its row begin.
            if (columnCount == 1 && n > 0 && (first == nullptr || first->GetNextMathNode() == nullptr))
                output->AppendText("{}");
            break;
        }
        // A cell that ends a row gets a row break; any other gets an ampersand. For example, with
        // two columns, "&" follows cell 0 and "\\" follows cell 1.
        output->AppendText((n + 1) % columnCount != 0 ? " & " : " \\\\ ");
    }
    output->AppendText("\\end{");
    output->AppendText(environment);
    output->AppendText("}");
    state->controlWord = 0;
}

void MatrixNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    uint8_t saved = state->displayStyle;
    // Cells are written with display style off. The style on entry is restored after the table.
    state->displayStyle = 0;
    output->AppendText("<mtable");
    if (equalHeights) output->AppendText(" equalrows=\"true\"");
    if (equalWidths) output->AppendText(" equalcolumns=\"true\"");
    output->AppendText(">");
    int32_t n = 0;
    // A zero column count is treated as one column, so the modulo below never divides by zero.
    int32_t c = columnCount > 0 ? columnCount : 1;
    bool open = false;
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode(), ++n)
    {
        if (n % c == 0)
        {
            if (open) output->AppendText("</mtr>");
            output->AppendText("<mtr>");
            open = true;
        }
        output->AppendText("<mtd>");
        // A non-group subnode still takes a place in the row, as an empty table cell.
        if (node->GetKind() == kGroupKind) static_cast<const GroupNode *>(node)->WriteMathML(state, output);
        output->AppendText("</mtd>");
    }
    if (open) output->AppendText("</mtr>");
    output->AppendText("</mtable>");
    state->displayStyle = saved;
}

}  // namespace oq
