// The colour dialog: colour model, entries kept in step, palette cells and the result.
#include "DialogFixture.h"

#include "base/Color.h"
#include "editor/dialogs/ColorDialog.h"
#include "editor/dialogs/QuietDesignEditor.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"
#include "editor/editing/ToolPanelFixture.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/ColorWheel.h"
#include "editor/platform/GradientSlider.h"
#include "editor/platform/TextButton.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/FolderEnvironment.h"

#include "editor/platform/EditBox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace oq {
namespace {

// Collects what the dialog's result callback receives: the last choice and how many times the
// callback ran, so the tests can tell "reported once" apart from "reported nothing".
struct Reported
{
    // Overwritten on each call, so only the most recent choice is kept.
    ColorChoice choice;
    int32_t calls = 0;
};

// Passed to the factory as the dialog's result callback; object is the pointer given alongside it,
// which OpenColor sets to the fixture's reported member.
void Record(const ColorChoice &choice, void *object)
{
    // The cast holds only because OpenColor passes &reported, which is a Reported.
    auto *reported = static_cast<Reported *>(object);
    reported->choice = choice;
    ++reported->calls;
}

// Opens colour dialogs through the dialog factory and records every result in reported; gtest
// builds a new fixture for each test, so calls starts at zero in each test.
class ColorDialogTest : public test::DialogFixture
{
protected:
    // palette may be null; FieldsKeepTheEntriesInStep shows that the dialog then has no cells, no
    // factory button and no "Make palette default" box.
    ColorDialog *OpenColor(uint32_t color, const uint32_t *palette)
    {
        Open(GetDialogFactory().colorDialog(editor->mainWindow, "Fill Color", color, palette, Record, &reported));
        return static_cast<ColorDialog *>(Dialog());
    }
    // Opened over the palette, the cell selected and set to 123456, "Make palette default" ticked.
    ColorDialog *OpenEditedForDefault(const uint32_t *palette, int32_t cell)
    {
        ColorDialog *dialog = OpenColor(0xFF000000, palette);
        // The cell is selected before the hexadecimal edit so that the edit lands in that cell's
        // working entry rather than only in the current colour.
        dialog->cellObserver.Notify(dialog->cells[cell], 'wgac');
        SetField(dialog, dialog->hexField, "123456");
        // The box is marked directly rather than clicked, so no click handler runs.
        dialog->makeDefaultBox->marked = 1;
        return dialog;
    }
    // Setting the text alone does not move the colour; the event passed to the dialog's handler
    // afterwards is what makes the other entries follow.
    static void SetField(ColorDialog *dialog, EditBox *field, const char *text)
    {
        field->SetText(text);
        OnColorDialogEvent(dialog, field, 'wgch');
    }
    Reported reported;
};

// Encoding each table value must return its byte within 1; the count of bytes that differ is only
// recorded as a property, not asserted.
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
    // Values outside 0 to 1 clamp to the ends of the byte range.
    EXPECT_EQ(EncodeLinearByte(-1.0F), 0);
    EXPECT_EQ(EncodeLinearByte(2.0F), 255);
}

// Digits fill the channels from the left, red first, and alpha comes from the second argument:
// "ABC" with 0x80FFFFFF gives red AB, green C0, blue 00 and alpha 80, which is 0x8000C0AB.
TEST(ColorModel, HexTextFillsFromTheLeftAndKeepsAlpha)
{
    EXPECT_EQ(ReadHexColor("ABC", 0x80FFFFFFU), 0x8000C0ABU);
    EXPECT_EQ(ReadHexColor("F", 0xFF000000U), 0xFF0000F0U);
    // Empty text zeroes the three channels and still keeps alpha 0x12.
    EXPECT_EQ(ReadHexColor("", 0x12345678U), 0x12000000U);
    EXPECT_EQ(ReadHexColor("1d400f", 0), 0x000F401DU);
}

// Twelve fixed colours plus 64 pseudo-random ones go through the wheel and back; each channel must
// return within 1.
TEST_F(ColorDialogTest, ColourThroughTheWheelComesBack)
{
    const uint32_t colors[] = {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                               0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF336699, 0xFF7085FF, 0xFF0A1B2C};
    std::vector<uint32_t> sample(std::begin(colors), std::end(colors));
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 64; ++i)
    {
        // Linear congruential step from a fixed seed, so the sample is the same on every run.
        seed = seed * 1664525U + 1013904223U;
        // The top 24 bits of the seed become the RGB, and alpha is forced opaque.
        sample.push_back(0xFF000000U | (seed >> 8));
    }
    for (uint32_t color : sample)
    {
        ColorDialog *dialog = OpenColor(color, nullptr);
        ASSERT_NE(dialog, nullptr);
        // Rebuilds currentColor from the wheel and value state, so any loss in the colour-to-wheel
        // conversion shows up here.
        dialog->UpdateFromWheel();
        for (int32_t channel = 0; channel < 3; ++channel)
            EXPECT_LE(std::abs(int32_t((dialog->currentColor >> (8 * channel)) & 0xFF) -
                               int32_t((color >> (8 * channel)) & 0xFF)),
                      1)
                << std::hex << color;
        // A fresh dialog is opened for each colour and deleted here before the next one.
        delete dialog;
    }
    // Black, a grey and white: no saturation, no hue, the value slider at the byte's value.
    for (uint32_t byte : {0x00U, 0x40U, 0xFFU})
    {
        // byte * 0x010101 copies the byte into all three channels, e.g. 0x40 gives 0x404040.
        ColorDialog *grey = OpenColor(0xFF000000U | byte * 0x010101U, nullptr);
        EXPECT_EQ(grey->wheel->saturation, 0.0F) << byte;
        EXPECT_EQ(grey->wheel->hue, 0.0F) << byte;
        // The value slider holds the linear value for the byte, not the sRGB byte itself.
        EXPECT_EQ(grey->valueSlider->value, kSrgbByteToLinear[byte]) << byte;
        delete grey;
    }
}

TEST_F(ColorDialogTest, FieldsKeepTheEntriesInStep)
{
    // Red is the low byte, so 0x80102030 shows as "302010" in the hexadecimal field.
    ColorDialog *dialog = OpenColor(0x80102030, nullptr);
    EXPECT_EQ(std::string(dialog->hexField->text.GetText()), "302010");
    EXPECT_EQ(dialog->cells[0], nullptr);
    EXPECT_EQ(dialog->factoryButton, nullptr);
    EXPECT_EQ(dialog->makeDefaultBox, nullptr);
    // A text that is no channel value keeps its text and the colour (OK tells it).
    SetField(dialog, dialog->numberFields[0], "300");
    EXPECT_EQ(dialog->currentColor, 0x80102030U);
    EXPECT_EQ(std::string(dialog->numberFields[0]->text.GetText()), "300");
    SetField(dialog, dialog->numberFields[1], "");
    EXPECT_EQ(dialog->currentColor, 0x80102030U);
    EXPECT_EQ(std::string(dialog->numberFields[1]->text.GetText()), "");
    // Green 255 gives 0x8010FF30, and the hexadecimal field follows as "30FF10".
    SetField(dialog, dialog->numberFields[1], "255");
    EXPECT_EQ(dialog->currentColor, 0x8010FF30U);
    EXPECT_EQ(std::string(dialog->hexField->text.GetText()), "30FF10");
    // "ABC" sets green to C0, so the green field shows 192; alpha 0x80 survives.
    SetField(dialog, dialog->hexField, "ABC");
    EXPECT_EQ(dialog->currentColor, 0x8000C0ABU);
    EXPECT_EQ(std::string(dialog->numberFields[1]->text.GetText()), "192");
    // The wheel makes the colour opaque.
    OnColorDialogEvent(dialog, dialog->wheel, 'wgch');
    EXPECT_EQ(dialog->currentColor >> 24, 0xFFU);
    // No cell was ever selected, so the report carries palette index -1.
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.choice.paletteIndex, -1);
}

// A channel field that did not take what was typed is told at OK: the dialog stays with the field
// focused and reports nothing; the next OK takes the colour the fields show.
TEST_F(ColorDialogTest, OkTellsAChannelFieldThatDidNotTakeTheTyping)
{
    // For each channel the field is emptied and "7x" typed; the field keeps only the 7, and OK
    // refuses once for that channel.
    ColorDialog *dialog = OpenColor(0xFF102030, nullptr);
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        SCOPED_TRACE(channel);
        dialog->FocusField(dialog->numberFields[channel]);
        Key(kKeyDelete);
        Type("7x");
        // Cleared so that the size check counts only the message from this Enter.
        Windows().messages.clear();
        Enter();
        ASSERT_EQ(Dialog(), dialog);
        EXPECT_EQ(reported.calls, 0);
        EXPECT_EQ(dialog->GetFocusWidget(), dialog->numberFields[channel]);
        ASSERT_EQ(Windows().messages.size(), 1U);
        EXPECT_EQ(Windows().messages[0].rfind("The field did not take everything typed: it holds \u201C7\u201D", 0), 0U)
            << Windows().messages[0];
    }
    // All three fields now hold 7, so the accepted colour is 0xFF070707.
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.choice.color, 0xFF070707U);
}

// Each channel field typed past 255, or with more than it takes: the text stays as typed (never
// rewritten while typing), the colour keeps the last channel value the text held, and OK tells it as
// every number field tells (the field focused, its text kept) and reports nothing.
TEST_F(ColorDialogTest, EveryChannelFieldKeepsAndTellsAValuePast255)
{
    // held is what the field shows after typing, and channel is the value the colour keeps.
    struct Case
    {
        const char *typed;
        const char *held;
        uint32_t channel;  // the value the colour keeps: the last the text held within 0 to 255
        const char *told;
    };
    // "256" keeps 25 and "999" keeps 99, each the last prefix within 0 to 255; "9999" stops at
    // three characters.
    const Case cases[] = {
        {"256", "256", 25, "\u201C256\u201D is outside the range 0 to 255; nothing was changed."},
        {"999", "999", 99, "\u201C999\u201D is outside the range 0 to 255;"},
        {"9999", "999", 99, "The field did not take everything typed: it holds \u201C999\u201D"},
    };
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(std::to_string(channel) + " " + c.typed);
            ColorDialog *dialog = OpenColor(0xFF102030, nullptr);
            EditBox *field = dialog->numberFields[channel];
            dialog->FocusField(field);
            Type(c.typed);
            EXPECT_EQ(std::string(field->text.GetText()), c.held);
            // The tested byte is cleared and replaced with the kept value, e.g. green with "256":
            // 0xFF102030 becomes 0xFF101930.
            const uint32_t kept = (0xFF102030U & ~(0xFFU << (8 * channel))) | c.channel << (8 * channel);
            EXPECT_EQ(dialog->currentColor, kept);
            Windows().messages.clear();
            Enter();
            ASSERT_EQ(Dialog(), dialog);
            EXPECT_EQ(reported.calls, 0);
            EXPECT_EQ(dialog->GetFocusWidget(), field);
            EXPECT_EQ(std::string(field->text.GetText()), c.held);
            EXPECT_EQ(dialog->currentColor, kept);
            ASSERT_EQ(Windows().messages.size(), 1U);
            EXPECT_EQ(Windows().messages[0].rfind(c.told, 0), 0U) << Windows().messages[0];
            // Escape still closes without a report while a refused value is pending.
            Escape();
            EXPECT_EQ(Dialog(), nullptr);
            EXPECT_EQ(reported.calls, 0);
        }
    }
}

TEST_F(ColorDialogTest, CellsEditTheWorkingPalette)
{
    uint32_t palette[16];
    // Alpha 0x7F with the index in the red byte gives sixteen distinct entries.
    for (int32_t i = 0; i < 16; ++i) palette[i] = 0x7F000000U | uint32_t(i);
    ColorDialog *dialog = OpenColor(0xFF000000, palette);
    EXPECT_EQ(dialog->selectedCell, -1);
    // An event code other than the one OK uses must not end the dialog; everything below depends
    // on it staying open.
    OnColorDialogEvent(dialog, dialog->okButton, 'x');
    // Selecting a cell copies its entry into the current colour.
    dialog->cellObserver.Notify(dialog->cells[5], 'wgac');
    EXPECT_EQ(dialog->selectedCell, 5);
    EXPECT_EQ(dialog->currentColor, palette[5]);
    // The edit goes into the working copy, keeping the entry's alpha 0x7F, while the caller's
    // array stays as passed.
    SetField(dialog, dialog->hexField, "FF0000");
    EXPECT_EQ(dialog->workingPalette[5], 0x7F0000FFU);
    EXPECT_EQ(palette[5], 0x7F000005U);
    // Notifying the selected cell again deselects it; the edited colour stays current.
    dialog->cellObserver.Notify(dialog->cells[5], 'wgac');
    EXPECT_EQ(dialog->selectedCell, -1);
    EXPECT_EQ(dialog->currentColor, 0x7F0000FFU);
    dialog->cellObserver.Notify(dialog->cells[2], 'wgac');
    // Cell 2 was selected, and reloading the factory palette clears that selection and overwrites
    // every working entry.
    OnColorDialogEvent(dialog, dialog->factoryButton, 'wgac');
    EXPECT_EQ(dialog->selectedCell, -1);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(dialog->workingPalette[i], kFactoryPalette[i]);
    // Ties one factory entry to its hexadecimal spelling: entry 4 is BA5858, opaque.
    EXPECT_EQ(ReadHexColor("BA5858", 0xFF000000), kFactoryPalette[4]);
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    ASSERT_EQ(reported.calls, 1);
    // The factory reload cleared the selection, yet the report still carries the working palette.
    EXPECT_EQ(reported.choice.paletteIndex, -1);
    EXPECT_EQ(reported.choice.palette[9], kFactoryPalette[9]);
}

// With a cell selected every control's change goes into that entry (and its swatch); the wheel and
// the value slider make the colour opaque, the other controls keep the entry's alpha.
TEST_F(ColorDialogTest, EveryChangeOfTheSelectedCellGoesIntoItsEntry)
{
    uint32_t palette[16];
    // Entries step by 0x0A0301, so each entry's RGB is distinct, all with alpha 0x7F.
    for (int32_t i = 0; i < 16; ++i) palette[i] = 0x7F000000U | uint32_t(0x204060 + i * 0x0A0301);
    // Given one of the entries, the dialog still opens with no cell selected.
    ColorDialog *dialog = OpenColor(palette[9], palette);
    EXPECT_EQ(dialog->selectedCell, -1);
    const struct
    {
        const char *name;
        void (*change)(ColorDialog *dialog);
        bool opaque;
    } cases[] = {
        {"red slider",
         [](ColorDialog *d) {
             d->sliders[0]->value = 0.75F;
             OnColorDialogEvent(d, d->sliders[0], 'wgch');
         },
         false},
        {"green field", [](ColorDialog *d) { SetField(d, d->numberFields[1], "7"); }, false},
        {"hexadecimal field", [](ColorDialog *d) { SetField(d, d->hexField, "A0B0C0"); }, false},
        {"wheel",
         [](ColorDialog *d) {
             d->wheel->SetValue(0.5F, 2.0F);
             OnColorDialogEvent(d, d->wheel, 'wgch');
         },
         true},
        {"value slider",
         [](ColorDialog *d) {
             d->valueSlider->value = 0.25F;
             OnColorDialogEvent(d, d->valueSlider, 'wgch');
         },
         true},
    };
    // Each case edits a new cell, so the cells after the last case must still hold the caller's
    // entries.
    int32_t cell = 0;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        dialog->cellObserver.Notify(dialog->cells[cell], 'wgac');
        ASSERT_EQ(dialog->selectedCell, cell);
        c.change(dialog);
        // Guards against a case that leaves the colour as it was, which would make the later
        // checks pass trivially.
        EXPECT_NE(dialog->currentColor & 0xFFFFFFU, palette[cell] & 0xFFFFFFU);
        EXPECT_EQ(dialog->currentColor >> 24, c.opaque ? 0xFFU : 0x7FU);
        EXPECT_EQ(dialog->workingPalette[cell], dialog->currentColor);
        // The cell and the swatch must draw the same RGBA, compared channel by channel.
        const ColorRGBA shown = dialog->cells[cell]->object.color;
        const ColorRGBA swatch = dialog->swatch->object.color;
        EXPECT_TRUE(shown.red == swatch.red && shown.green == swatch.green && shown.blue == swatch.blue &&
                    shown.alpha == swatch.alpha);
        ++cell;
    }
    for (int32_t i = cell; i < 16; ++i) EXPECT_EQ(dialog->workingPalette[i], palette[i]) << i;
    // Load Factory Palette leaves the current colour as it is.
    const uint32_t current = dialog->currentColor;
    OnColorDialogEvent(dialog, dialog->factoryButton, 'wgac');
    EXPECT_EQ(dialog->currentColor, current);
}

TEST_F(ColorDialogTest, CancelReportsNothing)
{
    uint32_t palette[16] = {};
    OpenColor(0xFF000000, palette);
    Escape();
    // Lets the close be processed before the dialog is looked up.
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(reported.calls, 0);
}

// Escape, Cancel and the close box after an edit with "Make palette default" ticked: no report,
// no design.quist, the editor untouched.
TEST_F(ColorDialogTest, EndingWithoutOkWritesAndReportsNothing)
{
    const struct
    {
        const char *name;
        void (*end)(ColorDialog *dialog);
    } cases[] = {
        {"Escape", [](ColorDialog *) { Escape(); }},
        {"Cancel", [](ColorDialog *d) { ClickWidget(d->cancelButton); }},
        {"close box", [](ColorDialog *) { CloseBox(); }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh folder environment per case, so a file left by one case cannot hide another
        // case's write.
        test::FolderEnvironment environment;
        uint32_t palette[16] = {};
        c.end(OpenEditedForDefault(palette, 1));
        Turn();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(reported.calls, 0);
        // The caller's palette stays zero; the edit only ever reached the working copy.
        EXPECT_EQ(palette[1], 0U);
        const TextString path = GetUserDesignPath();
        ASSERT_FALSE(path.IsEmpty());
        struct stat status;
        // stat failing means design.quist was never created.
        EXPECT_NE(stat(path.GetText(), &status), 0);
        EXPECT_FALSE(editor->modified);
    }
}

TEST_F(ColorDialogTest, MakePaletteDefaultWritesTheWorkingPalette)
{
    test::FolderEnvironment environment;
    uint32_t palette[16] = {};
    ColorDialog *dialog = OpenEditedForDefault(palette, 3);
    OnColorDialogEvent(dialog, dialog->okButton, 'wgac');
    ASSERT_EQ(reported.calls, 1);
    // Cell 3 was selected at OK, so its index is reported, while the caller's palette is left
    // untouched.
    EXPECT_EQ(reported.choice.paletteIndex, 3);
    EXPECT_EQ(palette[3], 0U);
    Design written;
    EditorDesignEffects effects(editor);
    LoadUserDefaultDesign(&effects, &written, false, false);
    // "123456" makes red 12, green 34 and blue 56, and the zero entry's alpha is kept: 0x00563412;
    // the other entries stay zero.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(written.palette[i], i == 3 ? 0x00563412U : 0U) << i;
    EXPECT_TRUE(Windows().messages.empty());
}

TEST_F(ColorDialogTest, AFailedMakePaletteDefaultIsShown)
{
    test::FolderEnvironment environment;
    // With the settings folder blocked the write fails, yet the choice is still reported and the
    // failure comes as a single message naming the file.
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

// The dialog opened from the fill palette's "more" row of the built tool panel.
class ColorDialogOverPanel : public ColorDialogTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must succeed before the bands are attached, and device must be set before
        // the panel is built.
        ASSERT_NO_FATAL_FAILURE(ColorDialogTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(test::AttachToolBands(editor, &device));
        editor->BuildToolPanel();
    }
    void TearDown() override
    {
        // Panel resources are released before the base fixture tears down the editor.
        editor->ReleaseToolPanelResources();
        ColorDialogTest::TearDown();
    }
    RecordingDevice *device = nullptr;
};

// Reading design.quist empties both bands before the panel's handler runs: the handler then
// reaches no widget of the old panel, and the panel built again shows the new palette.
TEST_F(ColorDialogOverPanel, MakePaletteDefaultEmptiesThePanelWhichComesBackWithTheNewPalette)
{
    test::FolderEnvironment environment;
    Design defaults;
    // A non-default font size saved beforehand shows later whether the dialog's write keeps the
    // file's other values.
    defaults.SetBaseFontSize(14.0F);
    defaults.palette[0] = 0xFF0A0B0CU;
    ASSERT_EQ(SaveUserDefaultDesign(defaults), 0);
    ToolPanelState &tools = editor->settings.state.toolPanel;
    tools.fillColor = {2, 0};
    tools.strokeColor = {6, 0};
    editor->SetDrawingToolGroup(kToolGroupLine);
    editor->BuildToolPanel();
    // The links are used to show that the old panel's widgets are gone once the design file is
    // read.
    Link<Widget> oldFill, oldStroke, oldStatus;
    oldFill.SetTarget(editor->panel.fillSwatch.GetTarget());
    oldStroke.SetTarget(editor->panel.strokeSwatch.GetTarget());
    oldStatus.SetTarget(editor->statusBandRoot->GetFirstSubwidget());
    ASSERT_NE(oldFill.GetTarget(), nullptr);
    ASSERT_NE(oldStatus.GetTarget(), nullptr);

    // Move, press and release at a band point, as a pointer click would arrive.
    auto clickBand = [this](float x, float y) {
        test::PointerOnToolBand(editor, 'msmv', x, y);
        test::PointerOnToolBand(editor, 'lmdn', x, y, 1);
        test::PointerOnToolBand(editor, 'lmup', x, y);
    };
    // The fill colour's arrow, then the "more" row of its palette (placed at 129, 38).
    clickBand(134, 31);
    ASSERT_NE(editor->openDropDown.GetTarget(), nullptr);
    clickBand(229, 238);
    auto *dialog = static_cast<ColorDialog *>(Dialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->makeDefaultBox, nullptr);
    // Clicking cell 6 selects it, so OK reports index 6 and the handler points the fill colour at
    // that entry.
    ClickWidget(dialog->cells[6]);
    ASSERT_EQ(dialog->selectedCell, 6);
    SetField(dialog, dialog->hexField, "123456");
    ClickWidget(dialog->makeDefaultBox);
    ASSERT_NE(dialog->makeDefaultBox->marked, 0);
    ClickWidget(dialog->okButton);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(Windows().messages.empty());

    // Both bands are emptied, and every link to an old widget is cleared.
    EXPECT_EQ(editor->toolBandRoot->GetFirstSubwidget(), nullptr);
    EXPECT_EQ(editor->statusBandRoot->GetFirstSubwidget(), nullptr);
    EXPECT_EQ(oldFill.GetTarget(), nullptr);
    EXPECT_EQ(oldStroke.GetTarget(), nullptr);
    EXPECT_EQ(oldStatus.GetTarget(), nullptr);
    // The pointer over the emptied band reaches nothing.
    clickBand(134, 31);
    EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
    // The handler took the palette and the selected cell.
    EXPECT_EQ(editor->document.design.palette[6], 0xFF563412U);
    EXPECT_EQ(tools.fillColor.paletteIndex, 6);
    // With the palette index set, the fill's own colour is 0.
    EXPECT_EQ(tools.fillColor.color, 0U);
    EXPECT_TRUE(editor->modified);
    // design.quist holds the working palette over the file's other values.
    Design written;
    QuietDesignEditor quiet;
    // Reads back through a quiet editor, so loading the file does not touch the editor under test.
    LoadUserDefaultDesign(&quiet, &written, false, false);
    // The saved font size survives; only the palette was replaced.
    EXPECT_EQ(written.GetBaseFontSize(), 14.0F);
    for (int32_t i = 0; i < kColorDialogPaletteSize; ++i)
        EXPECT_EQ(written.palette[i], editor->document.design.palette[i]) << i;

    // Rebuilt, both swatches show the edited entry, since fill and stroke now both use palette
    // entry 6.
    editor->BuildToolPanel();
    for (Link<Widget> *swatch : {&editor->panel.fillSwatch, &editor->panel.strokeSwatch})
    {
        ASSERT_NE(swatch->GetTarget(), nullptr);
        EXPECT_EQ(test::WidgetColor(*swatch->GetTarget(), *device), " #123456");
    }
    std::unique_ptr<PopupPalette> palette(CreateColorPalette(*editor, kColorPaletteEquation));
    int32_t cell = 0;
    for (Widget *widget = palette->GetFirstSubwidget(); widget != nullptr; widget = widget->GetNextWidget())
    {
        // Only the 32-point 'quad' widgets count as palette cells; there must be exactly
        // kColorDialogPaletteSize of them, in palette order.
        if (widget->GetWidgetSize().x != 32.0F || widget->GetWidgetType() != 'quad') continue;
        EXPECT_EQ(test::WidgetColor(*widget, *device), " " + test::Hex(editor->document.design.palette[cell])) << cell;
        ++cell;
    }
    EXPECT_EQ(cell, kColorDialogPaletteSize);
}

}  // namespace
}  // namespace oq
