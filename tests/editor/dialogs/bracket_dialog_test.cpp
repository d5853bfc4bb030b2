// The bracket property dialog: delimiters through the boxed previews, OK's enabling by the boxes,
// the middle delimiter only between groups, the group count (also past nine), and the axis box
// that depends on the asymmetric one.
#include "DialogFixture.h"

#include "editor/dialogs/BracketPropertiesDialog.h"
#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/SymbolPreview.h"
#include "editor/document/BracketNode.h"
#include "editor/editing/FindNode.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"

#include <string>

namespace oq {
namespace {

// A bracket without a left delimiter around one group holding "a".
const char *const kOpenLeft = "Gr { Bg $B {} Br { u32{0,0x29} Gr { Bg {} Sb {s{\"a\"}} } } }";
// Three groups "a", "b", "c", the caret in the third.
const char *const kThreeGroups =
    "Gr { Bg {} Sb {s{\"x\"}} Br { Gr { Bg {} Sb {s{\"a\"}} } Gr { Bg {} Sb {s{\"b\"}} } "
    "Gr { Bg {} Sb $B {s{\"c\"}} } } }";

// True when the widget lacks the disabled flag.
bool IsEnabled(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetDisabled) == 0; }

// Builds a bracket of `count` groups, each holding its index as text; for example, 12 gives the
// groups "0" to "11".
std::string ManyGroups(int32_t count)
{
    std::string text = "Gr { Bg $B {} Br { ";
    for (int32_t i = 0; i < count; ++i) text += "Gr { Bg {} Sb {s{\"" + std::to_string(i) + "\"}} } ";
    return text + "} }";
}

class BracketDialog : public test::DialogFixture
{
protected:
    // Sets the caret as an empty selection at `caret`, keeps the bracket for the checks that
    // follow, and opens the dialog registered for the bracket kind; EXPECT rather than ASSERT lets
    // a failed lookup go on.
    BracketPropertiesDialog *OpenFor(const std::string &text, int32_t caret = 0)
    {
        EXPECT_TRUE(test::LoadTestDocument(editor, text.c_str(), caret, caret));
        bracket = static_cast<BracketNode *>(test::FindNode(editor, kBracketKind));
        EXPECT_NE(bracket, nullptr);
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kBracketKind);
        EXPECT_NE(construct, nullptr);
        return static_cast<BracketPropertiesDialog *>(Open(construct(editor->mainWindow, bracket)));
    }

    // Walks the groups of the bracket kept by the last OpenFor; it needs OpenFor to have found
    // one.
    int32_t CountGroups() const
    {
        int32_t count = 0;
        for (GroupNode *group = bracket->GetFirstGroup(); group != nullptr; group = bracket->GetNextGroup(group))
            ++count;
        return count;
    }

    // Null until OpenFor runs; each OpenFor replaces it.
    BracketNode *bracket = nullptr;
};

TEST_F(BracketDialog, OpensWithTheBracketsValues)
{
    BracketPropertiesDialog *dialog = OpenFor(kOpenLeft);
    EXPECT_STREQ(Windows().titles[dialog->GetWindow()].c_str(), "Bracket Properties");
    EXPECT_FALSE(dialog->left->IsBoxOn());
    // The stored left delimiter is 0; the preview still shows '(' with its box off.
    EXPECT_EQ(dialog->left->GetCodePoint(), uint32_t('('));  // shown in grey, not stored
    EXPECT_TRUE(dialog->right->IsBoxOn());
    EXPECT_FALSE(dialog->center->IsBoxOn());
    EXPECT_EQ(dialog->center->GetCodePoint(), uint32_t('|'));
    EXPECT_EQ(dialog->left->GetGlyphWidget()->layoutState.fontNumber, uint32_t('uprt'));
    EXPECT_STREQ(dialog->groupCountField->text.GetText(), "1");
    EXPECT_EQ(dialog->GetFocusWidget(), dialog->groupCountField);
    // The field holds one character, yet a larger count is shown whole, as a later test checks.
    EXPECT_EQ(dialog->groupCountField->maximumLength, 1);
    // The axis box is enabled only while the asymmetric box is on.
    EXPECT_FALSE(IsEnabled(dialog->centeredBox));  // "as" is off
}

TEST_F(BracketDialog, LeftBoxOnAppliesTheShownParenthesis)
{
    BracketPropertiesDialog *dialog = OpenFor(kOpenLeft);
    // Switching the left box on applies the '(' that was only shown, although the bracket stored
    // 0.
    ClickWidget(dialog->left->GetCheckBox());
    Enter();
    ASSERT_EQ(Dialog(), nullptr);
    EXPECT_EQ(bracket->left, uint32_t('('));
    EXPECT_EQ(bracket->right, uint32_t(')'));
    // The whole OK is expected to leave DescribeSteps reporting "1/1".
    EXPECT_EQ(test::DescribeSteps(editor), "1/1");
}

TEST_F(BracketDialog, OkFollowsTheBoxesAndAChosenCharacterSwitchesItsBoxOn)
{
    // A bracket with no delimiter at all opens with OK enabled.
    BracketPropertiesDialog *dialog = OpenFor("Gr { Bg $B {} Br { u32{0,0} Gr { Bg {} } } }");
    // OK starts enabled with both boxes off, but once a box is toggled on and off again it is
    // disabled, and Enter leaves the dialog open.
    EXPECT_TRUE(IsEnabled(dialog->okButton));
    ClickWidget(dialog->left->GetCheckBox());
    EXPECT_TRUE(IsEnabled(dialog->okButton));
    ClickWidget(dialog->left->GetCheckBox());
    EXPECT_FALSE(IsEnabled(dialog->okButton));
    Enter();
    EXPECT_EQ(Dialog(), static_cast<DialogWindow *>(dialog));

    // The right preview's picker: "27E9" confirmed switches its box on and enables OK.
    ClickWidget(dialog->right->GetChangeButton());
    auto *picker = static_cast<CharacterPickerDialog *>(Dialog());
    ASSERT_NE(static_cast<DialogWindow *>(picker), static_cast<DialogWindow *>(dialog));
    // Clearing the field first makes the typed digits replace its text instead of adding to it.
    picker->hexField->SetText("");
    Type("27E9");
    Enter();
    ASSERT_EQ(Dialog(), static_cast<DialogWindow *>(dialog));
    EXPECT_TRUE(dialog->right->IsBoxOn());
    EXPECT_TRUE(IsEnabled(dialog->okButton));
    Enter();
    // The left delimiter stays 0 because its box is off, whatever its preview shows.
    EXPECT_EQ(bracket->left, 0U);
    EXPECT_EQ(bracket->right, 0x27E9U);
}

TEST_F(BracketDialog, GroupCountAndTheMiddleDelimiter)
{
    struct Case
    {
        const char *name;
        // Counts are typed into the field, replacing the 3 it opens with.
        const char *typed;  // into the count field; null: untouched
        bool centerOn;
        int32_t groups;
        uint32_t middle;
        const char *sketch;
    };
    const Case cases[] = {
        {"a center symbol with one group is not applied", "1", true, 1, 0,
         "row[ math\"x\" brck{[ math\"a\" ]}‸ ]"},
        {"an empty count applies one group", "", false, 1, 0, "row[ math\"x\" brck{[ math\"a\" ]}‸ ]"},
        {"two groups take the center symbol", "2", true, 2, '|',
         "row[ math\"x\" brck{[ math\"a\" ] / [ math\"b\" ]}‸ ]"},
        {"untouched: three groups", nullptr, false, 3, 0,
         "row[ math\"x\" brck{[ math\"a\" ] / [ math\"b\" ] / [ math\"c‸\" ]} ]"},
        {"five groups add two empty ones", "5", false, 5, 0,
         "row[ math\"x\" brck{[ math\"a\" ] / [ math\"b\" ] / [ math\"c‸\" ] / [ ] / [ ]} ]"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The caret is at offset 1 in the third group, so the sketches show where it ends up after
        // the count changes.
        BracketPropertiesDialog *dialog = OpenFor(kThreeGroups, 1);
        EXPECT_STREQ(dialog->groupCountField->text.GetText(), "3");
        if (c.typed != nullptr)
        {
            // Delete clears the focused count field so that the typed text is the whole count; an
            // empty field still applies one group.
            Key(kKeyDelete);
            Type(c.typed);
        }
        // The center box is turned on, but a middle delimiter is stored only when there are at
        // least two groups, as the cases with "1" and "2" show.
        if (c.centerOn) ClickWidget(dialog->center->GetCheckBox());
        Enter();
        ASSERT_EQ(Dialog(), nullptr);
        EXPECT_EQ(CountGroups(), c.groups);
        EXPECT_EQ(bracket->middle, c.middle);
        // With five groups, two empty groups are added after "c", and the caret stays in "c".
        EXPECT_EQ(test::SketchDocument(editor), c.sketch);
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
    }
}

TEST_F(BracketDialog, CountsPastNineAreShownWholeAndKept)
{
    for (bool toggleAsymmetric : {false, true})
    {
        SCOPED_TRACE(toggleAsymmetric ? "as toggled" : "untouched");
        BracketPropertiesDialog *dialog = OpenFor(ManyGroups(12));
        EXPECT_STREQ(dialog->groupCountField->text.GetText(), "12");
        std::string before = test::SketchDocument(editor);
        // Toggling the asymmetric box must not touch the twelve groups, even though the field
        // shows "12" past its one-character limit.
        if (toggleAsymmetric) ClickWidget(dialog->asymmetricBox);
        Enter();
        ASSERT_EQ(Dialog(), nullptr);
        EXPECT_EQ(CountGroups(), 12);
        // The sketch does not reflect the asymmetric flag, so that flag is checked on its own
        // below.
        EXPECT_EQ(test::SketchDocument(editor), before);
        EXPECT_EQ(bracket->asymmetric, toggleAsymmetric);
    }
    // A typed digit still replaces the whole count.
    BracketPropertiesDialog *dialog = OpenFor(ManyGroups(12));
    // No Delete is needed here: a typed digit replaces the whole "12".
    Type("2");
    EXPECT_STREQ(dialog->groupCountField->text.GetText(), "2");
    Enter();
    EXPECT_EQ(CountGroups(), 2);
}

// A count the field could not take (no 0) is told at OK; the bracket stays as it was.
TEST_F(BracketDialog, OkTellsACountTheFieldDidNotTake)
{
    BracketPropertiesDialog *dialog = OpenFor(kThreeGroups, 1);
    const std::string before = test::SketchDocument(editor);
    // The current undo step is recorded so the test can prove that the refused OK adds none.
    const UndoStep *step = editor->currentStep;
    Key(kKeyDelete);
    // The field refuses "0" and stays empty, yet OK reports a count that was not taken instead of
    // applying one group.
    Type("0");
    EXPECT_STREQ(dialog->groupCountField->text.GetText(), "");
    Windows().messages.clear();
    Enter();
    // The dialog stays open with focus back on the count field; the document and the undo step are
    // unchanged.
    ASSERT_EQ(Dialog(), dialog);
    EXPECT_EQ(dialog->GetFocusWidget(), dialog->groupCountField);
    ASSERT_EQ(Windows().messages.size(), 1U);
    EXPECT_EQ(Windows().messages[0].rfind("The field did not take everything typed", 0), 0U) << Windows().messages[0];
    EXPECT_EQ(test::SketchDocument(editor), before);
    EXPECT_EQ(editor->currentStep, step);
    // Escape then closes the dialog without applying anything.
    Escape();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(test::SketchDocument(editor), before);
}

TEST_F(BracketDialog, AxisBoxDependsOnTheAsymmetricBox)
{
    // The bracket opens with both flags set, so both boxes start marked.
    BracketPropertiesDialog *dialog = OpenFor("Gr { Bg $B {} Br (as,ca) { Gr { Bg {} } } }");
    ASSERT_EQ(dialog->asymmetricBox->marked, 1);
    ASSERT_EQ(dialog->centeredBox->marked, 1);
    EXPECT_TRUE(IsEnabled(dialog->centeredBox));
    // Turning asymmetric off both unmarks and disables the axis box.
    ClickWidget(dialog->asymmetricBox);
    EXPECT_EQ(dialog->centeredBox->marked, 0);
    EXPECT_FALSE(IsEnabled(dialog->centeredBox));
    // Turning it on again re-enables the axis box but does not restore its mark.
    ClickWidget(dialog->asymmetricBox);
    EXPECT_TRUE(IsEnabled(dialog->centeredBox));
    EXPECT_EQ(dialog->centeredBox->marked, 0);
    // Asymmetric is turned off a second time before OK, so the bracket is left with both flags
    // false.
    ClickWidget(dialog->asymmetricBox);
    Enter();
    EXPECT_FALSE(bracket->asymmetric);
    EXPECT_FALSE(bracket->centered);
}

}  // namespace
}  // namespace oq
