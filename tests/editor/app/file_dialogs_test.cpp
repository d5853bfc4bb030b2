#include "editor/fonts/FolderFiles.h"
#include "support/OwnAddressSpace.h"
#include "support/TempDirectory.h"

#include "editor/app/FileDialogs.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/ModalChildWait.h"
#include "editor/platform/ShellServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oq {
namespace {

// A stand-in "zenity" first in PATH: it records its arguments, one per line, prints the answer
// and exits with the status the test chose.
class ZenityFileDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char *path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        std::string script = "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + folder.File("arguments") + "\"\n"
                             "if [ -n \"$ZENITY_HOLD\" ]; then echo $$ > \"$ZENITY_HOLD\"; exec sleep 60; fi\n"
                             "sleep \"${ZENITY_DELAY:-0}\"\n"
                             "printf '%s' \"$ZENITY_ANSWER\"\n"
                             "exit $ZENITY_STATUS\n";
        ASSERT_TRUE(test::WriteFile(folder.File("zenity"), script));
        ASSERT_EQ(chmod(folder.File("zenity").c_str(), 0700), 0);
        setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("ZENITY_ANSWER");
        unsetenv("ZENITY_STATUS");
        unsetenv("ZENITY_HOLD");
        unsetenv("ZENITY_DELAY");
    }

    FileDialogResult Show(const FileDialogRequest &request, const char *answer, int status, TextString *path)
    {
        setenv("ZENITY_ANSWER", answer, 1);
        setenv("ZENITY_STATUS", std::to_string(status).c_str(), 1);
        return ZenityFileDialogs().ShowFileDialog(request, path);
    }

    test::TempDirectory folder;
    std::string oldPath;
};

const FileDialogType kTypes[] = {
    {"Orlendo Quist Equation", "*.quist"},
    {"Scalable Vector Graphics", "*.svg"},
    {"Portable Document Format", "*.pdf"},
};

// Zenity cannot tell which filter was picked: a save dialog shows every type's files under one.
TEST_F(ZenityFileDialogsTest, ASaveDialogShowsEveryTypeUnderOneFilter)
{
    FileDialogRequest request;
    request.title = "Save Equation";
    request.save = true;
    request.currentPath = "/home/u/a b.svg";
    request.types = kTypes;
    request.typeCount = 3;
    request.selectedType = 1;
    TextString path;
    ASSERT_EQ(Show(request, "/home/u/chosen name.svg\n", 0, &path), FileDialogResult::kChosen);
    EXPECT_STREQ(path, "/home/u/chosen name.svg");
    EXPECT_EQ(test::ReadFile(folder.File("arguments")),
              "--file-selection\n--title=Save Equation\n--filename=/home/u/a b.svg\n--save\n--confirm-overwrite\n"
              "--file-filter=Orlendo Quist Equation, Scalable Vector Graphics, Portable Document Format | *.quist "
              "*.svg *.pdf\n");
}

// The selected type is shown in the entry (Return takes it), the others in its drop-down after it.
TEST_F(ZenityFileDialogsTest, ATypeChoiceIsAnEntryOverEveryTypeThatAnswersTheName)
{
    FileDialogRequest request;
    request.title = "Save Equation";
    request.save = true;
    request.types = kTypes;
    request.typeCount = 3;
    request.selectedType = 2;
    request.typeChoice = true;
    TextString name;
    ASSERT_EQ(Show(request, "Scalable Vector Graphics\n", 0, &name), FileDialogResult::kChosen);
    EXPECT_STREQ(name, "Scalable Vector Graphics");
    EXPECT_EQ(test::ReadFile(folder.File("arguments")),
              "--entry\n--title=Save Equation\n--text=Save as type:\n--width=360\n"
              "--entry-text=Portable Document Format\nOrlendo Quist Equation\nScalable Vector Graphics\n");
    TextString cancelled("unchanged");
    EXPECT_EQ(Show(request, "", 1, &cancelled), FileDialogResult::kCancelled);
    EXPECT_STREQ(cancelled, "unchanged");
    // An emptied entry answers an empty line; an end without a word is a window destroyed under it.
    TextString emptied("unchanged");
    EXPECT_EQ(Show(request, "\n", 0, &emptied), FileDialogResult::kChosen);
    EXPECT_STREQ(emptied, "");
    TextString destroyed("unchanged");
    EXPECT_EQ(Show(request, "", 0, &destroyed), FileDialogResult::kCancelled);
    EXPECT_STREQ(destroyed, "unchanged");
}

TEST_F(ZenityFileDialogsTest, AnOpenDialogListsEveryPattern)
{
    const FileDialogType types[] = {{"Orlendo Quist Equation", "*.quist;*.svg;*.pdf;*.emf"}};
    FileDialogRequest request;
    request.title = "Open Equation";
    request.types = types;
    request.typeCount = 1;
    TextString path;
    ASSERT_EQ(Show(request, "/x/é.quist", 0, &path), FileDialogResult::kChosen);
    EXPECT_STREQ(path, "/x/é.quist");
    EXPECT_EQ(test::ReadFile(folder.File("arguments")),
              "--file-selection\n--title=Open Equation\n"
              "--file-filter=Orlendo Quist Equation | *.quist *.svg *.pdf *.emf\n");
}

TEST_F(ZenityFileDialogsTest, CancelFailureAndAMissingZenity)
{
    FileDialogRequest request;
    request.title = "Open Equation";
    struct Case
    {
        const char *answer;
        int status;
        FileDialogResult result;
    };
    const Case cases[] = {
        {"", 1, FileDialogResult::kCancelled},
        {"/x/a.quist\n", 1, FileDialogResult::kCancelled},
        {"", 5, FileDialogResult::kFailed},
        // Ended without a word (its window destroyed by another program): a cancel.
        {"", 0, FileDialogResult::kCancelled},
        {"\n", 0, FileDialogResult::kFailed},
    };
    // Each failure is told to the user in one message; a cancel is not.
    test::FakeWindowSystem windows;
    SetWindowSystem(&windows);
    for (const Case &c : cases)
    {
        TextString path("unchanged");
        windows.messages.clear();
        EXPECT_EQ(Show(request, c.answer, c.status, &path), c.result) << c.answer << c.status;
        EXPECT_STREQ(path, "unchanged");
        EXPECT_EQ(windows.messages.size(), c.result == FileDialogResult::kFailed ? 1u : 0u) << c.answer << c.status;
    }
    // Without zenity on PATH the dialog fails, and says why.
    setenv("PATH", (folder.Path() + "/nothing").c_str(), 1);
    TextString path;
    windows.messages.clear();
    EXPECT_EQ(ZenityFileDialogs().ShowFileDialog(request, &path), FileDialogResult::kFailed);
    SetWindowSystem(nullptr);
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_NE(windows.messages[0].find("zenity could not be started"), std::string::npos) << windows.messages[0];
}

// Without the memory to start zenity the dialog fails and says that memory is the cause, not a
// missing zenity.
TEST_F(ZenityFileDialogsTest, ADialogWithoutMemoryToStartSaysSo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    FileDialogRequest request;
    request.title = "Save As";
    request.save = true;
    EXPECT_EXIT(
        {
            TextString path("unchanged");
            if (!test::LimitOwnAddressSpace(0)) std::exit(3);
            const FileDialogResult result = ZenityFileDialogs().ShowFileDialog(request, &path);
            std::exit(result == FileDialogResult::kFailed && std::string(path.GetText()) == "unchanged" ? 0 : 4);
        },
        testing::ExitedWithCode(0), "could not be shown: there is not enough memory to start zenity");
}

// A window system whose modal wait turns the test sees: each is counted and, once the stand-in
// holding the dialog open wrote its pid, asks the loop to quit as the session end does.
class ModalTurnWindows : public test::FakeWindowSystem
{
public:
    bool RunModalWaitTurn(int32_t waitMilliseconds) override
    {
        ++turns;
        if (!holdFile.empty() && !test::ReadFile(holdFile).empty()) SetQuitRequested(true);
        // Stands in for the wait for events.
        usleep(useconds_t(std::min(waitMilliseconds, 1)) * 1000);
        return true;
    }

    std::string holdFile;
    int turns = 0;
};

TEST_F(ZenityFileDialogsTest, TheLoopTurnsWhileTheDialogRunsAndAQuitEndsIt)
{
    ModalTurnWindows windows;
    SetWindowSystem(&windows);
    FileDialogRequest request;
    request.title = "Open Equation";
    // A dialog answered after a while: the loop turned meanwhile.
    setenv("ZENITY_DELAY", "0.2", 1);
    TextString path;
    EXPECT_EQ(Show(request, "/x/a.quist", 0, &path), FileDialogResult::kChosen);
    EXPECT_STREQ(path, "/x/a.quist");
    EXPECT_GT(windows.turns, 0);

    // A dialog still open when the session ends: the wait ends and so does the dialog.
    windows.holdFile = folder.File("held");
    setenv("ZENITY_HOLD", windows.holdFile.c_str(), 1);
    path.SetText("unchanged");
    EXPECT_EQ(Show(request, "", 0, &path), FileDialogResult::kCancelled);
    SetQuitRequested(false);
    SetWindowSystem(nullptr);
    EXPECT_STREQ(path, "unchanged");
    pid_t held = pid_t(std::atoi(test::ReadFile(windows.holdFile).c_str()));
    ASSERT_GT(held, 0);
    EXPECT_NE(kill(held, 0), 0);
}

// A window system whose wait turns report the modal child's window as the test's schedule says for the
// time since the first turn (the last state from then on); a turn twice kWindowGoneGrace after the first
// asks the loop to quit, as the session end does.
class ChildWindowTurns : public test::FakeWindowSystem
{
public:
    struct Step
    {
        int32_t untilMilliseconds;  // the state holds until then
        ModalChildWindow window;
    };

    bool RunModalWaitTurn(int32_t waitMilliseconds) override
    {
        auto now = std::chrono::steady_clock::now();
        if (turns++ == 0) first = now;
        if (now - first >= std::chrono::milliseconds(2 * kWindowGoneGrace)) SetQuitRequested(true);
        usleep(useconds_t(std::min(waitMilliseconds, 1)) * 1000);
        return true;
    }
    ModalChildWindow GetModalChildWindow() override
    {
        auto elapsed = std::chrono::steady_clock::now() - first;
        for (const Step &step : schedule)
        {
            if (elapsed < std::chrono::milliseconds(step.untilMilliseconds)) return step.window;
        }
        return window;
    }

    std::vector<Step> schedule;
    ModalChildWindow window = ModalChildWindow::kNotShown;
    int turns = 0;
    std::chrono::steady_clock::time_point first;
};

// A child that would run on for a minute: once its window showed and went it is ended as gone; one
// whose window shows, or that shows none yet, is waited for until the loop quits, and so is one whose
// window went for less than the grace and showed again (the deadline is disarmed).
TEST(ModalChildWindowTest, OnlyAChildWhoseWindowWentIsEndedForIt)
{
    using Step = ChildWindowTurns::Step;
    const int32_t briefly = kWindowGoneGrace / 3;
    const struct
    {
        const char *name;
        std::vector<Step> schedule;
        ModalChildWindow window;
        ModalWaitResult result;
    } cases[] = {{"gone", {}, ModalChildWindow::kGone, ModalWaitResult::kWindowGone},
                 {"shown", {}, ModalChildWindow::kShown, ModalWaitResult::kQuit},
                 {"none yet", {}, ModalChildWindow::kNotShown, ModalWaitResult::kQuit},
                 {"gone briefly, shown again",
                  {{briefly, ModalChildWindow::kShown}, {2 * briefly, ModalChildWindow::kGone}},
                  ModalChildWindow::kShown,
                  ModalWaitResult::kQuit}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        ChildWindowTurns windows;
        windows.schedule = c.schedule;
        windows.window = c.window;
        SetWindowSystem(&windows);
        const char *arguments[] = {"sleep", "60", nullptr};
        ChildStart start;
        start.argv = const_cast<char *const *>(arguments);
        start.searchPath = true;
        TextBuffer output;
        ModalChildEnd end;
        EXPECT_EQ(RunModalChild(start, 4096, &output, &end), c.result);
        output.Free();
        SetQuitRequested(false);
        SetWindowSystem(nullptr);
        EXPECT_EQ(end.windowShown, c.window != ModalChildWindow::kNotShown);
    }
}

TEST(FileDialogsTest, ZenityServesUntilATestSetsOthers)
{
    FileDialogs *initial = GetFileDialogs();
    EXPECT_NE(dynamic_cast<ZenityFileDialogs *>(initial), nullptr);
    ZenityFileDialogs other;
    SetFileDialogs(&other);
    EXPECT_EQ(GetFileDialogs(), &other);
    SetFileDialogs(nullptr);
    EXPECT_EQ(GetFileDialogs(), initial);
}

}  // namespace
}  // namespace oq
