// The running editor on Xvfb keeps a modified equation when it cannot go on normally: the X server
// goes away (the recovery copy, then exit code 1), or the session ends while a message box waits
// (the box goes, the recovery copy is written, exit code 0), or faults, also in two threads at once;
// the start-up's box for a file that cannot be opened says why and ends at the session end too. A save
// past the file-size limit shows its box and leaves the file and the work as they were; a main window
// that another program destroys ends the program as the session end does; a change refused under an
// address-space limit is told once and the program goes on.
#include "AddressSpaceLimit.h"
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/XvfbServer.h"
#include "support/FuseMounts.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LongSave.h"
#include "MessageBoxWindow.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "editor/platform/XclipPeer.h"

namespace oq {
namespace {

// Types the text into the main window of the title and waits until it is drawn.
void TypeAndWait(test::XvfbDesktop &desktop, const char *title, const char *text, const test::EditorProgram &program)
{
    test::ScreenWindow main;
    ASSERT_TRUE(desktop.WaitFor(title, true, &main, test::kProgramStartMilliseconds)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
    int64_t before = desktop.CountDarkPixels(main.id);
    ASSERT_TRUE(desktop.TypeInto(main.id, std::string("type --delay 40 '") + text + "'")) << program.Output();
    // More than a caret bar's worth.
    ASSERT_TRUE(desktop.WaitForMoreInk(main.id, before + 60)) << program.Output();
}

// Starts a server of the test's own and the program on it with the arguments; the first argument,
// if any, names a file of the program's folder that is written with the bytes first.
void StartOnOwnServer(test::XvfbServer &server, test::EditorProgram &program, const std::vector<std::string> &arguments,
                      const std::string &bytes)
{
    ASSERT_TRUE(server.Start("1280x1024x24")) << server.error;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", server.display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    if (!arguments.empty())
    {
        ASSERT_TRUE(test::WriteFile(program.folder.File(arguments[0].c_str()), bytes));
    }
    ASSERT_TRUE(program.Start(arguments));
}

// Starts the program on a new equation on a server of the test's own and types the text into it.
void StartAndType(test::XvfbServer &server, test::EditorProgram &program, const char *text)
{
    ASSERT_NO_FATAL_FAILURE(StartOnOwnServer(server, program, {}, ""));
    // Closed before the server goes.
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    TypeAndWait(desktop, "Orlendo Quist", text, program);
}

TEST(EditorLostDisplay, TheModifiedEquationIsKeptAndTheProgramExitsOne)
{
    test::XvfbServer server;
    test::EditorProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndType(server, program, "y+2"));
    server.Kill();
    EXPECT_EQ(program.Wait(30), kExitFailure) << program.Output();
    EXPECT_NE(program.Output().find("connection to the X server was lost"), std::string::npos) << program.Output();
    EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]") << program.Output();
}

// The server goes one second into a long save (some 400 MB of SVG, no X call meanwhile): the watcher
// sees the connection hang up and the save gives way, so the program reaches its next X call and ends
// within 3 s of its processor time with code 1, the file as it was and the modified equation kept.
TEST(EditorLostDisplay, ALostDisplayDuringALongSaveEndsTheProgramSoon)
{
    const std::string file = test::LongSaveFile();
    test::XvfbServer server;
    test::EditorProgram program;
    ASSERT_NO_FATAL_FAILURE(StartOnOwnServer(server, program, {"big.svg"}, file));
    const std::string path = program.folder.File("big.svg");
    {
        // Closed before the server goes.
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        ASSERT_NO_FATAL_FAILURE(test::StartLongSave(desktop, program, "big.svg - Orlendo Quist"));
    }

    // Soon is the program's processor time after the loss, which a busy machine does not stretch.
    double used = program.GetProcessorSeconds();
    server.Kill();
    EXPECT_EQ(program.Wait(60), kExitFailure) << program.Output();
    EXPECT_LT(program.GetEndProcessorSeconds() - used, 3.0);
    EXPECT_NE(program.Output().find("connection to the X server was lost"), std::string::npos) << program.Output();
    EXPECT_TRUE(test::ReadFile(path) == file);
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    std::string copy = test::ReadFile(folder + "/" + copies[0]);
    EXPECT_NE(copy.find("s{\"7\"}"), std::string::npos) << copy.substr(0, 300);
    EXPECT_NE(copy.find(test::LongSaveSymbols()), std::string::npos) << copy.substr(0, 300);
}

// An abnormal end (an abort, a fault) keeps the typed equation: the program writes the recovery copy
// from the memory it set aside at start, then ends by the signal.
TEST(EditorAbnormalEnd, TheModifiedEquationIsKeptAndTheProgramEndsByTheSignal)
{
    // SIGSYS and SIGTRAP: a forbidden system call and a breakpoint with no debugger.
    for (int signal : {SIGABRT, SIGSEGV, SIGFPE, SIGSYS, SIGTRAP})
    {
        SCOPED_TRACE(signal);
        test::XvfbServer server;
        test::EditorProgram program;
        ASSERT_NO_FATAL_FAILURE(StartAndType(server, program, "x+1"));
        program.Signal(signal);
        EXPECT_EQ(program.Wait(30), -1) << program.Output();
        EXPECT_EQ(program.endSignal, signal) << program.Output();
        EXPECT_NE(program.Output().find("unsaved changes were written to"), std::string::npos) << program.Output();
        EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]") << program.Output();
    }
}

// SIGSEGV at once to the main thread and another (a driver's): the second waits for the first's copy.
TEST(EditorAbnormalEnd, AFaultInTwoThreadsAtOnceKeepsTheModifiedEquation)
{
    test::XvfbServer server;
    test::EditorProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndType(server, program, "x+1"));
    std::vector<std::string> threads = test::ListFolder("/proc/" + std::to_string(program.pid) + "/task");
    std::string other;
    for (const std::string &thread : threads)
    {
        if (thread != std::to_string(program.pid)) other = thread;
    }
    ASSERT_FALSE(other.empty()) << threads.size() << " threads";
    syscall(SYS_tgkill, program.pid, std::stoi(other), SIGSEGV);
    syscall(SYS_tgkill, program.pid, program.pid, SIGSEGV);
    EXPECT_EQ(program.Wait(30), -1) << program.Output();
    EXPECT_EQ(program.endSignal, SIGSEGV) << program.Output();
    EXPECT_NE(program.Output().find("unsaved changes were written to"), std::string::npos) << program.Output();
    EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]") << program.Output();
}

// A state folder on a FAT stick (fusefat: no links, renames without renameat2's flags): the fault's copy
// lands there, not in the data folder.
TEST(EditorAbnormalEnd, AFaultKeepsTheEquationInAStateFolderOnFat)
{
    REQUIRE_FUSE();
    test::XvfbServer server;
    test::EditorProgram program;
    test::FatDisk disk(false, program.folder.File("state.img"), program.folder.File("state"));
    ASSERT_TRUE(disk.IsMounted()) << "fusefat did not mount the image";
    ASSERT_NO_FATAL_FAILURE(StartAndType(server, program, "x+1"));
    program.Signal(SIGSEGV);
    EXPECT_EQ(program.Wait(30), -1) << program.Output();
    const std::string kept = "the unsaved changes were written to " + program.folder.File("state") + "/OrlendoQuist/";
    EXPECT_NE(program.Output().find("Orlendo Quist: " + kept), std::string::npos) << program.Output();
    EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]") << program.Output();
}

// SIGSEGV to another thread while the main thread pastes 1 MiB of text into the unsaved x+1 (once the
// paste has built 64 MiB of its some 600 MiB of equation, however fast the machine): the main thread stops
// where it was, the copy holds the equation as it was before the paste, and its memory is the handler's own.
TEST(EditorAbnormalEnd, AFaultDuringALongPasteKeepsTheEquationBeforeIt)
{
    test::XvfbServer server;
    test::EditorProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndType(server, program, "x+1"));
    std::string text;
    while (text.size() + 4 < (size_t(1) << 20)) text += "a+b=";
    const std::string input = program.folder.File("paste.txt");
    ASSERT_TRUE(test::WriteFile(input, text));
    Display *probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    pid_t xclip = test::XclipIn("UTF8_STRING", input, probe);
    ASSERT_NE(xclip, 0);
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    const pid_t main = program.pid;
    const size_t before = program.GetResidentBytes();
    // Not waited for: the paste's equation grows by some 600 MiB; its first 64 MiB are well inside the paste
    // (the 1 MiB of text the clipboard brings cannot make them) on a machine of any speed.
    ASSERT_TRUE(desktop.Focus(desktop.Find("Orlendo Quist").id)) << program.Output();
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+v")) << program.Output();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.GetResidentBytes() < before + (size_t(64) << 20) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    std::string other;
    for (const std::string &thread : test::ListFolder("/proc/" + std::to_string(main) + "/task"))
    {
        if (thread != std::to_string(main)) other = thread;
    }
    ASSERT_FALSE(other.empty());
    syscall(SYS_tgkill, main, std::stoi(other), SIGSEGV);
    EXPECT_EQ(program.Wait(60), -1) << program.Output();
    test::Stop(xclip);
    XCloseDisplay(probe);
    EXPECT_EQ(program.endSignal, SIGSEGV) << program.Output();
    EXPECT_NE(program.Output().find("unsaved changes were written to"), std::string::npos) << program.Output();
    // The copy is the undo snapshot's text, whose selection names the harness's reader takes for the
    // caret (a file's reader puts it at the start): the caret is left out.
    std::string copy = SketchRecoveryCopy(program);
    for (size_t at; (at = copy.find("\u2038")) != std::string::npos;) copy.erase(at, std::strlen("\u2038"));
    EXPECT_EQ(copy.substr(0, 200), "row[ math\"x\" oper\"+\" nmbr\"1\" ]") << copy.size() << " bytes";
}

using EditorMessageBoxXvfb = test::XvfbProgramFixture;

// Starts the program on the shared server on a file of its folder that holds the bytes, and types
// "+1" into its window.
void StartAndTypeInto(test::EditorProgram &program, const char *name, const std::string &bytes)
{
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(test::WriteFile(program.folder.File(name), bytes));
    ASSERT_TRUE(program.Start({name}));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    TypeAndWait(desktop, (std::string(name) + " - Orlendo Quist").c_str(), "+1", program);
}

// Puts a folder where the program's file x.quist was and presses Ctrl+S: the save cannot replace it
// and shows its box.
void FailSave(test::EditorProgram &program, test::XvfbDesktop &desktop)
{
    std::string path = program.folder.File("x.quist");
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    ASSERT_TRUE(desktop.Focus(desktop.Find("x.quist - Orlendo Quist").id)) << program.Output();
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+s"));
    test::ScreenWindow box;
    ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << program.Output();
}

// A save that fails shows its box; SIGTERM then ends the box and the session, keeping the work.
TEST_F(EditorMessageBoxXvfb, TheSessionEndDuringABoxKeepsTheModifiedEquation)
{
    test::EditorProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndTypeInto(program, "x.quist", test::TypedDocumentText("x")));
    test::XvfbDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(FailSave(program, desktop));

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    EXPECT_TRUE(desktop.WaitFor("Orlendo Quist", false));
    EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]") << program.Output();
}

// Another program destroys the main window, with a failed save's box up and without: the program
// ends as at the session end, the box with it, and keeps the modified equation.
TEST_F(EditorMessageBoxXvfb, AMainWindowDestroyedByAnotherProgramKeepsTheModifiedEquation)
{
    for (bool boxUp : {true, false})
    {
        SCOPED_TRACE(boxUp ? "a box up" : "no box");
        test::EditorProgram program;
        ASSERT_NO_FATAL_FAILURE(StartAndTypeInto(program, "x.quist", test::TypedDocumentText("x")));
        test::XvfbDesktop desktop;
        test::ScreenWindow main = desktop.Find("x.quist - Orlendo Quist");
        if (boxUp)
        {
            ASSERT_NO_FATAL_FAILURE(FailSave(program, desktop));
        }
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(main.id)));
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
        EXPECT_NE(program.Output().find("destroyed the main window"), std::string::npos) << program.Output();
        // The box goes with the program (its window may take the server a moment).
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (test::FindMessageBox(desktop).id != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);
        EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]") << program.Output();
    }
}

// With files limited to 100 bytes (SIGXFSZ at its default, as a shell's ulimit -f leaves it), Ctrl+S
// of the equation and of an SVG picture fails with its box: the file as it was, no temporary file
// left, and the program runs on with the work, which the session end then keeps.
TEST_F(EditorMessageBoxXvfb, ASavePastTheFileSizeLimitSaysSoAndKeepsTheWork)
{
    const struct
    {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"x.quist", test::TypedDocumentText("x")},
        {"x.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<!--\nGr { Bg {} Sb {s{\"x\"}} }\n-->\n</svg>\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::EditorProgram program;
        ASSERT_NO_FATAL_FAILURE(StartAndTypeInto(program, c.name, c.bytes));
        test::XvfbDesktop desktop;
        const std::string path = program.folder.File(c.name);
        const std::string title = std::string(c.name) + " - Orlendo Quist";
        const rlimit limit = {100, RLIM_INFINITY};
        ASSERT_EQ(prlimit(program.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
        ASSERT_TRUE(desktop.Focus(desktop.Find(title.c_str()).id)) << program.Output();
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+s"));
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
        EXPECT_EQ(test::ReadFile(path), c.bytes);
        for (const std::string &name : test::ListFolder(program.folder.Path()))
            EXPECT_EQ(name.find(".oqsave-"), std::string::npos) << name;

        // The limit goes, or the recovery copy would not fit either.
        const rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
        ASSERT_EQ(prlimit(program.pid, RLIMIT_FSIZE, &none, nullptr), 0);
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
        EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]") << program.Output();
    }
}

// 1 MiB of a+b= symbols saved and selected, Insert Arrow's dialog open, and the address space limited
// to the program's size and 0, 1 or 3 MiB more: OK is refused and told once by the box, whose process
// still starts; the program draws on after it, and the equation it then saves is the one it had. At
// 20 MiB less the room given back is not enough for the box's process: SDL's box tells it, and the
// frames after it, which find no memory either, are told once by a second box and wait for memory
// instead of ending the program.
TEST_F(EditorMessageBoxXvfb, AChangeRefusedUnderAnAddressSpaceLimitIsToldOnceAndTheProgramGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const std::string document = test::TypedRunsDocument(262144);
    for (int64_t more : {0, 1, 3, -20})
    {
        SCOPED_TRACE(std::to_string(more) + " MiB more");
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        const std::string path = program.folder.File("m.quist");
        ASSERT_TRUE(test::WriteFile(path, document));
        ASSERT_TRUE(program.Start({"m.quist"}));
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        test::ScreenWindow main;
        ASSERT_TRUE(desktop.WaitFor("m.quist - Orlendo Quist", true, &main, test::kProgramStartMilliseconds));
        ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
        ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+a")) << program.Output();
        ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+alt+a")) << program.Output();
        // The size counts the dialog once it shows.
        test::ScreenWindow dialog;
        ASSERT_TRUE(desktop.WaitForShownWindow("Insert Arrow", &dialog)) << program.Output();
        const uint64_t size = test::AddressSpaceOf(program.pid);
        ASSERT_GT(size, 0u);
        const rlimit limit = {rlim_t(int64_t(size) + more * (int64_t(1) << 20)), RLIM_INFINITY};
        ASSERT_EQ(prlimit(program.pid, RLIMIT_AS, &limit, nullptr), 0);
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));

        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << program.Output();
        ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
        if (more < 0)
        {
            ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << "the undrawn frames are told";
            ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
        }
        // Frames after the box: the program answers (a loop turn, so the frame after the box, went by),
        // and tells nothing more.
        ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
        ASSERT_TRUE(desktop.WaitUntilHandled(main.id)) << program.Output();
        ASSERT_TRUE(desktop.WaitUntilHandled(main.id)) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
        EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);

        const rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
        ASSERT_EQ(prlimit(program.pid, RLIMIT_AS, &none, nullptr), 0);
        const std::string before = test::SketchSavedFile(path);
        ASSERT_TRUE(test::SaveAndWait(std::to_string(main.id), path, std::chrono::seconds(60))) << program.Output();
        EXPECT_TRUE(test::SketchSavedFile(path) == before) << program.Output();
    }
}

// The start-up's box names what is wrong with the file; SIGTERM ends it and the program.
TEST_F(EditorMessageBoxXvfb, AFileThatCannotBeOpenedSaysWhyAndTheSessionEndEndsTheBox)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(program.Start({"missing.quist"}));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    // The untitled main window and the box share the title.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (desktop.Count("Orlendo Quist") < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(desktop.Count("Orlendo Quist"), 2) << program.Output();
    EXPECT_EQ(program.Output(), std::string(kMissingDocumentMessage) + "\n");

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitFailure) << program.Output();
    EXPECT_TRUE(desktop.WaitFor("Orlendo Quist", false));
}

}  // namespace
}  // namespace oq
