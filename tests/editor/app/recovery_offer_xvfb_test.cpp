// The running editor on Xvfb offers the recovery copy of a session that ended with unsaved work:
// typed, SIGTERM, started again, Yes in the question, and the equation is back (the copy the next
// session end keeps holds it again, as an untitled document); with the recovery folder's disk full,
// from the second place the copy went to.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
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

// A small tmpfs mounted over a folder of the test and filled to its last byte (as a full disk);
// unmounted at the end. Mounting needs the privilege CI runs with.
class FullDisk
{
public:
    explicit FullDisk(const std::string &point)
        : point(point)
    {
        std::filesystem::create_directories(point);
        mounted = mount("tmpfs", point.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        int filler = mounted ? open((point + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
        static const char kBlock[4096] = {};
        while (filler >= 0 && write(filler, kBlock, sizeof kBlock) > 0) continue;
        if (filler >= 0) close(filler);
    }
    ~FullDisk()
    {
        if (mounted) umount2(point.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    std::string point;
    bool mounted = false;
};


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
        std::vector<std::unique_ptr<FullDisk>> disks;
        for (const std::string &folder : c.full)
        {
            disks.push_back(std::make_unique<FullDisk>(program.folder.File(folder.c_str())));
            if (!disks.back()->mounted) GTEST_SKIP() << "mounting a tmpfs needs privileges this run lacks";
        }
        ASSERT_NO_FATAL_FAILURE(StartAndType(program));
        program.Signal(signal);
        ASSERT_EQ(program.Wait(30), signal == SIGTERM ? kExitSuccess : -1) << program.Output();
        std::vector<std::string> copies = ListCopies(place);
        ASSERT_EQ(copies.size(), 1u) << program.Output();
        const std::string path = place + "/" + copies[0];
        if (signal == SIGTERM)
        {
            EXPECT_NE(program.Output().find("file error 7"), std::string::npos) << program.Output();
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

}  // namespace
}  // namespace oq
