// Edit > Properties with the registered dialogs: the selected structure's dialog opens with its
// Properties title and Cancel closes it without an undo step; a refused window shows the message.
#include "DialogFixture.h"
#include "editor/editing/MenuCommands.h"

#include <string>

namespace oq {
namespace {

using test::DescribeSteps;
using test::LoadTestDocument;

// An empty subclass, so that these tests run under their own suite name with DialogFixture's
// editor, Escape, Turn and Windows unchanged.
class PropertiesDialogs : public test::DialogFixture
{
};

// Each document selects one whole node after a one-letter run.
TEST_F(PropertiesDialogs, EachKindOpensItsDialog)
{
    // Each case pairs a node's text with the title its Properties window must carry. One kind can
    // open different dialogs: "Sp $E (t) {}" opens "Tab Properties", while "Sp $E {}" opens "Space
    // Properties".
    const struct
    {
        const char *node;
        const char *title;
    } cases[] = {
        {"Fr $E { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } }", "Fraction Properties"},
        {"Sp $E (t) {}", "Tab Properties"},
        {"Sp $E {}", "Space Properties"},
        {"Bd $E { u32[2]{{'uppr','sing'}} Gr { Bg {} } Gr (t='uppr') { Bg {} } }", "Bond Properties"},
        {"Pr $E {}", "Prime Properties"},
        {"Dv $E { Gr { Bg {} Sb {s{\"7\"}} } }", "Division Properties"},
        {"Wm $E { Gr { Bg {} Sb {s{\"x\"}} } }", "Wide Mark Properties"},
        {"St $E { Gr { Bg {} Sb {s{\"=\"}} } }", "Stack Properties"},
        {"Sc $E { Gr (t='subs') { Bg {} Sb {s{\"1\"}} } }", "Script Properties"},
        {"Ph $E (t='full') { Bg {} Sb {s{\"q\"}} }", "Phantom Properties"},
        {"It $E { Gr { Bg {} } }", "Iteration Properties"},
        {"In $E { Gr { Bg {} } }", "Integral Properties"},
        {"Br $E { Gr { Bg {} Sb {s{\"y\"}} } }", "Bracket Properties"},
        {"Rd $E { Gr { Bg {} Sb {s{\"y\"}} } }", "Radical Properties"},
        {"Bg $E {}", "New Line Properties"},
        {"Ar $E { u32{'long'} }", "Arrow Properties"},
        {"Mx $E (r=1,c=2) { Gr { Bg {} } Gr { Bg {} } }", "Matrix Properties"},
        {"Sb $E (ro='oper') {s{\"+\"}}", "Symbol Properties"},
    };
    for (const auto &c : cases)
    {
        // Every case puts its node in the same row after the symbol x, so only the node differs
        // from one case to the next.
        const std::string text = std::string("Gr { Bg {} Sb $B {s{\"x\"}} ") + c.node + " }";
        ASSERT_TRUE(LoadTestDocument(editor, text.c_str(), 1, 0)) << text;
        // The undo history is taken before the dialog opens, so the check after Cancel shows that
        // opening and cancelling recorded no step.
        const std::string steps = DescribeSteps(editor);
        // The command returns false even though it opens the dialog; the test pins that return
        // value.
        EXPECT_FALSE(editor->HandleMenuCommand(kMenuProperties));
        DialogWindow *dialog = editor->GetActivePopup();
        ASSERT_NE(dialog, nullptr) << c.title;
        EXPECT_EQ(Windows().titles[dialog->GetWindow()], c.title);
        // Escape acts as Cancel. The popup must be gone at once, with no Turn in between.
        Escape();
        EXPECT_EQ(editor->GetActivePopup(), nullptr) << c.title;
        EXPECT_EQ(DescribeSteps(editor), steps) << c.title;
    }
}

TEST_F(PropertiesDialogs, ARefusedWindowShowsTheMessage)
{
    // A space is the node after the x, so Properties would normally open its dialog.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} Sp $E {} }", 1, 0));
    // Makes the fixture's window layer refuse new windows, so the dialog cannot be created.
    Windows().refuseWindows = true;
    EXPECT_FALSE(editor->HandleMenuCommand(kMenuProperties));
    EXPECT_EQ(Windows().messages, std::vector<std::string>{"A dialog window could not be opened."});
    // A turn passes so that any popup opened late would show before the check that none is active.
    Turn();
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    // Resets the refusal so that later code using the same Windows() object can open windows
    // again.
    Windows().refuseWindows = false;
}

}  // namespace
}  // namespace oq
