/*
 * Checks that StartNewInstance runs the configured program in a new session and passes it only the
 * path. The program used is a recording helper that writes its arguments, its session state and
 * its open descriptors to a file in a temporary folder. SetUp points the instance program and
 * RECORD_INSTANCE_FOLDER at that folder and opens an extra descriptor that children could inherit.
 * WaitForRecords polls the folder for finished records, and Expected builds the text that a
 * correct start produces. Started children are counted and reaped through ReapChildProcesses, and
 * TearDown repeats that until the count reaches zero.
 */
#include "ScriptedFileDialogs.h"
#include "editor/platform/SdlEvents.h"
#include "editor/fonts/FolderFiles.h"
#include "support/TempDirectory.h"

#include "editor/app/NewInstance.h"
#include "editor/platform/ChildProcesses.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/linux/EventTranslation.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace oq {
namespace {

// The recording program the build makes beside the tests.
const std::string kRecordInstance = test::BuildPath("tests/record_instance");

// New instances are the recording program, writing into a folder of the test; a descriptor the
// test leaves inheritable must not reach them.
class NewInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetInstanceProgram(kRecordInstance.c_str());
        setenv("RECORD_INSTANCE_FOLDER", folder.Path().c_str(), 1);
        // The descriptor is opened without O_CLOEXEC, so it stays open across exec unless the
        // starter closes it. Expected lists only fd 0, 1 and 2, so a leaked descriptor fails the
        // comparison.
        inheritable = open(folder.File("open-file").c_str(), O_CREAT | O_WRONLY, 0600);
        // Descriptors 0 to 2 belong to the standard streams, so a successful open returns at least
        // 3. A failed open returns -1.
        ASSERT_GE(inheritable, 3);
    }

    void TearDown() override
    {
        close(inheritable);
        unsetenv("RECORD_INSTANCE_FOLDER");
        SetInstanceProgram(nullptr);
        // Every started instance ends and is reaped by the loop's reaper.
        for (int turn = 0; turn < 2000 && GetChildProcessCount() > 0; ++turn)
        {
            // Each turn reaps the children that have exited. 2000 turns of 5 ms bound the wait at
            // about 10 s before the count check fails.
            ReapChildProcesses();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(GetChildProcessCount(), 0);
    }

    // The records the instances wrote, waiting until there are count of them (10 s at most).
    std::vector<std::string> WaitForRecords(size_t count)
    {
        std::vector<std::string> records;
        for (int turn = 0; turn < 2000; ++turn)
        {
            // The list is rebuilt from nothing on each turn, so a record seen on an earlier turn
            // is not counted twice.
            records.clear();
            for (const std::string &name : test::ListFolder(folder.Path()))
            {
                // The rfind at position 0 is a prefix test. Names still ending in .part are
                // skipped, so a record that is only half written is never read.
                if (name.rfind("instance-", 0) == 0 && name.find(".part") == std::string::npos)
                    records.push_back(test::ReadFile(folder.File(name.c_str())));
            }
            // The test uses >= so extra records also end the wait, and the caller checks the exact
            // size. On timeout the shorter list is returned.
            if (records.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return records;
    }

    // For example, {prog, "a.quist"} gives "arg prog\narg a.quist\n" followed by the session line
    // and exactly the three standard descriptors.
    static std::string Expected(const std::vector<std::string> &arguments)
    {
        std::string text;
        for (const std::string &argument : arguments) text += "arg " + argument + "\n";
        return text + "new-session yes\nfd 0\nfd 1\nfd 2\n";
    }

    test::TempDirectory folder;
    int inheritable = -1;
};

TEST_F(NewInstanceTest, StartsTheProgramInItsOwnSessionWithThePathOnly)
{
    // This builds a 300-character path to show that a long argument reaches the program whole.
    std::string longPath = "/" + std::string(299, 'p');
    struct Case
    {
        const char *path;
        std::vector<std::string> arguments;
    };
    // A null path must give the program name alone. A path with spaces and quotes must arrive as
    // one unchanged argument.
    const std::vector<Case> cases = {
        {"a.quist", {kRecordInstance, "a.quist"}},
        {nullptr, {kRecordInstance}},
        {longPath.c_str(), {kRecordInstance, longPath}},
        {"with space \"and\" quotes.quist", {kRecordInstance, "with space \"and\" quotes.quist"}},
    };
    for (const Case &c : cases)
    {
        pid_t process = StartNewInstance(c.path);
        ASSERT_GT(process, 0);
        std::vector<std::string> records = WaitForRecords(1);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0], Expected(c.arguments));
        // No zombie is left once the next turns reaped it.
        bool gone = false;
        for (int turn = 0; turn < 2000 && !gone; ++turn)
        {
            ReapChildProcesses();
            // Signal 0 only tests whether the process exists. ESRCH comes only once the child has
            // been reaped, so an unreaped zombie keeps gone false.
            gone = kill(process, 0) != 0 && errno == ESRCH;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(gone);
        EXPECT_EQ(GetChildProcessCount(), 0);
        for (const std::string &name : test::ListFolder(folder.Path()))
        {
            // Records are removed between cases so that the next WaitForRecords(1) sees only that
            // case's record. open-file is kept because inheritable still refers to it.
            if (name != "open-file") unlink(folder.File(name.c_str()).c_str());
        }
    }
}

// File New, Open and a dropped file all start through here: the user is told of a failed start.
TEST_F(NewInstanceTest, AProgramThatCannotStartIsNotKeptAndIsReported)
{
    test::FakeWindowSystem windows;
    SetWindowSystem(&windows);
    // This path in the test folder was never created, so starting it fails.
    SetInstanceProgram(folder.File("missing-program").c_str());
    // 0 is the failure result, and the child that could not start must not stay in the count.
    EXPECT_EQ(StartNewInstance("a.quist"), 0);
    EXPECT_EQ(GetChildProcessCount(), 0);
    SetWindowSystem(nullptr);
    ASSERT_EQ(windows.messages.size(), 1u);
    // An rfind at 0 is a prefix test, so the message may carry the reason after the fixed text.
    EXPECT_EQ(windows.messages[0].rfind("A new editor could not be started: ", 0), 0u) << windows.messages[0];
}

TEST_F(NewInstanceTest, DroppedDocumentsStartOneInstanceEach)
{
    auto drop = [](const char *path) {
        // The drop event for window 7, at scale 1.0, must become a kInputDropFile input that
        // carries the same path.
        WindowInput input = TranslateEvent(test::DropFileEvent(7, path), InputState{}, 1.0f);
        EXPECT_EQ(input.kind, kInputDropFile);
        EXPECT_EQ(input.windowId, 7u);
        EXPECT_STREQ(input.path, path);
        return OpenDroppedFile(input.path);
    };
    // Only a.quist starts an instance, and a.txt and .svg return false, so exactly one record is
    // expected.
    EXPECT_TRUE(drop("a.quist"));
    EXPECT_FALSE(drop("a.txt"));
    EXPECT_FALSE(drop(".svg"));
    std::vector<std::string> records = WaitForRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], Expected({kRecordInstance, "a.quist"}));

    // The drop's begin and end carry no file and translate to nothing.
    SDL_Event begin{};
    begin.type = SDL_DROPBEGIN;
    EXPECT_EQ(TranslateEvent(begin, InputState{}, 1.0f).kind, kInputNone);
    SDL_Event text{};
    text.type = SDL_DROPTEXT;
    text.drop.file = SDL_strdup("dropped text");
    EXPECT_EQ(TranslateEvent(text, InputState{}, 1.0f).kind, kInputNone);
}

TEST_F(NewInstanceTest, TheOpenDialogStartsAnInstanceForTheChosenFile)
{
    test::ScriptedFileDialogs dialogs;
    // Answers are handed out in order. The first two dialogs end without a file, so no child may
    // start before the third.
    dialogs.answers.push_back({FileDialogResult::kCancelled, ""});
    dialogs.answers.push_back({FileDialogResult::kFailed, ""});
    dialogs.answers.push_back({FileDialogResult::kChosen, "/some/where/b.pdf"});
    RunOpenDialog(1);
    RunOpenDialog(1);
    EXPECT_EQ(GetChildProcessCount(), 0);
    RunOpenDialog(1);
    ASSERT_EQ(dialogs.requests.size(), 3u);
    // Only the first request is checked. The filter is a description and its patterns joined by |.
    const test::ScriptedFileDialogs::Request &request = dialogs.requests[0];
    EXPECT_EQ(request.title, "Open Equation");
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.types, std::vector<std::string>{"Orlendo Quist Equation|*.quist;*.svg;*.pdf;*.emf"});
    EXPECT_EQ(request.selectedType, 0);
    std::vector<std::string> records = WaitForRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], Expected({kRecordInstance, "/some/where/b.pdf"}));
}

}  // namespace
}  // namespace oq
