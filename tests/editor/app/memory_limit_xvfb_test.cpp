// The running editor on Xvfb under an address-space limit, with 1 MiB of a+b= symbols: right after a
// change refused at the program's own size a caret move shows on the screen; Insert Arrow, Matrix,
// Bond and Character, each opened and confirmed at the limit, are told once and leave the equation as
// it was; an Undo that frees a large paste under a limit below the program's size shows on the screen.
#include "AddressSpaceLimit.h"
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "MessageBoxWindow.h"
#include "ProgramPaste.h"

namespace oq {
namespace {

using EditorMemoryLimitXvfb = test::XvfbProgramFixture;

// What a band of rows of a window shows: its dark pixels (ink) and its coloured ones (channels apart
// by more than 60: the selection's tint; ink, greys and white are not).
struct BandPixels
{
    int64_t dark = -1;
    int64_t coloured = -1;
};

// The rows from 30% to 70% of the window's height, where the equation's row shows.
BandPixels ReadMiddleBand(test::XvfbDesktop &desktop, Window window)
{
    BandPixels band;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(desktop.display, window, &attributes)) return band;
    const int top = attributes.height * 3 / 10;
    const int rows = attributes.height * 4 / 10;
    XImage *image =
        XGetImage(desktop.display, window, 0, top, unsigned(attributes.width), unsigned(rows), AllPlanes, ZPixmap);
    if (image == nullptr) return band;
    band = BandPixels{0, 0};
    for (int y = 0; y < image->height; ++y)
    {
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int channels[3] = {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
            const int low = std::min({channels[0], channels[1], channels[2]});
            const int high = std::max({channels[0], channels[1], channels[2]});
            if (high < 128) ++band.dark;
            if (high - low > 60) ++band.coloured;
        }
    }
    XDestroyImage(image);
    return band;
}

// Polls every 100 ms until the window's middle band meets the test, 30 s at most; the last reading.
template <typename Test>
BandPixels WaitForBand(test::XvfbDesktop &desktop, Window window, Test test)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    BandPixels band = ReadMiddleBand(desktop, window);
    while (!test(band) && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        band = ReadMiddleBand(desktop, window);
    }
    return band;
}

// Clicks the box's OK button (in the middle of its bottom row) and waits until it is gone.
bool AnswerMessageBox(test::XvfbDesktop &desktop, const test::ScreenWindow &box)
{
    if (!test::XvfbDesktop::Xdotool("mousemove --window " + std::to_string(box.id) + " " +
                                    std::to_string(box.width / 2) + " " + std::to_string(box.height - 25) +
                                    " click 1"))
        return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (test::FindMessageBox(desktop).id != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return test::FindMessageBox(desktop).id == 0;
}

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

// The program on m.quist of 1 MiB of a+b= symbols, and the test's view of the display it runs on.
struct LargeEquationRun
{
    test::EditorProgram program;
    // The program's constructor unset DISPLAY; the view connects after it.
    bool onDisplay = setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1) == 0;
    test::XvfbDesktop desktop;
    test::ScreenWindow main;
    std::string path = program.folder.File("m.quist");

    // Starts the program, waits for its window drawn and selects the equation.
    void Start()
    {
        program.SkipLeakCheckForGL();
        ASSERT_TRUE(test::WriteFile(path, test::TypedRunsDocument(262144)));
        ASSERT_TRUE(program.Start({"m.quist"}));
        ASSERT_TRUE(desktop.Connected());
        ASSERT_TRUE(desktop.WaitFor("m.quist - Orlendo Quist", true, &main, test::kProgramStartMilliseconds));
        ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
        ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+a")) << program.Output();
        ASSERT_TRUE(test::WaitForDrawnFrame(std::to_string(main.id)));
    }
};

// The selection's tint fills the middle band of a selected row of symbols; a caret leaves none of it.
constexpr int64_t kSelectedTint = 2000;
constexpr int64_t kCaretTint = 50;

// 1 MiB of a+b= selected, Insert Arrow's OK refused at the program's size and told; once the box is
// answered, Home shows on the screen: the selection's tint goes from the row (the box's picture with
// it) and the program goes on with its equation.
TEST_F(EditorMemoryLimitXvfb, RightAfterAChangeRefusedAtTheLimitACaretMoveShows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    LargeEquationRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    test::EditorProgram &program = run.program;
    test::XvfbDesktop &desktop = run.desktop;
    const test::ScreenWindow &main = run.main;
    const std::string &path = run.path;
    EXPECT_GT(ReadMiddleBand(desktop, main.id).coloured, kSelectedTint);
    ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+alt+a")) << program.Output();
    ASSERT_TRUE(test::LimitAddressSpace(program.pid, 0));
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
    test::ScreenWindow box;
    ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << program.Output();
    ASSERT_TRUE(AnswerMessageBox(desktop, box)) << program.Output();

    ASSERT_TRUE(desktop.TypeInto(main.id, "key Home")) << program.Output();
    const BandPixels band = WaitForBand(desktop, main.id, [](const BandPixels &b) {
        return b.coloured >= 0 && b.coloured < kCaretTint && b.dark > 0;
    });
    EXPECT_LT(band.coloured, kCaretTint) << program.Output();
    EXPECT_GT(band.dark, 0) << "the row's symbols show";
    EXPECT_TRUE(program.Running()) << program.Output();
    EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);

    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    const std::string before = test::SketchSavedFile(path);
    ASSERT_TRUE(test::SaveAndWait(std::to_string(main.id), path, std::chrono::seconds(60))) << program.Output();
    EXPECT_TRUE(test::SketchSavedFile(path) == before) << program.Output();
}

// One dialog at the limit: opened by its keys and confirmed by Return, or not opened; told once by a
// box either way (the change refused or the dialog not opened), and no dialog left. The boxes told.
int OpenAndConfirmDialog(test::EditorProgram &program, test::XvfbDesktop &desktop, Window main,
                         const std::string &keys)
{
    int told = 0;
    EXPECT_TRUE(desktop.TypeInto(main, "key " + keys)) << program.Output();
    test::ScreenWindow box;
    std::vector<std::string> dialogs;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((box = test::FindMessageBox(desktop)).id == 0 && (dialogs = ListDialogs(program, main)).empty() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (box.id == 0 && !dialogs.empty())
    {
        EXPECT_TRUE(desktop.TypeIntoEnding(Window(std::stoul(dialogs[0])), "key Return"));
        EXPECT_TRUE(test::WaitForMessageBox(desktop, &box, 30000)) << keys << ": no box after OK";
    }
    if (box.id != 0)
    {
        ++told;
        EXPECT_TRUE(AnswerMessageBox(desktop, box));
    }
    // The program takes its next keys: nothing more is told, no dialog stays.
    EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
    EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
    if (test::FindMessageBox(desktop).id != 0)
    {
        ++told;
        EXPECT_TRUE(AnswerMessageBox(desktop, test::FindMessageBox(desktop)));
    }
    EXPECT_TRUE(ListDialogs(program, main).empty()) << keys;
    return told;
}

// Insert Arrow, Matrix, Bond and Character in turn, at the program's size and 0, 1 and 3 MiB more:
// each is told once, the program lives on and its equation is the one it had.
TEST_F(EditorMemoryLimitXvfb, DialogsAtTheLimitAreToldOnceAndLeaveTheEquation)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const char *dialogs[] = {"ctrl+alt+a", "ctrl+alt+m", "ctrl+alt+e", "ctrl+shift+i"};
    int live = 0;
    int runs = 0;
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
            EXPECT_EQ(OpenAndConfirmDialog(program, run.desktop, run.main.id, keys), 1);
            if (!program.Running()) break;
            ++live;
        }
        ASSERT_TRUE(program.Running()) << program.Output();
        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        ASSERT_TRUE(test::SaveAndWait(std::to_string(run.main.id), run.path, std::chrono::seconds(60)))
            << program.Output();
        EXPECT_TRUE(test::SketchSavedFile(run.path) == before) << program.Output();
    }
    RecordProperty("live", std::to_string(live) + " of " + std::to_string(runs));
}

// A 1 MiB paste into x, then the limit 20 and 40 MiB below the program's size: Ctrl+Z frees the
// pasted row and the window shows x alone again; the saved equation is x.
TEST_F(EditorMemoryLimitXvfb, AnUndoUnderALimitBelowTheProgramsSizeShowsOnTheScreen)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    std::string pasted;
    for (int i = 0; i < 262144; ++i) pasted += "a+b=";
    for (int64_t less : {20, 40})
    {
        SCOPED_TRACE(std::to_string(less) + " MiB less");
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        const std::string path = program.folder.File("x.quist");
        ASSERT_TRUE(test::WriteFile(path, test::TypedDocumentText("x")));
        ASSERT_TRUE(program.Start({"x.quist"}));
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        test::ScreenWindow main;
        ASSERT_TRUE(desktop.WaitFor("x.quist - Orlendo Quist", true, &main, test::kProgramStartMilliseconds));
        ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
        const std::string window = std::to_string(main.id);
        ASSERT_TRUE(test::WaitUntilTakingKeys(window, path)) << program.Output();
        const std::string single = test::SketchSavedFile(path);
        ASSERT_TRUE(test::PasteTextAndSave(window, path, pasted)) << program.Output();
        ASSERT_TRUE(test::WaitForDrawnFrame(window));
        // The pasted row runs across the window; x alone is a few hundred pixels of ink.
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(desktop.display, main.id, &attributes));
        const int64_t row = attributes.width * 4;
        const int64_t letter = 1500;
        ASSERT_GT(ReadMiddleBand(desktop, main.id).dark, row);

        ASSERT_TRUE(test::LimitAddressSpace(program.pid, -less));
        ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+z")) << program.Output();
        const BandPixels band =
            WaitForBand(desktop, main.id, [&](const BandPixels &b) { return b.dark > 0 && b.dark < letter; });
        EXPECT_GT(band.dark, 0);
        EXPECT_LT(band.dark, letter) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();

        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(60))) << program.Output();
        EXPECT_EQ(test::SketchSavedFile(path), single) << program.Output();
    }
}

}  // namespace
}  // namespace oq
