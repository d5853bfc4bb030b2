// The character picker and the operator and bracket dialogs in the running editor under X: Insert
// Character draws its grid (screenshot), takes a typed code point and types the choice; a symbol
// preview's "Change..." opens the picker over its disabled dialog and a double click replaces the
// operator; a click on "Left Symbol" and OK set a bracket's left delimiter.
#include "DialogXvfbFixture.h"
#include "editor/dialogs/BracketPropertiesDialog.h"
#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/OperatorPropertiesDialogs.h"
#include "editor/dialogs/SymbolPreview.h"
#include "editor/document/BracketNode.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/FindNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"
#include "editor/structures/IterationNode.h"

#include <string>

namespace oq {
namespace {

class PickerXvfb : public test::DialogXvfbTest
{
protected:
    // The frame pixel at a dialog point, RGB.
    uint32_t FramePixel(const DialogWindow &dialog, float x, float y)
    {
        const auto &frame = capture.frames[dialog.GetWindow()];
        int px = int(x * kDpi / 72.0F);
        int py = int(y * kDpi / 72.0F);
        if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) return 0xFFFFFFFF;
        const uint8_t *p = &frame.rgba[(size_t(py) * size_t(frame.width) + size_t(px)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    // The node's property dialog through its entry, shown once drawn.
    template <typename Dialog>
    Dialog *OpenProperties(uint32_t kind)
    {
        MathNode *node = test::FindNode(TheEditor, kind);
        EXPECT_NE(node, nullptr);
        if (node == nullptr) return nullptr;
        TheEditor->SetActivePopup(GetDialogFactory().FindPropertyDialog(kind)(TheEditor->mainWindow, node));
        auto *dialog = dynamic_cast<Dialog *>(ActivePopup());
        EXPECT_TRUE(TurnUntil([&] { return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0; }));
        return dialog;
    }

    // Moves the pointer to the dialog point, lets the loop see it there, then clicks (count 2: a
    // double click).
    bool ClickAt(const DialogWindow &dialog, float x, float y, int count = 1)
    {
        int sx = 0;
        int sy = 0;
        ScreenPoint(dialog, x, y, &sx, &sy);
        if (!Xdotool("mousemove " + std::to_string(sx) + " " + std::to_string(sy))) return false;
        Turn(5);
        return Xdotool("click --repeat " + std::to_string(count) + " --delay 80 1");
    }

    static Point2D CellPoint(int32_t cell)
    {
        return Point2D(32.0F + 32.0F * float(cell % 16) + 16.0F, 52.0F + 32.0F * float(cell / 16) + 16.0F);
    }
};

TEST_F(PickerXvfb, InsertCharacterShowsTheGridAndTypesATypedCodePoint)
{
    TheEditor->settings.preferences.insertCharacter = 'A';
    TheEditor->OpenMenuDialog(kMenuInsertCharacter);
    CharacterPickerDialog *picker = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        picker = dynamic_cast<CharacterPickerDialog *>(ActivePopup());
        return picker != nullptr && capture.frames[picker->GetWindow()].count > 0;
    }));
    Turn(3);
    EXPECT_EQ(CompareScreenWithFrame(*picker), "");
    EXPECT_STREQ(picker->rangeCaption->text.GetText(), "U+000000..0000FF");
    EXPECT_TRUE(HasInk(*picker, 150.0F, 10.0F, 250.0F, 12.0F));  // the caption
    ASSERT_TRUE(picker->CellHasGlyph('A'));
    Point2D a = CellPoint('A');
    EXPECT_TRUE(HasInk(*picker, a.x - 10.0F, a.y - 10.0F, 20.0F, 20.0F));
    // Control characters are grey cells; a vertical grid line runs between cells 0 and 1.
    Point2D control = CellPoint(0x01);
    EXPECT_EQ(FramePixel(*picker, control.x, control.y), 0xE8E8E8U);
    EXPECT_EQ(FramePixel(*picker, 64.0F, 70.0F), 0xE0E0E0U);
    // The page buttons show their arrows.
    EXPECT_TRUE(HasInk(*picker, 556.0F, 56.0F, 8.0F, 8.0F));
    EXPECT_TRUE(HasInk(*picker, 556.0F, 552.0F, 8.0F, 8.0F));

    ASSERT_TRUE(Keys(picker->GetWindow(), "d 7"));
    ASSERT_TRUE(TurnUntil([&] { return picker->GetSelectedCodePoint() == 0xD7; }));
    EXPECT_STREQ(picker->nameLine->text.GetText(), "MULTIPLICATION SIGN");
    ASSERT_TRUE(Keys(picker->GetWindow(), "Return"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    EXPECT_EQ(TheEditor->settings.preferences.insertCharacter, 0xD7U);
    EXPECT_NE(test::DocumentText(TheEditor).find("\u00D7"), std::string::npos);
}

TEST_F(PickerXvfb, ChangeOpensThePickerOverTheDisabledDialogAndADoubleClickReplacesTheOperator)
{
    ASSERT_TRUE(TheEditor->TypeCharacter(0x2211, 0));
    auto *dialog = OpenProperties<IterationPropertiesDialog>(kIterationKind);
    ASSERT_NE(dialog, nullptr);
    TextButton *change = dialog->preview->GetChangeButton();
    Point2D at = change->GetGlobalPosition();
    ASSERT_TRUE(ClickAt(*dialog, at.x + 32.0F, at.y + 9.0F));
    CharacterPickerDialog *picker = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        picker = static_cast<CharacterPickerDialog *>(dialog->GetChildDialog());
        return picker != nullptr && capture.frames[picker->GetWindow()].count > 0;
    }));
    EXPECT_EQ(ActivePopup(), static_cast<DialogWindow *>(dialog));
    EXPECT_FALSE(GetWindowSystem()->IsWindowEnabled(dialog->GetWindow()));
    EXPECT_EQ(picker->GetCurrentPage(), 0x22U);
    // The n-ary product, or else the first other glyph cell of the page.
    int32_t cell = picker->CellHasGlyph(0x0F) ? 0x0F : -1;
    for (int32_t i = 0; cell < 0 && i < kCharacterCellCount; ++i)
        if (i != 0x11 && picker->CellHasGlyph(i)) cell = i;
    ASSERT_GE(cell, 0);
    Point2D point = CellPoint(cell);
    ASSERT_TRUE(ClickAt(*picker, point.x, point.y, 2));
    ASSERT_TRUE(TurnUntil([&] { return dialog->GetChildDialog() == nullptr; }));
    EXPECT_EQ(dialog->preview->GetCodePoint(), 0x2200U + uint32_t(cell));
    EXPECT_TRUE(GetWindowSystem()->IsWindowEnabled(dialog->GetWindow()));
    // The focus went with the picker's window: OK by the pointer.
    Point2D ok = dialog->okButton->GetGlobalPosition();
    ASSERT_TRUE(ClickAt(*dialog, ok.x + 40.0F, ok.y + 11.0F));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    auto *iteration = static_cast<IterationNode *>(test::FindNode(TheEditor, kIterationKind));
    ASSERT_NE(iteration, nullptr);
    EXPECT_EQ(iteration->codePoint, 0x2200U + uint32_t(cell));
}

TEST_F(PickerXvfb, BracketLeftSymbolBoxAndOkSetTheLeftDelimiter)
{
    ASSERT_TRUE(TheEditor->InsertFence(0, ')', 0, 1));
    auto *dialog = OpenProperties<BracketPropertiesDialog>(kBracketKind);
    ASSERT_NE(dialog, nullptr);
    CheckBox *box = dialog->left->GetCheckBox();
    ASSERT_EQ(box->marked, 0);
    Point2D at = box->GetGlobalPosition();
    ASSERT_TRUE(ClickAt(*dialog, at.x + 7.0F, at.y - 4.0F));
    ASSERT_TRUE(TurnUntil([&] { return box->marked != 0; }));
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Return"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    auto *bracket = static_cast<BracketNode *>(test::FindNode(TheEditor, kBracketKind));
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->left, uint32_t('('));
    EXPECT_EQ(bracket->right, uint32_t(')'));
}

}  // namespace
}  // namespace oq
