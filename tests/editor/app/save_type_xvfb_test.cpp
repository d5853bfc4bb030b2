// The type choice of Save for a name without a known extension, shown by the real zenity on Xvfb
// and answered with keys as a person would: Return takes the type shown, and the drop-down reaches
// its last type; a choice whose window another program destroys is its Cancel.
#include "editor/app/FileDialogs.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "XvfbDesktop.h"

namespace oq {
namespace {

const FileDialogType kTypes[] = {
    {"Orlendo Quist Equation", "*.quist"},
    {"Scalable Vector Graphics", "*.svg"},
    {"Portable Document Format", "*.pdf"},
    {"Enhanced Metafile", "*.emf"},
};

// Types the keys into the dialog once it shows; a dialog still there 15 s later is ended with
// Escape, so a choice the keys did not confirm reads as a cancel instead of hanging.
void AnswerDialog(const std::string &keys, bool *typed)
{
    test::XvfbDesktop desktop;
    test::ScreenWindow dialog;
    if (!desktop.Connected() || !desktop.WaitFor("Save Equation", true, &dialog, 30000)) return;
    *typed = desktop.TypeIntoEnding(dialog.id, "key --delay 200 " + keys);
    if (!desktop.WaitFor("Save Equation", false, nullptr, 15000)) desktop.TypeIntoEnding(dialog.id, "key Escape");
}

TEST(SaveTypeXvfb, ReturnTakesTheShownTypeAndTheDropDownReachesTheLastType)
{
    ASSERT_TRUE(test::XvfbServer::Get().Start("1280x1024x24")) << test::XvfbServer::Get().error;
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    struct Case
    {
        int32_t selected;
        const char *keys;
        const char *answer;
    };
    const Case cases[] = {
        {2, "Return", "Portable Document Format"},
        {0, "Return", "Orlendo Quist Equation"},
        {0, "alt+Down End Return Return", "Enhanced Metafile"},
    };
    for (const Case &c : cases)
    {
        FileDialogRequest request;
        request.title = "Save Equation";
        request.save = true;
        request.types = kTypes;
        request.typeCount = 4;
        request.selectedType = c.selected;
        request.typeChoice = true;
        bool typed = false;
        std::thread person(AnswerDialog, std::string(c.keys), &typed);
        TextString answer;
        const FileDialogResult result = ZenityFileDialogs().ShowFileDialog(request, &answer);
        person.join();
        EXPECT_TRUE(typed) << c.keys;
        EXPECT_EQ(result, FileDialogResult::kChosen) << c.keys;
        EXPECT_STREQ(answer, c.answer) << c.keys;
    }
}

// Another program destroys the choice's window once it shows, drawn and answering: zenity ends
// without a word, which is a Cancel (the answer untouched), never an emptied entry.
TEST(SaveTypeXvfb, AChoiceWhoseWindowAnotherProgramDestroysIsItsCancel)
{
    ASSERT_TRUE(test::XvfbServer::Get().Start("1280x1024x24")) << test::XvfbServer::Get().error;
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    FileDialogRequest request;
    request.title = "Save Equation";
    request.save = true;
    request.types = kTypes;
    request.typeCount = 4;
    request.typeChoice = true;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        bool destroyed = false;
        std::thread other([&destroyed] {
            test::XvfbDesktop desktop;
            test::ScreenWindow dialog;
            if (!desktop.Connected() || !desktop.WaitForShownWindow("Save Equation", &dialog)) return;
            XDestroyWindow(desktop.display, dialog.id);
            XSync(desktop.display, False);
            destroyed = true;
        });
        TextString answer("unchanged");
        const FileDialogResult result = ZenityFileDialogs().ShowFileDialog(request, &answer);
        other.join();
        ASSERT_TRUE(destroyed);
        EXPECT_EQ(result, FileDialogResult::kCancelled);
        EXPECT_STREQ(answer, "unchanged");
    }
}

}  // namespace
}  // namespace oq
