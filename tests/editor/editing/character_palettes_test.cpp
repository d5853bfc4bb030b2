// The character palettes: their tables and grids, the hints that agree with the Greek keys, the
// footer under the pointer, and what choosing a cell types.
#include "EditorFixture.h"
#include "ProbePalette.h"
#include "ToolPanelFixture.h"

#include "editor/editing/FootedGridPalette.h"
#include "editor/editing/PaletteTables.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/platform/TextWidget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace oq::test {
namespace {

// Counts the cells of the columns × rows grid for which FindPaletteEntry returns an entry, so
// empty padding cells are not counted. For example, an 8 × 6 table with 45 named cells gives 45.
int32_t CountNamed(const PaletteTable &table)
{
    int32_t count = 0;
    for (int32_t i = 0; i < table.columns * table.rows; ++i) count += FindPaletteEntry(table, i) != nullptr;
    return count;
}

// Checks each of the kCharacterPaletteCount tables for its grid size and its number of named
// cells. Named cells must fill the front of the grid and the padding must follow them. For
// example, {45, 8, 6} gives 48 cells, so cells 45 to 47 must have no name and no code point.
TEST(CharacterPaletteTables, CountsGridsAndEmptyCells)
{
    // Per table: the named entries, then the columns and rows. Entries may be fewer than the grid,
    // as in table 5 with 62 named cells in 64.
    const struct
    {
        int32_t entries;
        int32_t columns;
        int32_t rows;
    } expected[kCharacterPaletteCount] = {{45, 8, 6}, {32, 8, 4}, {64, 8, 8}, {40, 8, 5},
                                          {32, 8, 4}, {62, 8, 8}, {64, 8, 8}, {64, 8, 8}};
    for (int32_t p = 0; p < kCharacterPaletteCount; ++p)
    {
        SCOPED_TRACE(p);
        const PaletteTable &table = kCharacterPalettes[p];
        EXPECT_EQ(table.columns, expected[p].columns);
        EXPECT_EQ(table.rows, expected[p].rows);
        EXPECT_EQ(CountNamed(table), expected[p].entries);
        for (int32_t i = 0; i < table.columns * table.rows; ++i)
        {
            const PaletteEntry &entry = table.entries[i];
            // Named cells come first and type something; the padding is empty.
            EXPECT_EQ(entry.name != nullptr, i < expected[p].entries) << i;
            EXPECT_EQ(entry.codePoint != 0, i < expected[p].entries) << i;
            // Every cell, the padding included, must have a font index from 0 to 3.
            EXPECT_TRUE(entry.font >= 0 && entry.font < 4) << i;
        }
        // Indices below zero or at columns × rows fall outside the grid and must give no entry.
        EXPECT_EQ(FindPaletteEntry(table, -1), nullptr);
        EXPECT_EQ(FindPaletteEntry(table, table.columns * table.rows), nullptr);
    }
}

// Spot-checks single cells for code point, font, name and shortcut hint. A null shortcut in a case
// means the cell must have no hint.
TEST(CharacterPaletteTables, SampleCellsFontsAndTexts)
{
    const struct
    {
        int32_t palette;
        int32_t index;
        uint32_t codePoint;
        int32_t font;
        const char *name;
        const char *shortcut;  // null for none
    } cases[] = {
        {0, 0, 0x03B1, 2, "Alpha", "Ctrl+G \u2192 A"},
        {0, 28, 0x03D5, 2, "Phi variant", "Ctrl+G \u2192 F"},
        {0, 20, 0x03C6, 2, "Phi", "Ctrl+G \u2192 J"},
        {0, 24, 0x03F1, 2, "Rho variant", nullptr},
        {0, 32, 0x0393, 1, "Capital Gamma", "Ctrl+G \u2192 Shift+G"},
        {0, 44, 0x03D2, 1, "Capital Upsilon with hook", nullptr},
        {1, 1, 0x2207, 0, "Del / Nabla", "Ctrl+G \u2192 %"},
        {1, 6, 0x2118, 1, "Weierstrass elliptic function", nullptr},
        {1, 15, 0x2021, 1, "Double dagger", "Ctrl+G \u2192 \""},
        {1, 16, 0x2223, 0, "Divides", "|"},
        {2, 6, 0x00B0, 1, "Degrees", "Ctrl+G \u2192 ("},
        {2, 63, 0x1F77A, 0, "Lyra", nullptr},
        {3, 0, 0x00B1, 0, "Plus-minus", "Ctrl+Shift+="},
        {4, 2, 0x2243, 0, "Asymptotically equal", "Ctrl+G \u2192 `"},
        {5, 7, 0x2216, 0, "Set minus", "Ctrl+G \u2192 \\"},
        {5, 61, 0x22E5, 0, "Square superset but not equal", nullptr},
        {6, 41, 0x21D2, 0, "Double right arrow", "Ctrl+G \u2192 }"},
        {7, 0, 0x2B60, 0, "Left arrow", nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const PaletteEntry *entry = FindPaletteEntry(kCharacterPalettes[c.palette], c.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->codePoint, c.codePoint);
        EXPECT_EQ(entry->font, c.font);
        EXPECT_STREQ(entry->name, c.name);
        // Null-ness is compared first, so EXPECT_STREQ below only runs when both strings exist; a
        // hint present on one side only is reported here.
        EXPECT_EQ(entry->shortcut == nullptr, c.shortcut == nullptr);
        if (entry->shortcut != nullptr && c.shortcut != nullptr) { EXPECT_STREQ(entry->shortcut, c.shortcut); }
    }
}

// Every "Ctrl+G → k" hint types its cell's character: k under the Greek style key, a letter key as
// its small letter and "Shift+k" as the capital.
TEST_F(EditorFixture, GreekKeyHintsTypeTheirCells)
{
    // Only hints that start with this prefix are checked. Others, such as "|" or "Ctrl+Shift+=",
    // are skipped at the strncmp below.
    const char *const prefix = "Ctrl+G \u2192 ";
    const size_t prefixLength = std::strlen(prefix);
    // Sets the Greek style key so that InterpretTypedCharacter maps the typed key through the
    // Greek layout.
    editor->SetStyleKey('grek');
    int32_t checked = 0;
    for (const PaletteTable &table : kCharacterPalettes)
    {
        for (int32_t i = 0; i < table.columns * table.rows; ++i)
        {
            const PaletteEntry *entry = FindPaletteEntry(table, i);
            if (entry == nullptr || entry->shortcut == nullptr) continue;
            if (std::strncmp(entry->shortcut, prefix, prefixLength) != 0) continue;
            // The part after the prefix is the key to type, for example "A", "Shift+G" or "%".
            std::string key = entry->shortcut + prefixLength;
            uint32_t typed = 0;
            // "Shift+G" is exactly 7 characters, and key[6] is the capital it types. A single
            // capital such as "A" is typed as its small letter 'a'. Any other single character,
            // such as "%", is typed unchanged. Any other form leaves typed at 0 and fails the
            // assertion below.
            if (key.rfind("Shift+", 0) == 0 && key.size() == 7)
                typed = uint32_t(key[6]);
            else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
                typed = uint32_t(key[0] - 'A' + 'a');
            else if (key.size() == 1)
                typed = uint32_t(key[0]);
            ASSERT_NE(typed, 0U) << entry->name << ": " << entry->shortcut;
            uint32_t role = 0;
            uint32_t style = 0;
            bool join = false;
            // Only the returned code point is compared; the role, style and join outputs are
            // filled but not checked.
            EXPECT_EQ(editor->InterpretTypedCharacter(typed, &role, &style, &join, false, false), entry->codePoint)
                << entry->name << ": " << entry->shortcut;
            ++checked;
        }
    }
    // 24 small letters, 10 capitals, Phi variant and the punctuation hints of palettes 2 to 7.
    EXPECT_EQ(checked, 35 + 7 + 3 + 10 + 4 + 2 + 4);
}

class CharacterPaletteTest : public ToolPanelFixture
{
protected:
    // A widget counts as hidden when kWidgetHidden is set in its flags.
    static bool Hidden(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetHidden) != 0; }

    // Opens a palette as the editor's drop-down.
    FootedGridPalette *Open(int32_t palette, bool control = false)
    {
        // Any palette that is already open is closed first, so only one drop-down is the editor's
        // target at a time. The result is discarded because there may be nothing to close.
        static_cast<void>(editor->CloseDropDown());
        // CreateCharacterPalette returns null for palettes that do not exist (see the Ctrl test).
        // Callers of Open pass only palettes that do.
        auto *made = static_cast<FootedGridPalette *>(CreateCharacterPalette(*editor, palette, control));
        editor->openDropDown.SetTarget(made);
        return made;
    }

    void Hover(int32_t index)
    {
        PopupPalette *palette = editor->openDropDown.GetTarget();
        // Moves the pointer to the centre of a cell, assuming 8 columns of 48-unit squares. For
        // example, index 10 is column 2, row 1, so the point is (120, 72).
        palette->HandleMouseEvent(PaletteEvent('msmv', 48.0F * float(index % 8) + 24, 48.0F * float(index / 8) + 24));
    }

    void Choose(int32_t index)
    {
        PopupPalette *palette = editor->openDropDown.GetTarget();
        // A left press at the centre of the cell, with the same 8-column, 48-unit layout as Hover.
        palette->HandleMouseEvent(PaletteEvent('lmdn', 48.0F * float(index % 8) + 24, 48.0F * float(index / 8) + 24));
    }
};

TEST_F(CharacterPaletteTest, FooterNamesTheCellUnderThePointer)
{
    // The expected colours differ only in green and blue, so the checks below compare just those
    // two channels.
    const ColorRGBA black = {0, 0, 0, 1};
    const ColorRGBA blue = {0, 0.11697F, 1, 1};
    const struct
    {
        const char *what;
        int32_t palette;
        int32_t index;
        const char *name;  // null: all three hidden
        const char *code;  // null: hidden
        const char *shortcut;
        ColorRGBA color;
    } cases[] = {
        {"private use: no code", 1, 23, "Radius", nullptr, nullptr, black},
        {"six digits", 2, 7, "Standard state", "U+01CEF0", nullptr, black},
        {"fixed shortcut", 0, 0, "Alpha", "U+03B1", "Ctrl+G \u2192 A", black},
        {"fixed shortcut wins over the preferences", 1, 0, "Partial derivative", "U+2202", "Ctrl+G \u2192 $", black},
        {"the preferences' digit", 1, 5, "Aleph", "U+2135", "Ctrl+G \u2192 3", blue},
        {"empty cell", 0, 47, nullptr, nullptr, nullptr, black},
    };
    // Preference shortcut slots hold code points. Aleph in slot 3 is shown as "Ctrl+G → 3" in
    // blue. Partial derivative in slot 4 still shows its fixed "$" hint in black.
    editor->settings.preferences.shortcuts[3] = 0x2135;
    editor->settings.preferences.shortcuts[4] = 0x2202;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        FootedGridPalette *palette = Open(c.palette);
        // From another named cell, so that the footer had something to hide.
        Hover(c.index == 1 ? 2 : 1);
        Hover(c.index);
        // The footer has three texts: the name, the "U+" code and the shortcut. Each one is hidden
        // on its own when it has nothing to show.
        const TextWidget *name = palette->GetFooterText(kFooterName);
        const TextWidget *code = palette->GetFooterText(kFooterCode);
        const TextWidget *shortcut = palette->GetFooterText(kFooterShortcut);
        EXPECT_EQ(Hidden(name), c.name == nullptr);
        if (c.name != nullptr) { EXPECT_STREQ(name->text.GetText(), c.name); }
        EXPECT_EQ(Hidden(code), c.code == nullptr);
        if (c.code != nullptr) { EXPECT_STREQ(code->text.GetText(), c.code); }
        EXPECT_EQ(Hidden(shortcut), c.shortcut == nullptr);
        if (c.shortcut != nullptr)
        {
            EXPECT_STREQ(shortcut->text.GetText(), c.shortcut);
            const ColorRGBA &color = shortcut->layoutState.fillPaint.color;
            EXPECT_FLOAT_EQ(color.green, c.color.green);
            EXPECT_FLOAT_EQ(color.blue, c.color.blue);
        }
        // True here because a palette was opened for this case; closing it before the next case
        // keeps each case independent.
        EXPECT_TRUE(editor->CloseDropDown());
    }
}

// FormatPaletteCode writes at least four hex digits, and six once the code point passes 0xFFFF.
// For example, 0x10000 gives "U+010000". Zero and the private-use range E000 to F8FF give an empty
// string, while the neighbours DFFF and F900 still get a code.
TEST(PaletteFooterCode, DigitsAndPrivateUse)
{
    const struct
    {
        uint32_t codePoint;
        const char *text;
    } cases[] = {{0x03B1, "U+03B1"}, {0xFFFF, "U+FFFF"}, {0x10000, "U+010000"}, {0x1CEF0, "U+01CEF0"},
                 {0xDFFF, "U+DFFF"},  {0xE000, ""},       {0xF8FF, ""},         {0xF900, "U+F900"},
                 {0, ""},             {0x10FFFF, "U+10FFFF"}};
    for (const auto &c : cases)
    {
        // 16 bytes is more than "U+10FFFF" and its terminator need.
        char buffer[16];
        FormatPaletteCode(c.codePoint, buffer);
        EXPECT_STREQ(buffer, c.text) << std::hex << c.codePoint;
    }
}

// Palette 2 grows from 5 to 8 rows with Ctrl. Palette 6 with Ctrl switches to the
// kSecondArrowTable entries. Palettes 7 and -1 cannot be created, so only 0 to 6 open as palettes.
TEST_F(CharacterPaletteTest, PaletteThreeAndSevenWithControl)
{
    EXPECT_EQ(Open(2)->GetTable().rows, 5);
    EXPECT_EQ(Open(2, true)->GetTable().rows, 8);
    EXPECT_EQ(Open(6)->GetTable().entries, kCharacterPalettes[6].entries);
    EXPECT_EQ(Open(6, true)->GetTable().entries, kCharacterPalettes[kSecondArrowTable].entries);
    EXPECT_EQ(CreateCharacterPalette(*editor, 7, false), nullptr);
    EXPECT_EQ(CreateCharacterPalette(*editor, -1, false), nullptr);
    // Without Ctrl the rows past the fifth are outside the grid: a press there only closes.
    Open(2);
    // Index 40 is row 5 (40 / 8), the sixth row, which lies outside a 5-row grid.
    Choose(40);
    EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
    // The step count stays at "0/0", as on a fresh editor, so the press typed nothing.
    EXPECT_EQ(DescribeSteps(editor), "0/0");
}

// The equation text and selection without the history line.
std::string DumpWithoutSteps(Editor *editor)
{
    // Cuts at the last "steps " so that differing step counts do not break comparisons. If the
    // text is absent, rfind gives npos and substr keeps the whole dump.
    const std::string state = DumpState(editor);
    return state.substr(0, state.rfind("steps "));
}

// Choosing a cell does what typing its character with the palette flag does, also while drawings
// are selected, as one step; the palette closes.
TEST_F(CharacterPaletteTest, ChoosingACellTypesItsCharacter)
{
    for (const bool drawings : {false, true})
    {
        SCOPED_TRACE(drawings ? "drawings selected" : "empty document");
        // With drawings selected, choosing a cell must still type, just as TypeCharacter does.
        if (drawings) { ASSERT_TRUE(InsertTestDrawing(editor) && SelectTestDrawings(editor)); }
        const std::string base = DumpWithoutSteps(editor);
        for (int32_t table = 0; table < kCharacterPaletteCount; ++table)
        {
            // kSecondArrowTable has no palette of its own and is reached through palette 6 with
            // Ctrl. Table 2 also needs Ctrl, because its rows past the fifth exist only then.
            const int32_t palette = table == kSecondArrowTable ? 6 : table;
            const bool control = table == kSecondArrowTable || table == 2;
            const PaletteTable &cells = kCharacterPalettes[table];
            for (int32_t index = 0; index < cells.columns * cells.rows; ++index)
            {
                const PaletteEntry *entry = FindPaletteEntry(cells, index);
                if (entry == nullptr) continue;
                SCOPED_TRACE(entry->name);
                const std::string steps = DescribeSteps(editor);
                // The expected text comes from typing the character directly with kTypePalette,
                // which is then undone so that the palette starts from the same state.
                ASSERT_TRUE(editor->TypeCharacter(entry->codePoint, kTypePalette));
                const std::string typed = DocumentText(editor);
                ASSERT_TRUE(editor->Undo());
                Open(palette, control);
                Choose(index);
                EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
                EXPECT_EQ(DocumentText(editor), typed);
                // The choice must have recorded a step, so the step description differs from the
                // one before the direct typing.
                EXPECT_NE(DescribeSteps(editor), steps);
                EXPECT_EQ(CheckEditorInvariants(editor), "");
                ASSERT_TRUE(editor->Undo());
                // Undoing the choice must restore the starting dump, so every cell is tried on the
                // same document and selection.
                ASSERT_EQ(DumpWithoutSteps(editor), base);
            }
        }
    }
}

TEST_F(CharacterPaletteTest, AnEmptyCellClosesAndTypesNothing)
{
    // Palette 5 has 62 named cells in 64, so cell 63 is padding.
    Open(5);
    Choose(63);
    EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
    EXPECT_EQ(DescribeSteps(editor), "0/0");
}

}  // namespace
}  // namespace oq::test
