// The colour and settings dialogs in the running editor under X: the colour dialog shows the hue
// and saturation picture and takes a typed hexadecimal colour; Editor Configuration shows its
// boxes and swatches and a swatch opens the colour dialog as a child; a surrogate typed into Special
// Shortcuts disables OK; a name typed into Standard Functions and Return add it.
#include "DialogXvfbFixture.h"
#include "base/Color.h"
#include "editor/dialogs/ColorDialog.h"
#include "editor/dialogs/EditorConfigurationDialog.h"
#include "editor/dialogs/SpecialShortcutsDialog.h"
#include "editor/dialogs/StandardFunctionsDialog.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"

#include <cmath>
#include <string>

namespace oq {
namespace {

class ColorSettingsXvfb : public test::DialogXvfbTest
{
protected:
    // Opens the dialog as the menu does, once it has drawn.
    DialogWindow *Show(DialogWindow *dialog)
    {
        TheEditor->SetActivePopup(dialog);
        dialog = ActivePopup();
        if (dialog == nullptr || !TurnUntil([&] { return capture.frames[dialog->GetWindow()].count > 0; })) return nullptr;
        Turn(3);
        return dialog;
    }
    DialogWindow *OpenMenuDialog(int32_t command)
    {
        OwnerDialogFunction construct = GetDialogFactory().FindMenuDialog(command);
        return construct != nullptr ? Show(construct(TheEditor->mainWindow)) : nullptr;
    }
    // Typed text with the pointer over the window.
    bool TypeText(WindowHandle window, const std::string &text)
    {
        WindowRect rect = ScreenRect(window);
        return Xdotool("mousemove " + std::to_string((rect.left + rect.right) / 2) + " " +
                       std::to_string((rect.top + rect.bottom) / 2) + " sleep 0.2 type --delay 60 " + text);
    }
};

TEST_F(ColorSettingsXvfb, ColourDialogShowsThePictureAndTakesTypedHex)
{
    ASSERT_NE(GetDialogFactory().colorDialog, nullptr);
    auto *dialog = static_cast<ColorDialog *>(
        Show(GetDialogFactory().colorDialog(TheEditor->mainWindow, "Color", 0xFFFFFFFFU, nullptr, nullptr, nullptr)));
    ASSERT_NE(dialog, nullptr);
    // The picture fills the 192-point square at (16, 16); white puts the knob at its centre.
    const struct
    {
        float angle;  // turns
        float radius;
    } points[] = {{0.0F, 0.8F}, {0.125F, 0.5F}, {0.3F, 0.9F}, {0.5F, 0.6F}, {0.7F, 0.4F}, {0.85F, 0.75F}};
    for (const auto &point : points)
    {
        const float a = point.angle * 6.2831853F;
        const float x = 112.0F + point.radius * 96.0F * std::cos(a), y = 112.0F - point.radius * 96.0F * std::sin(a);
        const int px = int(x * kDpi / 72.0F), py = int(y * kDpi / 72.0F);
        const uint8_t *p = capture.Pixel(dialog->GetWindow(), px, py);
        const ColorRGB shown{kSrgbByteToLinear[p[0]], kSrgbByteToLinear[p[1]], kSrgbByteToLinear[p[2]]};
        float hue = 0.0F, saturation = 0.0F;
        shown.GetHueSaturation(&hue, &saturation);
        float turn = std::fabs(hue / 6.0F - point.angle);
        if (turn > 0.5F) turn = 1.0F - turn;
        EXPECT_LE(turn, 1.0F / 32) << point.angle << " " << point.radius;
        EXPECT_NEAR(saturation, point.radius, 1.0F / 32) << point.angle << " " << point.radius;
    }
    dialog->FocusField(dialog->hexField);
    ASSERT_TRUE(TypeText(dialog->GetWindow(), "FF0000"));
    ASSERT_TRUE(TurnUntil([&] { return dialog->currentColor == 0xFF0000FFU; }));
    Turn(3);
    const Point2D swatch = dialog->swatch->GetLocalPosition();
    const int sx = int((swatch.x + 28.0F) * kDpi / 72.0F), sy = int((swatch.y + 28.0F) * kDpi / 72.0F);
    const uint8_t *p = capture.Pixel(dialog->GetWindow(), sx, sy);
    EXPECT_GE(p[0], 250);
    EXPECT_LE(p[1], 5);
    EXPECT_LE(p[2], 5);
}

// The swatch, the palette cells and the selection frame in the framebuffer follow the model: after a
// typed colour (from a colour that is not white), a chosen cell and an edited cell, each shows the
// colour and place the dialog holds.
TEST_F(ColorSettingsXvfb, SwatchCellsAndFrameShowTheModel)
{
    const uint32_t palette[16] = {0xFF000000U, 0xFF203040U, 0xFF0080FFU, 0xFF10C060U, 0xFFA0A0A0U, 0xFF6040C0U,
                                  0xFF000080U, 0xFF008000U, 0xFF800000U, 0xFF808000U, 0xFF800080U, 0xFF008080U,
                                  0xFF404040U, 0xFFC0C0C0U, 0xFF2020E0U, 0xFFFFFFFFU};
    auto *dialog = static_cast<ColorDialog *>(Show(GetDialogFactory().colorDialog(
        TheEditor->mainWindow, "Color", 0xFF3060C0U, palette, nullptr, nullptr)));
    ASSERT_NE(dialog, nullptr);
    const WindowHandle window = dialog->GetWindow();
    // The pixel at a dialog point, against a 32-bit colour (red in the low byte): within 2 per
    // channel, or within 1.5 steps of the linear bytes the vertices carry (dark channels).
    const auto shows = [&](float x, float y, uint32_t color) {
        const uint8_t *p = capture.Pixel(window, int(x * kDpi / 72.0F), int(y * kDpi / 72.0F));
        for (int32_t c = 0; c < 3; ++c)
        {
            const int32_t expected = int32_t((color >> (8 * c)) & 0xFF);
            const float linear = std::fabs(kSrgbByteToLinear[p[c]] - kSrgbByteToLinear[size_t(expected)]);
            if (std::abs(int(p[c]) - expected) > 2 && linear > 1.5F / 255.0F)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << " "
                                                     << int(p[1]) << " " << int(p[2]) << ", the model " << std::hex
                                                     << (color & 0xFFFFFFU);
        }
        return ::testing::AssertionSuccess();
    };
    const uint32_t frameGrey = 0xFF808080U;
    const auto cellCentre = [](int32_t cell) {
        return Point2D(428.0F + 24.0F * float(cell % 4) + 8.0F, 16.0F + 24.0F * float(cell / 4) + 8.0F);
    };
    // The selection frame's left and top edges (2 points wide, round the 24-point square of the cell).
    const auto frameAt = [&](int32_t cell) {
        const float x = 424.0F + 24.0F * float(cell % 4), y = 12.0F + 24.0F * float(cell / 4);
        return shows(x, y + 12.0F, frameGrey) && shows(x + 12.0F, y, frameGrey);
    };
    EXPECT_TRUE(shows(334.0F, 44.0F, dialog->currentColor));

    // A typed colour: the swatch follows.
    dialog->FocusField(dialog->hexField);
    ASSERT_TRUE(TypeText(window, "C03010"));
    ASSERT_TRUE(TurnUntil([&] { return dialog->currentColor == 0xFF1030C0U; }));
    Turn(3);
    EXPECT_TRUE(shows(334.0F, 44.0F, dialog->currentColor));

    // A chosen cell: the frame goes round it (and nowhere else), the swatch shows its colour.
    const Point2D cell = cellCentre(5);
    ASSERT_TRUE(Click(*dialog, cell.x, cell.y));
    ASSERT_TRUE(TurnUntil([&] { return dialog->selectedCell == 5; }));
    Turn(3);
    EXPECT_EQ(dialog->currentColor, palette[5]);
    EXPECT_TRUE(frameAt(dialog->selectedCell));
    EXPECT_FALSE(frameAt(0));
    EXPECT_TRUE(shows(334.0F, 44.0F, dialog->currentColor));
    EXPECT_TRUE(shows(cell.x, cell.y, dialog->workingPalette[5]));

    // An edited cell: the cell and the swatch show the new colour.
    dialog->FocusField(dialog->hexField);
    ASSERT_TRUE(TypeText(window, "20B0F0"));
    ASSERT_TRUE(TurnUntil([&] { return dialog->workingPalette[5] == 0xFFF0B020U; }));
    Turn(3);
    EXPECT_TRUE(shows(cell.x, cell.y, dialog->workingPalette[dialog->selectedCell]));
    EXPECT_TRUE(shows(334.0F, 44.0F, dialog->currentColor));
    EXPECT_TRUE(frameAt(dialog->selectedCell));
    // The other cells keep their colours.
    EXPECT_TRUE(shows(cellCentre(6).x, cellCentre(6).y, palette[6]));
}

TEST_F(ColorSettingsXvfb, EditorConfigurationSwatchOpensTheColourDialog)
{
    auto *dialog = static_cast<EditorConfigurationDialog *>(OpenMenuDialog(kMenuEditorConfiguration));
    ASSERT_NE(dialog, nullptr);
    int32_t boxes = 0;
    for (CheckBox *box : dialog->optionBoxes)
    {
        if (box == nullptr) continue;
        ++boxes;
        const Point2D at = box->GetLocalPosition();
        EXPECT_TRUE(HasInk(*dialog, at.x + 20.0F, at.y - 10.0F, 60.0F, 12.0F)) << box->text.GetText();
    }
    EXPECT_EQ(boxes, 13);
    for (ColorButton *swatch : dialog->swatches)
    {
        const Point2D at = swatch->GetLocalPosition();
        EXPECT_FALSE(IsClearAt(*dialog, at.x + 12.0F, at.y + 8.0F)) << at.x << "," << at.y;
    }
    const Point2D at = dialog->swatches[kColorPhantom]->GetLocalPosition();
    ASSERT_TRUE(Click(*dialog, at.x + 12.0F, at.y + 8.0F));
    DialogWindow *child = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        child = dialog->GetChildDialog();
        return child != nullptr && capture.frames[child->GetWindow()].count > 0;
    }));
    EXPECT_EQ(static_cast<ColorDialog *>(child)->currentColor, dialog->working.colors[kColorPhantom]);
    EXPECT_EQ(child->GetOwnerWindow(), dialog->GetWindow());
}

TEST_F(ColorSettingsXvfb, SpecialShortcutsRefuseATypedSurrogate)
{
    auto *dialog = static_cast<SpecialShortcutsDialog *>(OpenMenuDialog(kMenuSpecialShortcuts));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Keys(dialog->GetWindow(), "D 8 0 0"));
    ASSERT_TRUE(TurnUntil([&] { return (dialog->okButton->GetWidgetFlags() & kWidgetDisabled) != 0; }));
    EXPECT_EQ(std::string(dialog->fields[1]->text.GetText()), "D800");
}

TEST_F(ColorSettingsXvfb, StandardFunctionsAddATypedName)
{
    auto *dialog = static_cast<StandardFunctionsDialog *>(OpenMenuDialog(kMenuStandardFunctions));
    ASSERT_NE(dialog, nullptr);
    const int32_t rows = dialog->list->rowCount;
    ASSERT_TRUE(TypeText(dialog->GetWindow(), "foo"));
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Return"));
    ASSERT_TRUE(TurnUntil([&] { return dialog->list->rowCount == rows + 1; }));
    EXPECT_EQ(std::string(dialog->list->GetRow(rows)->text.GetText()), "foo");
    EXPECT_EQ(ActivePopup(), dialog);
}

}  // namespace
}  // namespace oq
