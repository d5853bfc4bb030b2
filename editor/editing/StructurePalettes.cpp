// The structure palettes: footed grids of icons whose cells run the editor's structure insertions,
// decorations and commands, or open the matching insertion dialog.
#include "editor/editing/EditCommands.h"
#include "editor/editing/Editor.h"
#include "editor/editing/FootedGridPalette.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/Renderer.h"
#include "editor/structures/BondNode.h"

#include <iterator>

namespace oq {

namespace {

// Each icon sits this far inside its cell on both axes, so the icon for cell index lands at inset
// plus kPanelPaletteCell times its column and row.
constexpr float kIconInset = 4.0F;
constexpr float kIconSide = 40.0F;

// Spaces: the ellipses type, the aligners and spaces run their command, one cell opens the dialog.
constexpr int32_t kFirstAlignerCell = 5;
// Cells 0 to 4 type their code point, cell 8 opens a dialog through HandleMenuCommand, and cells 5
// to 7 and from 9 on run RouteCommand, each with the entry's data as the command id.
constexpr int32_t kSpaceDialogCell = 8;

// Marks: the cells before this one are marks, the first 24 above; then negations, slashes and
// enclosures. Private marks without a glyph of their own are added as their stand-ins.
constexpr int32_t kFirstBelowMark = 24;
// Cells 48 to 50 add a negation, 51 and 52 a slash, and 53 onwards an enclosure, each taking the
// entry's data.
constexpr int32_t kFirstNegation = 48;
constexpr int32_t kFirstSlash = 51;
constexpr int32_t kFirstEnclosure = 53;
// Code points from kFirstReplacedMark up to, but not including, kFirstReplacedMark plus the eight
// replacements are swapped by offset; for example 0xEE71 is at offset 1 and becomes
// kMarkReplacements[1].
constexpr uint32_t kFirstReplacedMark = 0xEE70;
constexpr uint32_t kMarkReplacements[] = {0x20DC, 0x033A, 0x033B, 0x035A, 0xEE74, 0xEE75, 0xEE76, 0xEE77};

// Iterations and integrals: the limit bits of the entry's data.
constexpr uint32_t kLowerLimitBit = 1;
// The bits combine: data 3 asks for both limits in display position, and data 7 asks for both
// limits inline.
constexpr uint32_t kUpperLimitBit = 2;
constexpr uint32_t kInlineLimitsBit = 4;

// Wide marks: bit 3 of the index puts the mark under; these have a label group.
constexpr int32_t kUnderBit = 8;

// Bonds: one 4-bit style per place, lowest first.
constexpr uint32_t kBondStyles[4] = {0, 'sing', 'doub', 'trip'};

// An arrow part: its kind, up to two charms at each end and one in the middle (0 none).
struct ArrowShapePart
{
    // The ArrowShapeLists constructor skips zero charms, so a side with a zero in its first slot
    // and a charm in its second still yields one item.
    uint32_t kind;
    uint32_t left[2];
    uint32_t right[2];
    uint32_t middle;
};

// count says how many of parts are read; in the shown tables it is 1 or 2, and a second part is
// ignored when count is 1.
struct ArrowShape
{
    int32_t count;
    ArrowShapePart parts[2];
};

// Cells 1 to 7: one long part to a right arrowhead with a middle charm or a tail.
constexpr ArrowShape kDirectArrows[] = {
    {1, {{'long', {0, 0}, {'rarw', 0}, 'line'}}},
    {1, {{'long', {0, 0}, {'rarw', 0}, 'slsh'}}},
    {1, {{'long', {0, 0}, {'rarw', 0}, 'exxx'}}},
    {1, {{'long', {0, 0}, {'rarw', 0}, 'circ'}}},
    {1, {{'long', {'rarw', 0}, {'rarw', 0}, 0}}},
    {1, {{'long', {'luhk', 0}, {'rarw', 0}, 0}}},
    {1, {{'long', {'lulp', 0}, {'rarw', 0}, 0}}},
};

// The 16 shapes repeated in the three label groups of cells 8 to 55.
constexpr ArrowShape kArrowShapes[16] = {
    {1, {{'long', {0, 0}, {'rarw', 0}, 0}}},
    {1, {{'long', {0, 0}, {'rarw', 'rarw'}, 0}}},
    {1, {{'long', {'barr', 0}, {'rarw', 0}, 0}}},
    {1, {{'long', {0, 0}, {'rabr', 0}, 0}}},
    {1, {{'long', {'larw', 0}, {0, 0}, 0}}},
    {1, {{'long', {'larw', 'larw'}, {0, 0}, 0}}},
    {1, {{'long', {'larw', 0}, {'barr', 0}, 0}}},
    {1, {{'long', {'labr', 0}, {0, 0}, 0}}},
    {1, {{'long', {'larw', 0}, {'rarw', 0}, 0}}},
    {1, {{'long', {'larw', 'larw'}, {'rarw', 'rarw'}, 0}}},
    {2, {{'long', {0, 0}, {'rarw', 0}, 0}, {'long', {'larw', 0}, {0, 0}, 0}}},
    {2, {{'long', {0, 0}, {'rarw', 0}, 0}, {'cent', {'larw', 0}, {0, 0}, 0}}},
    {2, {{'cent', {0, 0}, {'rarw', 0}, 0}, {'long', {'larw', 0}, {0, 0}, 0}}},
    {2, {{'long', {0, 0}, {'ruhp', 0}, 0}, {'long', {'ldhp', 0}, {0, 0}, 0}}},
    {2, {{'long', {0, 0}, {'ruhp', 0}, 0}, {'cent', {'ldhp', 0}, {0, 0}, 0}}},
    {2, {{'cent', {0, 0}, {'ruhp', 0}, 0}, {'long', {'ldhp', 0}, {0, 0}, 0}}},
};
// The shape cells run from 8 to 55: 8 plus 3 groups of 16. For example, cell 30 gives (30 - 8) /
// 16 = group 1 and (30 - 8) % 16 = shape 6.
constexpr int32_t kFirstShapeCell = 8;
constexpr int32_t kShapeCount = 16;

// The flat lists ArrowPartLists points into, filled from a shape part by part.
struct ArrowShapeLists
{
    // Charms are appended to shared flat arrays part after part, so part 1's items follow part
    // 0's, and the per-part counts tell where each part's items end; left and right can hold at
    // most 4 items and middle at most 2.
    explicit ArrowShapeLists(const ArrowShape &shape)
    {
        int32_t leftCount = 0;
        int32_t rightCount = 0;
        int32_t middleCount = 0;
        for (int32_t i = 0; i < shape.count; ++i)
        {
            const ArrowShapePart &part = shape.parts[i];
            kinds[i] = part.kind;
            for (uint32_t charm : part.left)
                if (charm != 0) leftItems[leftCount++] = charm, ++leftCounts[i];
            for (uint32_t charm : part.right)
                if (charm != 0) rightItems[rightCount++] = charm, ++rightCounts[i];
            if (part.middle != 0) middleItems[middleCount++] = part.middle, ++middleCounts[i];
        }
        // parts points at this object's own arrays, so the object has to stay alive for as long as
        // parts is used; RunArrowShape keeps it as a local for the whole InsertArrow call.
        parts = {shape.count, kinds, leftCounts, rightCounts, middleCounts, leftItems, rightItems, middleItems};
    }

    ArrowPartLists parts;
    uint32_t kinds[2] = {};
    uint8_t leftCounts[2] = {};
    uint8_t rightCounts[2] = {};
    uint8_t middleCounts[2] = {};
    uint32_t leftItems[4] = {};
    uint32_t rightItems[4] = {};
    uint32_t middleItems[2] = {};
};

// The alignments are passed through unchanged: RunArrows gives -1 for both on the direct cells,
// and 0 for the upper or the lower one on the second or third label group.
bool RunArrowShape(PaletteOperations &operations, const ArrowShape &shape, int32_t upper, int32_t lower)
{
    const ArrowShapeLists lists(shape);
    return operations.InsertArrow(lists.parts, upper, lower);
}

bool RunSpaces(PaletteOperations &operations, int32_t index, const PaletteEntry &entry)
{
    if (index < kFirstAlignerCell) return operations.TypeCharacter(entry.codePoint, kTypePalette);
    if (index == kSpaceDialogCell) return operations.HandleMenuCommand(int32_t(entry.data));
    return operations.RouteCommand(int32_t(entry.data));
}

// Every mark cell from kFirstBelowMark on is added below; the earlier cells are added above.
bool RunMarks(PaletteOperations &operations, int32_t index, const PaletteEntry &entry)
{
    if (index < kFirstNegation)
    {
        uint32_t codePoint = entry.codePoint;
        if (codePoint >= kFirstReplacedMark && codePoint < kFirstReplacedMark + std::size(kMarkReplacements))
            codePoint = kMarkReplacements[codePoint - kFirstReplacedMark];
        return operations.AddMark(codePoint, index >= kFirstBelowMark);
    }
    if (index < kFirstSlash) return operations.AddNegation(entry.data);
    if (index < kFirstEnclosure) return operations.AddSlash(entry.data);
    return operations.AddEnclosure(entry.data);
}

// Only the index chooses the structure; the entry has already been checked to exist by
// RunStructurePaletteEntry. Cells 0 to 3 are subscript, superscript, pre-subscript and
// pre-superscript, and cells 4 to 7 add one of kPrimes.
bool RunStructures(PaletteOperations &operations, int32_t index)
{
    constexpr uint32_t kPrimes[] = {0x2032, 0x2033, 0x2034, 0x2057};
    constexpr uint32_t kFractionTypes[] = {'vert', 'vert', 'horz', 'diag', 'diag', 'vert', 'vert'};
    constexpr uint32_t kBoxTypes[] = {'full', 'lwlf', 'lwrt', 'uplf', 'uprt'};
    constexpr uint32_t kStrikeTypes[] = {'lwup', 'uplw', 'exxx'};
    if (index < 4)
    {
        const bool pre = index >= 2;
        return index % 2 == 0 ? operations.InsertSubscript(pre, false) : operations.InsertSuperscript(pre, false);
    }
    if (index < 8) return operations.AddPrime(kPrimes[index - 4]);
    // Fractions take their type by offset; cells 9, 12 and 14 are small, and cells 13 and 14 are
    // atop. For example, cell 12 gives a small 'horz' fraction.
    if (index < 15)
        return operations.InsertFraction(kFractionTypes[index - 8], index == 9 || index == 12 || index == 14,
                                         index >= 13);
    if (index == 15) return operations.InsertStrike('horz');
    // Cells 16 and 17 are radicals, with cell 17 taking a degree; cells 18 and 19 are long
    // divisions, with cell 19 taking a quotient.
    if (index < 18) return operations.InsertRadical(index == 17);
    if (index < 20) return operations.InsertLongDivision(index == 19);
    // Cell 20 has only a lower part, 21 only an upper part, 22 both, and 23 neither; cells 24 to
    // 28 are boxes and 29 onwards are strikes.
    if (index < 24) return operations.InsertStack(index == 20 || index == 22, index == 21 || index == 22);
    if (index < 29) return operations.InsertBox(kBoxTypes[index - 24]);
    return operations.InsertStrike(kStrikeTypes[index - 29]);
}

bool RunArrows(PaletteOperations &operations, int32_t index, const PaletteEntry &entry)
{
    // Cell 0 opens the arrow dialog, and cells 1 to 7 take kDirectArrows at offset index - 1.
    if (index == 0) return operations.HandleMenuCommand(int32_t(entry.data));
    if (index < kFirstShapeCell) return RunArrowShape(operations, kDirectArrows[index - 1], -1, -1);
    const int32_t group = (index - kFirstShapeCell) / kShapeCount;
    const ArrowShape &shape = kArrowShapes[(index - kFirstShapeCell) % kShapeCount];
    return RunArrowShape(operations, shape, group == 1 ? 0 : -1, group == 2 ? 0 : -1);
}

bool RunBonds(PaletteOperations &operations, int32_t index, const PaletteEntry &entry)
{
    // Cell 0 opens the bond dialog; every other cell builds its styles from the nibbles of its
    // data and leaves all angle modes at zero.
    if (index == 0) return operations.HandleMenuCommand(int32_t(entry.data));
    uint32_t styles[kBondPlaceCount] = {};
    const uint32_t angleModes[kBondPlaceCount] = {};
    for (int32_t place = 0; place < kBondPlaceCount; ++place)
    {
        // For example, data 0x21 gives 'sing' for place 0 and 'doub' for place 1, with the
        // remaining places 0; a nibble of 4 or more also gives 0.
        const uint32_t nibble = entry.data >> (4 * place) & 0xF;
        styles[place] = nibble < std::size(kBondStyles) ? kBondStyles[nibble] : 0;
    }
    return operations.InsertBond(styles, angleModes);
}

// Apart from dialog cell 0, the data's second byte gives the rows and its low byte the columns, so
// 0x0302 inserts 3 rows by 2 columns, centred, with every option off.
bool RunMatrices(PaletteOperations &operations, int32_t index, const PaletteEntry &entry)
{
    if (index == 0) return operations.HandleMenuCommand(int32_t(entry.data));
    return operations.InsertMatrix(int32_t(entry.data >> 8 & 0xFF), int32_t(entry.data & 0xFF), 'cent', false, false,
                                   false, false);
}

// An icon grid: every named cell shows the next icon of the palette's icon file.
class StructurePalette : public FootedGridPalette
{
public:
    // Icons are numbered over named cells only. If cells 0 and 2 have entries and cell 1 has none,
    // cell 2 shows icon 1, so the order of the icon file must follow the order of the named cells.
    StructurePalette(Editor &owner, int32_t palette)
        : FootedGridPalette(owner, kStructurePalettes[palette], kStructurePalettes[palette].rows),
          paletteNumber(palette)
    {
        GlyphTexturePair *icons = GetSharedUiResources().structureIcons[palette];
        int32_t icon = 0;
        for (int32_t index = 0; index < columnCount * rowCount; ++index)
        {
            if (FindPaletteEntry(table, index) == nullptr) continue;
            const Point2D place(kIconInset + kPanelPaletteCell * float(index % columnCount),
                                kIconInset + kPanelPaletteCell * float(index / columnCount));
            AppendSubnode(new IconWidget('pict', icons, icon++, place, Vector2D(kIconSide, kIconSide)));
        }
    }

    // The palette ignores whether the operation succeeded.
    void ItemChosen(int32_t index) override
    {
        EditorOperations operations(editor);
        (void)RunStructurePaletteEntry(operations, paletteNumber, index);
    }

private:
    int32_t paletteNumber;
};

}  // namespace

// An out-of-range palette, or a cell with no entry, returns false before any operation runs; the
// Run helpers rely on this check. Any palette that is not named in the switch is handled as
// matrices.
bool RunStructurePaletteEntry(PaletteOperations &operations, int32_t palette, int32_t index)
{
    if (palette < 0 || palette >= kStructurePaletteCount) return false;
    const PaletteEntry *entry = FindPaletteEntry(kStructurePalettes[palette], index);
    if (entry == nullptr) return false;
    switch (palette)
    {
    case kStructurePaletteSpaces:
        return RunSpaces(operations, index, *entry);
    case kStructurePaletteMarks:
        return RunMarks(operations, index, *entry);
    case kStructurePaletteBrackets:
        return operations.InsertFence(entry->codePoint, entry->alternate, entry->middle, int32_t(entry->data));
    case kStructurePaletteStructures:
        return RunStructures(operations, index);
    case kStructurePaletteIterations:
    // Both palettes read the same three limit bits from the entry's data and differ only in the
    // operation that is called.
    case kStructurePaletteIntegrals:
    {
        const bool inlineLimits = (entry->data & kInlineLimitsBit) != 0;
        const bool lower = (entry->data & kLowerLimitBit) != 0;
        const bool upper = (entry->data & kUpperLimitBit) != 0;
        if (palette == kStructurePaletteIterations)
            return operations.InsertIteration(entry->codePoint, inlineLimits, lower, upper);
        return operations.InsertIntegral(entry->codePoint, inlineLimits, lower, upper);
    }
    case kStructurePaletteWidemarks:
    {
        // Cells 22 and 23 get a label over the mark and cells 30 and 31 get one under it, because
        // of kUnderBit: 22 & 8 is 0, while 30 & 8 is 8.
        const bool labelled = index == 22 || index == 23 || index == 30 || index == 31;
        return operations.InsertWideMark(entry->data, (index & kUnderBit) != 0, labelled);
    }
    case kStructurePaletteArrows:
        return RunArrows(operations, index, *entry);
    case kStructurePaletteBonds:
        return RunBonds(operations, index, *entry);
    default:
        return RunMatrices(operations, index, *entry);
    }
}

// Returns null for a bad palette number or when there is no renderer. The shared resources must
// exist before the constructor reads their structure icons.
PopupPalette *CreateStructurePalette(Editor &editor, int32_t palette)
{
    // Widgets build their GPU objects as they are made.
    if (palette < 0 || palette >= kStructurePaletteCount || GetRenderer() == nullptr) return nullptr;
    CreateSharedUiResources();
    return new StructurePalette(editor, palette);
}

// The editor's structure operations behind the palettes' interface.
bool EditorOperations::RouteCommand(int32_t id) { return editor.RouteCommand(id); }
bool EditorOperations::InsertFence(uint32_t left, uint32_t right, uint32_t middle, int32_t bodyGroupCount)
{
    return editor.InsertFence(left, right, middle, bodyGroupCount);
}
bool EditorOperations::InsertSubscript(bool pre, bool alwaysNew) { return editor.InsertSubscript(pre, alwaysNew); }
bool EditorOperations::InsertSuperscript(bool pre, bool alwaysNew) { return editor.InsertSuperscript(pre, alwaysNew); }
bool EditorOperations::InsertFraction(uint32_t type, bool small, bool atop)
{
    return editor.InsertFraction(type, small, atop);
}
// The second editor argument is always nullptr on this path.
bool EditorOperations::InsertRadical(bool withDegree) { return editor.InsertRadical(withDegree, nullptr); }
bool EditorOperations::InsertLongDivision(bool withQuotient) { return editor.InsertLongDivision(withQuotient); }
bool EditorOperations::InsertStack(bool withLower, bool withUpper) { return editor.InsertStack(withLower, withUpper); }
bool EditorOperations::InsertStrike(uint32_t type) { return editor.InsertStrike(type); }
bool EditorOperations::InsertBox(uint32_t type) { return editor.InsertBox(type); }
bool EditorOperations::InsertIteration(uint32_t codePoint, bool inlineLimits, bool withLower, bool withUpper)
{
    return editor.InsertIteration(codePoint, inlineLimits, withLower, withUpper);
}
bool EditorOperations::InsertIntegral(uint32_t codePoint, bool inlineLimits, bool withLower, bool withUpper)
{
    return editor.InsertIntegral(codePoint, inlineLimits, withLower, withUpper);
}
bool EditorOperations::InsertArrow(const ArrowPartLists &parts, int32_t upperAlignment, int32_t lowerAlignment)
{
    return editor.InsertArrow(parts, upperAlignment, lowerAlignment);
}
bool EditorOperations::InsertBond(const uint32_t *styles, const uint32_t *angleModes)
{
    return editor.InsertBond(styles, angleModes);
}
bool EditorOperations::InsertMatrix(int32_t rows, int32_t columns, uint32_t alignment, bool equalHeights,
                                    bool equalWidths, bool rowGaps, bool columnGaps)
{
    return editor.InsertMatrix(rows, columns, alignment, equalHeights, equalWidths, rowGaps, columnGaps);
}

}  // namespace oq
