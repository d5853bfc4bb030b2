// The running editor on Xvfb offers the recovery copy of a session that ended with unsaved work:
// typed, SIGTERM, started again, Yes in the question, and the equation is back (the copy the next
// session end keeps holds it again, as an untitled document); with the recovery folder's disk full,
// from the second place the copy went to.
#include "EditorProgram.h"
#include "FullDisks.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros.
#include "MessageBoxWindow.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

// The equation typed, as the harness draws it.
const std::string kSketch = "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]";

// The program's state folder, where recovery copies go.
std::string StateFolder(const test::EditorProgram &program) { return program.folder.File("state/OrlendoQuist"); }

// The recovery copies of a folder.
std::vector<std::string> ListCopies(const std::string &folder)
{
    std::vector<std::string> copies;
    for (const std::string &name : test::ListFolder(folder))
    {
        if (name.rfind("recovered-", 0) == 0) copies.push_back(name);
    }
    return copies;
}

// The sketch of the equation of a recovery copy as the harness draws it.
std::string SketchCopy(const std::string &folder, const std::string &name)
{
    std::string text = test::ReadFile(folder + "/" + name);
    test::ResetTheEditor();
    std::string sketch = test::LoadTestDocument(TheEditor, text.c_str(), 0, 0) ? test::SketchDocument(TheEditor)
                                                                                : "unreadable: " + text;
    test::DestroyTheEditor();
    return sketch;
}

// Starts the program without a document and types "y+2" into it; no question comes.
void StartAndType(test::EditorProgram &program)
{
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(program.Start({}));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    test::ScreenWindow main;
    ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, &main, test::kProgramStartMilliseconds)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
    int64_t before = desktop.CountDarkPixels(main.id);
    ASSERT_TRUE(desktop.TypeInto(main.id, "type --delay 40 'y+2'")) << program.Output();
    ASSERT_TRUE(desktop.WaitForMoreInk(main.id, before + 60)) << program.Output();
    EXPECT_EQ(test::FindMessageBox(desktop).id, Window(0)) << "a question with no copy to offer";
}

// Starts the program again and answers its question Yes; back once the answer was recorded in the
// folder and the copy opened.
void StartAndAnswerYes(test::EditorProgram &program, const std::string &folder)
{
    ASSERT_TRUE(program.Start({}));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    test::ScreenWindow box;
    ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
    test::ScreenWindow main;
    ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, &main, test::kProgramStartMilliseconds)) << program.Output();
    // Return answers Yes.
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowfocus --sync " + std::to_string(box.id)));
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (test::FindMessageBox(desktop).id != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(test::FindMessageBox(desktop).id, Window(0)) << program.Output();
    // The answer was taken: recorded, then the copy opened before the next turn answers (the loop
    // went on while the box was up, so an answer alone tells nothing).
    const std::string record = folder + "/" + kOfferedCopiesFile;
    end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (test::ReadFile(record).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(test::ReadFile(record).empty()) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(main.id)) << program.Output();
}

using RecoveryOfferXvfb = test::XvfbProgramFixture;

// Full disks need a user namespace: a run that cannot make one says why, and fails in CI.
bool FullDisksMounted(const test::FullDisks &disks)
{
    if (disks.Error().empty()) return true;
    const char *ci = std::getenv("CI");
    if (ci != nullptr && std::strcmp(ci, "true") == 0) ADD_FAILURE() << "no full disk could be made: " << disks.Error();
    return false;
}

TEST_F(RecoveryOfferXvfb, YesBringsBackTheEquationOfTheEndedSession)
{
    test::EditorProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndType(program));
    program.Signal(SIGTERM);
    ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    const std::vector<std::string> first = ListCopies(StateFolder(program));
    ASSERT_EQ(first.size(), 1u) << program.Output();
    ASSERT_EQ(SketchCopy(StateFolder(program), first[0]), kSketch) << program.Output();

    ASSERT_NO_FATAL_FAILURE(StartAndAnswerYes(program, StateFolder(program)));
    // Opened untitled and modified: the session end keeps it in a second copy.
    program.Signal(SIGTERM);
    ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    std::vector<std::string> copies = ListCopies(StateFolder(program));
    ASSERT_EQ(copies.size(), 2u) << program.Output();
    copies.erase(std::find(copies.begin(), copies.end(), first[0]));
    EXPECT_EQ(SketchCopy(StateFolder(program), copies[0]), kSketch) << program.Output();
}

// A session end while the question waits ends the box and the program; unanswered, the copy is
// offered again at the next start.
TEST_F(RecoveryOfferXvfb, TheSessionEndDuringTheQuestionLeavesTheCopyToOfferAgain)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(test::WriteFile(folder + "/recovered-20260101-100000.quist", test::TypedDocumentText("x")));
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(program.Start({}));
        {
            test::XvfbDesktop desktop;
            ASSERT_TRUE(desktop.Connected());
            test::ScreenWindow box;
            ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
        }
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + kOfferedCopiesFile));
        EXPECT_EQ(ListCopies(StateFolder(program)).size(), 1u);
    }
}

// The session end and a fault on a full recovery folder (its disk, and then the data folder's too): the
// copy goes to the data folder, else to the private folder under the temporary directory, the output says
// where, and the next start offers it from there: Yes brings the equation back.
TEST_F(RecoveryOfferXvfb, ACopyAFullFolderCannotTakeGoesToASecondPlaceAndIsOffered)
{
    const struct
    {
        std::vector<std::string> full;
        std::string place;  // in the program's folder; empty: the private folder under its TMPDIR
        int signal;         // SIGTERM: the session end; SIGSEGV: a fault
    } cases[] = {
        {{"state/OrlendoQuist"}, "data/OrlendoQuist", SIGTERM},
        {{"state/OrlendoQuist", "data/OrlendoQuist"}, "", SIGTERM},
        {{"state/OrlendoQuist"}, "data/OrlendoQuist", SIGSEGV},
        {{"state/OrlendoQuist", "data/OrlendoQuist"}, "", SIGSEGV},
    };
    for (const auto &c : cases)
    {
        const int signal = c.signal;
        test::EditorProgram program;
        const std::string privateFolder = "OrlendoQuist-" + std::to_string(getuid());
        const std::string place = !c.place.empty() ? program.folder.File(c.place.c_str())
                                                   : program.temporary.File(privateFolder.c_str());
        SCOPED_TRACE(place + (signal == SIGTERM ? " at the session end" : " at a fault"));
        std::vector<std::string> points;
        for (const std::string &folder : c.full) points.push_back(program.folder.File(folder.c_str()));
        test::FullDisks disks(points);
        if (!FullDisksMounted(disks)) GTEST_SKIP() << "no full disk could be made: " << disks.Error();
        program.launcher = disks.Launcher();
        ASSERT_NO_FATAL_FAILURE(StartAndType(program));
        program.Signal(signal);
        ASSERT_EQ(program.Wait(30), signal == SIGTERM ? kExitSuccess : -1) << program.Output();
        std::vector<std::string> copies = ListCopies(place);
        ASSERT_EQ(copies.size(), 1u) << program.Output();
        const std::string path = place + "/" + copies[0];
        if (signal == SIGTERM)
        {
            EXPECT_NE(program.Output().find("failed (the disk is full)"), std::string::npos) << program.Output();
        }
        EXPECT_NE(program.Output().find("the unsaved changes were written to " + path), std::string::npos)
            << program.Output();

        ASSERT_NO_FATAL_FAILURE(StartAndAnswerYes(program, place));
        // Opened untitled and modified: the session end keeps it in a second copy of the same place.
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
        copies = ListCopies(place);
        ASSERT_EQ(copies.size(), 2u) << program.Output();
        for (const std::string &copy : copies) EXPECT_EQ(SketchCopy(place, copy), kSketch);
    }
}

// The private folder under the temporary directory takes a copy only while it is the user's own folder, closed to
// others and not a link, at the session end and at a fault alike. The state and data folders cannot be had (a file
// stands where a folder of their paths should be): the last line names each place and why it did not take the copy.
TEST_F(RecoveryOfferXvfb, APrivateFolderNotTheUsersOwnIsPassedOverAndTheLastLineSaysWhy)
{
    enum Setup { kOwn, kLink, kOpen, kOtherUser };
    const struct
    {
        Setup setup;
        const char *why;  // in the last line; null: the copy goes there
    } cases[] = {{kOwn, nullptr},
                 {kLink, "it is a symbolic link"},
                 {kOpen, "other users may enter it"},
                 {kOtherUser, "it belongs to another user"}};
    for (const auto &c : cases)
    {
        if (c.setup == kOtherUser && geteuid() != 0)
        {
            std::cout << "another user's private folder needs root to be made; that case does not run\n";
            continue;
        }
        for (const int signal : {SIGTERM, SIGSEGV})
        {
            test::EditorProgram program;
            SCOPED_TRACE(std::string(c.why != nullptr ? c.why : "the user's own") +
                         (signal == SIGTERM ? " at the session end" : " at a fault"));
            ASSERT_TRUE(test::WriteFile(program.folder.File("blocked"), "a file, not a folder"));
            setenv("XDG_STATE_HOME", program.folder.File("blocked/state").c_str(), 1);
            setenv("XDG_DATA_HOME", program.folder.File("blocked/data").c_str(), 1);
            const std::string place = program.temporary.File(("OrlendoQuist-" + std::to_string(getuid())).c_str());
            // Where a planted link leads: a folder of the user's own, closed to others.
            const std::string elsewhere = program.folder.File("elsewhere");
            ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
            ASSERT_EQ(c.setup == kLink ? symlink(elsewhere.c_str(), place.c_str()) : mkdir(place.c_str(), 0700), 0);
            ASSERT_EQ(c.setup == kOpen ? chmod(place.c_str(), 0750) : 0, 0);
            ASSERT_EQ(c.setup == kOtherUser ? chown(place.c_str(), 65534, 65534) : 0, 0);

            ASSERT_NO_FATAL_FAILURE(StartAndType(program));
            program.Signal(signal);
            ASSERT_EQ(program.Wait(30), signal == SIGTERM ? kExitSuccess : -1) << program.Output();
            const std::string output = program.Output();
            EXPECT_TRUE(ListCopies(elsewhere).empty()) << output;
            EXPECT_EQ(output.find("neither"), std::string::npos) << output;
            if (c.why == nullptr)
            {
                const std::vector<std::string> copies = ListCopies(place);
                ASSERT_EQ(copies.size(), 1u) << output;
                EXPECT_NE(output.find("the unsaved changes were written to " + place + "/" + copies[0]), std::string::npos)
                    << output;
                continue;
            }
            EXPECT_TRUE(c.setup == kLink || ListCopies(place).empty()) << output;
            const size_t last = output.find("the unsaved changes could not be kept and are lost: ");
            ASSERT_NE(last, std::string::npos) << output;
            const std::string line = output.substr(last, output.find('\n', last) - last);
            for (const std::string &named :
                 {"the state folder " + program.folder.File("blocked/state/OrlendoQuist"),
                  "the data folder " + program.folder.File("blocked/data/OrlendoQuist"),
                  "the private folder " + place + " was passed over (" + c.why + ")"})
                EXPECT_NE(line.find(named), std::string::npos) << named << "\n" << line;
        }
    }
}

}  // namespace
}  // namespace oq

