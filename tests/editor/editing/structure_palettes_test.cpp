// The structure palettes: what each cell runs with which arguments, checked against values typed
// from the palettes' description and against the character classes; and every cell run once on
// real documents.
#include "EditCommandTestSupport.h"
#include "ProbePalette.h"
#include "RecordingOperations.h"
#include "ToolPanelFixture.h"
#include "editor/structures/StructureFixtures.h"

#include "editor/editing/CharacterClasses.h"
#include "editor/editing/EditCommands.h"
#include "editor/editing/FootedGridPalette.h"
#include "editor/editing/PaletteTables.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/structures/ArrowNode.h"
#include "editor/platform/TextWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

// Renders a bool as "1" or "0" so that each recorded line packs its switches tightly, as in
// "subscript pre1 new0" or the four matrix flags "0000".
std::string Flag(bool value) { return value ? "1" : "0"; }

// Writes every call as a line, the structure operations too.
class RecordingPaletteOperations : public RecordingEditOperations<PaletteOperations>
{
public:
    // The id is cast to uint32_t before CommandHex, so the line reads like the hex ids the tests
    // expect, e.g. "command 8201". Like every override here, this returns whatever Record gives
    // back.
    bool RouteCommand(int32_t id) override { return Record("command " + CommandHex(uint32_t(id))); }
    // The three code points are printed in hex and the group count in decimal. A side with no
    // delimiter has code point 0 and prints as "0000", as in "fence 0028 0000 0000 1".
    bool InsertFence(uint32_t left, uint32_t right, uint32_t middle, int32_t groups) override
    {
        return Record("fence " + CommandHex(left) + " " + CommandHex(right) + " " + CommandHex(middle) + " " +
                      std::to_string(groups));
    }
    bool InsertSubscript(bool pre, bool alwaysNew) override
    {
        return Record("subscript pre" + Flag(pre) + " new" + Flag(alwaysNew));
    }
    bool InsertSuperscript(bool pre, bool alwaysNew) override
    {
        return Record("superscript pre" + Flag(pre) + " new" + Flag(alwaysNew));
    }
    // The fraction type is a four-character code, printed by CommandFourCC as text such as "vert",
    // "horz" or "diag".
    bool InsertFraction(uint32_t type, bool small, bool atop) override
    {
        return Record("fraction " + CommandFourCC(type) + " small" + Flag(small) + " atop" + Flag(atop));
    }
    bool InsertRadical(bool withDegree) override { return Record("radical degree" + Flag(withDegree)); }
    bool InsertLongDivision(bool withQuotient) override { return Record("division quotient" + Flag(withQuotient)); }
    bool InsertStack(bool withLower, bool withUpper) override
    {
        return Record("stack lower" + Flag(withLower) + " upper" + Flag(withUpper));
    }
    bool InsertStrike(uint32_t type) override { return Record("strike " + CommandFourCC(type)); }
    bool InsertBox(uint32_t type) override { return Record("box " + CommandFourCC(type)); }
    // Iterations and integrals share one suffix from Limits, so their lines differ only in the
    // leading word and the code point.
    bool InsertIteration(uint32_t codePoint, bool inlineLimits, bool lower, bool upper) override
    {
        return Record("iteration " + CommandHex(codePoint) + Limits(inlineLimits, lower, upper));
    }
    bool InsertIntegral(uint32_t codePoint, bool inlineLimits, bool lower, bool upper) override
    {
        return Record("integral " + CommandHex(codePoint) + Limits(inlineLimits, lower, upper));
    }
    // "arrow <kind>:<left charms>/<right charms>[*middle];... labels <upper> <lower>", "-" for none.
    bool InsertArrow(const ArrowPartLists &parts, int32_t upper, int32_t lower) override
    {
        // Every part's charms come from three flat arrays shared by all parts. The three cursors
        // below say how far each array has been read.
        std::string text = "arrow ";
        int32_t left = 0;
        int32_t right = 0;
        int32_t middle = 0;
        // The cursor is passed by pointer, so each call advances it by count, and the next part
        // goes on reading where this one stopped. A count of zero gives "-", so an empty side
        // still shows in the line.
        auto charms = [](const uint32_t *items, int32_t *at, int32_t count) {
            std::string out;
            for (int32_t i = 0; i < count; ++i) out += (i > 0 ? "," : "") + CommandFourCC(items[(*at)++]);
            return out.empty() ? std::string("-") : out;
        };
        // Example: cell 19 has two parts. Part 0 takes no left charm, takes one right charm
        // ("rarw") and has no middle, which gives "long:-/rarw". Part 1 then takes the next left
        // charm ("larw"), which gives "cent:larw/-".
        for (int32_t i = 0; i < parts.count; ++i)
        {
            if (i > 0) text += ";";
            text += CommandFourCC(parts.kinds[i]) + ":" + charms(parts.leftItems, &left, parts.leftCounts[i]) + "/" +
                    charms(parts.rightItems, &right, parts.rightCounts[i]);
            // The middle is written only when this part has middle charms. A part without any
            // shows no "*", and the middle cursor does not move.
            if (parts.middleCounts[i] > 0) text += "*" + charms(parts.middleItems, &middle, parts.middleCounts[i]);
        }
        return Record(text + " labels " + std::to_string(upper) + " " + std::to_string(lower));
    }
    // "bond <style per place, '-' for none> angles <sum>".
    bool InsertBond(const uint32_t *styles, const uint32_t *angleModes) override
    {
        std::string text = "bond";
        uint32_t angles = 0;
        // There are always exactly seven places, so both arrays must hold at least seven entries.
        // The test names them in order: upper, upper-left, upper-right, lower, lower-left,
        // lower-right, then the main bond.
        for (int32_t place = 0; place < 7; ++place)
        {
            // A style of 0 means no bond at this place and prints as "-".
            text += " " + (styles[place] == 0 ? std::string("-") : CommandFourCC(styles[place]));
            // The angle modes are summed into one number. A nonzero total shows that some place
            // has a mode, but not which place.
            angles += angleModes[place];
        }
        return Record(text + " angles " + std::to_string(angles));
    }
    bool InsertMatrix(int32_t rows, int32_t columns, uint32_t alignment, bool equalHeights, bool equalWidths,
                      bool rowGaps, bool columnGaps) override
    {
        // Prints rows "x" columns, then the alignment code, then the four flags run together in
        // the order heights, widths, row gaps, column gaps, e.g. "matrix 3x2 cent 0000".
        return Record("matrix " + std::to_string(rows) + "x" + std::to_string(columns) + " " +
                      CommandFourCC(alignment) + " " + Flag(equalHeights) + Flag(equalWidths) + Flag(rowGaps) +
                      Flag(columnGaps));
    }

private:
    // Builds the shared limit suffix, e.g. " inline0 lower1 upper0" for a display operator that
    // has only a lower limit.
    static std::string Limits(bool inlineLimits, bool lower, bool upper)
    {
        return " inline" + Flag(inlineLimits) + " lower" + Flag(lower) + " upper" + Flag(upper);
    }
};

// The one call choosing the cell makes, "" for none.
std::string CallOf(int32_t palette, int32_t index)
{
    // A fresh recorder for each cell, so calls from earlier cells cannot leak into this one.
    RecordingPaletteOperations operations;
    const bool ran = RunStructurePaletteEntry(operations, palette, index);
    // A palette cell may make at most one recorded call.
    EXPECT_LE(operations.calls.size(), 1U);
    // The result of the run must agree with the recording. A cell that reports success without a
    // call fails here, and so does a call made while reporting failure.
    EXPECT_EQ(ran, !operations.calls.empty());
    // Cells past the grid or with a negative index record nothing and give "", which ExpectCalls
    // compares against.
    return operations.calls.empty() ? "" : operations.calls[0];
}

// One expected result: the cell index and the exact line its call records, or "" for none.
struct PaletteCall
{
    int32_t index;
    const char *call;
};

void ExpectCalls(int32_t palette, const std::vector<PaletteCall> &calls)
{
    // Each mismatch names its palette and cell, because one test checks many cells.
    for (const PaletteCall &c : calls) EXPECT_EQ(CallOf(palette, c.index), c.call) << "palette " << palette << " cell " << c.index;
}

// Grids and named cells: every cell of the ten palettes holds an entry (the icon files number
// their icons over them), so nothing is padding.
TEST(StructurePaletteTables, GridsAndEntries)
{
    // Columns and rows per palette, in palette order. Their product is the cell count; for
    // example, 8 columns by 7 rows gives cells 0 to 55.
    const int32_t grids[kStructurePaletteCount][2] = {{8, 3}, {8, 7}, {8, 4}, {8, 4}, {8, 5},
                                                      {8, 3}, {8, 4}, {8, 7}, {8, 4}, {7, 2}};
    for (int32_t p = 0; p < kStructurePaletteCount; ++p)
    {
        SCOPED_TRACE(p);
        const PaletteTable &table = kStructurePalettes[p];
        EXPECT_EQ(table.columns, grids[p][0]);
        EXPECT_EQ(table.rows, grids[p][1]);
        // Every index inside the grid must find an entry, so the table has no gaps.
        for (int32_t i = 0; i < table.columns * table.rows; ++i) EXPECT_NE(FindPaletteEntry(table, i), nullptr) << i;
        // The first index past the grid must find none, so the table holds nothing beyond the
        // grid.
        EXPECT_EQ(FindPaletteEntry(table, table.columns * table.rows), nullptr);
    }
    // Footer texts the palettes show by name.
    const struct
    {
        int32_t palette;
        int32_t index;
        const char *name;
        const char *shortcut;
    } cases[] = {
        {kStructurePaletteSpaces, 8, "Insert space\u2026", "Ctrl+Alt+Space"},
        {kStructurePaletteSpaces, 21, "Kern \u22121.5 math units", nullptr},
        {kStructurePaletteMarks, 10, "Tilde above", "Ctrl+Shift+`"},
        {kStructurePaletteBrackets, 4, "Absolute value", "Ctrl+\\"},
        {kStructurePaletteStructures, 0, "Subscript", "Ctrl+L  or  _"},
        {kStructurePaletteStructures, 22, "Stack with both limits", nullptr},
        {kStructurePaletteArrows, 0, "Insert arrow...", "Ctrl+Alt+A"},
        {kStructurePaletteBonds, 0, "Insert bond\u2026", "Ctrl+Alt+E"},
        {kStructurePaletteMatrices, 0, "Insert matrix\u2026", "Ctrl+Alt+M"},
    };
    for (const auto &c : cases)
    {
        const PaletteEntry *entry = FindPaletteEntry(kStructurePalettes[c.palette], c.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, c.name);
        // A shortcut must be present exactly when one is expected. The text itself is compared
        // only when both sides have one, so a null is never passed to EXPECT_STREQ.
        EXPECT_EQ(entry->shortcut == nullptr, c.shortcut == nullptr) << c.name;
        if (entry->shortcut != nullptr && c.shortcut != nullptr) { EXPECT_STREQ(entry->shortcut, c.shortcut); }
    }
}

// The lines "type" and "menu" come from the recording base class, since the overrides above do not
// define them. Cell 8 opens a dialog, and cell 24 and index -1 lie outside the 24 cells, so they
// make no call.
TEST(StructurePaletteCalls, Spaces)
{
    ExpectCalls(kStructurePaletteSpaces, {{0, "type 2026 1"},
                                          {4, "type 22F1 1"},
                                          {5, "command 8201"},
                                          {7, "command 8203"},
                                          {8, "menu 781"},
                                          {9, "command 8101"},
                                          {19, "command 810B"},
                                          {23, "command 810F"},
                                          {24, ""},
                                          {-1, ""}});
}

// Cells 0 to 23 put marks above and cells 24 to 47 put marks below. Cells 48 to 55 run negations,
// slashes and enclosures, and cell 56 is past the grid.
TEST(StructurePaletteCalls, Marks)
{
    ExpectCalls(kStructurePaletteMarks, {{0, "mark 0307 above"},
                                         {3, "mark 20DC above"},
                                         {17, "mark 033A above"},  // the private marks' stand-ins
                                         {18, "mark 033B above"},
                                         {20, "mark 035A above"},
                                         {23, "mark EE76 above"},
                                         {24, "mark 0323 below"},
                                         {27, "mark 20DC below"},
                                         {45, "mark EE74 below"},
                                         {47, "mark EE77 below"},
                                         {48, "negation frwd"},
                                         {49, "negation bkwd"},
                                         {50, "negation vert"},
                                         {51, "slash frwd"},
                                         {52, "slash bkwd"},
                                         {53, "enclosure circ"},
                                         {54, "enclosure squa"},
                                         {55, "enclosure rdsq"},
                                         {56, ""}});
    // Every mark of the table is a mark above (the first 24) or below by its class.
    for (int32_t index = 0; index < 48; ++index)
    {
        const PaletteEntry *entry = FindPaletteEntry(kStructurePalettes[kStructurePaletteMarks], index);
        ASSERT_NE(entry, nullptr);
        // The character class must match the row group: 'Y' for the first 24 marks and 'Z' for the
        // 24 after them.
        EXPECT_EQ(GetCharacterClass(entry->codePoint), index < 24 ? 'Y' : 'Z') << index;
        const std::string call = CallOf(kStructurePaletteMarks, index);
        // The last five characters of the call must name the same side as the class, so the table
        // and the run agree for each mark.
        EXPECT_EQ(call.substr(call.size() - 5), index < 24 ? "above" : "below") << index;
    }
}

// A code point of "0000" marks a missing side. The last number is the group count, which is 2 or 3
// only for fences that have a middle bar.
TEST(StructurePaletteCalls, Brackets)
{
    ExpectCalls(kStructurePaletteBrackets, {{0, "fence 0028 0029 0000 1"},
                                            {4, "fence 007C 007C 0000 1"},
                                            {8, "fence 0028 0000 0000 1"},
                                            {14, "fence 27E8 007C 0000 1"},
                                            {16, "fence 0000 0029 0000 1"},
                                            {22, "fence 27E8 27E9 007C 2"},
                                            {23, "fence 27E8 27E9 007C 3"},
                                            {26, "fence 007B 007D 007C 2"},
                                            {31, "fence 230A 2309 0000 1"}});
    // Every delimiter opens, closes or is a bar by its class.
    for (int32_t index = 0; index < 32; ++index)
    {
        const PaletteEntry *entry = FindPaletteEntry(kStructurePalettes[kStructurePaletteBrackets], index);
        ASSERT_NE(entry, nullptr);
        // This is the class value that the bar delimiter itself carries, compared as a number.
        const uint8_t bar = 0x7C;
        const uint8_t left = GetCharacterClass(entry->codePoint);
        const uint8_t right = GetCharacterClass(entry->alternate);
        EXPECT_TRUE(entry->codePoint == 0 || left == '(' || left == bar) << index;
        EXPECT_TRUE(entry->alternate == 0 || right == ')' || right == bar) << index;
        if (entry->middle != 0) { EXPECT_EQ(GetCharacterClass(entry->middle), bar) << index; }
        // A fence needs at least one side; a cell with both sides zero would insert nothing.
        EXPECT_TRUE(entry->codePoint != 0 || entry->alternate != 0) << index;
        // The entry's data is the group count: 1 without a middle, 2 with one, and 3 only for cell
        // 23. This matches the calls checked above for cells 22 and 23.
        EXPECT_EQ(entry->data, entry->middle != 0 ? (index == 23 ? 3U : 2U) : 1U) << index;
    }
}

// The lines "prime" come from the recording base class. Cells 0 to 31 fill the grid, and cell 32
// is past it.
TEST(StructurePaletteCalls, EveryStructure)
{
    ExpectCalls(kStructurePaletteStructures, {{0, "subscript pre0 new0"},
                                              {1, "superscript pre0 new0"},
                                              {2, "subscript pre1 new0"},
                                              {3, "superscript pre1 new0"},
                                              {4, "prime 2032"},
                                              {5, "prime 2033"},
                                              {6, "prime 2034"},
                                              {7, "prime 2057"},
                                              {8, "fraction vert small0 atop0"},
                                              {9, "fraction vert small1 atop0"},
                                              {10, "fraction horz small0 atop0"},
                                              {11, "fraction diag small0 atop0"},
                                              {12, "fraction diag small1 atop0"},
                                              {13, "fraction vert small0 atop1"},
                                              {14, "fraction vert small1 atop1"},
                                              {15, "strike horz"},
                                              {16, "radical degree0"},
                                              {17, "radical degree1"},
                                              {18, "division quotient0"},
                                              {19, "division quotient1"},
                                              {20, "stack lower1 upper0"},
                                              {21, "stack lower0 upper1"},
                                              {22, "stack lower1 upper1"},
                                              {23, "stack lower0 upper0"},  // inline group: no labels
                                              {24, "box full"},
                                              {25, "box lwlf"},
                                              {26, "box lwrt"},
                                              {27, "box uplf"},
                                              {28, "box uprt"},
                                              {29, "strike lwup"},
                                              {30, "strike uplw"},
                                              {31, "strike exxx"},
                                              {32, ""}});
}

// The iteration grid holds 40 cells and the integral grid 24, so cells 40 and 24 give "". The same
// code point can appear twice with different limit bits, e.g. 222B in integral cells 0, 8 and 16.
TEST(StructurePaletteCalls, IterationsAndIntegralsLimitBits)
{
    ExpectCalls(kStructurePaletteIterations, {{0, "iteration 2211 inline0 lower1 upper1"},
                                              {9, "iteration 220F inline0 lower1 upper0"},
                                              {18, "iteration 22C2 inline1 lower1 upper1"},
                                              {31, "iteration 2A02 inline1 lower1 upper0"},
                                              {36, "iteration 22C0 inline0 lower0 upper0"},
                                              {40, ""}});
    ExpectCalls(kStructurePaletteIntegrals, {{0, "integral 222B inline0 lower1 upper1"},
                                             {1, "integral 222C inline0 lower1 upper0"},
                                             {8, "integral 222B inline1 lower1 upper1"},
                                             {9, "integral 222C inline1 lower1 upper0"},
                                             {15, "integral 2233 inline1 lower1 upper0"},
                                             {16, "integral 222B inline0 lower0 upper0"},
                                             {22, "integral 2232 inline0 lower0 upper0"},
                                             {24, ""}});
    for (int32_t index = 0; index < 40; ++index)
    {
        const PaletteEntry *entry = FindPaletteEntry(kStructurePalettes[kStructurePaletteIterations], index);
        ASSERT_NE(entry, nullptr);
        // Every iteration cell's character must have class 'T', and every integral cell's
        // character must have class 'I'.
        EXPECT_EQ(GetCharacterClass(entry->codePoint), 'T') << index;
    }
    for (int32_t index = 0; index < 24; ++index)
    {
        const PaletteEntry *entry = FindPaletteEntry(kStructurePalettes[kStructurePaletteIntegrals], index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(GetCharacterClass(entry->codePoint), 'I') << index;
    }
}

// Cells 8 to 15 repeat cells 0 to 7 with "under", and cells 24 to 31 mirror cells 16 to 23. The
// bracket-like marks in the last columns add "label".
TEST(StructurePaletteCalls, WidemarksUnderBitAndLabels)
{
    ExpectCalls(kStructurePaletteWidemarks, {{0, "wide line over"},
                                             {7, "wide shel over"},
                                             {8, "wide line under"},
                                             {15, "wide shel under"},
                                             {16, "wide larw over"},
                                             {21, "wide buhp over"},
                                             {22, "wide brck over label"},
                                             {23, "wide brac over label"},
                                             {24, "wide larw under"},
                                             {29, "wide bdhp under"},
                                             {30, "wide brck under label"},
                                             {31, "wide brac under label"}});
}

// Cell 0 opens the arrow dialog. In the cells sampled here, cells up to 23 have no labels, cells
// 24 to 39 ask for an upper label (0), and cells 40 to 55 ask for a lower one. Cells 23, 39 and 55
// insert the same two-part arrow.
TEST(StructurePaletteCalls, ArrowsByThirds)
{
    ExpectCalls(kStructurePaletteArrows, {{0, "menu 779"},
                                          {1, "arrow long:-/rarw*line labels -1 -1"},
                                          {4, "arrow long:-/rarw*circ labels -1 -1"},
                                          {5, "arrow long:rarw/rarw labels -1 -1"},
                                          {6, "arrow long:luhk/rarw labels -1 -1"},
                                          {7, "arrow long:lulp/rarw labels -1 -1"},
                                          {8, "arrow long:-/rarw labels -1 -1"},
                                          {10, "arrow long:barr/rarw labels -1 -1"},
                                          {17, "arrow long:larw,larw/rarw,rarw labels -1 -1"},
                                          {19, "arrow long:-/rarw;cent:larw/- labels -1 -1"},
                                          {23, "arrow cent:-/ruhp;long:ldhp/- labels -1 -1"},
                                          {24, "arrow long:-/rarw labels 0 -1"},
                                          {30, "arrow long:larw/barr labels 0 -1"},
                                          {39, "arrow cent:-/ruhp;long:ldhp/- labels 0 -1"},
                                          {40, "arrow long:-/rarw labels -1 0"},
                                          {43, "arrow long:-/rabr labels -1 0"},
                                          {55, "arrow cent:-/ruhp;long:ldhp/- labels -1 0"},
                                          {56, ""}});
}

// Cell 0 opens the bond dialog. Every other sampled cell gives the style of each of the seven
// places, and none sets an angle mode.
TEST(StructurePaletteCalls, BondNibbles)
{
    // Places: uppr uplf uprt lowr lwlf lwrt, main bond.
    ExpectCalls(kStructurePaletteBonds, {{0, "menu 780"},
                                         {1, "bond - - - - - - sing angles 0"},
                                         {4, "bond sing - - sing - - sing angles 0"},
                                         {9, "bond - - - - - - trip angles 0"},
                                         {10, "bond doub - - - - - sing angles 0"},
                                         {14, "bond - doub - - sing - sing angles 0"},
                                         {16, "bond - sing - - sing - - angles 0"},
                                         {25, "bond - sing - - sing - doub angles 0"},
                                         {27, "bond sing - - - sing sing - angles 0"},
                                         {29, "bond - - sing - - doub - angles 0"},
                                         {31, "bond - - - - sing - sing angles 0"}});
}

// Cell 0 opens the matrix dialog. The remaining 13 cells insert fixed sizes with centred alignment
// and all flags off, and cell 14 is past the 7 by 2 grid.
TEST(StructurePaletteCalls, MatrixSizesAndDialogs)
{
    ExpectCalls(kStructurePaletteMatrices, {{0, "menu 778"},
                                            {1, "matrix 2x1 cent 0000"},
                                            {3, "matrix 4x1 cent 0000"},
                                            {4, "matrix 1x2 cent 0000"},
                                            {9, "matrix 3x2 cent 0000"},
                                            {11, "matrix 3x4 cent 0000"},
                                            {13, "matrix 4x4 cent 0000"},
                                            {14, ""}});
    EXPECT_STREQ(FindPaletteEntry(kStructurePalettes[kStructurePaletteMatrices], 1)->name, "2D column vector");
    EXPECT_STREQ(FindPaletteEntry(kStructurePalettes[kStructurePaletteMatrices], 7)->name,
                 "2\u2006\u00d7\u20062 matrix");
    // Outside the palettes nothing runs.
    EXPECT_EQ(CallOf(kStructurePaletteCount, 0), "");
    EXPECT_EQ(CallOf(-1, 0), "");
}

// Every cell of every palette, chosen through the open palette on real documents.
class StructurePaletteTest : public ToolPanelFixture
{
protected:
    void Choose(int32_t palette, int32_t index)
    {
        // Each call builds a new palette and makes it the open drop-down, as the editor would
        // before a click.
        PopupPalette *made = CreateStructurePalette(*editor, palette);
        ASSERT_NE(made, nullptr);
        editor->openDropDown.SetTarget(made);
        const int32_t columns = kStructurePalettes[palette].columns;
        // Cells are 48 units square, and the click lands at a cell's centre. For example, index 9
        // with 8 columns is column 1, row 1, so the click is at (72, 72).
        made->HandleMouseEvent(PaletteEvent('lmdn', 48.0F * float(index % columns) + 24,
                                            48.0F * float(index / columns) + 24));
        // Choosing a cell must close the drop-down, whether or not anything was inserted.
        EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
    }
};

// The history after one more step: "current/count" with both one higher.
std::string OneStepMore(const std::string &steps)
{
    // std::stoi reads only the number before "/". Both numbers become current + 1, because a new
    // step drops any redo steps. For example, "2/5" becomes "3/3".
    const int32_t current = std::stoi(steps);
    return std::to_string(current + 1) + "/" + std::to_string(current + 1);
}

// Cell 0 of the arrows, bonds and matrices, and cell 8 of the spaces, open dialogs (the "menu"
// calls above) and push no step.
bool IsDialogCell(int32_t palette, int32_t index)
{
    return index == 0 ? palette == kStructurePaletteArrows || palette == kStructurePaletteBonds ||
                            palette == kStructurePaletteMatrices
                      : palette == kStructurePaletteSpaces && index == 8;
}

std::string DumpWithoutSteps(Editor *editor)
{
    const std::string state = DumpState(editor);
    // Cuts the dump at the last "steps ", so only the history differs between states. If there is
    // no such text, rfind gives npos and the whole dump is kept.
    return state.substr(0, state.rfind("steps "));
}

// Every cell on a fresh document, on one with a selection and (marks) with the caret after a
// letter: one step, or none for the dialog cells and for decorations without a character before
// the caret; the invariants hold and the text reads back as written. Undo gives the document back.
TEST_F(StructurePaletteTest, EveryCellOnFreshAndSelectedDocuments)
{
    // One editor: a fresh document, then "ab+c" typed with "b+" selected, then the caret after "a".
    const struct
    {
        const char *what;
        // The text is typed into the same editor, so each document starts from the state the
        // previous one left.
        const char *text;  // typed first
        // The last column of the selection passed to SelectTestRange; 0 means no selection is
        // made.
        int32_t selectionEnd;
        // When true, only the marks palette is run on this document.
        bool marksOnly;
    } documents[] = {
        {"fresh", "", 0, false},
        {"selection", "ab+c", 3, false},
        {"caret after a letter", "", 1, true},
    };
    for (const auto &document : documents)
    {
        // An empty text types nothing, so the third document reuses the "ab+c" left by the second.
        if (document.text[0] != 0) { ASSERT_TRUE(TypeTestText(editor, document.text)); }
        if (document.selectionEnd > 0) { ASSERT_TRUE(SelectTestRange(editor, 1, 1, 1, document.selectionEnd)); }
        editor->movingEnd = 0;  // a restored step has no moving end
        // Taken once per document. Every cell must give this state back, so a cell that leaves
        // anything behind also breaks the cells after it.
        const std::string base = DumpWithoutSteps(editor);
        for (int32_t palette = 0; palette < kStructurePaletteCount; ++palette)
        {
            if (document.marksOnly && palette != kStructurePaletteMarks) continue;
            const PaletteTable &table = kStructurePalettes[palette];
            for (int32_t index = 0; index < table.columns * table.rows; ++index)
            {
                SCOPED_TRACE(std::string(document.what) + ": palette " + std::to_string(palette) + " cell " +
                             std::to_string(index));
                const std::string steps = DescribeSteps(editor);
                Choose(palette, index);
                // On the fresh document there is no character before the caret, so a mark cell
                // must refuse and push no step.
                const bool refused = palette == kStructurePaletteMarks && document.selectionEnd == 0;
                const bool pushed = !IsDialogCell(palette, index) && !refused;
                // A pushed cell adds exactly one step, and a dialog or refused cell leaves the
                // history as it was.
                EXPECT_EQ(DescribeSteps(editor), pushed ? OneStepMore(steps) : steps);
                EXPECT_EQ(CheckEditorInvariants(editor), "");
                ExpectRoundTrip(DocumentText(editor));
                // Undo runs only after a push, so a dialog cell or refused cell is never undone
                // into an earlier state.
                if (pushed) { ASSERT_TRUE(editor->Undo()); }
                ASSERT_EQ(DumpWithoutSteps(editor), base);
            }
        }
    }
}

// Cells 1 to 7 of the arrows: one arrow of one part, the caret just after it, one step.
TEST_F(StructurePaletteTest, DirectArrowsOnARealDocument)
{
    // One letter gives the arrow a character to follow. The base state is taken after typing it,
    // so each arrow is undone back to just "a".
    ASSERT_TRUE(TypeTestText(editor, "a"));
    const std::string base = DumpWithoutSteps(editor);
    for (int32_t index = 1; index <= 7; ++index)
    {
        SCOPED_TRACE(index);
        const std::string before = DescribeSteps(editor);
        Choose(kStructurePaletteArrows, index);
        EXPECT_EQ(DescribeSteps(editor), OneStepMore(before));
        const Selection &selection = editor->document.selection;
        // The caret must end up inside the new arrow node, at index 0.
        auto *arrow = dynamic_cast<ArrowNode *>(selection.end.node);
        ASSERT_NE(arrow, nullptr) << SketchDocument(editor);
        // Each of cells 1 to 7 must insert an arrow with a single part, even those with a middle
        // charm.
        EXPECT_EQ(arrow->GetPartCount(), 1);
        EXPECT_EQ(selection.end.index, 0);
        EXPECT_EQ(CheckEditorInvariants(editor), "");
        ExpectRoundTrip(DocumentText(editor));
        ASSERT_TRUE(editor->Undo());
        ASSERT_EQ(DumpWithoutSteps(editor), base);
    }
}

TEST_F(StructurePaletteTest, FooterAndIcons)
{
    // The cast relies on the spaces palette being built as a FootedGridPalette.
    auto *palette = static_cast<FootedGridPalette *>(CreateStructurePalette(*editor, kStructurePaletteSpaces));
    editor->openDropDown.SetTarget(palette);
    // A move to (24, 24) hovers cell 0, and the footer then shows that cell's name, code point and
    // shortcut.
    palette->HandleMouseEvent(PaletteEvent('msmv', 24, 24));
    EXPECT_STREQ(palette->GetFooterText(kFooterName)->text.GetText(), "Baseline ellipsis");
    EXPECT_STREQ(palette->GetFooterText(kFooterCode)->text.GetText(), "U+2026");
    EXPECT_STREQ(palette->GetFooterText(kFooterShortcut)->text.GetText(), "Ctrl+.");
    // The palette must be closed before the next one is opened as the drop-down.
    EXPECT_TRUE(editor->CloseDropDown());
    // Wide marks show their footer code point where they have one.
    palette = static_cast<FootedGridPalette *>(CreateStructurePalette(*editor, kStructurePaletteWidemarks));
    editor->openDropDown.SetTarget(palette);
    // The x value 5 * 48 + 24 is the centre of column 5 in row 0, so this hovers cell 5 of the
    // wide marks.
    palette->HandleMouseEvent(PaletteEvent('msmv', 5 * 48 + 24, 24));
    EXPECT_STREQ(palette->GetFooterText(kFooterCode)->text.GetText(), "U+23DC");
    EXPECT_TRUE(editor->CloseDropDown());
}

}  // namespace
}  // namespace oq::test
