// A greyed OK says why: the note line above the buttons shows the reason in words while OK is
// greyed, and goes when OK is enabled again, in every dialog that greys its OK; the refused state
// leaves the document as it was.
#include "PropertyDialogFixture.h"
#include "editor/dialogs/SpecialShortcutsDialog.h"
#include "editor/document/PhantomNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"
#include "editor/structures/ScriptNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace oq {
namespace {

class OkNotes : public test::PropertyDialogFixture
{
protected:
    // Whether OK is greyed, and the note's text while it shows ("" when hidden or not made).
    static bool Greyed(EditorDialog *dialog) { return (dialog->okButton->GetWidgetFlags() & kWidgetDisabled) != 0; }
    static std::string Note(EditorDialog *dialog)
    {
        if (dialog->okNote == nullptr || (dialog->okNote->GetWidgetFlags() & kWidgetHidden) != 0) return "";
        return dialog->okNote->text.GetText();
    }
};

TEST_F(OkNotes, EveryGreyedOkShowsItsReasonAboveTheButtons)
{
    struct Case
    {
        const char *name;
        std::function<EditorDialog *()> open;
        std::function<void(EditorDialog *)> grey;
        std::function<void(EditorDialog *)> enable;
        const char *reason;
    };
    auto clickBox = [](const char *label) {
        return [label](EditorDialog *) { ClickWidget(Box(label)); };
    };
    const Case cases[] = {
        {"Insert Space",
         [&] {
             Load("Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1);
             return static_cast<EditorDialog *>(OpenMenu(kMenuInsertSpace));
         },
         [](EditorDialog *) { Key(kKeyDelete); }, [](EditorDialog *) { Type("2"); },
         "OK needs a number in the field."},
        {"Script Properties",
         [&] {
             Load("Gr { Bg {} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb $B {s{\"1\"}} } } }");
             return static_cast<EditorDialog *>(OpenProperties(kScriptKind));
         },
         clickBox("Include subscript"), clickBox("Include superscript"),
         "OK needs a subscript or a superscript included."},
        {"Phantom Properties",
         [&] {
             Load("Gr { Bg $B {} Ph (t='vert') { Bg {} Sb {s{\"q\"}} } }");
             return static_cast<EditorDialog *>(OpenProperties(kPhantomKind));
         },
         clickBox("Keep vertical extent"), clickBox("Keep horizontal extent"),
         "OK needs the vertical or the horizontal extent kept."},
        {"Special Shortcuts",
         [&] { return static_cast<EditorDialog *>(OpenMenu(kMenuSpecialShortcuts)); },
         [](EditorDialog *dialog) {
             auto *shortcuts = static_cast<SpecialShortcutsDialog *>(dialog);
             shortcuts->fields[5]->SetText("D800");
             OnSpecialShortcutsDialogEvent(shortcuts, shortcuts->fields[5], 'wgch');
         },
         [](EditorDialog *dialog) {
             auto *shortcuts = static_cast<SpecialShortcutsDialog *>(dialog);
             shortcuts->fields[5]->SetText("00D7");
             OnSpecialShortcutsDialogEvent(shortcuts, shortcuts->fields[5], 'wgch');
         },
         "OK needs code points that Ctrl+G can type."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorDialog *dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(Greyed(dialog));
        EXPECT_EQ(Note(dialog), "");
        c.grey(dialog);
        ASSERT_TRUE(Greyed(dialog));
        EXPECT_EQ(Note(dialog), c.reason);
        // The note stands on its own line over the buttons, left where the content starts.
        dialog->UpdatePosition();
        const Point2D at = dialog->okNote->GetLocalPosition();
        EXPECT_EQ(at.x, kDialogContentX);
        EXPECT_EQ(at.y, dialog->height - kOkNoteRise);
        EXPECT_LT(at.y, dialog->okButton->GetLocalPosition().y);
        // A greyed OK takes nothing: Return leaves the dialog and the history as they were.
        const std::string steps = test::DescribeSteps(editor);
        Enter();
        EXPECT_EQ(Dialog(), dialog);
        EXPECT_EQ(test::DescribeSteps(editor), steps);
        c.enable(dialog);
        EXPECT_FALSE(Greyed(dialog));
        EXPECT_EQ(Note(dialog), "");
        Escape();
        EXPECT_EQ(Dialog(), nullptr);
    }
}

}  // namespace
}  // namespace oq
