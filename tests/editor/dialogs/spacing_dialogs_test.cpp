// The line gap, space and tab dialogs: the value shown for a node (or the insert form's start), the
// value a typed text writes or inserts as one step, OK following the field's emptiness, the field
// filters, the 'hmin' alternate of two of them, and which dialog a space's Properties opens.
#include "PropertyDialogFixture.h"
#include "editor/dialogs/SpacingDialogs.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpaceNode.h"
#include "editor/editing/MenuCommands.h"

#include <string>

namespace oq {
namespace {

// The PropertyDialogFixture base supplies Load, OpenProperties, OpenMenu, Field, ClickOk, Steps,
// Sketch and FindNode for these tests.
class SpacingDialogs : public test::PropertyDialogFixture
{
};

// A row with no space and no line gap given, used by the Insert Space and Insert Tab forms.
const char *const kPlainRow = "Gr { Bg {} Sb $B {s{\"x\"}} }";

TEST_F(SpacingDialogs, ShowTheValueAndWriteWhatIsTyped)
{
    struct Case
    {
        const char *name;
        const char *document;
        uint32_t kind;     // the property entry's kind; 0: the menu command
        int32_t command;
        const char *shown;
        const char *typed;  // null: OK on the shown text
        float written;      // "lg", or the (new) space's "s"
        bool tab;
    };
    const std::string gap = "Gr { Bg (lg=-1) {} Sb $B {s{\"x\"}} }";
    // Worked values: a line gap of -1 shows "0.0", and typing 0 on lg=3 writes -1, so the two read
    // alike. A tab of s=36 shows "2.0", which makes an em 18 units: 1.5 em writes 27 and 52.3
    // writes 941.4. s=30 shows "1.66" (30/18 cut to four characters), and OK writes back 1.66 × 18
    // = 29.88. lg=12.25 shows "12.2" and writes 12.2.
    const Case cases[] = {
        {"new line on -1 keeps -1", gap.c_str(), kRowBeginKind, 0, "0.0", nullptr, -1.0F, false},
        {"new line 5", gap.c_str(), kRowBeginKind, 0, "0.0", "5", 5.0F, false},
        {"new line at its limit", gap.c_str(), kRowBeginKind, 0, "0.0", "288", 288.0F, false},
        {"new line 0 is the default", "Gr { Bg (lg=3) {} Sb $B {s{\"x\"}} }", kRowBeginKind, 0, "3.0", "0", -1.0F,
         false},
        {"new line text cut to four", "Gr { Bg (lg=12.25) {} Sb $B {s{\"x\"}} }", kRowBeginKind, 0, "12.2", nullptr,
         12.2F, false},
        {"insert space starts at 4.5", kPlainRow, 0, kMenuInsertSpace, "4.5", nullptr, 4.5F, false},
        {"insert space -1.5", kPlainRow, 0, kMenuInsertSpace, "4.5", "-1.5", -1.5F, false},
        {"insert space at its limits", kPlainRow, 0, kMenuInsertSpace, "4.5", "-18", -18.0F, false},
        {"insert space 72", kPlainRow, 0, kMenuInsertSpace, "4.5", "72", 72.0F, false},
        {"insert space 2,5 is 2.5", kPlainRow, 0, kMenuInsertSpace, "4.5", "2,5", 2.5F, false},
        {"insert space minus sign", kPlainRow, 0, kMenuInsertSpace, "4.5", "\u22122,5", -2.5F, false},
        {"insert space en dash", kPlainRow, 0, kMenuInsertSpace, "4.5", "\u20131", -1.0F, false},
        {"space properties", "Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=3) {} }", kSpaceKind, 0, "3.0", "-5", -5.0F, false},
        {"tab shows ems", "Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=36,t) {} }", kSpaceKind, 0, "2.0", nullptr, 36.0F, true},
        {"tab at its limit", "Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=36,t) {} }", kSpaceKind, 0, "2.0", "52.3", 941.4F,
         true},
        {"tab 0", "Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=36,t) {} }", kSpaceKind, 0, "2.0", "0", 0.0F, true},
        {"tab of 30 mu written back cut", "Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=30,t) {} }", kSpaceKind, 0, "1.66",
         nullptr, 29.88F, true},
        {"insert tab starts at 0", kPlainRow, 0, kMenuInsertTab, "0.0", nullptr, 0.0F, true},
        {"insert tab 1.5 em", kPlainRow, 0, kMenuInsertTab, "0.0", "1.5", 27.0F, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.document, 1, 1));
        // A kind of 0 in the case means the dialog is opened through its menu command instead of
        // Properties.
        DialogWindow *dialog = c.kind != 0 ? OpenProperties(c.kind) : OpenMenu(c.command);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(Field(), nullptr);
        EXPECT_EQ(std::string(Field()->text.GetText()), c.shown);
        if (c.typed != nullptr) Type(c.typed);  // the focused field's text is selected: typing replaces it
        ClickOk();
        EXPECT_EQ(Dialog(), nullptr);
        // Every case ends with Steps reading "1/1" after OK, including cases that only press OK on
        // the shown text.
        EXPECT_EQ(Steps(), "1/1");
        if (c.kind == kRowBeginKind)
        {
            EXPECT_FLOAT_EQ(static_cast<RowBeginNode *>(FindNode(kRowBeginKind))->lineGap, c.written);
        }
        else
        {
            auto *space = static_cast<SpaceNode *>(FindNode(kSpaceKind));
            ASSERT_NE(space, nullptr);
            EXPECT_FLOAT_EQ(space->size, c.written);
            // Spaces and tabs are both SpaceNode; isTab tells them apart.
            EXPECT_EQ(space->isTab, c.tab);
        }
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
        ASSERT_TRUE(editor->Undo());
        // After the undo, a space remains only in documents that already had one. An inserted
        // space disappears, while a property edit leaves its node in place.
        EXPECT_EQ(FindNode(kSpaceKind) != nullptr, c.kind == kSpaceKind);
    }
}

// What a field cannot read as one number, could not take whole (four characters, no minus in the
// line gap and tab), or reads outside the field's range, is told at OK and nothing is written; the
// text stays as it stands and the field keeps the focus.
TEST_F(SpacingDialogs, OkTellsWhatTheFieldCannotTake)
{
    // lg=3 gives the line gap cases a starting value other than the default.
    const std::string gap = "Gr { Bg (lg=3) {} Sb $B {s{\"x\"}} }";
    const char *lost = "The field did not take everything typed: it holds \u201C";
    // The field keeps at most four characters, so "1,000.5" holds "1,00". The line gap and tab
    // fields drop a minus, so "−2" holds "2". Both of these report the lost-text message. Text
    // that fits but does not read as one number (".", "2,,5", "1.5.") is quoted alone. Values out
    // of range are quoted with the range, for example 500 against 0 to 288.
    const struct
    {
        const char *typed;
        int32_t command;  // 0: New Line properties
        const char *shown;
        const char *told;  // the message's start before the shown text
        // The default initializer lets cases without a range omit this member.
        const char *after = "";  // what follows the shown text
    } cases[] = {
        {"1,000.5", 0, "1,00", lost},
        {".", 0, ".", "\u201C"},
        {"\u22122", 0, "2", lost},
        {"1.000,5", kMenuInsertSpace, "1.00", lost},
        {"2,5,5", kMenuInsertSpace, "2,5,", lost},
        {"2,,5", kMenuInsertSpace, "2,,5", "\u201C"},
        {"1.5.", kMenuInsertTab, "1.5.", "\u201C"},
        {"\u22122", kMenuInsertTab, "2", lost},
        {"500", 0, "500", "\u201C", "\u201D is outside the range 0 to 288 math units; nothing was changed."},
        {"-30", kMenuInsertSpace, "-30", "\u201C", "\u201D is outside the range -18 to 72 math units;"},
        {"99", kMenuInsertSpace, "99", "\u201C", "\u201D is outside the range -18 to 72 math units;"},
        {"72.5", kMenuInsertSpace, "72.5", "\u201C", "\u201D is outside the range"},
        {"60", kMenuInsertTab, "60", "\u201C", "\u201D is outside the range 0 to 52.36 em;"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Load(c.command == 0 ? gap.c_str() : kPlainRow, 1, 1));
        std::string before = Steps();
        // Steps and Sketch are taken before the dialog opens; comparing them after OK shows that
        // nothing was written.
        const std::string document = Sketch();
        ASSERT_NE(c.command == 0 ? OpenProperties(kRowBeginKind) : OpenMenu(c.command), nullptr);
        Type(c.typed);
        // Messages are cleared after typing, so only the message raised by OK is counted.
        Windows().messages.clear();
        ClickOk();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(std::string(Field()->text.GetText()), c.shown);
        EXPECT_EQ(Dialog()->GetFocusWidget(), Field());
        ASSERT_EQ(Windows().messages.size(), 1u);
        // rfind at 0 checks that the message begins with the prefix, the shown text and the
        // ending.
        EXPECT_EQ(Windows().messages[0].rfind(std::string(c.told) + c.shown + c.after, 0), 0u)
            << Windows().messages[0];
        EXPECT_EQ(Steps(), before);
        EXPECT_EQ(Sketch(), document);
        // OK left the dialog open, so it must be closed here.
        CloseBox();
        EXPECT_EQ(Dialog(), nullptr);
    }
}

TEST_F(SpacingDialogs, AnEmptyFieldDisablesOkAndEnter)
{
    const struct
    {
        const char *name;
        int32_t command;
    } forms[] = {{"space", kMenuInsertSpace}, {"tab", kMenuInsertTab}};
    for (const auto &form : forms)
    {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(Load(kPlainRow, 1, 1));
        std::string before = Steps();
        ASSERT_NE(OpenMenu(form.command), nullptr);
        // Backspace deletes the selected starting text, leaving the field empty.
        Key(kKeyBack);
        EXPECT_EQ(std::string(Field()->text.GetText()), "");
        EXPECT_FALSE(Enabled(OkButton()));
        // Enter with OK disabled neither closes the dialog nor records a step.
        Enter();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Steps(), before);
        Type("2");
        EXPECT_TRUE(Enabled(OkButton()));
        Enter();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Steps(), "1/1");
        ASSERT_NE(FindNode(kSpaceKind), nullptr);
        // A typed 2 means 2 units for a space but 2 em for a tab, which is 36 units.
        EXPECT_FLOAT_EQ(static_cast<SpaceNode *>(FindNode(kSpaceKind))->size, form.command == kMenuInsertTab ? 36.0F : 2.0F);
        ASSERT_TRUE(editor->Undo());
    }
    // New Line too.
    ASSERT_TRUE(Load("Gr { Bg (lg=4) {} Sb $B {s{\"x\"}} }", 1, 1));
    ASSERT_NE(OpenProperties(kRowBeginKind), nullptr);
    Key(kKeyBack);
    EXPECT_FALSE(Enabled(OkButton()));
    // "." alone enables OK. The button follows only whether the field is empty; reading the number
    // waits for OK, as the previous test shows with ".".
    Type(".");
    EXPECT_TRUE(Enabled(OkButton()));
    CloseBox();
}

TEST_F(SpacingDialogs, FiltersTitlesAndAlternates)
{
    struct Case
    {
        const char *document;
        uint32_t kind;
        int32_t command;
        const char *title;
        bool takesMinus;
        uint32_t alternateMask;
    };
    const Case cases[] = {
        {"Gr { Bg {} Sb $B {s{\"x\"}} }", kRowBeginKind, 0, "New Line Properties", false, 0x100},
        {"Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=3) {} }", kSpaceKind, 0, "Space Properties", true, 0x100},
        {kPlainRow, 0, kMenuInsertSpace, "Insert Space", true, 0x100},
        {"Gr { Bg {} Sb $B {s{\"x\"}} Sp (s=3,t) {} }", kSpaceKind, 0, "Tab Properties", false, 0xC000},
        {kPlainRow, 0, kMenuInsertTab, "Insert Tab", false, 0xC000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(Load(c.document, 1, 1));
        DialogWindow *dialog = c.kind != 0 ? OpenProperties(c.kind) : OpenMenu(c.command);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Windows().titles[dialog->GetWindow()], c.title);
        // The minus is kept only by the two space forms; the line gap and tab fields drop it and
        // show "7".
        Type("-7");
        EXPECT_EQ(std::string(Field()->text.GetText()), c.takesMinus ? "-7" : "7");
        EXPECT_EQ(Field()->layoutState.alternateMask, c.alternateMask);
        // OK carries the same mask, 0xC000, in all five dialogs.
        EXPECT_EQ(static_cast<TextWidget *>(OkButton())->layoutState.alternateMask, 0xC000u);
        Escape();
        EXPECT_EQ(Dialog(), nullptr);
        // Escape records nothing, so no step exists in any case.
        EXPECT_EQ(Steps(), "0/0");
    }
}

}  // namespace
}  // namespace oq
