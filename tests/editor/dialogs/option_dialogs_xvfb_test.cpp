// The option dialogs in the running editor under X: Ctrl+Alt+Space opens Insert Space and a typed
// -18 inserts a space of -18 and 2,5 one of 2.5; the Fraction dialog shows its selectors and boxes as drawn; a click
// on "Proportional width" in Symbol Properties clears the other radio and OK sets "pf".
#include "DialogXvfbFixture.h"
#include "editor/dialogs/FractionPropertiesDialog.h"
#include "editor/dialogs/SymbolPropertiesDialog.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/DialogFactory.h"
#include "editor/platform/CheckBox.h"
#include "editor/structures/FractionNode.h"

#include <algorithm>
#include <string>

namespace oq {
namespace {

class OptionDialogsXvfb : public test::DialogXvfbTest
{
protected:
    // The dialog of the kind for the first node after the main group's row begin, as Properties
    // opens it, once it has drawn.
    DialogWindow *OpenProperties(uint32_t kind)
    {
        KettricStructure *top = TheEditor->document.GetRootStructure()->GetFirstSubnodeStructure();
        MathNode *group = top != nullptr ? MathNode::FromStructure(top) : nullptr;
        MathNode *node = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
        while (node != nullptr && node->GetKind() != kind) node = node->GetNextMathNode();
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kind);
        if (node == nullptr || construct == nullptr) return nullptr;
        TheEditor->SetActivePopup(construct(TheEditor->mainWindow, node));
        DialogWindow *dialog = ActivePopup();
        if (dialog == nullptr || !TurnUntil([&] { return capture.frames[dialog->GetWindow()].count > 0; })) return nullptr;
        Turn(3);
        return dialog;
    }

    // The darkest grey drawn in the box in points (255 when nothing is); faded widgets stay lighter
    // than the enabled ones.
    int32_t Darkest(const DialogWindow &dialog, float x, float y, float w, float h)
    {
        int32_t darkest = 255;
        const auto &frame = capture.frames[dialog.GetWindow()];
        for (int py = int(y * kDpi / 72.0F); py < int((y + h) * kDpi / 72.0F) && py < frame.height; ++py)
        {
            for (int px = int(x * kDpi / 72.0F); px < int((x + w) * kDpi / 72.0F) && px < frame.width; ++px)
            {
                const uint8_t *p = capture.Pixel(dialog.GetWindow(), px, py);
                darkest = std::min<int32_t>(darkest, p[1]);
            }
        }
        return darkest;
    }
};

TEST_F(OptionDialogsXvfb, InsertSpaceTakesATypedWidth)
{
    // A decimal comma is typed as the point.
    const struct
    {
        const char *keys;
        float width;
    } cases[] = {{"minus 1 8 Return", -18.0F}, {"2 comma 5 Return", 2.5F}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(Keys(windows.GetMainWindow(), "ctrl+alt+space"));
        DialogWindow *dialog = nullptr;
        ASSERT_TRUE(TurnUntil([&] {
            dialog = ActivePopup();
            return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
        }));
        ASSERT_TRUE(Keys(dialog->GetWindow(), c.keys));
        ASSERT_TRUE(TurnUntil([&] { return ActivePopup() == nullptr; }));
        MathNode *group = MathNode::FromStructure(TheEditor->document.GetRootStructure()->GetFirstSubnodeStructure());
        MathNode *space = group->GetFirstMathSubnode()->GetNextMathNode();
        ASSERT_NE(space, nullptr);
        ASSERT_EQ(space->GetKind(), kSpaceKind);
        EXPECT_FLOAT_EQ(static_cast<SpaceNode *>(space)->size, c.width);
        ASSERT_TRUE(TheEditor->Undo());
    }
}

TEST_F(OptionDialogsXvfb, FractionPropertiesShowTwoSelectorsAndThreeBoxes)
{
    ASSERT_TRUE(TheEditor->InsertFraction('horz', false, false));
    auto *dialog = dynamic_cast<FractionPropertiesDialog *>(OpenProperties(kFractionKind));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CompareScreenWithFrame(*dialog), "");
    // The two strips of three 20-point buttons, and a label beside each box.
    EXPECT_LT(Darkest(*dialog, 160.0F, 18.0F, 60.0F, 20.0F), kClearGrey);
    EXPECT_LT(Darkest(*dialog, 160.0F, 50.0F, 60.0F, 20.0F), kClearGrey);
    // 'horz': only "Disable italic kerning" is enabled; the other two are drawn faded.
    int32_t small = Darkest(*dialog, 16.0F, 89.0F, 150.0F, 14.0F);
    int32_t bar = Darkest(*dialog, 16.0F, 113.0F, 150.0F, 14.0F);
    int32_t kerning = Darkest(*dialog, 16.0F, 137.0F, 150.0F, 14.0F);
    EXPECT_LT(kerning, small);
    EXPECT_LT(kerning, bar);
    EXPECT_LT(bar, kClearGrey);
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Escape"));
    EXPECT_TRUE(TurnUntil([&] { return ActivePopup() == nullptr; }));
}

TEST_F(OptionDialogsXvfb, ProportionalWidthClickSetsPf)
{
    ASSERT_TRUE(TheEditor->TypeCharacter('1', 0));
    ASSERT_TRUE(TheEditor->TypeCharacter('2', 0));
    // The whole run selected.
    CaretPosition end = TheEditor->document.selection.end;
    MathNode *first = end.node->GetPreviousMathNode();
    TheEditor->SetSelection(CaretPosition{first, first->GetEndIndex()}, end);
    auto *dialog = dynamic_cast<SymbolPropertiesDialog *>(OpenProperties(kSymbolRunKind));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->trimmedRadio->marked != 0);
    ASSERT_TRUE(Click(*dialog, 116.0F + 7.0F, 80.0F - 4.0F));
    ASSERT_TRUE(TurnUntil([&] { return dialog->proportionalRadio->marked != 0; }));
    EXPECT_EQ(dialog->trimmedRadio->marked, 0);
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Return"));
    ASSERT_TRUE(TurnUntil([&] { return ActivePopup() == nullptr; }));
    MathNode *run = end.node;
    ASSERT_EQ(run->GetKind(), kSymbolRunKind);
    EXPECT_TRUE(static_cast<SymbolRunNode *>(run)->proportionalFigures);
    EXPECT_FALSE(static_cast<SymbolRunNode *>(run)->strictFixedWidth);
}

}  // namespace
}  // namespace oq
