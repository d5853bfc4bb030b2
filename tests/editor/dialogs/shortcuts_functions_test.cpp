// The Special Shortcuts dialog: shown values, stored values, refused values and a failed write.
// The Standard Functions dialog: acceptable names, adding, removing, factory names and OK.
#include "DialogFixture.h"

#include "editor/dialogs/ColorDialog.h"
#include "editor/dialogs/SpecialShortcutsDialog.h"
#include "editor/dialogs/StandardFunctionsDialog.h"
#include "editor/platform/ListBox.h"
#include "editor/editing/MenuCommands.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"
#include "editor/fonts/FolderEnvironment.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace oq {
namespace {

// The fixture opens the Special Shortcuts dialog through the factory's menu entry. Each test gets
// its own FolderEnvironment, which AFailedWriteIsShownAndTheValuesStay uses to block the settings
// folder.
class SpecialShortcuts : public test::DialogFixture
{
protected:
    // Returns null when no dialog opened. The static_cast assumes that an open popup is the
    // shortcuts dialog.
    SpecialShortcutsDialog *OpenShortcuts()
    {
        Open(GetDialogFactory().FindMenuDialog(kMenuSpecialShortcuts));
        return static_cast<SpecialShortcutsDialog *>(Dialog());
    }
    // SetText changes the field without going through the keyboard path. The dialog's handler is
    // then called by hand with 'wgch' so that the dialog re-checks the new text; the enabled state
    // of OK that the tests read depends on this.
    static void TypeInto(SpecialShortcutsDialog *dialog, int32_t digit, const char *text)
    {
        dialog->fields[digit]->SetText(text);
        OnSpecialShortcutsDialogEvent(dialog, dialog->fields[digit], 'wgch');
    }
    test::FolderEnvironment environment;
};

TEST_F(SpecialShortcuts, ShowsStoredValues)
{
    // The three presets cover a value below 0x10000, one above 0xFFFF, and zero.
    editor->settings.preferences.shortcuts[1] = 0xD7;
    editor->settings.preferences.shortcuts[2] = 0x1D400;
    editor->settings.preferences.shortcuts[3] = 0;
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    // Values are shown as upper-case hex with leading zeros: 0xD7 gives "00D7" and 0x1D400 gives
    // "01D400". Zero shows as an empty field.
    EXPECT_EQ(std::string(dialog->fields[1]->text.GetText()), "00D7");
    EXPECT_EQ(std::string(dialog->fields[2]->text.GetText()), "01D400");
    EXPECT_EQ(std::string(dialog->fields[3]->text.GetText()), "");
    // Keyboard order: digit 1 first, digit 0 last.
    EXPECT_LT(dialog->fields[1]->GetLocalPosition().y, dialog->fields[9]->GetLocalPosition().y);
    EXPECT_LT(dialog->fields[9]->GetLocalPosition().y, dialog->fields[0]->GetLocalPosition().y);
    // The note in 10-point dark grey (sRGB 64), the row labels in 11-point black.
    int32_t notes = 0, labels = 0;
    // Walks the dialog's nodes from its first subnode and counts only widgets whose type is
    // 'text'. Fields, buttons and text widgets of other types are skipped.
    for (const TreeBase *node = dialog->GetFirstSubnode(); node != nullptr; node = node->GetNextNode())
    {
        const auto *label = dynamic_cast<const TextWidget *>(node);
        if (label == nullptr || label->GetWidgetType() != 'text') continue;
        // A label is the note when its text begins with "Enter Unicode"; rfind at position 0 tests
        // that prefix.
        const bool note = std::string(label->text.GetText()).rfind("Enter Unicode", 0) == 0;
        notes += note;
        labels += !note;
        EXPECT_EQ(label->layoutState.size, note ? kDialogHintTextSize : kDialogTextSize) << label->text.GetText();
        const ColorRGBA &color = label->layoutState.fillPaint.color;
        // Red and blue are checked after conversion back to a byte: 64 for the note and 0 for each
        // row label.
        EXPECT_EQ(EncodeLinearByte(color.red), note ? 64 : 0) << label->text.GetText();
        EXPECT_EQ(EncodeLinearByte(color.blue), note ? 64 : 0) << label->text.GetText();
    }
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(labels, 20);
}

TEST_F(SpecialShortcuts, OkStoresTheFieldsAndWritesConfig)
{
    // Digit 4 starts non-zero, so the later check can show that emptying the field stores 0.
    editor->settings.preferences.shortcuts[4] = 0x3B1;
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    // Only field 1 is cleared, yet Type fills it, so field 1 must hold the focus when the dialog
    // opens.
    dialog->fields[1]->SetText("");
    Type("1d400");
    // Lower-case hex is shown in upper case as it is typed.
    EXPECT_EQ(std::string(dialog->fields[1]->text.GetText()), "1D400");
    TypeInto(dialog, 4, "");
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.shortcuts[1], 0x1D400U);
    EXPECT_EQ(editor->settings.preferences.shortcuts[4], 0U);
    // layoutDue is set after OK so that the document is laid out again with the new shortcuts.
    EXPECT_TRUE(editor->settings.layoutDue);
    // A fresh EditorSettings is read back from the preferences file. This proves the values were
    // written to disk and not only held in memory.
    EditorSettings read;
    LoadPreferencesFile(&read);
    EXPECT_EQ(read.preferences.shortcuts[1], 0x1D400U);
    EXPECT_EQ(read.preferences.shortcuts[4], 0U);
    // No message means the write at OK succeeded.
    EXPECT_TRUE(Windows().messages.empty());
}

TEST_F(SpecialShortcuts, ValuesCtrlGCannotTypeDisableOk)
{
    // Each case types into digit 5 and checks only whether OK is enabled. D800 and DFFF (the two
    // ends of that range), 110000 (one past 10FFFF), 200B and 0007 are refused. Empty, 00D7,
    // 10FFFF and 1D400 are taken.
    const struct
    {
        const char *text;
        bool allowed;
    } cases[] = {{"D800", false}, {"DFFF", false}, {"110000", false}, {"200B", false}, {"0007", false},
                 {"", true},      {"00D7", true},  {"10FFFF", true},  {"1D400", true}};
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    for (const auto &c : cases)
    {
        TypeInto(dialog, 5, c.text);
        EXPECT_EQ((dialog->okButton->GetWidgetFlags() & kWidgetDisabled) == 0, c.allowed) << c.text;
    }
    // With a refused value left in the field, Enter does nothing and the dialog stays open.
    TypeInto(dialog, 5, "D800");
    Enter();
    EXPECT_EQ(Dialog(), dialog);
    // After Escape a Turn must pass before the dialog is gone. Cancelling stores nothing, so digit
    // 5 stays 0.
    Escape();
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.shortcuts[5], 0U);
}

TEST_F(SpecialShortcuts, AFailedWriteIsShownAndTheValuesStay)
{
    // The blocked settings folder makes the config write at OK fail.
    ASSERT_TRUE(environment.BlockSettingsFolder());
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    TypeInto(dialog, 7, "3B1");
    Enter();
    // The dialog closes even though the write failed, and the new value 0x3B1 is kept in the
    // editor's settings.
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.shortcuts[7], 0x3B1U);
    ASSERT_EQ(Windows().messages.size(), 1U);
    // Only the start of the message is checked: the words before the quoted path of config.quist,
    // then the path itself.
    EXPECT_EQ(Windows().messages[0].rfind("Could not write \u201C" + environment.Path("config/OrlendoQuist/config.quist"),
                                          0),
              0U)
        << Windows().messages[0];
}

// OK of each settings dialog with nothing changed: config.quist is written all the same, with the
// values in force, and the document is relaid out.
using SettingsDialogs = test::DialogFixture;

TEST_F(SettingsDialogs, OkWithoutAChangeStillWritesConfigAndRelaysOut)
{
    // Each menu's dialog runs in a fresh FolderEnvironment with XDG_CONFIG_HOME inside it.
    // config.quist therefore starts absent, and its presence after OK shows that this dialog wrote
    // it.
    for (int32_t menu : {kMenuEditorConfiguration, kMenuStandardFunctions, kMenuSpecialShortcuts})
    {
        SCOPED_TRACE(menu);
        test::FolderEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", environment.Path("config"));
        const std::string path = environment.Path("config/OrlendoQuist/config.quist");
        // The shortcut preset is the value in force that the written file must carry. layoutDue
        // starts false and preferencesChanged starts true, so OK's effect on each flag can be
        // seen.
        editor->settings.preferences.shortcuts[3] = 0x3B1;
        editor->settings.layoutDue = false;
        editor->settings.preferencesChanged = true;
        Open(GetDialogFactory().FindMenuDialog(menu));
        ASSERT_NE(Dialog(), nullptr);
        struct stat status;
        // stat fails, so no config file exists before OK.
        ASSERT_NE(stat(path.c_str(), &status), 0);
        // The default button is clicked with nothing changed in the dialog.
        ClickWidget(Dialog()->GetDefaultButton());
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_TRUE(editor->settings.layoutDue);
        EXPECT_FALSE(editor->settings.preferencesChanged);
        EditorSettings read;
        LoadPreferencesFile(&read);
        EXPECT_EQ(read.preferences.shortcuts[3], 0x3B1U);
        EXPECT_TRUE(Windows().messages.empty());
    }
}

// The fixture presets the editor's names, reads the dialog's list rows as strings, and tests a
// widget's disabled flag.
class StandardFunctions : public test::DialogFixture
{
protected:
    StandardFunctionsDialog *OpenFunctions()
    {
        Open(GetDialogFactory().FindMenuDialog(kMenuStandardFunctions));
        return static_cast<StandardFunctionsDialog *>(Dialog());
    }
    static void SetNames(Preferences *preferences, std::vector<const char *> names)
    {
        // The array is resized first, then each slot is filled from the matching pointer. An empty
        // vector leaves no names.
        preferences->functionNames.SetElementCount(int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i) preferences->functionNames[int32_t(i)] = names[i];
    }
    static std::vector<std::string> Rows(const StandardFunctionsDialog *dialog)
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < dialog->list->rowCount; ++row) rows.push_back(dialog->list->GetRow(row)->text.GetText());
        return rows;
    }
    static bool Enabled(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetDisabled) == 0; }
    test::FolderEnvironment environment;
};

TEST_F(StandardFunctions, OpensWithTheEditorsNamesAndAnEmptyEntry)
{
    SetNames(&editor->settings.preferences, {"tr", "det"});
    StandardFunctionsDialog *dialog = OpenFunctions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"tr", "det"}));
    // On open the first row is selected, so Remove is enabled. Add stays disabled while the entry
    // is empty, and OK is the default button.
    EXPECT_EQ(dialog->list->selectedRow, 0);
    EXPECT_EQ(std::string(dialog->entryField->text.GetText()), "");
    EXPECT_FALSE(Enabled(dialog->addButton));
    EXPECT_TRUE(Enabled(dialog->removeButton));
    EXPECT_EQ(dialog->GetDefaultButton(), dialog->okButton);
}

TEST_F(StandardFunctions, OnlyNewNamesOfTwoLettersOrMoreCanBeAdded)
{
    SetNames(&editor->settings.preferences, {"tr", "det"});
    StandardFunctionsDialog *dialog = OpenFunctions();
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        const char *name;
        bool acceptable;
    } cases[] = {{"f", false},   {"sin", false}, {"lim", false}, {"ln", false}, {"arcsin", false},
                 {"det", false}, {"Sin", true},  {"foo", true},  {"Det", true}, {"ab", true}};
    for (const auto &c : cases)
    {
        dialog->entryField->SetText("");
        Type(c.name);
        EXPECT_EQ(std::string(dialog->entryField->text.GetText()), c.name);
        EXPECT_EQ(Enabled(dialog->addButton), c.acceptable) << c.name;
        // An acceptable entry makes Add the default button, so Enter adds the name; otherwise
        // Enter goes to OK.
        EXPECT_EQ(dialog->GetDefaultButton(), c.acceptable ? dialog->addButton : dialog->okButton) << c.name;
    }
    // Only ASCII letters reach the field.
    dialog->entryField->SetText("");
    // Digits and '-' are dropped as they are typed, leaving "ab".
    Type("a1-b");
    EXPECT_EQ(std::string(dialog->entryField->text.GetText()), "ab");
}

TEST_F(StandardFunctions, EnterAddsAnAcceptableNameAndClosesOnAnEmptyEntry)
{
    SetNames(&editor->settings.preferences, {"tr"});
    StandardFunctionsDialog *dialog = OpenFunctions();
    ASSERT_NE(dialog, nullptr);
    // "Sin" is acceptable, so this Enter adds it instead of closing the dialog.
    Type("Sin");
    Enter();
    ASSERT_EQ(Dialog(), dialog);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"tr", "Sin"}));
    // The new name is appended, selected and cleared from the entry, and OK becomes the default
    // button again.
    EXPECT_EQ(dialog->list->selectedRow, 1);
    EXPECT_EQ(std::string(dialog->entryField->text.GetText()), "");
    EXPECT_FALSE(Enabled(dialog->addButton));
    EXPECT_EQ(dialog->GetDefaultButton(), dialog->okButton);
    Type("foo");
    Enter();
    ASSERT_EQ(Dialog(), dialog);
    // With the entry empty after adding "foo", Enter reaches OK and the dialog closes.
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    // Stored, written and sorted into the lists by length after the built-in names.
    const std::vector<std::string> expected = {"tr", "Sin", "foo"};
    std::vector<std::string> stored;
    for (const TextString &name : editor->settings.preferences.functionNames) stored.push_back(name.GetText());
    EXPECT_EQ(stored, expected);
    // The lists are indexed by name length starting at two letters. List 1 holds the three-letter
    // names: 11 built-in names come first, then "Sin" and "foo", 13 in all. In list 0, "tr" comes
    // after three built-in names.
    const Array<TextString> &three = editor->settings.functionNameLists[1];
    ASSERT_EQ(three.GetElementCount(), 13);
    EXPECT_EQ(std::string(three[11].GetText()), "Sin");
    EXPECT_EQ(std::string(three[12].GetText()), "foo");
    EXPECT_EQ(std::string(editor->settings.functionNameLists[0][3].GetText()), "tr");
    EXPECT_TRUE(editor->settings.layoutDue);
    EditorSettings read;
    LoadPreferencesFile(&read);
    stored.clear();
    for (const TextString &name : read.preferences.functionNames) stored.push_back(name.GetText());
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(Windows().messages.empty());
}

TEST_F(StandardFunctions, RemovingKeepsTheSelectionInsideTheList)
{
    SetNames(&editor->settings.preferences, {"aa", "bb", "cc"});
    StandardFunctionsDialog *dialog = OpenFunctions();
    ASSERT_NE(dialog, nullptr);
    dialog->list->SetSelection(2);
    // Remove is driven by calling the dialog's handler directly with the button and 'wgac'.
    OnStandardFunctionsDialogEvent(dialog, dialog->removeButton, 'wgac');
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"aa", "bb"}));
    // Removing the last row moves the selection to the new last row: row 2 becomes row 1.
    EXPECT_EQ(dialog->list->selectedRow, 1);
    dialog->list->SetSelection(0);
    OnStandardFunctionsDialogEvent(dialog, dialog->removeButton, 'wgac');
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"bb"}));
    EXPECT_EQ(dialog->list->selectedRow, 0);
    EXPECT_TRUE(Enabled(dialog->removeButton));
    OnStandardFunctionsDialogEvent(dialog, dialog->removeButton, 'wgac');
    EXPECT_TRUE(Rows(dialog).empty());
    // Removing the only row leaves no selection (-1) and disables Remove.
    EXPECT_EQ(dialog->list->selectedRow, -1);
    EXPECT_FALSE(Enabled(dialog->removeButton));
    // Remove on an empty list changes nothing; OK then stores no names.
    OnStandardFunctionsDialogEvent(dialog, dialog->removeButton, 'wgac');
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.functionNames.GetElementCount(), 0);
    // With no user names left, list 0 keeps only its three built-in two-letter names.
    EXPECT_EQ(editor->settings.functionNameLists[0].GetElementCount(), 3);
}

TEST_F(StandardFunctions, FactoryDefaultsRestoreTheListOnlyUntilCancel)
{
    SetNames(&editor->settings.preferences, {"foo"});
    StandardFunctionsDialog *dialog = OpenFunctions();
    ASSERT_NE(dialog, nullptr);
    Type("bar");
    // Factory replaces the rows and drops the typed "bar". This happens only inside the dialog:
    // the editor still holds its one name until OK.
    OnStandardFunctionsDialogEvent(dialog, dialog->factoryButton, 'wgac');
    // The fifteen factory names in list order.
    const std::vector<std::string> factory = {"tr",  "lim", "inf", "sup", "det", "adj", "arg", "gcd",
                                              "lcm", "hom", "ker", "mod", "sgn", "sinc", "grad"};
    EXPECT_EQ(Rows(dialog), factory);
    EXPECT_EQ(dialog->list->selectedRow, 0);
    EXPECT_EQ(std::string(dialog->entryField->text.GetText()), "");
    EXPECT_FALSE(Enabled(dialog->addButton));
    EXPECT_TRUE(Enabled(dialog->removeButton));
    EXPECT_EQ(editor->settings.preferences.functionNames.GetElementCount(), 1);
    // Cancelling after Factory leaves "foo" as the only stored name.
    Escape();
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(editor->settings.preferences.functionNames.GetElementCount(), 1);
    EXPECT_EQ(std::string(editor->settings.preferences.functionNames[0].GetText()), "foo");
}

TEST_F(StandardFunctions, AFailedWriteIsShownAndTheNamesStay)
{
    ASSERT_TRUE(environment.BlockSettingsFolder());
    // An empty preset makes the added "foo" the only name.
    SetNames(&editor->settings.preferences, {});
    StandardFunctionsDialog *dialog = OpenFunctions();
    ASSERT_NE(dialog, nullptr);
    Type("foo");
    // The first Enter adds "foo"; the second, with the entry empty, reaches OK.
    Enter();
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(editor->settings.preferences.functionNames.GetElementCount(), 1);
    // The failed write is told in one message, but "foo" is already stored in the editor.
    EXPECT_EQ(Windows().messages.size(), 1U);
}

}  // namespace
}  // namespace oq
