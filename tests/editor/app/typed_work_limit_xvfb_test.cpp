// The running editor on Xvfb on a large equation: "a", "b" and "c" typed at the row's end, each drawn,
// then an address-space limit under which a fourth letter, "d", finds no memory. Typing the user saw is
// never taken back: the program lives, a, b and c stay, and d is kept (drawn once memory allows) unless
// a box says it was taken back. Once the limit is lifted the window draws, and a SIGTERM ends the
// program with a recovery copy of exactly that equation.
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/EditBatch.h"
#include "XvfbProgramFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "LargeEquationRun.h"
#include "MessageBoxWindow.h"
#include "ProgramPaste.h"

namespace oq {
namespace {

using EditorTypedWorkLimitXvfb = test::XvfbProgramFixture;

// A memory message a box may show, and whether it says the last change is not in the equation.
struct MemoryMessage
{
    const char *text;
    bool changeTakenBack;
};
constexpr MemoryMessage kMemoryMessages[] = {
    {kChangeNotShownMessage, true},
    {kChangeRefusedMessage, true},
    {kFrameNotDrawnMessage, false},
    {kUndoLostMessage, false},
};
constexpr int kUnreadBox = -1;

// Answers every box the program shows until it settled: a frame drew, no box shows and none is on
// its way (a box's process comes before its window). The index in kMemoryMessages of each box's text
// (kUnreadBox for another text or a box drawn by the program itself, whose text is not readable).
std::vector<int> AnswerBoxesUntilSettled(test::LargeEquationRun &run)
{
    test::EditorProgram &program = run.program;
    const std::string window = std::to_string(run.main.id);
    std::vector<int> told;
    for (;;)
    {
        test::ScreenWindow box;
        const bool settled = test::WaitWhileWorking(program, [&] {
            box = test::FindMessageBox(run.desktop);
            return box.id != 0 || (test::WaitForDrawnFrame(window, std::chrono::seconds(2)) &&
                                   test::ChildProcesses(program.pid, "").empty() &&
                                   test::FindMessageBox(run.desktop).id == 0);
        });
        if (!settled || box.id == 0) break;
        int message = kUnreadBox;
        for (int i = 0; i < int(std::size(kMemoryMessages)); ++i)
        {
            if (test::BoxShows(program.pid, kMemoryMessages[i].text)) message = i;
        }
        told.push_back(message);
        EXPECT_TRUE(test::AnswerMessageBox(run.desktop, box)) << program.Output();
    }
    return told;
}

// The equation file of a row: one run of 1,000,000 x and the typed letters after it, or (runs) 1 MiB
// of a+b=, each symbol its own run, and a run of the typed letters.
std::string RowDocument(bool runs, const std::string &typed)
{
    if (runs)
    {
        std::string document = test::TypedRunsDocument(262144);
        return document.insert(document.size() - 2, "\tSb {s{\"" + typed + "\"}}\n");
    }
    return "// Orlendo Quist Equation\n\nD\n{\n}\nGr\n{\n\tBg {}\n\tSb {s{\"" + std::string(1000000, 'x') + typed +
           "\"}}\n}\n";
}

// A sketch without its caret: the equation alone.
std::string WithoutCaret(std::string sketch)
{
    const std::string caret = "\u2038";
    for (size_t at = sketch.find(caret); at != std::string::npos; at = sketch.find(caret, at))
        sketch.erase(at, caret.size());
    return sketch;
}

// Its last characters, for a failure's message.
std::string Tail(const std::string &sketch) { return sketch.substr(sketch.size() > 80 ? sketch.size() - 80 : 0); }

// One run: the document, the caret keys between the three drawn letters and d (a caret move makes d
// a step of its own, which no frame showed), and the limit: the program's size and the MiB more.
struct TypedCase
{
    const char *label;
    bool runs;
    const char *caretKeys;
    int64_t more;
};

// The cases span what a letter at the limit meets: its frame skipped before its layout (one run of x,
// d typed on or as a step of its own), its snapshot without memory so that the undo history goes
// (a+b=, typed on), and its step refused before it changes anything (a+b=, a step of its own).
TEST_F(EditorTypedWorkLimitXvfb, LettersTheUserSawStayAtTheLimitAndTheNextIsKeptOrToldTakenBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    const TypedCase cases[] = {
        {"one run, typed on", false, "", -14},
        {"one run, a step of its own", false, "Left", -14},
        {"a+b=, typed on", true, "", -48},
        {"a+b=, a step of its own", true, "Left", -8},
    };
    for (const TypedCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        test::LargeEquationRun run;
        test::EditorProgram &program = run.program;
        ASSERT_NO_FATAL_FAILURE(run.Open(RowDocument(c.runs, "")));
        const std::string window = std::to_string(run.main.id);
        // Each key is drawn before the next: the letters typed so far are on the screen.
        for (const char *keys : {"End", "a", "b", "c", c.caretKeys})
        {
            if (*keys == 0) continue;
            ASSERT_TRUE(run.desktop.TypeInto(run.main.id, std::string("key ") + keys)) << program.Output();
            ASSERT_TRUE(test::WaitWhileWorking(
                program, [&] { return test::WaitForDrawnFrame(window, std::chrono::seconds(2)); }))
                << program.Output();
        }
        // Not waited for: a window that does not draw answers no question after the key.
        ASSERT_TRUE(run.desktop.Focus(run.main.id)) << program.Output();
        ASSERT_TRUE(test::LimitAddressSpace(program.pid, c.more));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key d"));
        const std::vector<int> told = AnswerBoxesUntilSettled(run);
        ASSERT_TRUE(program.Running()) << program.Output();
        EXPECT_FALSE(told.empty()) << "the letter met no limit";
        bool dKept = true;
        for (int message : told)
        {
            ASSERT_NE(message, kUnreadBox) << "a box of another text, or drawn by the program itself";
            if (kMemoryMessages[message].changeTakenBack) dKept = false;
        }

        // Memory back: the window draws the equation by itself, no box shows.
        ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
        EXPECT_TRUE(test::WaitWhileWorking(
            program, [&] { return test::WaitForDrawnFrame(window, std::chrono::seconds(2)); }))
            << program.Output();
        EXPECT_GT(test::ReadMiddleBand(run.desktop, run.main.id).dark, 0) << "the row's ink shows";
        EXPECT_EQ(test::FindMessageBox(run.desktop).id, 0u);

        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(120), 0) << "ended by signal " << program.endSignal << "; " << program.Output();
        const std::string typed = *c.caretKeys == 0 ? (dKept ? "abcd" : "abc") : (dKept ? "abdc" : "abc");
        const std::string expectedPath = run.program.folder.File("expected.quist");
        ASSERT_TRUE(test::WriteFile(expectedPath, RowDocument(c.runs, typed)));
        const std::string expected = WithoutCaret(test::SketchSavedFile(expectedPath));
        const std::string copy = WithoutCaret(test::SketchRecoveryCopy(program));
        EXPECT_TRUE(copy == expected) << "copy ends " << Tail(copy) << "; expected " << Tail(expected)
                                      << "; boxes " << told.size();
    }
}

}  // namespace
}  // namespace oq
