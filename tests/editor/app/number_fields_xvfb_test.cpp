// Numbers typed with real keys (xdotool, US keymap) into the built editor's number fields on Xvfb:
// the zoom prompt, Insert Space, the design dialogs and the Font Manager tell, in the program's message
// box, a text they cannot read, a number outside the field's range or a character they could not
// take, and keep the dialog with its text and the focus in the field; a minus typed as U+2212 or a dash U+2012-U+2014 is a minus in Insert Space, as the
// saved file shows.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

// Last: Xlib's macros.
#include "MessageBoxWindow.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

// Gives U+2212 and U+2012-U+2014 keys of their own on free keycodes, as a keyboard layout with them does,
// before the program starts: xdotool then presses those keys. Left to itself it maps a spare key for
// each character while typing, and a program that reads the changed map late under load loses it.
bool MapDashKeys(Display *display)
{
    const KeySym dashes[] = {0x1002212, 0x1002012, 0x1002013, 0x1002014};
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
    if (map == nullptr) return false;
    size_t next = 0;
    for (int code = last; code >= first && next < std::size(dashes); --code)
    {
        bool free = true;
        for (int i = 0; i < perCode; ++i) free = free && map[(code - first) * perCode + i] == NoSymbol;
        if (!free) continue;
        KeySym both[2] = {dashes[next], dashes[next]};
        XChangeKeyboardMapping(display, code, 2, both, 1);
        ++next;
    }
    XFree(map);
    XSync(display, False);
    return next == std::size(dashes);
}

class NumberFieldsXvfb : public test::XvfbProgramFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // Connects to the display (with openbox started there when the parameter asks), then starts the
    // program on a new document of the name in its folder.
    void Start(const char *name)
    {
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        desktop.emplace();
        ASSERT_TRUE(desktop->Connected());
        if (GetParam())
        {
            ASSERT_TRUE(desktop->StartWindowManager());
        }
        ASSERT_TRUE(MapDashKeys(desktop->display));
        path = program.folder.File(name);
        window = test::StartOnEmptyDocument(program, path);
        ASSERT_FALSE(window.empty()) << program.Output();
        main = Window(std::stoul(window));
    }

    test::EditorProgram program;
    std::string path;
    // The main window's id as xdotool writes it, and as a window.
    std::string window;
    Window main = 0;
    std::optional<test::XvfbDesktop> desktop;

    // Types the text into the shown dialog of the title and presses Return.
    void TypeAndEnter(const char *title, const std::string &text)
    {
        test::ScreenWindow dialog;
        ASSERT_TRUE(desktop->WaitForShownWindow(title, &dialog)) << title << "\n" << program.Output();
        ASSERT_TRUE(desktop->TypeInto(dialog.id, "type --delay 60 '" + text + "'")) << text;
        ASSERT_TRUE(desktop->TypeIntoEnding(dialog.id, "key Return")) << text;
    }

    // The refusal was told: the message box shows and is answered, and the dialog is still there;
    // then it is closed with Escape.
    void ExpectToldAndKept(const char *title, const std::string &text)
    {
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(*desktop, &box, 30000)) << text << "\n" << program.Output();
        ASSERT_TRUE(test::AnswerMessageBox(*desktop, box)) << text;
        test::ScreenWindow dialog;
        ASSERT_TRUE(desktop->WaitFor(title, true, &dialog)) << text << ": the dialog went";
        ASSERT_TRUE(desktop->TypeIntoEnding(dialog.id, "key Escape")) << text;
        ASSERT_TRUE(desktop->WaitFor(title, false, nullptr, 30000)) << text;
    }
};

TEST_P(NumberFieldsXvfb, ZoomPromptTellsWhatItCannotReadAndKeepsTheText)
{
    ASSERT_NO_FATAL_FAILURE(Start("zoom.quist"));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(desktop->display, main, &attributes));
    // The status band's zoom field (120 to 200 points from the left, the band's lowest 18 points).
    const std::string click = "mousemove --window " + window + " 185 " + std::to_string(attributes.height - 8) +
                              " click 1";
    // Group separators, a second separator, a minus where the zoom takes none, a zoom outside 25 to
    // 1000000 %.
    for (const char *typed :
         {"1.000,5", "1,000.5", "2,5,5", "\u22122", "\u20122", "\u20132", "\u20142", "0,5", "9999999"})
    {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(desktop->Focus(main));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool(click));
        ASSERT_NO_FATAL_FAILURE(TypeAndEnter("Change Zoom Level", typed));
        ASSERT_NO_FATAL_FAILURE(ExpectToldAndKept("Change Zoom Level", typed));
    }
    ASSERT_TRUE(program.Running()) << program.Output();
    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

TEST_P(NumberFieldsXvfb, InsertSpaceTakesEveryMinusAndTellsWhatItCannotRead)
{
    ASSERT_NO_FATAL_FAILURE(Start("space.quist"));
    for (const char *typed : {"\u22122", "\u20122", "\u20132", "\u20142"})
    {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(desktop->TypeInto(main, "key ctrl+alt+space"));
        ASSERT_NO_FATAL_FAILURE(TypeAndEnter("Insert Space", typed));
        ASSERT_TRUE(desktop->WaitFor("Insert Space", false, nullptr, 30000)) << program.Output();
    }
    // Not one number, more than the field's four characters, or outside -18 to 72: told, nothing
    // inserted.
    for (const char *typed : {"2,,5", "1.000,5", "1,000.5", "2,5,5", "100", "\u221219"})
    {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(desktop->TypeInto(main, "key ctrl+alt+space"));
        ASSERT_NO_FATAL_FAILURE(TypeAndEnter("Insert Space", typed));
        ASSERT_NO_FATAL_FAILURE(ExpectToldAndKept("Insert Space", typed));
    }
    ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30)));
    std::string saved = test::ReadFile(path);
    size_t spaces = 0;
    for (size_t at = saved.find("Sp "); at != std::string::npos; at = saved.find("Sp ", at + 1)) ++spaces;
    size_t minusTwo = 0;
    for (size_t at = saved.find("Sp (s=-2"); at != std::string::npos; at = saved.find("Sp (s=-2", at + 1)) ++minusTwo;
    EXPECT_EQ(spaces, 4u) << saved;
    EXPECT_EQ(minusTwo, 4u) << saved;
    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// The design dialogs and the Font Manager tell a value OK cannot take as the prompts do: the box
// comes, the dialog stays with the text (a second OK tells it again) and the focus in the field (the
// next keys replace the text and are taken). The saved file shows that a refused value was never
// stored and that the taken one was.
TEST_P(NumberFieldsXvfb, DesignDialogsAndFontManagerTellWhatOkCannotTake)
{
    ASSERT_NO_FATAL_FAILURE(Start("design.quist"));
    ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30)));
    std::string before = test::ReadFile(path);
    struct Case
    {
        const char *keys;
        const char *title;
        const char *refused;
        const char *taken;
    };
    const Case cases[] = {
        {"alt+t e", "Equation Design", "0", "14"},       // Base font size, 1 to 1000 pt
        {"alt+t e", "Equation Design", "9999999", "15"},
        {"alt+t d", "Drawing Design", "9999999", "3"},   // Symbol padding X, 0 to 18 mu
        {"alt+t m", "Font Manager", "0,99", "0,1"},      // Math Upright's fonts, 0 to 15
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.title) + " " + c.refused);
        // Refused twice, then Escape: nothing stored.
        ASSERT_TRUE(desktop->TypeInto(main, std::string("key ") + c.keys));
        ASSERT_NO_FATAL_FAILURE(TypeAndEnter(c.title, c.refused));
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(*desktop, &box, 30000)) << program.Output();
        ASSERT_TRUE(test::AnswerMessageBox(*desktop, box));
        test::ScreenWindow dialog;
        ASSERT_TRUE(desktop->WaitFor(c.title, true, &dialog)) << "the dialog went";
        ASSERT_TRUE(desktop->TypeIntoEnding(dialog.id, "key Return"));
        ASSERT_TRUE(test::WaitForMessageBox(*desktop, &box, 30000)) << "the text was not kept; " << program.Output();
        ASSERT_TRUE(test::AnswerMessageBox(*desktop, box));
        ASSERT_TRUE(desktop->WaitFor(c.title, true, &dialog));
        ASSERT_TRUE(desktop->TypeIntoEnding(dialog.id, "key Escape"));
        ASSERT_TRUE(desktop->WaitFor(c.title, false, nullptr, 30000));
        ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30)));
        EXPECT_EQ(test::ReadFile(path), before) << "a refused value was stored";
        // Refused, then the next keys go to the field: its text replaced, OK takes it.
        ASSERT_TRUE(desktop->TypeInto(main, std::string("key ") + c.keys));
        ASSERT_NO_FATAL_FAILURE(TypeAndEnter(c.title, c.refused));
        ASSERT_TRUE(test::WaitForMessageBox(*desktop, &box, 30000)) << program.Output();
        ASSERT_TRUE(test::AnswerMessageBox(*desktop, box));
        ASSERT_TRUE(desktop->WaitFor(c.title, true, &dialog));
        ASSERT_TRUE(desktop->TypeInto(dialog.id, std::string("key ctrl+a type '") + c.taken + "'"));
        ASSERT_TRUE(desktop->TypeIntoEnding(dialog.id, "key Return"));
        ASSERT_TRUE(desktop->WaitFor(c.title, false, nullptr, 30000)) << "the focus was not in the field";
        ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30)));
        const std::string after = test::ReadFile(path);
        EXPECT_NE(after, before) << "the taken value was not stored";
        before = after;
    }
    ASSERT_TRUE(program.Running()) << program.Output();
    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, NumberFieldsXvfb, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Openbox" : "None");
                         });

}  // namespace
}  // namespace oq
