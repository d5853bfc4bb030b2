// The colour dialog: colour model, entries kept in step, palette cells and the result.
#include "DialogFixture.h"

#include "base/Color.h"
#include "editor/dialogs/ColorDialog.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/ColorWheel.h"
#include "editor/platform/TextButton.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/FolderEnvironment.h"

#include "editor/platform/EditBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace oq {
namespace {

struct Reported
{
    ColorChoice choice;
    int32_t calls = 0;
};

void Record(const ColorChoice &choice, void *object)
{
    auto *reported = static_cast<Reported *>(object);
    reported->choice = choice;
    ++reported->calls;
}

class ColorDialogTest : public test::DialogFixture
{
protected:
    ColorDialog *OpenColor(uint32_t color, const uint32_t *palette)
    {
        Open(GetDialogFactory().colorDialog(editor->mainWindow, "Fill Color", color, palette, Record, &reported));
        return static_cast<ColorDialog *>(Dialog());
    }
    static void SetField(ColorDialog *dialog, EditBox *field, const char *text)
    {
        field->SetText(text);
        OnColorDialogEvent(dialog, field, 'wgch');
    }
    Reported reported;
};

TEST(ColorModel, EncodingReturnsEveryDecodedByte)
{
    int32_t differing = 0;
    for (int32_t byte = 0; byte < 256; ++byte)
    {
        const int32_t back = EncodeLinearByte(kSrgbByteToLinear[size_t(byte)]);
        EXPECT_LE(std::abs(back - byte), 1) << byte;
        differing += back != byte ? 1 : 0;
    }
    RecordProperty("differing", differing);
    EXPECT_EQ(EncodeLinearByte(-1.0F), 0);
    EXPECT_EQ(EncodeLinearByte(2.0F), 255);
}

TEST(ColorModel, HexTextFillsFromTheLeftAndKeepsAlpha)
{
    EXPECT_EQ(ReadHexColor("ABC", 0x80FFFFFFU), 0x8000C0ABU);
    EXPECT_EQ(ReadHexColor("F", 0xFF000000U), 0xFF0000F0U);
    EXPECT_EQ(ReadHexColor("", 0x12345678U), 0x12000000U);
    EXPECT_EQ(ReadHexColor("1d400f", 0), 0x000F401DU);
}

TEST_F(ColorDialogTest, ColourThroughTheWheelComesBack)
{
    const uint32_t colors[] = {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                               0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF336699, 0xFF7085FF, 0xFF0A1B2C};
    std::vector<uint32_t> sample(std::begin(colors), std::end(colors));
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 64; ++i)
    {
        seed = seed * 1664525U + 1013904223U;
        sample.push_back(0xFF000000U | (seed >> 8));
    }
    for (uint32_t color : sample)
    {
        ColorDialog *dialog = OpenColor(color, nullptr);
        ASSERT_NE(dialog, nullptr);
        dialog->UpdateFromWheel();
        for (int32_t channel = 0; channel < 3; ++channel)
            EXPECT_LE(std::abs(int32_t((dialog->currentColor >> (8 * channel)) & 0xFF) -
                               int32_t((color >> (8 * channel)) & 0xFF)),
                      1)
                << std::hex << color;
        delete dialog;
    }
    ColorDialog *grey = OpenColor(0xFF404040, nullptr);
    EXPECT_EQ(grey->wheel->saturation, 0.0F);
    EXPECT_EQ(grey->wheel->hue, 0.0F);
    delete grey;
}

TEST_F(ColorDialogTest, FieldsKeepTheEntriesInStep)
{
    ColorDialog *dialog = OpenColor(0x80102030, nullptr);
    EXPECT_EQ(std::string(dialog->hexField->text.GetText()), "302010");
    EXPECT_EQ(dialog->cells[0], nullptr);
    EXPECT_EQ(dialog->factoryButton, nullptr);
    EXPECT_EQ(dialog->makeDefaultBox, nullptr);
    SetField(dialog, dialog->numberFields[0], "300");
    EXPECT_EQ(dialog->currentColor & 0xFF, 0xFFU);
    EXPECT_EQ(std::string(dialog->numberFields[0]->text.GetText()), "255");
    SetField(dialog, dialog->numberFields[1], "");
    EXPECT_EQ((dialog->currentColor >> 8) & 0xFF, 0U);
    EXPECT_EQ(std::string(dialog->numberFields[1]->text.GetText()), "");
    SetField(dialog, dialog->hexField, "ABC");
    EXPECT_EQ(dialog->currentColor, 0x8000C0ABU);
    EXPECT_EQ(std::string(dialog->numberFields[1]->text.GetText()), "192");
    // The wheel makes the colour opaque.
    OnColorDialogEvent(dialog, dialog->wheel, 'wgch');
    EXPECT_EQ(dialog->currentColor >> 24, 0xFFU);
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.choice.paletteIndex, -1);
}

TEST_F(ColorDialogTest, CellsEditTheWorkingPalette)
{
    uint32_t palette[16];
    for (int32_t i = 0; i < 16; ++i) palette[i] = 0x7F000000U | uint32_t(i);
    ColorDialog *dialog = OpenColor(0xFF000000, palette);
    EXPECT_EQ(dialog->selectedCell, -1);
    OnColorDialogEvent(dialog, dialog->okButton, 'x');
    dialog->cellObserver.Notify(dialog->cells[5], 'wgac');
    EXPECT_EQ(dialog->selectedCell, 5);
    EXPECT_EQ(dialog->currentColor, palette[5]);
    SetField(dialog, dialog->hexField, "FF0000");
    EXPECT_EQ(dialog->workingPalette[5], 0x7F0000FFU);
    EXPECT_EQ(palette[5], 0x7F000005U);
    dialog->cellObserver.Notify(dialog->cells[5], 'wgac');
    EXPECT_EQ(dialog->selectedCell, -1);
    EXPECT_EQ(dialog->currentColor, 0x7F0000FFU);
    dialog->cellObserver.Notify(dialog->cells[2], 'wgac');
    OnColorDialogEvent(dialog, dialog->factoryButton, 'wgac');
    EXPECT_EQ(dialog->selectedCell, -1);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(dialog->workingPalette[i], kFactoryPalette[i]);
    EXPECT_EQ(ReadHexColor("BA5858", 0xFF000000), kFactoryPalette[4]);
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    ASSERT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.choice.paletteIndex, -1);
    EXPECT_EQ(reported.choice.palette[9], kFactoryPalette[9]);
}

TEST_F(ColorDialogTest, CancelReportsNothing)
{
    uint32_t palette[16] = {};
    OpenColor(0xFF000000, palette);
    Escape();
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(reported.calls, 0);
}

TEST_F(ColorDialogTest, MakePaletteDefaultWritesTheWorkingPalette)
{
    test::FolderEnvironment environment;
    uint32_t palette[16] = {};
    ColorDialog *dialog = OpenColor(0xFF000000, palette);
    dialog->cellObserver.Notify(dialog->cells[3], 'wgac');
    SetField(dialog, dialog->hexField, "123456");
    dialog->makeDefaultBox->marked = 1;
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    ASSERT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.choice.paletteIndex, 3);
    EXPECT_EQ(palette[3], 0U);
    Design written;
    EditorDesignEffects effects(editor);
    LoadUserDefaultDesign(&effects, &written, false, false);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(written.palette[i], i == 3 ? 0x00563412U : 0U) << i;
    EXPECT_TRUE(Windows().messages.empty());
}

TEST_F(ColorDialogTest, AFailedMakePaletteDefaultIsShown)
{
    test::FolderEnvironment environment;
    ASSERT_TRUE(environment.BlockSettingsFolder());
    uint32_t palette[16] = {};
    ColorDialog *dialog = OpenColor(0xFF000000, palette);
    dialog->makeDefaultBox->marked = 1;
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    EXPECT_EQ(reported.calls, 1);
    ASSERT_EQ(Windows().messages.size(), 1U);
    EXPECT_EQ(Windows().messages[0].rfind("Could not write \u201C" + environment.Path("config/OrlendoQuist/design.quist"), 0),
              0U);
}

}  // namespace
}  // namespace oq
