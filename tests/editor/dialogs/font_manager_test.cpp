// The font manager's style boxes: the text read into an entry at OK (numbers of empty slots,
// out-of-range values and anything after an empty or malformed number dropped), the boxes OK tells
// it cannot take, and the text shown for an entry.
#include "DialogFixture.h"
#include "editor/dialogs/FontChooserDialog.h"
#include "editor/dialogs/FontManagerDialog.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontImportWindow.h"
#include "editor/platform/ListBox.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/platform/CheckBox.h"
#include "editor/editing/MenuCommands.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/fonts/Folders.h"
#include "editor/fonts/SystemFontRoots.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/WindowWidget.h"
#include "editor/platform/linux/DialogLoop.h"
#include "editor/platform/SdlEvents.h"
#include "editor/editing/EditorHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <string>

namespace oq {
namespace {

using Entry = std::array<uint8_t, kStyleMapLength>;

// Rules shown by the cases below. Numbers are read left to right, and each one naming a slot in
// use is kept, up to four. An empty or malformed number ends the list. Out-of-range values are
// skipped, and unused bytes become 255; when nothing is kept, byte 0 is 0.
TEST(StyleMapText, BoxTextIsReadIntoAnEntryOfSlotsInUse)
{
    struct Case
    {
        const char *text;
        int32_t emptySlot;  // -1: every slot in use
        Entry entry;
    };
    // "0,,3" stops at the empty number. "2x,3" keeps 2 and drops the rest. "257,2" skips 257 and
    // still keeps 2, and "1,2,3,4,5" keeps only the first four numbers.
    const Case cases[] = {
        {"0,1,7,5", 7, {0, 1, 5, 255}},
        {"", -1, {0, 255, 255, 255}},
        {"0,,3", -1, {0, 255, 255, 255}},
        {"1,2,3,4,5", -1, {1, 2, 3, 4}},
        {"6", 6, {0, 255, 255, 255}},
        {"6,3", 6, {3, 255, 255, 255}},
        // Whole values decide: no byte wrap-around to slot 0 or 1.
        {"256", -1, {0, 255, 255, 255}},
        {"-255", -1, {0, 255, 255, 255}},
        {"257,2", -1, {2, 255, 255, 255}},
        {"18446744073709551617", -1, {0, 255, 255, 255}},
        {"15", -1, {15, 255, 255, 255}},
        {"16,3", -1, {3, 255, 255, 255}},
        {" 2 , 3", -1, {2, 3, 255, 255}},
        {"2x,3", -1, {2, 255, 255, 255}},
        {",", -1, {0, 255, 255, 255}},
    };
    for (const Case &c : cases)
    {
        bool inUse[kDesignFontSlotCount];
        // Every slot is in use except emptySlot; -1 matches no slot.
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot) inUse[slot] = slot != c.emptySlot;
        // Starts zeroed, so the expected 255s show that the parser fills the unused tail itself.
        Entry entry{};
        ParseStyleMapText(c.text, inUse, entry.data());
        EXPECT_EQ(entry, c.entry) << c.text;
    }
}

// The first byte is always shown, even 255. Following bytes are shown while each is below 16, so
// {3,4,255,9} gives "3,4" and {0,15,16,2} gives "0,15".
TEST(StyleMapText, AnEntryShowsItsFirstNumberThenTheFollowingOnesBelowSixteen)
{
    struct Case
    {
        Entry entry;
        const char *text;
    };
    const Case cases[] = {
        {{0, 1, 7, 5}, "0,1,7,5"},
        {{6, 255, 255, 255}, "6"},
        {{255, 255, 255, 255}, "255"},
        {{3, 4, 255, 9}, "3,4"},
        {{0, 15, 16, 2}, "0,15"},
    };
    for (const Case &c : cases) EXPECT_EQ(std::string(FormatStyleMapText(c.entry.data()).GetText()), c.text) << c.text;
}

// The dialog over the editor's design, with HOME and the XDG folders in a temporary folder and
// the system font roots on an empty one: no test walks the machine's fonts.
class FontManagerWindow : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        savedManager = GetFontManager();
        // The test's own manager replaces the global one, so the faces parsed in ChooseGhostFace
        // exist only for this test.
        SetFontManager(&manager);
    }
    void TearDown() override
    {
        DialogFixture::TearDown();
        // Restored only after the base teardown, so dialogs closed there still run against this
        // test's manager.
        SetFontManager(savedManager);
    }

    // Change... of the slot, then OK in the chooser on an installed face without a Vorl file ("Ghost
    // Face"): the import window that replaces the chooser (its compiler cannot run, so it fails at once).
    FontImportWindow *ChooseGhostFace(FontManagerDialog *dialog, int32_t slot)
    {
        editor->fontImportSettings.compilerPath = environment.Path("no-compiler");
        // A zero result means the resource text parsed; any failure returns null so the caller's
        // ASSERT stops the test.
        if (manager.ParseAndResolve("R (n=\"ghost.ttf\") { s{\"Ghost Face\"} }\n") != 0) return nullptr;
        FontFaceEntry *ghost = manager.FindFontName("Ghost Face");
        if (ghost == nullptr) return nullptr;
        ClickWidget(dialog->changeButtons[slot]);
        auto *chooser = dynamic_cast<FontChooserDialog *>(dialog->GetChildDialog());
        if (chooser == nullptr) return nullptr;
        // The chooser's rowEntries run parallel to its list rows, so the face's index there is the
        // row to select.
        const auto found = std::find(chooser->rowEntries.begin(), chooser->rowEntries.end(), ghost);
        if (found == chooser->rowEntries.end()) return nullptr;
        chooser->list->SetSelection(int32_t(found - chooser->rowEntries.begin()));
        ClickWidget(chooser->okButton);
        // OK in the chooser replaces it as the child. The dynamic_cast returns null if the child
        // is anything other than an import window.
        return dynamic_cast<FontImportWindow *>(dialog->GetChildDialog());
    }

    // Null when no popup is open or the active popup is some other dialog.
    FontManagerDialog *Manager() { return dynamic_cast<FontManagerDialog *>(editor->GetActivePopup()); }
    FontManagerDialog *OpenManager()
    {
        editor->OpenMenuDialog(kMenuFontManager);
        return Manager();
    }

    test::FolderEnvironment environment;
    // Members are built in declaration order, so environment exists before roots takes a path from
    // it.
    test::ScopedSystemFontRoots roots{environment.Path("system-fonts")};
    FontManager manager;
    FontManager *savedManager = nullptr;
};

TEST_F(FontManagerWindow, OpensWithSixteenSlotsAndTwentySixBoxesAndRescansEvenWhenCancelled)
{
    const std::string list = std::string(GetLocalDataFolder().GetText()) + "fonts.quist";
    // Removed first so its existence after Escape shows that opening the manager rescans and
    // writes the list even when cancelled.
    std::filesystem::remove(list);
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Windows().titles[dialog->GetWindow()], "Font Manager");
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
    {
        ASSERT_NE(dialog->nameFields[slot], nullptr) << slot;
        // Slot 0 has a name field but neither Change nor Remove button.
        EXPECT_EQ(dialog->changeButtons[slot] != nullptr, slot != 0) << slot;
        EXPECT_EQ(dialog->removeButtons[slot] != nullptr, slot != 0) << slot;
    }
    for (int32_t style = 0; style < kCharacterStyleCount; ++style)
    {
        ASSERT_NE(dialog->styleBoxes[style], nullptr) << style;
        // Each box starts with the design's current map formatted by FormatStyleMapText.
        TextString shown = FormatStyleMapText(editor->document.design.styleMaps[style]);
        EXPECT_STREQ(dialog->styleBoxes[style]->text.GetText(), shown.GetText()) << style;
    }
    EXPECT_EQ(dialog->GetFocusWidget(), dialog->styleBoxes[0]);
    Escape();
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(list));
}

TEST_F(FontManagerWindow, TheSlotRowsLieOnAWhitePanelWithTheNumbersRuledOff)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->namePanel, nullptr);
    ASSERT_NE(dialog->namePanelFrame, nullptr);
    ASSERT_NE(dialog->numberRule, nullptr);
    // Positions are laid out here; global positions read before this would be stale.
    dialog->UpdatePosition();
    const Point2D panel = dialog->namePanel->GetGlobalPosition();
    const Vector2D size = dialog->namePanel->GetWidgetSize();
    // A widget counts as inside when its origin lies within the panel's top and bottom and its
    // right edge is within the panel's right edge.
    auto inside = [&](Widget *widget) {
        const Point2D at = widget->GetGlobalPosition();
        return at.x >= panel.x && at.y >= panel.y && at.y <= panel.y + size.y &&
               at.x + widget->GetWidgetSize().x <= panel.x + size.x;
    };
    const float ruleX = dialog->numberRule->GetGlobalPosition().x;
    EXPECT_EQ(dialog->numberRule->GetWidgetSize().y, size.y);
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
    {
        EXPECT_TRUE(inside(dialog->nameFields[slot])) << slot;
        EXPECT_GT(dialog->nameFields[slot]->GetGlobalPosition().x, ruleX) << slot;
        if (slot == 0) continue;
        EXPECT_TRUE(inside(dialog->changeButtons[slot])) << slot;
        EXPECT_TRUE(inside(dialog->removeButtons[slot])) << slot;
        // The buttons start past the name's 185-point field.
        EXPECT_GE(dialog->changeButtons[slot]->GetGlobalPosition().x,
                  dialog->nameFields[slot]->GetGlobalPosition().x + 185.0F) << slot;
    }
    // The panel is drawn under the rows: it comes before them among the dialog's widgets.
    bool panelSeen = false;
    // Subnode order is drawing order, so the panel must come before the first name field to be
    // drawn beneath the rows.
    for (const TreeBase *node = dialog->GetFirstSubnode(); node != nullptr; node = node->GetNextNode())
    {
        if (node == dialog->namePanel) panelSeen = true;
        if (node == dialog->nameFields[0])
        {
            EXPECT_TRUE(panelSeen);
        }
    }
    Escape();
}

TEST_F(FontManagerWindow, AGreyRuleSeparatesTheStyleHintsFromTheStyleRows)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->styleRule, nullptr);
    dialog->UpdatePosition();
    const Point2D rule = dialog->styleRule->GetGlobalPosition();
    const Vector2D ruleSize = dialog->styleRule->GetWidgetSize();
    const Point2D origin = dialog->GetGlobalPosition();
    // Under the second hint line (baseline 94, 10-point text) and above the first row's box frames
    // (14 points above their baselines) in both columns.
    EXPECT_GT(rule.y - origin.y, 94.0F + 3.0F);
    for (int32_t style : {0, 13})
    {
        const Point2D box = dialog->styleBoxes[style]->GetGlobalPosition();
        // A box frame begins 14 points above the baseline; the extra 2 points require a gap
        // between the rule and the frame.
        EXPECT_LT(rule.y + ruleSize.y, box.y - 14.0F - 2.0F) << style;
    }
    // Across both columns: from the left labels to the right boxes' frames (4 points past the text).
    const Point2D lastBox = dialog->styleBoxes[kCharacterStyleCount - 1]->GetGlobalPosition();
    EXPECT_FLOAT_EQ(rule.x, dialog->separateStylesBox->GetGlobalPosition().x);
    EXPECT_GE(rule.x + ruleSize.x, lastBox.x + dialog->styleBoxes[kCharacterStyleCount - 1]->GetWidgetSize().x + 4.0F);
    EXPECT_LE(rule.x + ruleSize.x, origin.x + float(dialog->width) - 16.0F);
    EXPECT_EQ(ruleSize.y, 1.0F);
    Escape();
}

TEST_F(FontManagerWindow, RemoveShowsADashAndOkDropsTheSlotFromTheStyleMaps)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    // Slot 7 is named first so Remove has a name to replace with the dash.
    dialog->SetSlotName(7, "Some Face");
    ClickWidget(dialog->removeButtons[7]);
    EXPECT_STREQ(dialog->nameFields[7]->text.GetText(), "\u2014");
    // Slots 1 and 5 are named so that their numbers count as slots in use when OK parses the
    // boxes; slot 7 has been removed and is dropped.
    dialog->SetSlotName(1, "One");
    dialog->SetSlotName(5, "Five");
    dialog->styleBoxes[3]->SetText("0,1,7,5");
    dialog->styleBoxes[4]->SetText("7");
    // Both flags cleared so the checks below see that OK set them.
    editor->modified = false;
    editor->settings.layoutDue = false;
    ClickWidget(dialog->okButton);
    EXPECT_EQ(Manager(), nullptr);
    const Design &design = editor->document.design;
    EXPECT_TRUE(design.fontNames[7].IsEmpty());
    EXPECT_STREQ(design.fontNames[5].GetText(), "Five");
    // "0,1,7,5" loses the removed 7, giving {0,1,5,255}. "7" alone keeps nothing, so its entry
    // falls back to {0,255,255,255}.
    EXPECT_EQ(Entry({design.styleMaps[3][0], design.styleMaps[3][1], design.styleMaps[3][2], design.styleMaps[3][3]}),
              Entry({0, 1, 5, 255}));
    EXPECT_EQ(Entry({design.styleMaps[4][0], design.styleMaps[4][1], design.styleMaps[4][2], design.styleMaps[4][3]}),
              Entry({0, 255, 255, 255}));
    EXPECT_TRUE(editor->modified);
    EXPECT_TRUE(editor->settings.layoutDue);
}

// Every style box with a number past the slots, a malformed list or more than four numbers, typed:
// OK tells it as every number field tells (the box focused, its text kept) and the design keeps its
// style maps; the message names the number outside 0 to 15.
TEST_F(FontManagerWindow, EveryStyleBoxTellsANumberPastTheSlotsOrAListItCannotRead)
{
    struct Case
    {
        const char *typed;
        const char *told;  // how the message begins
    };
    const Case cases[] = {
        {"0,99", "\u201C99\u201D is outside the range 0 to 15; nothing was changed."},
        {"16", "\u201C16\u201D is outside the range 0 to 15;"},
        {"0,16,2", "\u201C16\u201D is outside the range 0 to 15;"},
        {"0,,1", "\u201C0,,1\u201D is not a list of font numbers; nothing was changed."},
        {",", "\u201C,\u201D is not a list of font numbers;"},
        {"1,", "\u201C1,\u201D is not a list of font numbers;"},
        {"1,2,3,4,5", "\u201C1,2,3,4,5\u201D is not a list of font numbers;"},
    };
    const Design &design = editor->document.design;
    uint8_t before[kCharacterStyleCount][kStyleMapLength];
    // Snapshot of every style map; each refused OK must leave them byte for byte the same.
    std::memcpy(before, design.styleMaps, sizeof(before));
    for (int32_t style = 0; style < kCharacterStyleCount; ++style)
    {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(std::to_string(style) + " " + c.typed);
            FontManagerDialog *dialog = OpenManager();
            ASSERT_NE(dialog, nullptr);
            EditBox *box = dialog->styleBoxes[style];
            dialog->FocusField(box);
            Type(c.typed);
            // Cleared after typing so only the message from OK is counted.
            Windows().messages.clear();
            editor->modified = false;
            ClickWidget(dialog->okButton);
            // A refused OK leaves the manager open with the offending box focused and its text as
            // typed.
            ASSERT_EQ(Manager(), dialog);
            EXPECT_EQ(dialog->GetFocusWidget(), box);
            EXPECT_STREQ(box->text.GetText(), c.typed);
            ASSERT_EQ(Windows().messages.size(), 1u);
            EXPECT_EQ(Windows().messages[0].rfind(c.told, 0), 0u) << Windows().messages[0];
            EXPECT_FALSE(editor->modified);
            EXPECT_EQ(std::memcmp(before, design.styleMaps, sizeof(before)), 0);
            // Cancel closes this attempt so the next case starts from a freshly opened manager.
            ClickWidget(dialog->cancelButton);
            EXPECT_EQ(Manager(), nullptr);
        }
    }
    // Within the slots the list is taken: blanks around the numbers and an empty box too.
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    dialog->SetSlotName(1, "One");
    // Blanks around the numbers are accepted. The empty box becomes {0,255,255,255} instead of
    // being refused.
    dialog->styleBoxes[0]->SetText(" 0 , 1 ");
    dialog->styleBoxes[1]->SetText("");
    ClickWidget(dialog->okButton);
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_EQ(Entry({design.styleMaps[0][0], design.styleMaps[0][1], design.styleMaps[0][2], design.styleMaps[0][3]}),
              Entry({0, 1, 255, 255}));
    EXPECT_EQ(Entry({design.styleMaps[1][0], design.styleMaps[1][1], design.styleMaps[1][2], design.styleMaps[1][3]}),
              Entry({0, 255, 255, 255}));
}

TEST_F(FontManagerWindow, OkReleasesTheLoadedFontsAndDropsThePanelDrawings)
{
    ASSERT_TRUE(test::LayoutTestDocument(editor));
    ASSERT_NE(editor->document.design.fonts.slots[0], nullptr);
    // A root is created only if the editor has none, and then deleted at the end so the editor is
    // left as found.
    const bool ownRoot = editor->toolBandRoot == nullptr;
    if (ownRoot) editor->toolBandRoot = new WindowWidget({0.0F, 0.0F}, {100.0F, 40.0F});
    // The extra widget stands in for a panel drawing; OK must remove it along with the loaded
    // fonts.
    editor->toolBandRoot->AppendSubnode(new Widget('test', {0.0F, 0.0F}, {10.0F, 10.0F}));
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    ClickWidget(dialog->okButton);
    EXPECT_EQ(Manager(), nullptr);
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
        EXPECT_EQ(editor->document.design.fonts.slots[slot], nullptr) << slot;
    EXPECT_EQ(editor->toolBandRoot->GetFirstSubwidget(), nullptr);
    if (ownRoot)
    {
        delete editor->toolBandRoot;
        editor->toolBandRoot = nullptr;
    }
}

TEST_F(FontManagerWindow, ARefusedChooserWindowLeavesTheManagerEnabledAndOpen)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    // Refusal covers only the chooser's window and is lifted right away, so the later Change...
    // opens normally.
    Windows().refuseWindows = true;
    ClickWidget(dialog->changeButtons[2]);
    Windows().refuseWindows = false;
    EXPECT_FALSE(Windows().messages.empty());
    // The refused child is cleared at the next turn; until then the manager is not yet usable.
    Turn();
    EXPECT_EQ(dialog->GetChildDialog(), nullptr);
    EXPECT_EQ(Manager(), dialog);
    EXPECT_TRUE(Windows().IsWindowEnabled(dialog->GetWindow()));
    // The manager still answers: Change... opens a working chooser now.
    ClickWidget(dialog->changeButtons[2]);
    ASSERT_NE(dynamic_cast<FontChooserDialog *>(dialog->GetChildDialog()), nullptr);
    Escape();
    // The first Escape closes the chooser, the second the manager.
    Escape();
    EXPECT_EQ(Manager(), nullptr);
}

// Change... while memory is short: the chooser is told and not built.
TEST_F(FontManagerWindow, AChooserWithoutMemoryIsToldAndNotBuilt)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    ExpectNoChildWithoutMemory(dialog, dialog->changeButtons[2]);
}

TEST_F(FontManagerWindow, LongNamesAreCutToTheirFieldWithAnEllipsis)
{
    // The document's test face measures the names (the fixture has no interface font).
    ASSERT_TRUE(test::LayoutTestDocument(editor));
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    TextWidget *field = dialog->nameFields[5];
    // The field uses the document's first font so widths can be measured with the test face.
    field->font = editor->document.design.fonts.slots[0];
    ASSERT_NE(field->font, nullptr);
    auto width = [&](const TextString &text) {
        return MeasureLabelWidth(field->font, &field->layoutState, text.GetText(), text.GetLength());
    };
    ASSERT_GT(width(TextString("MMMM")), 0.0F);
    std::string wide;
    // "WÄ " repeated mixes one-byte and two-byte characters with spaces, so a cut can fall near a
    // space or inside a two-byte character.
    for (int32_t i = 0; i < 60; ++i) wide += "W\u00C4 ";
    const std::string cases[] = {"Short Face", wide, std::string(300, 'M'), "\u00C4\u00C4" + std::string(400, 'i')};
    for (const std::string &name : cases)
    {
        dialog->SetSlotName(5, name.c_str());
        // The full name is stored in names[5]; only the shown field text is cut.
        EXPECT_STREQ(dialog->names[5].GetText(), name.c_str());
        const std::string shown = field->text.GetText();
        // The shown text fits the 185-point field whether or not it was cut.
        EXPECT_LE(width(field->text), 185.0F) << name;
        if (shown == name) continue;
        const std::string ellipsis = "\u2026";
        ASSERT_GT(shown.size(), ellipsis.size()) << name;
        ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << name;
        const std::string start = shown.substr(0, shown.size() - ellipsis.size());
        EXPECT_EQ(name.compare(0, start.size(), start), 0) << name;
        // A cut drops the spaces before the ellipsis.
        EXPECT_NE(start.back(), ' ') << name;
        // Whole characters only.
        EXPECT_EQ(GetPreviousUtf8CharSize(start.c_str() + start.size(), int32_t(start.size())),
                  name[start.size() - 1] & 0x80 ? 2 : 1) << name;
        // One character more (past the spaces the cut drops) would not fit.
        size_t next = start.size();
        while (name[next] == ' ') ++next;
        // After skipping spaces, one more whole character plus the ellipsis must exceed 185
        // points, so the cut kept as much as fits.
        next += size_t(GetUtf8CharSize(name.c_str() + next));
        TextString longer((name.substr(0, next) + ellipsis).c_str());
        EXPECT_GT(width(longer), 185.0F) << name;
    }
    // The field shows exactly what FitNameToWidth returns for the last name set.
    EXPECT_STREQ(field->text.GetText(), FitNameToWidth(field->font, &field->layoutState, cases[3].c_str(), 185.0F).GetText());
    Escape();
}

TEST_F(FontManagerWindow, FactoryDefaultsThenCancelLeaveTheDesignUnchanged)
{
    editor->document.design.fontNames[3] = "Changed Face";
    editor->document.design.styleMaps[0][0] = 3;
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    // Factory only refills the dialog's names and boxes; Cancel must then leave the design as it
    // was.
    ClickWidget(dialog->factoryButton);
    EXPECT_STREQ(dialog->names[3].GetText(), GetFactoryFontName(3));
    TextString factoryText = FormatStyleMapText(GetFactoryStyleMap(0));
    EXPECT_STREQ(dialog->styleBoxes[0]->text.GetText(), factoryText.GetText());
    ClickWidget(dialog->cancelButton);
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_STREQ(editor->document.design.fontNames[3].GetText(), "Changed Face");
    EXPECT_EQ(editor->document.design.styleMaps[0][0], 3);
}

TEST_F(FontManagerWindow, ChangeOpensTheChooserAsAChildThatKeepsTheManagerDisabled)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    ClickWidget(dialog->changeButtons[3]);
    auto *chooser = dynamic_cast<FontChooserDialog *>(dialog->GetChildDialog());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(Dialog(), chooser);
    // The child chooser keeps the manager's window disabled until the chooser closes.
    EXPECT_FALSE(Windows().IsWindowEnabled(dialog->GetWindow()));
    Escape();
    EXPECT_EQ(dialog->GetChildDialog(), nullptr);
    EXPECT_TRUE(Windows().IsWindowEnabled(dialog->GetWindow()));
    EXPECT_EQ(Manager(), dialog);
    Escape();
}

TEST_F(FontManagerWindow, MakeDefaultWritesTheFactoryDesignWithTheDialogsFontsAndShowsAFailedWrite)
{
    const std::string path = GetUserDesignPath().GetText();
    ASSERT_FALSE(path.empty());
    std::filesystem::remove(path);
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    dialog->SetSlotName(9, "Nine Face");
    dialog->styleBoxes[2]->SetText("9,0");
    // Both boxes ticked: the written default gets separate styles, and OK also writes the user
    // design.
    dialog->separateStylesBox->marked = 1;
    dialog->makeDefaultBox->marked = 1;
    Enter();
    ASSERT_EQ(Manager(), nullptr);
    EXPECT_TRUE(Windows().messages.empty());
    Design written;
    Design expected;
    EditorDesignEffects effects(editor);
    LoadUserDefaultDesign(&effects, &written, false, false);
    EXPECT_STREQ(written.fontNames[9].GetText(), "Nine Face");
    EXPECT_EQ(Entry({written.styleMaps[2][0], written.styleMaps[2][1], written.styleMaps[2][2], written.styleMaps[2][3]}),
              Entry({9, 0, 255, 255}));
    EXPECT_TRUE(written.GetSeparateStyles());
    // Values the dialog does not show (base font size, palette) come from a default-constructed
    // Design, not from the editor's.
    EXPECT_EQ(written.GetBaseFontSize(), expected.GetBaseFontSize());
    EXPECT_EQ(written.palette[3], expected.palette[3]);

    // A settings folder that cannot be made: the message names the file.
    test::FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config"));
    // A plain file takes the settings folder's name, so the folder cannot be created and the write
    // fails.
    ASSERT_EQ(mkdir(environment.Path("config").c_str(), 0700), 0);
    std::ofstream(environment.Path("config/OrlendoQuist")) << "not a folder";
    Windows().messages.clear();
    dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    dialog->makeDefaultBox->marked = 1;
    Enter();
    // The message names the design file and gives the reason after the closing quote.
    EXPECT_EQ(Windows().messages, std::vector<std::string>{"Could not write \u201C" +
                                                           environment.Path("config/OrlendoQuist/design.quist") +
                                                           "\u201D: the file could not be created."});
}

TEST_F(FontManagerWindow, WhileAnImportWindowIsOpenTheManagersButtonsAndCloseBoxDoNothing)
{
    editor->document.design.fontNames[2] = "Kept Face";
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    FontImportWindow *import = ChooseGhostFace(dialog, 4);
    ASSERT_NE(import, nullptr);
    // Cleared only in the dialog; the design keeping "Kept Face" shows that no click applied it.
    dialog->SetSlotName(2, "");
    const WindowHandle window = dialog->GetWindow();
    // Widget points times pixels per point give the window pixels for the synthetic mouse events.
    const float pixelsPerPoint = 1.0F / dialog->GetPointsPerPixel();
    auto click = [&](Widget *button) {
        const Point2D at = WidgetPoint(button);
        const auto x = int32_t(at.x * pixelsPerPoint);
        const auto y = int32_t(at.y * pixelsPerPoint);
        // Motion, then left button down, then up, each dispatched as separate window events.
        static_cast<void>(DispatchWindowEvent(test::MotionEvent(window, x, y), {}));
        static_cast<void>(DispatchWindowEvent(test::ButtonEvent(window, SDL_MOUSEBUTTONDOWN, x, y), {SDL_BUTTON_LMASK, 0}));
        static_cast<void>(DispatchWindowEvent(test::ButtonEvent(window, SDL_MOUSEBUTTONUP, x, y), {0, 0}));
        // As the loop does after each event.
        CloseDeferredDialogs();
    };
    for (Widget *button : {static_cast<Widget *>(dialog->okButton), static_cast<Widget *>(dialog->cancelButton),
                           static_cast<Widget *>(dialog->changeButtons[3])})
    {
        click(button);
        ASSERT_EQ(Manager(), dialog);
        EXPECT_EQ(dialog->GetChildDialog(), import);
    }
    // The window's close request is ignored too while the import child exists, and the manager
    // stays disabled.
    static_cast<void>(DispatchWindowEvent(test::WindowEvent(window, SDL_WINDOWEVENT_CLOSE), {}));
    ASSERT_EQ(Manager(), dialog);
    EXPECT_EQ(dialog->GetChildDialog(), import);
    EXPECT_FALSE(Windows().IsWindowEnabled(window));
    // Nothing was applied.
    EXPECT_STREQ(editor->document.design.fontNames[2].GetText(), "Kept Face");

    // Once it is gone the same clicks reach the manager again.
    delete import;
    // Deleting the import child re-enables the manager window.
    EXPECT_TRUE(Windows().IsWindowEnabled(window));
    click(dialog->cancelButton);
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_STREQ(editor->document.design.fontNames[2].GetText(), "Kept Face");
}

TEST_F(FontManagerWindow, AnUnavailableFaceIsImportedInAChildWindowAndItsSlotTakesTheNameWhenTheImportEnds)
{
    FontManagerDialog *dialog = OpenManager();
    ASSERT_NE(dialog, nullptr);
    FontImportWindow *import = ChooseGhostFace(dialog, 4);
    // The import window replaced the chooser as the child; the manager stays disabled meanwhile.
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(Windows().IsWindowEnabled(dialog->GetWindow()));
    EXPECT_EQ(Manager(), dialog);
    // Pumps the import up to 5000 turns, sleeping 2 ms between them, until it finishes or stops
    // being the child.
    for (int32_t turn = 0; turn < 5000 && dialog->GetChildDialog() == import && !import->IsDone(); ++turn)
    {
        uint64_t deadline = 0;
        import->Update(0, &deadline, 500);
        if (dialog->GetChildDialog() == import && !import->IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The failed import lists the face; the slot has the name all the same.
    EXPECT_STREQ(dialog->names[4].GetText(), "Ghost Face");
    // The slot takes the name even though the import failed, both stored and shown.
    EXPECT_STREQ(dialog->nameFields[4]->text.GetText(), "Ghost Face");
    // A child still present is deleted here, which re-enables the manager.
    if (dialog->GetChildDialog() != nullptr) delete dialog->GetChildDialog();
    EXPECT_EQ(dialog->GetChildDialog(), nullptr);
    EXPECT_TRUE(Windows().IsWindowEnabled(dialog->GetWindow()));
    EXPECT_EQ(Manager(), dialog);
    Escape();
    EXPECT_EQ(Manager(), nullptr);
}

}  // namespace
}  // namespace oq
