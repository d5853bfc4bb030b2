// The Editor Configuration dialog: controls shown from the preferences, factory values, the
// alternative-text pair, OK storing every control, the colour child dialog and a failed write.
#include "DialogFixture.h"

#include "editor/dialogs/ColorDialog.h"
#include "editor/dialogs/EditorConfigurationDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

#include <string>

namespace oq {
namespace {

class EditorConfiguration : public test::DialogFixture
{
protected:
    EditorConfigurationDialog *OpenConfiguration()
    {
        // The dialog comes from the factory by its menu code; the cast assumes the opened dialog
        // is the configuration dialog.
        Open(GetDialogFactory().FindMenuDialog(kMenuEditorConfiguration));
        return static_cast<EditorConfigurationDialog *>(Dialog());
    }
    // Every option the other way round, both formats and every colour off their factory values.
    static void MakeUnusual(Preferences *preferences)
    {
        // Each option is set to the opposite of its factory value. Strict is then forced off,
        // because in the number-layout radios strict wins over proportional.
        for (int32_t i = 0; i < kPreferenceOptionCount; ++i) preferences->options[i] = !kPreferenceOptions[i].factory;
        preferences->options[kOptionStrictFixedWidth] = false;  // proportional stays on
        // Both formats are swapped from the factory pair ('ltex' clipboard, 'mtml' alternative)
        // that the factory button restores.
        preferences->clipboardFormat = 'mtml';
        preferences->alternativeTextFormat = 'ltex';
        // Colour i becomes full alpha with i in the low byte. The Cancel test's 0xFF00000F is
        // therefore the colour at index kColorBackground, 15.
        for (int32_t i = 0; i < kPreferenceColorCount; ++i) preferences->colors[i] = 0xFF000000U | uint32_t(i);
        // Non-option values. FactoryDefaultsThenOk shows the insert character is reset, while the
        // shortcut and the function names survive the factory button.
        preferences->insertCharacter = 0x41;
        preferences->shortcuts[1] = 0x3B1;
        preferences->functionNames.SetElementCount(1);
        preferences->functionNames[0] = "foo";
    }
    static bool Marked(const CheckBox *box) { return box->marked != 0; }
    // What the controls show, as a preferences-like record of options and formats.
    static void ExpectControlsShow(EditorConfigurationDialog *dialog, const bool *options, uint32_t clipboard,
                                   uint32_t alternative)
    {
        // Options without a box in the dialog (null entries) are skipped; the first test counts 13
        // that have one.
        for (int32_t i = 0; i < kPreferenceOptionCount; ++i)
        {
            if (dialog->optionBoxes[i] != nullptr)
            {
                EXPECT_EQ(Marked(dialog->optionBoxes[i]), options[i]) << i;
            }
        }
        // Three radios show two options: trimmed when neither is set, strict whenever strict is
        // set, and proportional only without strict.
        const bool strict = options[kOptionStrictFixedWidth], proportional = options[kOptionProportionalWidth];
        EXPECT_EQ(Marked(dialog->numberLayouts[0]), !strict && !proportional);
        EXPECT_EQ(Marked(dialog->numberLayouts[1]), strict);
        EXPECT_EQ(Marked(dialog->numberLayouts[2]), proportional && !strict);
        // Only 'ltex' and 'mtml' mark a radio; any other format leaves both of its radios
        // unmarked.
        EXPECT_EQ(Marked(dialog->clipboardLatex), clipboard == 'ltex');
        EXPECT_EQ(Marked(dialog->clipboardMathml), clipboard == 'mtml');
        EXPECT_EQ(Marked(dialog->alternativeLatex), alternative == 'ltex');
        EXPECT_EQ(Marked(dialog->alternativeMathml), alternative == 'mtml');
    }
    // Sets the marks directly, without sending events, so no handler side effect runs, such as
    // ticking the generate box.
    static void Choose(RadioButton *chosen, std::initializer_list<RadioButton *> siblings)
    {
        for (RadioButton *sibling : siblings) sibling->marked = sibling == chosen ? 1 : 0;
    }
    test::FolderEnvironment environment;
};

TEST_F(EditorConfiguration, ShowsThePreferencesAndFactoryValuesUntilCancel)
{
    MakeUnusual(&editor->settings.preferences);
    EditorConfigurationDialog *dialog = OpenConfiguration();
    ASSERT_NE(dialog, nullptr);
    int32_t boxes = 0;
    for (CheckBox *box : dialog->optionBoxes) boxes += box != nullptr;
    EXPECT_EQ(boxes, 13);
    ExpectControlsShow(dialog, editor->settings.preferences.options, 'mtml', 'ltex');
    EXPECT_EQ(std::string(kPreferenceOptions[kOptionGrowableIntegrals].text), "Enable growable integrals by default");
    // Notes in dark grey, every other label black.
    int32_t notes = 0;
    // Walks only the dialog's direct subnodes. Labels of type 'text' in the hint text size count
    // as notes and need a red channel in (0.02, 0.2); every other label needs 0.
    for (const TreeBase *node = dialog->GetFirstSubnode(); node != nullptr; node = node->GetNextNode())
    {
        const auto *label = dynamic_cast<const TextWidget *>(node);
        if (label == nullptr || label->GetWidgetType() != 'text') continue;
        const bool note = label->layoutState.size == kDialogHintTextSize;
        notes += note;
        const float red = label->layoutState.fillPaint.color.red;
        EXPECT_TRUE(note ? red > 0.02F && red < 0.2F : red == 0.0F) << label->text.GetText();
    }
    EXPECT_EQ(notes, 16);

    // The factory event goes straight to the handler. It resets the controls only; the preferences
    // themselves stay untouched until OK.
    OnEditorConfigurationDialogEvent(dialog, dialog->factoryButton, 'wgac');
    bool factory[kPreferenceOptionCount];
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i) factory[i] = kPreferenceOptions[i].factory;
    ExpectControlsShow(dialog, factory, 'ltex', 'mtml');
    for (int32_t i = 0; i < kPreferenceColorCount; ++i)
    {
        uint8_t bytes[4];
        // Factory colours are packed with byte k in bits 8k. Unpacked in that order and converted
        // to linear, they are what the swatch should show.
        for (int32_t k = 0; k < 4; ++k) bytes[k] = uint8_t(kPreferenceColors[i].factory >> (8 * k));
        const ColorRGBA expected = LinearColorOfBytes(bytes);
        EXPECT_EQ(dialog->swatches[i]->object.color.red, expected.red) << i;
        EXPECT_EQ(dialog->swatches[i]->object.color.blue, expected.blue) << i;
    }
    Escape();
    // Escape closes on the following turn. The preferences keep their unusual values, and
    // layoutDue stays false because nothing was stored.
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.clipboardFormat, uint32_t('mtml'));
    EXPECT_EQ(editor->settings.preferences.colors[kColorBackground], 0xFF00000FU);
    EXPECT_FALSE(editor->settings.layoutDue);
}

TEST_F(EditorConfiguration, FactoryDefaultsThenOkKeepShortcutsAndNames)
{
    MakeUnusual(&editor->settings.preferences);
    EditorConfigurationDialog *dialog = OpenConfiguration();
    ASSERT_NE(dialog, nullptr);
    OnEditorConfigurationDialogEvent(dialog, dialog->factoryButton, 'wgac');
    // Enter stores the factory options, colours and insert character. The shortcuts and function
    // names come through from the preferences unchanged.
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    const Preferences &stored = editor->settings.preferences;
    EXPECT_EQ(stored.insertCharacter, kFactoryInsertCharacter);
    EXPECT_EQ(stored.shortcuts[1], 0x3B1U);
    ASSERT_EQ(stored.functionNames.GetElementCount(), 1);
    EXPECT_EQ(std::string(stored.functionNames[0].GetText()), "foo");
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i) EXPECT_EQ(stored.options[i], kPreferenceOptions[i].factory) << i;
    EXPECT_EQ(stored.colors[kColorSelection], kPreferenceColors[kColorSelection].factory);
}

TEST_F(EditorConfiguration, ChoosingAnAlternativeFormatTicksGenerate)
{
    editor->settings.preferences.options[kOptionAlternativeText] = false;
    editor->settings.preferences.alternativeTextFormat = 'ltex';
    EditorConfigurationDialog *dialog = OpenConfiguration();
    ASSERT_NE(dialog, nullptr);
    CheckBox *generate = dialog->optionBoxes[kOptionAlternativeText];
    ASSERT_FALSE(Marked(generate));
    // A real click sends the radio's event, whose handler also ticks the generate box.
    ClickWidget(dialog->alternativeMathml);
    EXPECT_TRUE(Marked(dialog->alternativeMathml));
    EXPECT_FALSE(Marked(dialog->alternativeLatex));
    EXPECT_TRUE(Marked(generate));
    // Unticking keeps the format.
    generate->marked = 0;
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(editor->settings.preferences.options[kOptionAlternativeText]);
    EXPECT_EQ(editor->settings.preferences.alternativeTextFormat, uint32_t('mtml'));
}

TEST_F(EditorConfiguration, OkStoresEveryControlAndWritesConfig)
{
    const struct
    {
        int32_t layout;  // trimmed, strict, proportional
        bool strict;
        bool proportional;
    } layouts[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    // Every box is marked only in layout 1. The expected options are therefore all true for case 1
    // and all false otherwise, except strict and proportional, which follow the chosen radio.
    for (const auto &c : layouts)
    {
        EditorConfigurationDialog *dialog = OpenConfiguration();
        ASSERT_NE(dialog, nullptr);
        for (CheckBox *box : dialog->optionBoxes)
            if (box != nullptr) box->marked = c.layout == 1 ? 1 : 0;
        Choose(dialog->numberLayouts[c.layout], {dialog->numberLayouts[0], dialog->numberLayouts[1], dialog->numberLayouts[2]});
        Choose(c.layout == 1 ? dialog->clipboardMathml : dialog->clipboardLatex, {dialog->clipboardLatex, dialog->clipboardMathml});
        Choose(c.layout == 2 ? dialog->alternativeLatex : dialog->alternativeMathml,
               {dialog->alternativeLatex, dialog->alternativeMathml});
        // Cleared first so the test sees that OK itself requests a new layout.
        editor->settings.layoutDue = false;
        Enter();
        ASSERT_EQ(Dialog(), nullptr);
        EXPECT_TRUE(editor->settings.layoutDue);
        EditorSettings read;
        // Reading the file back shows that OK wrote every control, not just the in-memory
        // preferences.
        LoadPreferencesFile(&read);
        for (int32_t i = 0; i < kPreferenceOptionCount; ++i)
        {
            bool expected = c.layout == 1;
            if (i == kOptionStrictFixedWidth) expected = c.strict;
            if (i == kOptionProportionalWidth) expected = c.proportional;
            EXPECT_EQ(read.preferences.options[i], expected) << c.layout << " option " << i;
        }
        EXPECT_EQ(read.preferences.clipboardFormat, uint32_t(c.layout == 1 ? 'mtml' : 'ltex'));
        EXPECT_EQ(read.preferences.alternativeTextFormat, uint32_t(c.layout == 2 ? 'ltex' : 'mtml'));
    }
    // No message means none of the three writes failed.
    EXPECT_TRUE(Windows().messages.empty());
}

TEST_F(EditorConfiguration, APickedColourReachesTheEditorOnlyThroughOk)
{
    editor->settings.preferences.colors[kColorAligner] = 0xFF112233U;
    for (bool confirm : {false, true})
    {
        EditorConfigurationDialog *dialog = OpenConfiguration();
        ASSERT_NE(dialog, nullptr);
        // Clicking a swatch opens a colour picker as a child dialog. The picker becomes the open
        // dialog and starts from the stored colour.
        ClickWidget(dialog->swatches[kColorAligner]);
        auto *picker = static_cast<ColorDialog *>(dialog->GetChildDialog());
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(Dialog(), picker);
        EXPECT_EQ(picker->currentColor, 0xFF112233U);
        picker->currentColor = 0xFF0000FFU;
        Enter();
        ASSERT_EQ(Dialog(), dialog);
        // Accepting the picker updates only the dialog's working copy and its swatch. The low byte
        // 0xFF is red, hence red 1.0, while the editor keeps 0xFF112233.
        EXPECT_EQ(dialog->working.colors[kColorAligner], 0xFF0000FFU);
        EXPECT_EQ(dialog->swatches[kColorAligner]->object.color.red, 1.0F);
        EXPECT_EQ(editor->settings.preferences.colors[kColorAligner], 0xFF112233U);
        if (confirm)
        {
            // The second Enter is the configuration dialog's OK, which copies the working colour
            // into the editor's preferences.
            Enter();
            EXPECT_EQ(editor->settings.preferences.colors[kColorAligner], 0xFF0000FFU);
        }
        else
        {
            Escape();
            // Escape cancels the configuration dialog, which closes at the turn without storing
            // the picked colour.
            Turn();
            EXPECT_EQ(editor->settings.preferences.colors[kColorAligner], 0xFF112233U);
        }
        EXPECT_EQ(Dialog(), nullptr);
    }
}

// A colour's picker asked for while memory is short is told and not built.
TEST_F(EditorConfiguration, AColourPickerWithoutMemoryIsToldAndNotBuilt)
{
    EditorConfigurationDialog *dialog = OpenConfiguration();
    ASSERT_NE(dialog, nullptr);
    // The picker's own constructor refuses too, but only after it loaded its pictures.
    ExpectNoChildWithoutMemory(dialog, dialog->swatches[kColorAligner], true);
}

TEST_F(EditorConfiguration, AFailedWriteIsShownAndThePreferencesStay)
{
    // The settings folder cannot be written, so the config write on OK fails.
    ASSERT_TRUE(environment.BlockSettingsFolder());
    EditorConfigurationDialog *dialog = OpenConfiguration();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog->clipboardMathml, {dialog->clipboardLatex, dialog->clipboardMathml});
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    // The in-memory preferences still take the change even though the file write failed.
    EXPECT_EQ(editor->settings.preferences.clipboardFormat, uint32_t('mtml'));
    ASSERT_EQ(Windows().messages.size(), 1U);
    // rfind with position 0 is a prefix test: the message starts with the quoted config file path.
    EXPECT_EQ(Windows().messages[0].rfind("Could not write \u201C" + environment.Path("config/OrlendoQuist/config.quist"), 0),
              0U)
        << Windows().messages[0];
}

}  // namespace
}  // namespace oq
