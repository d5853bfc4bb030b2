// The session end during long work: the built editor on Xvfb saves a large generated equation as
// SVG, or opens one at start-up; SIGTERM one second in ends the program within 3 s of its processor
// time with exit code 0, a recovery copy holding the modified equation (none for the unmodified one), and the files as they were.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "LongSave.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

using SessionEndXvfb = test::XvfbProgramFixture;

// Occurrences of the part in the text.
size_t Count(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The program on the Xvfb display, started on a file of its folder holding the bytes.
bool StartOnFile(test::EditorProgram &program, const std::string &name, const std::string &bytes)
{
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    return test::WriteFile(program.folder.File(name.c_str()), bytes) && program.Start({name});
}

// Whether the program blocked the session-end signals, its main's first step (its status says).
bool SignalsBlocked(pid_t pid)
{
    std::string status = test::ReadProcessFile(pid, "status");
    size_t at = status.find("\nSigBlk:");
    if (at == std::string::npos) return false;
    uint64_t mask = std::strtoull(status.c_str() + at + 8, nullptr, 16);
    return (mask & (uint64_t(1) << (SIGTERM - 1))) != 0;
}

// Waits until the program's main began (60 s at most: a loaded machine may take seconds to load a
// sanitized program); a signal sent before would end it by its default action.
bool WaitUntilMain(test::EditorProgram &program)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && std::chrono::steady_clock::now() < end)
    {
        if (SignalsBlocked(program.pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Starts the program without a document and waits until its main began.
bool StartUntilMain(test::EditorProgram &program)
{
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    return program.Start({}) && WaitUntilMain(program);
}

// Starts of the signal test; OQ_SIGNAL_STARTS asks for more.
int StartCount()
{
    const char *starts = std::getenv("OQ_SIGNAL_STARTS");
    int count = starts != nullptr ? std::atoi(starts) : 0;
    return count > 1 ? count : 24;
}

// SIGTERM at moments spread from the start of main to the first frame, closer together early on
// where the start-up changes most (the watcher, the window, the event queue): every start ends
// within 5 s with code 0 and keeps no recovery copy (nothing was modified).
TEST_F(SessionEndXvfb, SigtermAtAnyMomentOfTheStartEndsTheProgram)
{
    // The time from main to the first drawn frame.
    std::chrono::steady_clock::duration firstFrame;
    {
        test::EditorProgram program;
        ASSERT_TRUE(StartUntilMain(program));
        auto started = std::chrono::steady_clock::now();
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        test::ScreenWindow window;
        ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, &window, test::kProgramStartMilliseconds)) << program.Output();
        ASSERT_TRUE(desktop.WaitForDrawn(window.id, 30000));
        firstFrame = std::chrono::steady_clock::now() - started;
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(10), kExitSuccess) << program.Output();
    }
    const int starts = StartCount();
    for (int start = 0; start < starts; ++start)
    {
        auto delay = firstFrame * (start * start) / ((starts - 1) * (starts - 1));
        SCOPED_TRACE("signal " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) +
                     " ms into main");
        test::EditorProgram program;
        ASSERT_TRUE(StartUntilMain(program));
        std::this_thread::sleep_for(delay);
        double used = program.GetProcessorSeconds();
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
        EXPECT_LT(program.GetEndProcessorSeconds() - used, 5.0);
        EXPECT_TRUE(test::ListFolder(program.folder.File("state") + "/OrlendoQuist").empty()) << program.Output();
    }
}

TEST_F(SessionEndXvfb, SigtermDuringALongExportKeepsTheEquationAndEndsSoon)
{
    const std::string file = test::LongSaveFile();
    test::EditorProgram program;
    std::string path = program.folder.File("big.svg");
    ASSERT_TRUE(StartOnFile(program, "big.svg", file));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    ASSERT_NO_FATAL_FAILURE(test::StartLongSave(desktop, program, "big.svg - Orlendo Quist"));

    // Soon is measured in the program's processor time after the signal, which a busy machine does
    // not stretch; the wall-time limit only catches a program that never ends.
    double used = program.GetProcessorSeconds();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
    EXPECT_LT(program.GetEndProcessorSeconds() - used, 3.0);

    // The interrupted save left the file as it was and no temporary file beside it.
    EXPECT_TRUE(test::ReadFile(path) == file);
    std::vector<std::string> names = test::ListFolder(program.folder.Path());
    for (const std::string &name : names)
        EXPECT_TRUE(name == "big.svg" || name == "output.txt" || name == "lsan.supp" || name == "home" ||
                    name == "config" || name == "data" || name == "state")
            << name;

    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    std::string copy = test::ReadFile(folder + "/" + copies[0]);
    EXPECT_EQ(Count(copy, test::LongSaveSymbols()), size_t(test::kLongSaveRows)) << copy.substr(0, 300);
    EXPECT_NE(copy.find("s{\"7\"}"), std::string::npos) << copy.substr(0, 300);
}

// Keys typed just before SIGTERM, still queued when the signal comes, are in the recovery copy: the
// program is stopped while the keys reach its connection and the signal waits behind them.
TEST_F(SessionEndXvfb, KeysTypedJustBeforeSigtermAreKept)
{
    test::EditorProgram program;
    const std::string path = program.folder.File("typed.quist");
    const std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();
    program.Signal(SIGSTOP);
    // The focused window takes them through the server's keyboard.
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("type --delay 20 'x+1'"));
    double used = program.GetProcessorSeconds();
    program.Signal(SIGTERM);
    program.Signal(SIGCONT);
    EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
    EXPECT_LT(program.GetEndProcessorSeconds() - used, 3.0);

    EXPECT_EQ(test::ReadFile(path), test::TypedDocumentText(""));
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    EXPECT_EQ(test::ReadFile(folder + "/" + copies[0]), test::TypedDocumentText("x+1"));
}

// Keys typed into the window while the start-up still runs (the window shown, the fonts and the
// preferences still loading), SIGTERM behind them: the session end works them off as after the start,
// and the recovery copy holds them. The program is stopped as soon as its window is found.
TEST_F(SessionEndXvfb, KeysTypedDuringTheStartAreKept)
{
    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        test::EditorProgram program;
        ASSERT_TRUE(StartUntilMain(program)) << program.Output();
        const std::string window = test::FirstLine(test::FindEditorWindowCommand(program.pid));
        ASSERT_FALSE(window.empty()) << program.Output();
        program.Signal(SIGSTOP);
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowfocus --sync " + window));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("type --delay 20 'x+1'"));
        program.Signal(SIGTERM);
        program.Signal(SIGCONT);
        EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
        std::string folder = program.folder.File("state") + "/OrlendoQuist";
        std::vector<std::string> copies = test::ListFolder(folder);
        ASSERT_EQ(copies.size(), 1u) << program.Output();
        EXPECT_EQ(test::ReadFile(folder + "/" + copies[0]), test::TypedDocumentText("x+1"));
    }
}

// 400,000 fractions named at start-up: SIGTERM one second after main began, into their open, ends the
// program within 3 s of its processor time with code 0. The open gave way before the window named the
// file; the file is untouched and no recovery copy is written (the empty equation was not modified).
TEST_F(SessionEndXvfb, SigtermDuringALongOpenEndsSoonAndOpensNothing)
{
    const std::string equation = test::ManyFractionsDocument(400000);

    test::EditorProgram program;
    std::string path = program.folder.File("big.quist");
    ASSERT_TRUE(StartOnFile(program, "big.quist", equation));
    ASSERT_TRUE(WaitUntilMain(program)) << program.Output();
    auto started = std::chrono::steady_clock::now();
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    std::this_thread::sleep_until(started + std::chrono::seconds(1));
    // Still opening: the window does not name the file yet.
    ASSERT_FALSE(desktop.WaitFor("big.quist - Orlendo Quist", true, nullptr, 0)) << "opened within 1 s";

    // Soon is measured in the program's processor time after the signal, which a busy machine does
    // not stretch; the wall-time limit only catches a program that never ends.
    double used = program.GetProcessorSeconds();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
    double after = program.GetEndProcessorSeconds() - used;
    EXPECT_LT(after, 3.0);
    // The figure a busy machine's runs are compared by.
    std::printf("processor time after the signal: %.2f s\n", after);

    EXPECT_TRUE(test::ReadFile(path) == equation);
    EXPECT_TRUE(test::ListFolder(program.folder.File("state") + "/OrlendoQuist").empty()) << program.Output();
}

// Waits until the program's main thread waits without a time limit on one descriptor alone (Xlib's
// wait for a reply: the loop's own wait watches two), 60 s at most.
bool WaitUntilMainThreadWaitsForAReply(pid_t pid)
{
    const std::string name = "task/" + std::to_string(pid) + "/syscall";
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < end;)
    {
        // The call's number and its first arguments: poll(descriptors, 1, -1).
        const std::string call = test::ReadProcessFile(pid, name);
        if (call.compare(0, 2, "7 ") == 0 && call.find(" 0x1 0xffffffff ") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The main thread waits forever in the window system (another client holds the server grabbed while
// the editor's frame waits for a reply), so the loop never serves the session end: SIGTERM still
// ends the program within a few seconds with code 0, and the recovery copy holds what was typed.
TEST_F(SessionEndXvfb, SigtermWhileTheMainThreadWaitsOnTheServerForeverKeepsTheEquation)
{
    test::EditorProgram program;
    const std::string path = program.folder.File("typed.quist");
    const std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();
    ASSERT_TRUE(test::TypeIntoWindow(window, "type --delay 20 'x+1'"));
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        ASSERT_TRUE(desktop.WaitUntilHandled(Window(std::stoul(window))));
        // The caret's next blink draws a frame, whose swap waits for the server.
        XGrabServer(desktop.display);
        XSync(desktop.display, False);
        ASSERT_TRUE(WaitUntilMainThreadWaitsForAReply(program.pid));
        program.Signal(SIGTERM);
        // Within the grab: a program that ends only once the server answers again fails here.
        EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
    }
    EXPECT_EQ(test::ReadFile(path), test::TypedDocumentText(""));
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    EXPECT_EQ(test::ReadFile(folder + "/" + copies[0]), test::TypedDocumentText("x+1"));
}

}  // namespace
}  // namespace oq
