// The running editor on Xvfb under an address-space limit, with 1 MiB of a+b= symbols: right after a
// change refused at the program's own size, or below it, a caret move shows on the screen; so does the
// Undo of such a paste below the program's size; Insert Arrow, Matrix, Bond and Character, each opened
// and confirmed at the limit, are told once at most and leave the equation as it was; every dialog the
// menus open, at the program's size after commands it refused, opens or is told and leaves no window;
// a frame that found no memory draws by itself once memory allows; a paste of 1 MiB at the program's
// size and 1 MiB more is refused and told; with 1 MiB of work a paste of 256 KiB at its size and 64 MiB
// more is refused and the work kept, and a SIGTERM at the limit ends as a session end does.
#include "ProgramPaste.h"
#include "XvfbProgramFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "LargeEquationRun.h"
#include "MessageBoxWindow.h"

namespace oq {
namespace {

using EditorMemoryLimitXvfb = test::XvfbProgramFixture;
using test::BandPixels;
using test::LargeEquationRun;
using test::ReadMiddleBand;
using test::WaitForBand;
using test::WaitWhileWorking;
using test::WindowDrawn;

// The program's shown windows other than the main one (its dialogs).
std::vector<std::string> ListDialogs(const test::EditorProgram &program, Window main)
{
    std::vector<std::string> dialogs;
    std::string listed = test::Capture("xdotool search --all --onlyvisible --pid " + std::to_string(program.pid) +
                                       " 2>/dev/null; true");
    size_t start = 0;
    while (start < listed.size())
    {
        size_t end = listed.find('\n', start);
        if (end == std::string::npos) end = listed.size();
        std::string id = listed.substr(start, end - start);
        if (!id.empty() && id != std::to_string(main)) dialogs.push_back(id);
        start = end + 1;
    }
    return dialogs;
}

// 1 MiB of a+b= as text.
std::string OneMiBOfRuns()
{
    std::string runs;
    for (int i = 0; i < 262144; ++i) runs += "a+b=";
    return runs;
}

// The text on the clipboard, pasted at the program's size and the MiB more: the paste is refused and
// told as memory, every box is answered, and the program lives.
void PasteRefusedAtTheLimit(LargeEquationRun &run, int64_t more, const std::string &text)
{
    test::EditorProgram &program = run.program;
    const std::string clip = program.folder.File("large.clip");
    ASSERT_TRUE(test::WriteFile(clip, text));
    const pid_t xclip = test::XclipIn("UTF8_STRING", clip, run.desktop.display);
    ASSERT_NE(xclip, 0);
    ASSERT_TRUE(run.desktop.Focus(run.main.id)) << program.Output();
    ASSERT_TRUE(test::LimitAddressSpace(program.pid, more));
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+v"));
    test::ScreenWindow box;
    ASSERT_TRUE(WaitWhileWorking(program, [&] { return (box = test::FindMessageBox(run.desktop)).id != 0; }))
        << "the refused paste is told; " << program.Output();
    EXPECT_TRUE(test::BoxShows(program.pid, "not enough memory to paste")) << program.Output();
    ASSERT_TRUE(test::AnswerMessageBox(run.desktop, box)) << program.Output();
    // A frame skipped meanwhile may be told after it.
    while (WaitWhileWorking(program, [&] { return (box = test::FindMessageBox(run.desktop)).id != 0; }, 2, 5))
        ASSERT_TRUE(test::AnswerMessageBox(run.desktop, box)) << program.Output();
    test::Stop(xclip);
    ASSERT_TRUE(program.Running()) << program.Output();
}

// 1 MiB of a+b= on the clipboard, pasted at the program's size and the MiB more.
void PasteOneMiBRefusedAtTheLimit(LargeEquationRun &run, int64_t more)
{
    PasteRefusedAtTheLimit(run, more, OneMiBOfRuns());
}

// The first bytes of 1 MiB of a+b= pasted into the program on one a+b= and not saved: the work. The
// paste's frame is waited for as long as the program works on it.
void PasteWork(LargeEquationRun &run, size_t bytes)
{
    test::EditorProgram &program = run.program;
    const std::string work = program.folder.File("work.clip");
    ASSERT_TRUE(test::WriteFile(work, OneMiBOfRuns().substr(0, bytes)));
    const pid_t xclip = test::XclipIn("UTF8_STRING", work, run.desktop.display);
    ASSERT_NE(xclip, 0);
    ASSERT_TRUE(test::PressKeys(std::to_string(run.main.id), "ctrl+v")) << program.Output();
    ASSERT_TRUE(WaitWhileWorking(
        program, [&] { return test::WaitForDrawnFrame(std::to_string(run.main.id), std::chrono::seconds(2)); }))
        << program.Output();
    test::Stop(xclip);
}

// How many a symbols an equation's sketch holds.
size_t CountSymbolsA(const std::string &sketch)
{
    size_t symbols = 0;
    for (size_t at = sketch.find("math\"a\""); at != std::string::npos; at = sketch.find("math\"a\"", at + 1))
        ++symbols;
    return symbols;
}

// 1 MiB of a+b= pasted and not saved, then, at the program's size and 64 MiB more, a paste of 256 KiB,
// under openbox and without a window manager: the paste is refused and told (it once ended the program,
// its take-back finding no memory to read the equation back), the program lives, and once the limit is
// lifted a save holds the work whole.
TEST_F(EditorMemoryLimitXvfb, WithOneMiBOfWorkAPasteAt64MiBMoreIsRefusedAndTheWorkKept)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    for (bool windowManager : {false, true})
    {
        SCOPED_TRACE(windowManager ? "openbox" : "no window manager");
        LargeEquationRun run;
        if (windowManager)
        {
            ASSERT_TRUE(run.desktop.StartWindowManager());
        }
        ASSERT_NO_FATAL_FAILURE(run.Start(1, false));
        test::EditorProgram &program = run.program;
        ASSERT_NO_FATAL_FAILURE(PasteWork(run, 1 << 20));
        ASSERT_NO_FATAL_FAILURE(PasteRefusedAtTheLimit(run, 64, OneMiBOfRuns().substr(0, 256 * 1024)));
        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        ASSERT_TRUE(test::SaveAndWait(std::to_string(run.main.id), run.path, std::chrono::seconds(60)))
            << program.Output();
        EXPECT_EQ(CountSymbolsA(test::SketchSavedFile(run.path)), 1u + 262144u) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
    }
}

// 1 MiB of a+b= pasted and not saved, a paste of 256 KiB refused at the program's size and 32 MiB more,
// then SIGTERM with the limit still there: the program ends as a session end does (exit 0, no abort
// after the copy found no memory), and its recovery copy holds the work whole.
TEST_F(EditorMemoryLimitXvfb, ASigtermAtTheLimitAfterARefusedPasteEndsAsASessionEndKeepingTheWork)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(1, false));
    test::EditorProgram &program = run.program;
    ASSERT_NO_FATAL_FAILURE(PasteWork(run, 1 << 20));
    ASSERT_NO_FATAL_FAILURE(PasteRefusedAtTheLimit(run, 32, OneMiBOfRuns().substr(0, 256 * 1024)));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(120), 0) << "ended by signal " << program.endSignal << "; " << program.Output();
    EXPECT_EQ(CountSymbolsA(test::SketchRecoveryCopy(program)), 1u + 262144u) << program.Output();
}

// The selection's tint fills the middle band of a selected row of symbols; a caret leaves none of it.
constexpr int64_t kSelectedTint = 2000;
constexpr int64_t kCaretTint = 50;

// 1 MiB of a+b= selected, Insert Arrow's OK refused at the program's size with the dialog open, or
// 8 MiB below it (the room and the closed dialog give back more than a frame needs and less than the
// room), and told; once the box is answered, Home shows on the screen: the selection's tint goes from
// the row (the box's picture with it) and the program goes on with its equation.
TEST_F(EditorMemoryLimitXvfb, RightAfterAChangeRefusedAtTheLimitACaretMoveShows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    for (int64_t more : {0, -8})
    {
        SCOPED_TRACE(std::to_string(more) + " MiB more");
        LargeEquationRun run;
        ASSERT_NO_FATAL_FAILURE(run.Start());
        test::EditorProgram &program = run.program;
        test::XvfbDesktop &desktop = run.desktop;
        const test::ScreenWindow &main = run.main;
        EXPECT_GT(ReadMiddleBand(desktop, main.id).coloured, kSelectedTint);
        ASSERT_NO_FATAL_FAILURE(run.OpenDialog("ctrl+alt+a", "Insert Arrow"));
        ASSERT_TRUE(test::LimitAddressSpace(program.pid, more));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << program.Output();
        ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();

        ASSERT_TRUE(desktop.TypeInto(main.id, "key Home")) << program.Output();
        const BandPixels band = WaitForBand(desktop, main.id, [](const BandPixels &b) {
            return b.coloured >= 0 && b.coloured < kCaretTint && b.dark > 0;
        });
        EXPECT_LT(band.coloured, kCaretTint) << program.Output();
        EXPECT_GT(band.dark, 0) << "the row's symbols show";
        // A picture left from before the box cannot follow these: one symbol selected shows its
        // tint, Home takes it away again.
        ASSERT_TRUE(desktop.TypeInto(main.id, "key shift+Right")) << program.Output();
        const BandPixels one =
            WaitForBand(desktop, main.id, [](const BandPixels &b) { return b.coloured > 4 * kCaretTint; });
        EXPECT_GT(one.coloured, 4 * kCaretTint) << "one symbol's tint; " << program.Output();
        EXPECT_LT(one.coloured, kSelectedTint) << "one symbol's tint only";
        ASSERT_TRUE(desktop.TypeInto(main.id, "key Home")) << program.Output();
        const BandPixels none = WaitForBand(desktop, main.id, [](const BandPixels &b) {
            return b.coloured >= 0 && b.coloured < kCaretTint && b.dark > 0;
        });
        EXPECT_LT(none.coloured, kCaretTint) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
        EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);

        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        const std::string before = test::SketchSavedFile(run.path);
        ASSERT_TRUE(test::SaveAndWait(std::to_string(main.id), run.path, std::chrono::seconds(60)))
            << program.Output();
        EXPECT_TRUE(test::SketchSavedFile(run.path) == before) << program.Output();
    }
}

// One a+b=, then 1 MiB of a+b= pasted and saved; with the limit 20 or 40 MiB below the program's size,
// the paste's Undo shows on the screen: the row's ink goes back to the short equation's.
TEST_F(EditorMemoryLimitXvfb, AnUndoBelowTheLimitShowsTheEquationBeforeTheLargePaste)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const std::string runs = OneMiBOfRuns();
    for (int64_t less : {20, 40})
    {
        SCOPED_TRACE(std::to_string(less) + " MiB less");
        LargeEquationRun run;
        ASSERT_NO_FATAL_FAILURE(run.Start(1, false));
        test::EditorProgram &program = run.program;
        test::XvfbDesktop &desktop = run.desktop;
        const Window main = run.main.id;
        const std::string before = test::SketchSavedFile(run.path);
        const int64_t shortInk = ReadMiddleBand(desktop, main).dark;
        ASSERT_GT(shortInk, 0);
        ASSERT_TRUE(test::PasteTextAndSave(std::to_string(main), run.path, runs)) << program.Output();
        const BandPixels pasted = WaitForBand(desktop, main, [&](const BandPixels &b) { return b.dark > 4 * shortInk; });
        ASSERT_GT(pasted.dark, 4 * shortInk) << "the long row shows";

        // The keys are not waited for: a window that stops drawing answers no question after them.
        ASSERT_TRUE(desktop.Focus(main)) << program.Output();
        ASSERT_TRUE(test::LimitAddressSpace(program.pid, -less));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+z"));
        const auto shortRow = [&](const BandPixels &b) { return b.dark > 0 && b.dark <= 2 * shortInk; };
        BandPixels undone = WaitForBand(
            desktop, main, [&](const BandPixels &b) { return shortRow(b) || test::FindMessageBox(desktop).id != 0; });
        // A frame due before the key (the caret's blink, on a busy machine) finds no room and is told;
        // the key then reached the window the box disables. The user answers the box and undoes again.
        if (const test::ScreenWindow box = test::FindMessageBox(desktop); box.id != 0)
        {
            ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
            if (!shortRow(ReadMiddleBand(desktop, main)))
            {
                ASSERT_TRUE(desktop.Focus(main)) << program.Output();
                ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+z"));
            }
            undone = WaitForBand(desktop, main, shortRow);
        }
        EXPECT_LE(undone.dark, 2 * shortInk) << "only the short equation's ink; a box shows: "
                                             << (test::FindMessageBox(desktop).id != 0) << "; " << program.Output();
        EXPECT_GT(undone.dark, 0) << "the short equation shows";
        EXPECT_TRUE(program.Running()) << program.Output();

        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        ASSERT_TRUE(test::SaveAndWait(std::to_string(main), run.path, std::chrono::seconds(60))) << program.Output();
        EXPECT_TRUE(test::SketchSavedFile(run.path) == before) << program.Output();
    }
}

// 1 MiB of a+b= on the clipboard, pasted at the program's size and 1 MiB more (the X library's reply for
// the whole text would not fit): the paste is refused and told as memory, the program goes on with the
// equation it had, and once the limit is lifted a small paste works.
TEST_F(EditorMemoryLimitXvfb, APasteOfOneMiBAtTheLimitIsRefusedAndToldAndALaterPasteWorks)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(1, false));
    test::EditorProgram &program = run.program;
    const Window main = run.main.id;
    // Not saved first: a save leaves the heap room that the whole text's reply would take.
    const std::string before = test::SketchSavedFile(run.path);
    ASSERT_NO_FATAL_FAILURE(PasteOneMiBRefusedAtTheLimit(run, 1));

    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    ASSERT_TRUE(test::SaveAndWait(std::to_string(main), run.path, std::chrono::seconds(60))) << program.Output();
    EXPECT_TRUE(test::SketchSavedFile(run.path) == before) << program.Output();
    ASSERT_TRUE(test::PasteTextAndSave(std::to_string(main), run.path, "c+d")) << program.Output();
    const std::string pasted = test::SketchSavedFile(run.path);
    EXPECT_NE(pasted.find("math\"c\" oper\"+\" math\"d"), std::string::npos) << pasted;
    EXPECT_EQ(test::FindMessageBox(run.desktop).id, 0u);
    EXPECT_TRUE(program.Running()) << program.Output();
}

// 256 KiB of a+b= pasted (unsaved), a paste of 1 MiB at the program's size and the MiB more, every box
// answered, the limit lifted and SIGTERM: the program lives until then and its copy holds the work.
void RefusePasteAtTheLimitAndEndTheSession(int64_t more)
{
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(1, false));
    test::EditorProgram &program = run.program;
    ASSERT_NO_FATAL_FAILURE(PasteWork(run, 256 * 1024));

    ASSERT_NO_FATAL_FAILURE(PasteOneMiBRefusedAtTheLimit(run, more));

    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60), 0) << program.Output();
    const std::string copy = test::SketchRecoveryCopy(program);
    // The work whole, nothing of the refused paste.
    EXPECT_EQ(CountSymbolsA(copy), 1u + 65536u) << copy.substr(0, 200) << "; " << program.Output();
}

// 256 KiB of a+b= pasted and not saved; with the limit the program's size and 48, 64 or 96 MiB more, a
// paste of 1 MiB is refused and told, and every box it brings is answered: the program lives on with
// its work, and once the limit is lifted the session end keeps the work in a recovery copy.
TEST_F(EditorMemoryLimitXvfb, AfterAPasteRefusedAtTheLimitTheSessionEndKeepsTheWork)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    for (int64_t more : {48, 64, 96})
    {
        SCOPED_TRACE(std::to_string(more) + " MiB more");
        EXPECT_NO_FATAL_FAILURE(RefusePasteAtTheLimitAndEndTheSession(more));
    }
}

// Polls every 50 ms until a message box shows or the program shows no dialog, the seconds at most;
// the box, if any.
test::ScreenWindow WaitForBoxOrNoDialog(test::EditorProgram &program, test::XvfbDesktop &desktop, Window main,
                                        int seconds)
{
    test::ScreenWindow box;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while ((box = test::FindMessageBox(desktop)).id == 0 && !ListDialogs(program, main).empty() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return box;
}

// Answers the box, if any; whether there was one.
bool AnswerIfShown(test::XvfbDesktop &desktop, const test::ScreenWindow &box)
{
    if (box.id == 0) return false;
    EXPECT_TRUE(test::AnswerMessageBox(desktop, box));
    return true;
}

// Focuses the main window. A box that showed after the step before settled (frames not drawn at the
// limit are told when they fail, not when a step's keys are taken) holds the window's answers: it is
// answered first. Whether the window took the focus.
bool FocusAnsweringLateBoxes(test::XvfbDesktop &desktop, Window main)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end)
    {
        test::ScreenWindow box = test::FindMessageBox(desktop);
        if (box.id != 0)
        {
            if (!test::AnswerMessageBox(desktop, box)) return false;
            continue;
        }
        if (test::XvfbDesktop::Xdotool("windowfocus --sync " + std::to_string(main)) &&
            desktop.WaitUntilHandled(main, 1000))
            return true;
    }
    return false;
}

// One dialog at the limit, opened by its keys: a dialog that cannot be opened is told by a box; one
// that opens is confirmed by Return (a refused change is told by a box). A dialog still open then
// (OK stays off, or a box telling a frame not drawn took the key) is cancelled by Escape; the answers
// may be other keys. No dialog is left. The boxes told, and whether the dialog opened.
int OpenAndConfirmDialog(test::EditorProgram &program, test::XvfbDesktop &desktop, Window main,
                         const std::string &keys, bool *opened,
                         const std::vector<const char *> &answers = {"key Return", "key Escape"})
{
    // Not waited for: a box the keys bring may hold the window's answers until it is answered.
    EXPECT_TRUE(FocusAnsweringLateBoxes(desktop, main)) << program.Output();
    EXPECT_TRUE(test::XvfbDesktop::Xdotool("key " + keys));
    test::ScreenWindow box;
    std::vector<std::string> dialogs;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((box = test::FindMessageBox(desktop)).id == 0 && (dialogs = ListDialogs(program, main)).empty() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    *opened = box.id == 0 && !dialogs.empty();
    int told = AnswerIfShown(desktop, box) ? 1 : 0;
    if (*opened)
    {
        const Window dialog = Window(std::stoul(dialogs[0]));
        for (const char *key : answers)
        {
            if (ListDialogs(program, main).empty()) break;
            // A dialog whose first frame finds no room tells so in a box and closes by itself once it is
            // answered, maybe before the key reaches it; the box holds the dialog's answers meanwhile.
            const bool typed = desktop.TypeIntoEnding(dialog, key);
            const std::vector<std::string> shown = ListDialogs(program, main);
            const test::ScreenWindow blocking = test::FindMessageBox(desktop);
            EXPECT_TRUE(typed || blocking.id != 0 || std::find(shown.begin(), shown.end(), dialogs[0]) == shown.end());
            if (AnswerIfShown(desktop, blocking.id != 0 ? blocking : WaitForBoxOrNoDialog(program, desktop, main, 10)))
                ++told;
        }
    }
    // The program takes its next keys: nothing more is told, no dialog stays.
    EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
    EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
    if (AnswerIfShown(desktop, test::FindMessageBox(desktop))) ++told;
    // Bounded by the program's processor time: a loaded machine once kept a closing dialog past 10 s.
    EXPECT_TRUE(WaitWhileWorking(program, [&] { return ListDialogs(program, main).empty(); }, 10, 120)) << keys;
    return told;
}

// Insert Arrow, Matrix, Bond and Character in turn, at the program's size and 0, 1 and 3 MiB more:
// each is told once at most (once when it cannot open), the program lives on and its equation is the
// one it had.
TEST_F(EditorMemoryLimitXvfb, DialogsAtTheLimitAreToldOnceAndLeaveTheEquation)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const char *dialogs[] = {"ctrl+alt+a", "ctrl+alt+m", "ctrl+alt+e", "ctrl+shift+i"};
    int live = 0;
    int runs = 0;
    std::string outcomes;
    for (int64_t more : {0, 1, 3})
    {
        SCOPED_TRACE(std::to_string(more) + " MiB more");
        LargeEquationRun run;
        ASSERT_NO_FATAL_FAILURE(run.Start());
        test::EditorProgram &program = run.program;
        const std::string before = test::SketchSavedFile(run.path);
        ASSERT_TRUE(test::LimitAddressSpace(program.pid, more));
        for (const char *keys : dialogs)
        {
            SCOPED_TRACE(keys);
            ++runs;
            bool opened = false;
            const int told = OpenAndConfirmDialog(program, run.desktop, run.main.id, keys, &opened);
            EXPECT_LE(told, 1);
            if (!opened)
            {
                EXPECT_EQ(told, 1);
            }
            if (!program.Running()) break;
            ++live;
            outcomes += std::string(" ") + keys + (opened ? " opened" : " not opened") + " told " + std::to_string(told);
        }
        ASSERT_TRUE(program.Running()) << program.Output();
        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        ASSERT_TRUE(test::SaveAndWait(std::to_string(run.main.id), run.path, std::chrono::seconds(60)))
            << program.Output();
        EXPECT_TRUE(test::SketchSavedFile(run.path) == before) << program.Output();
    }
    RecordProperty("live", std::to_string(live) + " of " + std::to_string(runs));
    std::printf("Live %d of %d:%s\n", live, runs, outcomes.c_str());
}

// The program's child processes (a message box's among them).
bool HasChildProcess(const test::EditorProgram &program)
{
    return !test::ReadProcessFile(program.pid, "task/" + std::to_string(program.pid) + "/children").empty();
}

// One step at the program's own size: the limit taken again at its size now, then the keys pressed
// (not waited for: a window that does not draw answers no question). Every box the step tells is
// answered until the program took the keys and runs no box. The boxes told.
int StepAtTheProgramsSize(LargeEquationRun &run, const std::string &keys)
{
    test::EditorProgram &program = run.program;
    test::XvfbDesktop &desktop = run.desktop;
    EXPECT_TRUE(FocusAnsweringLateBoxes(desktop, run.main.id)) << program.Output();
    EXPECT_TRUE(test::LimitAddressSpace(program.pid, 0));
    EXPECT_TRUE(test::XvfbDesktop::Xdotool("key " + keys));
    int told = 0;
    bool settled = false;
    while (!settled && program.Running())
    {
        test::ScreenWindow box;
        // A box's process comes first and shows its window after: the box is waited for.
        settled = WaitWhileWorking(program, [&] {
            box = test::FindMessageBox(desktop);
            return box.id != 0 || (desktop.WaitUntilHandled(run.main.id, 1000) && !HasChildProcess(program) &&
                                   test::FindMessageBox(desktop).id == 0);
        }) && box.id == 0;
        if (box.id != 0)
        {
            EXPECT_TRUE(test::AnswerMessageBox(desktop, box)) << keys;
            ++told;
        }
        else if (!settled)
        {
            ADD_FAILURE() << keys << " never settled; " << program.Output();
            break;
        }
    }
    return told;
}

// A dialog's keys at the program's size, the limit taken again first: the dialog opens and is
// cancelled, or is refused and told; no window of it is left and the program lives. Adds what happened
// to the outcomes.
void OpenAndCancelAtTheProgramsSize(LargeEquationRun &run, const char *keys, std::string *outcomes)
{
    test::EditorProgram &program = run.program;
    ASSERT_TRUE(test::LimitAddressSpace(program.pid, 0));
    bool opened = false;
    // A second Escape where a box telling a frame not drawn took the first.
    const int told =
        OpenAndConfirmDialog(program, run.desktop, run.main.id, keys, &opened, {"key Escape", "key Escape"});
    ASSERT_TRUE(program.Running()) << program.Output();
    if (!opened)
    {
        EXPECT_GE(told, 1) << "a dialog refused is told";
    }
    EXPECT_TRUE(ListDialogs(program, run.main.id).empty());
    *outcomes += std::string(" ") + keys + (opened ? " opened" : " refused") + " told " + std::to_string(told);
}

// 1 MiB of a+b= pasted and saved, then, the limit taken again at the program's size before each step:
// x, a small paste, Undo, Redo, Insert Matrix, Insert Arrow, Insert Bond and Insert Character (a grid
// of 256 glyphs). Each is refused and told, or done, or its dialog opens and is cancelled; the
// program never ends.
TEST_F(EditorMemoryLimitXvfb, CommandsAndDialogsAtTheProgramsSizeAfterRefusalsNeverEndTheProgram)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const std::string runs = OneMiBOfRuns();
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(1, false));
    test::EditorProgram &program = run.program;
    const Window main = run.main.id;
    ASSERT_TRUE(test::PasteTextAndSave(std::to_string(main), run.path, runs)) << program.Output();
    Display *probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    const std::string clip = program.folder.File("small.clip");
    ASSERT_TRUE(test::WriteFile(clip, "c+d"));
    std::string outcomes;
    for (const char *keys : {"x", "ctrl+v", "ctrl+z", "ctrl+shift+z"})
    {
        SCOPED_TRACE(keys);
        const pid_t xclip = std::string(keys) == "ctrl+v" ? test::XclipIn("UTF8_STRING", clip, probe) : 0;
        const int told = StepAtTheProgramsSize(run, keys);
        if (xclip != 0) test::Stop(xclip);
        ASSERT_TRUE(program.Running()) << program.Output();
        outcomes += std::string(" ") + keys + " told " + std::to_string(told);
    }
    XCloseDisplay(probe);
    for (const char *keys : {"ctrl+alt+m", "ctrl+alt+a", "ctrl+alt+e", "ctrl+shift+i"})
    {
        SCOPED_TRACE(keys);
        ASSERT_NO_FATAL_FAILURE(OpenAndCancelAtTheProgramsSize(run, keys, &outcomes));
    }
    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    EXPECT_TRUE(run.desktop.WaitUntilHandled(main)) << program.Output();
    EXPECT_TRUE(program.Running()) << program.Output();
    std::printf("Steps:%s\n", outcomes.c_str());
}

// Every dialog the menus open, by its accelerator or through the Settings menu's letters, at the
// program's size taken again before each, after commands at that size spent the reserve and the
// room: it opens (and is cancelled) or is refused and told; no window of it is left and the program
// lives on.
TEST_F(EditorMemoryLimitXvfb, EveryMenuDialogAtTheProgramsSizeOpensOrIsToldAndLeavesNoWindow)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const char *dialogs[] = {
        "ctrl+shift+i", "ctrl+alt+m", "ctrl+alt+a", "ctrl+alt+e", "ctrl+alt+space", "ctrl+alt+t", "ctrl+alt+p",
        "alt+t c",      "alt+t f",    "alt+t p",    "alt+t e",    "alt+t d",        "alt+t m",    "alt+t a",
    };
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(262144, false));
    test::EditorProgram &program = run.program;
    const Window main = run.main.id;
    // Commands at the program's size spend the reserve and the room first.
    for (const char *keys : {"x", "ctrl+z"}) static_cast<void>(StepAtTheProgramsSize(run, keys));
    std::string outcomes;
    for (const char *keys : dialogs)
    {
        SCOPED_TRACE(keys);
        ASSERT_NO_FATAL_FAILURE(OpenAndCancelAtTheProgramsSize(run, keys, &outcomes));
    }
    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    EXPECT_TRUE(run.desktop.WaitUntilHandled(main)) << program.Output();
    EXPECT_TRUE(program.Running()) << program.Output();
    std::printf("Dialogs:%s\n", outcomes.c_str());
}

// A frame that finds no memory is drawn by itself once memory allows, with no input: 1 MiB of a+b=
// selected (no caret blinks), another program's window over the row goes while the limit stands 40 MiB
// below the program's size, so the frame its exposure asks for is skipped and told; once the box is
// answered and the limit lifted, the row's selection shows again without a key, click or question to
// the program.
TEST_F(EditorMemoryLimitXvfb, AFrameNotDrawnForMemoryDrawsByItselfOnceMemoryAllows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    test::EditorProgram &program = run.program;
    test::XvfbDesktop &desktop = run.desktop;
    const test::ScreenWindow &main = run.main;
    ASSERT_GT(ReadMiddleBand(desktop, main.id).coloured, kSelectedTint);
    {
        test::OtherProgramWindow other("Other", main.x, main.y + main.height / 4, main.width, main.height / 2);
        ASSERT_TRUE(desktop.WaitFor("Other", true));
        ASSERT_TRUE(WaitWhileWorking(program, [&] { return ReadMiddleBand(desktop, main.id).coloured < kCaretTint; }));
        ASSERT_TRUE(test::LimitAddressSpace(program.pid, -40));
    }
    test::ScreenWindow box;
    ASSERT_TRUE(WaitWhileWorking(program, [&] { return (box = test::FindMessageBox(desktop)).id != 0; }))
        << "the frame not drawn is told; " << program.Output();
    ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
    EXPECT_LT(ReadMiddleBand(desktop, main.id).coloured, kSelectedTint) << "the row is not drawn again yet";

    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    BandPixels band;
    EXPECT_TRUE(WaitWhileWorking(
        program,
        [&] {
            band = ReadMiddleBand(desktop, main.id);
            return band.coloured > kSelectedTint;
        },
        30, 120))
        << "coloured " << band.coloured << "; " << program.Output();
    EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);
    EXPECT_TRUE(program.Running()) << program.Output();
}

}  // namespace
}  // namespace oq
