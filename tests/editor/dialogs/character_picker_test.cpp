// The character picker: its page table over the font slots, the grid's glyph and grey cells, the
// selection through the hexadecimal entry and the pointer, the paging keys, and what Insert
// Character and a symbol preview do with the choice.
#include "DialogFixture.h"

#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/SymbolPreview.h"
#include "editor/dialogs/OperatorPropertiesDialogs.h"
#include "editor/editing/MenuCommands.h"
#include "editor/fonts/LoadableFont.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/IterationNode.h"
#include "support/VorlFontBuilder.h"
#include "vorl/text/FontDataAccess.h"

#include <vector>

namespace oq {
namespace {

bool IsHidden(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetHidden) != 0; }
bool IsEnabled(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetDisabled) == 0; }

// A one-face image mapping the code points to glyph 1.
std::vector<uint8_t> MakeFaceMapping(std::initializer_list<uint32_t> codePoints)
{
    test::VorlFontBuilder builder = test::MakeLoadableBuilder(1);
    for (uint32_t codePoint : codePoints) builder.fonts[0].Map(codePoint, test::kSampleA);
    return builder.Build();
}

const VorlFontRecord *RecordOf(const std::vector<uint8_t> &image)
{
    return GetVorlFontRecord(reinterpret_cast<const VorlFileHeader *>(image.data()), 0);
}

TEST(CharacterPageTable, ListsThePagesOfTheSlotsByMode)
{
    // The sample maps pages 00, 03 and 1F6 of its own.
    std::vector<uint8_t> first = MakeFaceMapping({0x2211});
    std::vector<uint8_t> second = MakeFaceMapping({0x1D400, 0xE000, 0xF123});
    const VorlFontRecord *fonts[DocumentFontSet::kSlotCount] = {};
    fonts[0] = RecordOf(first);
    fonts[3] = RecordOf(second);  // slots 1 and 2 have no font and add nothing
    bool pages[kCharacterPageCount];
    FillCharacterPageTable(fonts, 0, pages);
    struct Case
    {
        uint32_t page;
        bool mode0;
    };
    const Case modeZero[] = {{0x00, true},  {0x01, false}, {0x22, true},  {0x23, false}, {0x1D4, true},
                             {0x1F6, true}, {0xE0, false}, {0xF1, false}, {0xD8, false}, {0xED, false},
                             {0xEE, true},  {0xEF, true},  {0xF9, false}, {0x2FF, false}};
    for (const Case &c : modeZero) EXPECT_EQ(pages[c.page], c.mode0) << std::hex << c.page;

    // Mode 1: slot 0 alone, and no private-use rule.
    FillCharacterPageTable(fonts, 1, pages);
    int32_t listed = 0;
    for (bool page : pages) listed += page ? 1 : 0;
    EXPECT_TRUE(pages[0x22]);
    EXPECT_FALSE(pages[0x1D4]);
    EXPECT_FALSE(pages[0xEE]);
    EXPECT_EQ(listed, 4);  // 00, 03, 22, 1F6
    fonts[0] = RecordOf(second);
    FillCharacterPageTable(fonts, 1, pages);
    EXPECT_TRUE(pages[0xE0]);
    EXPECT_TRUE(pages[0xF1]);

    const VorlFontRecord *none[DocumentFontSet::kSlotCount] = {};
    FillCharacterPageTable(none, 0, pages);
    for (uint32_t page = 0; page < uint32_t(kCharacterPageCount); ++page)
        EXPECT_EQ(pages[page], page == 0xEE || page == 0xEF) << std::hex << page;
}

class CharacterPicker : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        test::VorlFontBuilder face = test::MakeLoadableBuilder(1);
        // 'A' (and everything mapped to it) stands from 0.25 em below the baseline to 0.75 above.
        face.glyphs[test::kSampleA].box[1] = -0.25F;
        face.glyphs[test::kSampleA].box[3] = 0.75F;
        for (uint32_t codePoint : {0xD7U, 0x2211U, 0x1D400U}) face.fonts[0].Map(codePoint, test::kSampleA);
        test::SetLayoutTestFace(face.Build());
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        ASSERT_NE(editor->document.design.fonts.slots[0], nullptr);
    }

    CharacterPickerDialog *OpenPicker(uint32_t codePoint, int32_t mode = 0)
    {
        auto *picker =
            new CharacterPickerDialog(editor->mainWindow, "Insert Character", &editor->document.design, codePoint, mode);
        Open(picker);
        return picker;
    }

    static Point2D CellPoint(int32_t cell)
    {
        return Point2D(32.0F + 32.0F * float(cell % 16) + 16.0F, 52.0F + 32.0F * float(cell / 16) + 16.0F);
    }

    // Replaces the entry's text by typing it, as a user does over the selected text.
    static void TypeHex(CharacterPickerDialog *picker, const char *text)
    {
        picker->hexField->SetText("");
        Type(text);
    }

    static int32_t CountOutlines(const CharacterPickerDialog *picker)
    {
        int32_t count = 0;
        for (Widget *w = picker->grid->GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget())
            count += w->GetWidgetType() == 'rect' ? 1 : 0;
        return count;
    }
};

TEST_F(CharacterPicker, OpensOnTheInitialCharacterWithItsPageCaptionAndName)
{
    CharacterPickerDialog *picker = OpenPicker(0xD7);
    EXPECT_EQ(picker->GetCurrentPage(), 0U);
    EXPECT_STREQ(picker->rangeCaption->text.GetText(), "U+000000..0000FF");
    EXPECT_STREQ(picker->nameLine->text.GetText(), "MULTIPLICATION SIGN");
    EXPECT_FALSE(IsHidden(picker->nameLine));
    EXPECT_STREQ(picker->hexField->text.GetText(), "00D7");
    EXPECT_TRUE(IsEnabled(picker->okButton));
    EXPECT_FALSE(IsHidden(picker->selectionHighlight));
    EXPECT_EQ(picker->selectionHighlight->GetLocalPosition().x, 32.0F + 7 * 32.0F);
    EXPECT_EQ(picker->selectionHighlight->GetLocalPosition().y, 52.0F + 13 * 32.0F);
}

TEST_F(CharacterPicker, UnmappedCodePointsAreGreyAndMappedOnesShowTheirGlyphCentred)
{
    CharacterPickerDialog *picker = OpenPicker(0x20);
    // U+0043 is mapped by no font: the fallback gives slot 0's missing glyph 0.
    EXPECT_FALSE(picker->CellHasGlyph(0x43));
    EXPECT_FALSE(IsHidden(picker->cellBackgrounds[0x43]));
    EXPECT_FALSE(picker->CellHasGlyph(0x07));  // a control character is never laid out
    ASSERT_TRUE(picker->CellHasGlyph(0xD7));
    EXPECT_TRUE(IsHidden(picker->cellBackgrounds[0xD7]));
    TextWidget *glyph = nullptr;
    for (Widget *w = picker->grid->GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget())
    {
        auto *text = static_cast<TextWidget *>(w);
        if (w->GetWidgetType() == 'text' && std::string(text->text.GetText()) == "\u00D7") glyph = text;
    }
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->font, editor->document.design.fonts.slots[0]);
    EXPECT_EQ(glyph->layoutState.size, 20.0F);
    // The box's middle (0.25 em above the baseline, 5 points) at the cell's middle.
    EXPECT_EQ(glyph->GetLocalPosition().x, 7 * 32.0F);
    EXPECT_FLOAT_EQ(glyph->GetLocalPosition().y, 13 * 32.0F + 16.0F + 5.0F);

    // A grey cell cannot be picked, not even by a double click.
    DoubleClick(CellPoint(0x43).x, CellPoint(0x43).y);
    ASSERT_EQ(Dialog(), picker);
    EXPECT_EQ(picker->GetSelectedCodePoint(), 0x20U);
}

TEST_F(CharacterPicker, HexadecimalEntrySelectsEnablesAndPages)
{
    CharacterPickerDialog *picker = OpenPicker(0x41);
    struct Case
    {
        const char *typed;
        uint32_t selected;
        bool okEnabled;
        uint32_t page;
        const char *name;  // null: the name line hidden
        const char *text;
    };
    const Case cases[] = {
        {"D7", 0xD7, true, 0x00, "MULTIPLICATION SIGN", "D7"},
        {"200B", 0x200B, false, 0x00, "ZERO WIDTH SPACE", "200B"},  // a format character
        {"41", 0x41, true, 0x00, "LATIN CAPITAL LETTER A", "41"},
        {"110000", 0x110000, false, 0x00, nullptr, "110000"},       // past the last character
        {"FFFFFF", 0xFFFFFF, false, 0x00, nullptr, "FFFFFF"},
        {"1d400", 0x1D400, true, 0x1D4, "MATHEMATICAL BOLD CAPITAL A", "1D400"},
        {"D800", 0xD800, false, 0x00, nullptr, "D800"},             // a surrogate (typing "D" showed page 0)
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.typed);
        TypeHex(picker, c.typed);
        EXPECT_EQ(picker->GetSelectedCodePoint(), c.selected);
        EXPECT_EQ(IsEnabled(picker->okButton), c.okEnabled);
        // A greyed OK says why, after the field (the name line stands above it).
        const bool noted = picker->okNote != nullptr && !IsHidden(picker->okNote);
        EXPECT_EQ(noted, !c.okEnabled);
        if (noted)
        {
            EXPECT_STREQ(picker->okNote->text.GetText(), "OK needs a printable character.");
            EXPECT_EQ(picker->okNote->GetLocalPosition().x, 124.0F);
            EXPECT_EQ(picker->okNote->GetLocalPosition().y, 616.0F);
        }
        EXPECT_EQ(picker->GetCurrentPage(), c.page);
        EXPECT_STREQ(picker->hexField->text.GetText(), c.text);
        EXPECT_EQ(IsHidden(picker->nameLine), c.name == nullptr);
        if (c.name != nullptr)
        {
            EXPECT_STREQ(picker->nameLine->text.GetText(), c.name);
        }
    }
    // A code point on an unlisted page is selected, and the page stays.
    TypeHex(picker, "1D400");
    for (uint32_t unlisted : {0x2F000U, 0x30000U})
    {
        picker->SelectCodePoint(unlisted);
        EXPECT_EQ(picker->GetSelectedCodePoint(), unlisted);
        EXPECT_EQ(picker->GetCurrentPage(), 0x1D4U);
        EXPECT_TRUE(IsEnabled(picker->okButton));
        EXPECT_TRUE(IsHidden(picker->selectionHighlight));
    }
    TypeHex(picker, "200B");
    // Enter does nothing while OK is disabled.
    Enter();
    EXPECT_EQ(Dialog(), picker);
}

TEST_F(CharacterPicker, PagingKeysGoToTheNearestListedPageAndStopAtTheEnds)
{
    CharacterPickerDialog *picker = OpenPicker(0x41);
    std::vector<uint32_t> listed;
    for (uint32_t page = 0; page < uint32_t(kCharacterPageCount); ++page)
        if (picker->IsPageListed(page)) listed.push_back(page);
    ASSERT_GE(listed.size(), 4U);
    EXPECT_EQ(listed[0], 0U);
    Key(kKeyPageUp);
    EXPECT_EQ(picker->GetCurrentPage(), 0U);
    Key(kKeyPageDown);
    EXPECT_EQ(picker->GetCurrentPage(), listed[1]);
    Key(kKeyDown);
    EXPECT_EQ(picker->GetCurrentPage(), listed[2]);
    Key(kKeyUp);
    EXPECT_EQ(picker->GetCurrentPage(), listed[1]);
    picker->ShowPage(listed.back());
    Key(kKeyPageDown);
    EXPECT_EQ(picker->GetCurrentPage(), listed.back());
    // The page buttons page as the keys do.
    ClickWidget(picker->pageUpButton);
    EXPECT_EQ(picker->GetCurrentPage(), listed[listed.size() - 2]);
    // The selection highlight stays off pages without the selected character.
    EXPECT_TRUE(IsHidden(picker->selectionHighlight));
}

TEST_F(CharacterPicker, HoverFollowsThePointerInsideTheGridOnly)
{
    CharacterPickerDialog *picker = OpenPicker(0x41);
    Pointer('msmv', CellPoint(0xD7).x, CellPoint(0xD7).y);
    EXPECT_EQ(picker->GetHoveredCell(), 0xD7);
    EXPECT_FALSE(IsHidden(picker->hoverHighlight));
    Pointer('msmv', CellPoint(0x43).x, CellPoint(0x43).y);
    EXPECT_EQ(picker->GetHoveredCell(), 0x43);
    EXPECT_TRUE(IsHidden(picker->hoverHighlight));  // over a grey cell
    // The last point inside the grid is cell 255; beyond it no cell.
    Pointer('msmv', 32.0F + 511.99F, 52.0F + 511.99F);
    EXPECT_EQ(picker->GetHoveredCell(), 255);
    Pointer('msmv', 32.0F + 512.0F, 60.0F);
    EXPECT_EQ(picker->GetHoveredCell(), -1);
    Pointer('msmv', 300.0F, 52.0F);
    EXPECT_EQ(picker->GetHoveredCell(), -1);
}

TEST_F(CharacterPicker, StructureOutlinesOnlyOutsideTextMode)
{
    CharacterPickerDialog *picker = OpenPicker(0x2211);
    ASSERT_EQ(picker->GetCurrentPage(), 0x22U);
    ASSERT_TRUE(picker->CellHasGlyph(0x11));
    EXPECT_EQ(CountOutlines(picker), 1);  // the n-ary sum makes an iteration when typed
    delete picker;
    ASSERT_TRUE(test::SetTestMode(editor, kEditModeText));
    picker = OpenPicker(0x2211);
    EXPECT_TRUE(picker->CellHasGlyph(0x11));
    EXPECT_EQ(CountOutlines(picker), 0);
}

TEST_F(CharacterPicker, InsertCharacterTypesTheDoubleClickedCharacterAndRemembersIt)
{
    editor->settings.preferences.insertCharacter = 0x41;
    editor->OpenMenuDialog(kMenuInsertCharacter);
    auto *picker = static_cast<CharacterPickerDialog *>(Dialog());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetMode(), 0);
    EXPECT_EQ(picker->GetSelectedCodePoint(), 0x41U);
    DoubleClick(CellPoint(0xD7).x, CellPoint(0xD7).y);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    EXPECT_EQ(editor->settings.preferences.insertCharacter, 0xD7U);
    EXPECT_NE(test::DocumentText(editor).find("\u00D7"), std::string::npos);

    // The accelerator-only twin lists slot 0 alone; Cancel types nothing.
    editor->OpenMenuDialog(kAcceleratorOnlyCommand);
    picker = static_cast<CharacterPickerDialog *>(Dialog());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetMode(), 1);
    EXPECT_FALSE(picker->IsPageListed(0xEE));
    EXPECT_EQ(picker->GetSelectedCodePoint(), 0xD7U);
    Escape();
    EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
}  // namespace oq
