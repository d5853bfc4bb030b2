// The Special Shortcuts dialog: shown values, stored values, refused values and a failed write.
#include "DialogFixture.h"

#include "editor/dialogs/SpecialShortcutsDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/fonts/FolderEnvironment.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace oq {
namespace {

class SpecialShortcuts : public test::DialogFixture
{
protected:
    SpecialShortcutsDialog *OpenShortcuts()
    {
        Open(GetDialogFactory().FindMenuDialog(kMenuSpecialShortcuts));
        return static_cast<SpecialShortcutsDialog *>(Dialog());
    }
    static void TypeInto(SpecialShortcutsDialog *dialog, int32_t digit, const char *text)
    {
        dialog->fields[digit]->SetText(text);
        OnSpecialShortcutsDialogEvent(dialog, dialog->fields[digit], 'wgch');
    }
    test::FolderEnvironment environment;
};

TEST_F(SpecialShortcuts, ShowsStoredValues)
{
    editor->settings.preferences.shortcuts[1] = 0xD7;
    editor->settings.preferences.shortcuts[2] = 0x1D400;
    editor->settings.preferences.shortcuts[3] = 0;
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(dialog->fields[1]->text.GetText()), "00D7");
    EXPECT_EQ(std::string(dialog->fields[2]->text.GetText()), "01D400");
    EXPECT_EQ(std::string(dialog->fields[3]->text.GetText()), "");
    // Keyboard order: digit 1 first, digit 0 last.
    EXPECT_LT(dialog->fields[1]->GetLocalPosition().y, dialog->fields[9]->GetLocalPosition().y);
    EXPECT_LT(dialog->fields[9]->GetLocalPosition().y, dialog->fields[0]->GetLocalPosition().y);
}

TEST_F(SpecialShortcuts, OkStoresTheFieldsAndWritesConfig)
{
    editor->settings.preferences.shortcuts[4] = 0x3B1;
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    dialog->fields[1]->SetText("");
    Type("1d400");
    EXPECT_EQ(std::string(dialog->fields[1]->text.GetText()), "1D400");
    TypeInto(dialog, 4, "");
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.shortcuts[1], 0x1D400U);
    EXPECT_EQ(editor->settings.preferences.shortcuts[4], 0U);
    EXPECT_TRUE(editor->settings.layoutDue);
    EditorSettings read;
    LoadPreferencesFile(&read);
    EXPECT_EQ(read.preferences.shortcuts[1], 0x1D400U);
    EXPECT_EQ(read.preferences.shortcuts[4], 0U);
    EXPECT_TRUE(Windows().messages.empty());
}

TEST_F(SpecialShortcuts, ValuesCtrlGCannotTypeDisableOk)
{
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
    TypeInto(dialog, 5, "D800");
    Enter();
    EXPECT_EQ(Dialog(), dialog);
    Escape();
    Turn();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.shortcuts[5], 0U);
}

TEST_F(SpecialShortcuts, AFailedWriteIsShownAndTheValuesStay)
{
    test::FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config"));
    ASSERT_EQ(mkdir(environment.Path("config").c_str(), 0700), 0);
    std::ofstream(environment.Path("config/OrlendoQuist")) << "not a folder";
    SpecialShortcutsDialog *dialog = OpenShortcuts();
    ASSERT_NE(dialog, nullptr);
    TypeInto(dialog, 7, "3B1");
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(editor->settings.preferences.shortcuts[7], 0x3B1U);
    ASSERT_EQ(Windows().messages.size(), 1U);
    EXPECT_EQ(Windows().messages[0].rfind("Could not write \u201C" + environment.Path("config/OrlendoQuist/config.quist"),
                                          0),
              0U)
        << Windows().messages[0];
}

}  // namespace
}  // namespace oq
