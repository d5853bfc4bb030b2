// The iteration and integral property dialogs: their controls, OK through the setters with every
// box in its place, groups kept, made and deleted, the caret leaving a deleted group, and the
// operator replaced through the character picker.
#include "DialogFixture.h"

#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/OperatorPropertiesDialogs.h"
#include "editor/dialogs/SymbolPreview.h"
#include "editor/editing/FindNode.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"

#include <string>
#include <vector>

namespace oq {
namespace {

// A sum with only its operand group and no limits or modifier, so each box of its dialog starts
// unmarked and a click turns it on.
const char *const kBareSum = "Gr { Bg $B {} It { Gr { Bg {} } } }";
// A sum whose lower limit holds "i" with the caret in it.
const char *const kSumWithLimit = "Gr { Bg {} It { Gr { Bg {} } Gr (t='lowr') { Bg {} Sb $B {s{\"i\"}} } } }";
// The integral with the same bare shape as kBareSum, so its limit, size and glyph boxes all start
// unmarked as well.
const char *const kBareIntegral = "Gr { Bg $B {} In { Gr { Bg {} } } }";

// Keeps the node the last dialog was opened for, so a test can read that same node after OK has
// changed it in place.
class OperatorDialogs : public test::DialogFixture
{
protected:
    // The document, then the kind's dialog through its property entry.
    DialogWindow *OpenFor(const char *text, int32_t caret, uint32_t kind)
    {
        // EXPECT rather than ASSERT, as gtest's ASSERT cannot stand in a function that returns a
        // value; a failed load goes on, and node can then be null.
        EXPECT_TRUE(test::LoadTestDocument(editor, text, caret, caret));
        // The first node of the kind is the one the dialog edits; Iteration() and the tests read
        // it after the dialog has closed.
        node = test::FindNode(editor, kind);
        EXPECT_NE(node, nullptr);
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kind);
        EXPECT_NE(construct, nullptr);
        // Built as Properties builds it, from the factory's entry for the kind; the caller casts
        // the result to that kind's dialog class.
        return Open(construct(editor->mainWindow, node));
    }
    IterationPropertiesDialog *OpenIteration(const char *text, int32_t caret = 0)
    {
        return static_cast<IterationPropertiesDialog *>(OpenFor(text, caret, kIterationKind));
    }
    // Valid only after OpenFor was given kIterationKind; the integral tests cast node themselves.
    IterationNode *Iteration() const { return static_cast<IterationNode *>(node); }

    // Each click toggles its box, so a box listed twice would end as it began.
    static void ClickAll(const std::vector<CheckBox *> &boxes)
    {
        for (CheckBox *box : boxes) ClickWidget(box);
    }

    // Null until the first OpenFor, and replaced by each later one.
    MathNode *node = nullptr;
};

TEST_F(OperatorDialogs, EachDialogHasItsOwnControlsAndStartsFromTheNode)
{
    // Caret offset 1 puts the caret in the lower limit's "i"; the lower box starts marked because
    // that group exists, the upper one unmarked because it does not.
    auto *iteration = OpenIteration(kSumWithLimit, 1);
    EXPECT_STREQ(Windows().titles[iteration->GetWindow()].c_str(), "Iteration Properties");
    EXPECT_EQ(iteration->width, 348.0F);
    EXPECT_EQ(iteration->height, 240.0F);
    EXPECT_EQ(iteration->preview->GetCodePoint(), kSummationCodePoint);
    EXPECT_EQ(iteration->preview->GetGlyphWidget()->layoutState.fontNumber, uint32_t('nary'));
    EXPECT_EQ(iteration->preview->GetCheckBox(), nullptr);
    EXPECT_EQ(iteration->lowerBox->marked, 1);
    EXPECT_EQ(iteration->upperBox->marked, 0);
    EXPECT_NE(FindText(iteration, 'chck', "Include modifier group"), nullptr);
    EXPECT_EQ(FindText(iteration, 'chck', "Keep original glyph"), nullptr);
    EXPECT_EQ(FindText(iteration, 'chck', "Grow integral size"), nullptr);
    Escape();
    ASSERT_EQ(Dialog(), nullptr);

    // Escape has closed the iteration dialog; the integral dialog is 16 points taller and swaps
    // the modifier box for the glyph and size boxes.
    auto *integral = static_cast<IntegralPropertiesDialog *>(OpenFor(kBareIntegral, 0, kIntegralKind));
    EXPECT_EQ(integral->height, 256.0F);
    EXPECT_EQ(integral->preview->GetCodePoint(), kIntegralCodePoint);
    EXPECT_EQ(integral->preview->GetGlyphWidget()->layoutState.fontNumber, uint32_t('gral'));
    EXPECT_EQ(FindText(integral, 'chck', "Include modifier group"), nullptr);
    EXPECT_NE(FindText(integral, 'chck', "Keep original glyph"), nullptr);
    EXPECT_NE(FindText(integral, 'chck', "Grow integral size"), nullptr);
}

TEST_F(OperatorDialogs, IterationOkAppliesEveryBoxToItsOwnValue)
{
    struct Case
    {
        const char *name;
        // A true field means that box is clicked once on the bare sum, where every box starts
        // unmarked, so it is also the value expected after OK.
        bool lower, upper, modifier, small, inlineLimits;  // boxes clicked on the bare sum
    };
    const Case cases[] = {
        {"upper and small", false, true, false, true, false},
        {"lower, modifier and inline", true, false, true, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto *dialog = OpenIteration(kBareSum);
        std::vector<CheckBox *> clicks;
        if (c.lower) clicks.push_back(dialog->lowerBox);
        if (c.upper) clicks.push_back(dialog->upperBox);
        if (c.modifier) clicks.push_back(dialog->modifierBox);
        if (c.small) clicks.push_back(dialog->smallBox);
        if (c.inlineLimits) clicks.push_back(dialog->inlineBox);
        ClickAll(clicks);
        // The iteration cases confirm with a click on OK and the integral cases with Return, so
        // both ways of confirming are covered.
        ClickWidget(dialog->okButton);
        ASSERT_EQ(Dialog(), nullptr);
        // Limits and modifier are groups, checked by whether they exist; small and inlineLimits
        // are plain flags on the node.
        EXPECT_EQ(Iteration()->GetLower() != nullptr, c.lower);
        EXPECT_EQ(Iteration()->GetUpper() != nullptr, c.upper);
        EXPECT_EQ(Iteration()->GetModifier() != nullptr, c.modifier);
        EXPECT_EQ(Iteration()->small, c.small);
        EXPECT_EQ(Iteration()->inlineLimits, c.inlineLimits);
    }
}

TEST_F(OperatorDialogs, IntegralOkAppliesEveryBoxToItsOwnValue)
{
    struct Case
    {
        const char *name;
        bool lower, upper, small, inlineLimits, keepGlyph, grow;
    };
    const Case cases[] = {
        {"lower, inline and grow", true, false, false, true, false, true},
        {"upper, small and keep glyph", false, true, true, false, true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto *dialog = static_cast<IntegralPropertiesDialog *>(OpenFor(kBareIntegral, 0, kIntegralKind));
        std::vector<CheckBox *> clicks;
        if (c.lower) clicks.push_back(dialog->lowerBox);
        if (c.upper) clicks.push_back(dialog->upperBox);
        if (c.small) clicks.push_back(dialog->smallBox);
        if (c.inlineLimits) clicks.push_back(dialog->inlineBox);
        if (c.keepGlyph) clicks.push_back(dialog->keepGlyphBox);
        if (c.grow) clicks.push_back(dialog->growBox);
        ClickAll(clicks);
        Enter();
        ASSERT_EQ(Dialog(), nullptr);
        auto *integral = static_cast<IntegralNode *>(node);
        EXPECT_EQ(integral->GetLower() != nullptr, c.lower);
        EXPECT_EQ(integral->GetUpper() != nullptr, c.upper);
        EXPECT_EQ(integral->small, c.small);
        EXPECT_EQ(integral->inlineLimits, c.inlineLimits);
        EXPECT_EQ(integral->keepGlyph, c.keepGlyph);
        EXPECT_EQ(integral->grow, c.grow);
    }
}

TEST_F(OperatorDialogs, GroupsAreKeptDeletedAndMadeAnewAsTheBoxesSay)
{
    // Unchanged boxes: the limit and its content stay; one undo step all the same.
    OpenIteration(kSumWithLimit, 1);
    // Kept as the target for the two undos at the end of the test.
    std::string before = test::SketchDocument(editor);
    Enter();
    EXPECT_EQ(test::SketchDocument(editor), before);
    // OK with nothing changed still records one step.
    EXPECT_EQ(test::DescribeSteps(editor), "1/1");

    // Clearing the lower limit deletes it with its content; the caret that was in it ends on the sum.
    auto *dialog = OpenIteration(kSumWithLimit, 1);
    ClickWidget(dialog->lowerBox);
    Enter();
    EXPECT_EQ(Iteration()->GetLower(), nullptr);
    EXPECT_EQ(test::SketchDocument(editor), "row[ iter{[ ]}‸ ]");
    EXPECT_EQ(test::CheckEditorInvariants(editor), "");

    // Switched on again it comes back empty.
    dialog = static_cast<IterationPropertiesDialog *>(Open(ConstructIterationPropertiesDialog(editor->mainWindow, node)));
    EXPECT_EQ(dialog->lowerBox->marked, 0);
    ClickWidget(dialog->lowerBox);
    Enter();
    ASSERT_NE(Iteration()->GetLower(), nullptr);
    // The new lower group is empty: the "i" deleted with the old one does not come back.
    EXPECT_EQ(test::SketchDocument(editor), "row[ iter{[ ] / [ ]}‸ ]");
    // One undo per OK: the first removes the new empty limit, the second restores the old one with
    // its "i".
    ASSERT_TRUE(editor->Undo());
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(test::SketchDocument(editor), before);
}

TEST_F(OperatorDialogs, ChangeReplacesTheOperatorOnlyWhenTheDialogSaysOk)
{
    // Cancel runs first; each pass reloads the bare sum through OpenIteration, so the step counts
    // start from nothing.
    for (bool ok : {false, true})
    {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto *dialog = OpenIteration(kBareSum);
        ClickWidget(dialog->preview->GetChangeButton());
        auto *picker = static_cast<CharacterPickerDialog *>(Dialog());
        ASSERT_EQ(dialog->GetChildDialog(), static_cast<DialogWindow *>(picker));
        EXPECT_STREQ(Windows().titles[picker->GetWindow()].c_str(), "Iteration Symbol");
        EXPECT_EQ(picker->GetSelectedCodePoint(), kSummationCodePoint);
        // Cleared first, so the typed code point replaces the current one instead of adding to it.
        picker->hexField->SetText("");
        Type("220F");
        // Return confirms only the picker: the preview takes the new code point, but the node
        // keeps the summation sign until the outer dialog's own OK.
        Enter();
        ASSERT_EQ(Dialog(), static_cast<DialogWindow *>(dialog));
        EXPECT_EQ(dialog->preview->GetCodePoint(), 0x220FU);
        EXPECT_EQ(Iteration()->codePoint, kSummationCodePoint);
        if (ok)
            Enter();
        else
            Escape();
        ASSERT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Iteration()->codePoint, ok ? 0x220FU : kSummationCodePoint);
        EXPECT_EQ(test::DescribeSteps(editor), ok ? "1/1" : "0/0");
    }
}

TEST_F(OperatorDialogs, TheDialogGoingFirstLeavesThePickerNothingToReportTo)
{
    auto *dialog = OpenIteration(kBareSum);
    ClickWidget(dialog->preview->GetChangeButton());
    DialogWindow *picker = Dialog();
    ASSERT_NE(picker, static_cast<DialogWindow *>(dialog));
    // The parent goes while its picker child is still open.
    delete dialog;
    // The picker closes at the next turn; an OK before it reaches no preview (ASan checks).
    if (Dialog() == picker) Enter();
    // Lets the picker's pending close happen, after which no dialog is left and the operator is
    // unchanged.
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Iteration()->codePoint, kSummationCodePoint);
}

}  // namespace
}  // namespace oq
