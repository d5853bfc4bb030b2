// A change whose frame cannot be laid out for lack of memory: the program's allocator fails the 1st,
// 2nd, 3rd ... block of the frame after a typed character. A layout that ran out takes the change
// back (the equation and the history before it) and says so once; one that did not shows it whole.
// The room of address space held for telling the user goes back with a failed command (also one
// whose failure was no block of the program's allocator) and comes again once a frame has drawn.
#include "EditorFixture.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/UndrawnFrames.h"
#include "kettric/StructurePool.h"
#include "support/CountdownAllocator.h"
#include "support/OwnAddressSpace.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <string>

namespace oq {
namespace {

using test::CountdownAllocator;

constexpr const char *kDocument =
    "Gr { Bg {} Sb {s{\"y=\"}} Fr { Gr (t='numr') { Bg {} Sb {s{\"a+1\"}} } Gr (t='dnom') { Bg {} "
    "Sb $B {s{\"b\"}} } } }";

class FrameMemory : public test::EditorFixture
{
protected:
    void TearDown() override
    {
        CountdownAllocator::Uninstall();
        EditorFixture::TearDown();
    }

    // Draws a frame whose allocator fails its block of that number; whether the failure fired. The
    // messages told before are cleared.
    bool RenderFrameFailingAt(int64_t failing)
    {
        services.windows.messages.clear();
        static_cast<void>(ReturnFreeStructureChunks());
        CountdownAllocator::Arm(failing);
        {
            CommandMemoryScope scope(*editor);
            RenderEditorFrame();
        }
        const bool fired = CountdownAllocator::Fired();
        CountdownAllocator::Arm(-1);
        return fired;
    }

    test::FakeDialogServices services;
};

TEST_F(FrameMemory, AChangeWhoseFrameRunsOutOfMemoryIsTakenBackAndTold)
{
    ASSERT_TRUE(services.started);
    CountdownAllocator::Install();
    int taken = 0;
    int64_t failing = 0;
    for (;; ++failing)
    {
        const std::string label = "failing at block " + std::to_string(failing);
        ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
        editor->AttachMainWindow(1, 400, 300);
        RenderEditorFrame();
        ASSERT_TRUE(editor->TypeCharacter('z', 0));
        const std::string before = test::DumpState(editor);
        ASSERT_TRUE(editor->Undo());
        const std::string untyped = test::DumpState(editor);
        ASSERT_TRUE(editor->Redo());
        const bool fired = RenderFrameFailingAt(failing);
        ASSERT_EQ(test::CheckEditorInvariants(editor), "") << label;
        if (!fired) break;
        if (services.windows.messages.empty())
        {
            ASSERT_EQ(test::DumpState(editor), before) << label;
            continue;
        }
        ++taken;
        ASSERT_EQ(services.windows.messages, std::vector<std::string>{kChangeNotShownMessage}) << label;
        // The typing's step is gone with its redo: the history before the change.
        const std::string after = test::DumpState(editor);
        ASSERT_EQ(after.substr(0, after.rfind("steps ")), untyped.substr(0, untyped.rfind("steps "))) << label;
        // The equation before it shows on the next frame.
        RenderEditorFrame();
        EXPECT_FALSE(editor->settings.layoutDue) << label;
    }
    EXPECT_GT(taken, 0) << "no failing block made the layout run out";
    RecordProperty("blocks", std::to_string(failing));
}

// Letters typed after a drawn frame, then a frame whose layout runs out at its 1st, 2nd, 3rd ... block.
// A letter that starts its own step, which no frame showed, is taken back whole and told; typing that
// went on in a step frames showed ("a", "b", "c", each drawn, then "d") is never taken back: the frame
// waits, undrawn, and draws the letters once memory allows, which stay one step to undo.
TEST_F(FrameMemory, AFrameThatRunsOutTakesBackOnlyAStepNoFrameShowed)
{
    ASSERT_TRUE(services.started);
    struct Case
    {
        const char *label;
        const char *drawnLetters;  // each typed and drawn before the last letter
        char lastLetter;
        bool takenBack;  // the last letter's layout running out takes its step back
    };
    const Case cases[] = {
        {"a letter of its own step", "", 'z', true},
        {"typing that goes on in a shown step", "abc", 'd', false},
    };
    CountdownAllocator::Install();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        int ranOut = 0;
        for (int64_t failing = 0;; ++failing)
        {
            const std::string label = "failing at block " + std::to_string(failing);
            ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
            editor->AttachMainWindow(1, 400, 300);
            GetUndrawnFrames().Reset();
            RenderEditorFrame();
            const std::string untyped = test::DumpState(editor);
            for (const char *letter = c.drawnLetters; *letter != 0; ++letter)
            {
                ASSERT_TRUE(editor->TypeCharacter(uint8_t(*letter), 0));
                RenderEditorFrame();
            }
            const std::string drawn = test::DumpState(editor);
            ASSERT_TRUE(editor->TypeCharacter(uint8_t(c.lastLetter), 0));
            const std::string typed = test::DumpState(editor);
            const bool fired = RenderFrameFailingAt(failing);
            ASSERT_EQ(test::CheckEditorInvariants(editor), "") << label;
            if (!fired) break;
            if (!editor->settings.layoutDue && !GetUndrawnFrames().MainSkipped())
            {
                // The layout did not run out: the letter shows.
                ASSERT_EQ(test::DumpState(editor), typed) << label;
                continue;
            }
            ++ranOut;
            if (c.takenBack)
            {
                ASSERT_EQ(services.windows.messages, std::vector<std::string>{kChangeNotShownMessage}) << label;
                const std::string after = test::DumpState(editor);
                ASSERT_EQ(after.substr(0, after.rfind("steps ")), drawn.substr(0, drawn.rfind("steps "))) << label;
                continue;
            }
            // Nothing a frame showed is taken back, and neither is what was typed after it.
            ASSERT_EQ(test::DumpState(editor), typed) << label;
            ASSERT_TRUE(services.windows.messages.empty()) << label;
            ASSERT_TRUE(GetUndrawnFrames().MainSkipped()) << label;
            // The tick tells the frame not drawn; with memory it draws the letters, one step with the shown ones.
            uint64_t deadline = 0;
            static_cast<void>(editor->TickAt(uint64_t(editor->lastTickTime) + 10, false, &deadline));
            const std::vector<std::string> &told = services.windows.messages;
            EXPECT_EQ(std::count(told.begin(), told.end(), std::string(kFrameNotDrawnMessage)), 1) << label;
            RenderEditorFrame();
            EXPECT_FALSE(GetUndrawnFrames().MainSkipped()) << label;
            EXPECT_EQ(test::DumpState(editor), typed) << label;
            ASSERT_TRUE(editor->Undo()) << label;
            const std::string undone = test::DumpState(editor);
            EXPECT_EQ(undone.substr(0, undone.rfind("steps ")), untyped.substr(0, untyped.rfind("steps "))) << label;
        }
        EXPECT_GT(ranOut, 0) << "no failing block made the layout run out";
    }
}

TEST_F(FrameMemory, AFailedCommandGivesTheRoomBackUntilAFrameHasDrawn)
{
    ASSERT_TRUE(services.started);
    SetMemoryRoom(size_t(1) << 20);
    ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
    editor->AttachMainWindow(1, 400, 300);
    RenderEditorFrame();
    EXPECT_TRUE(HoldsMemoryRoom());
    CountdownAllocator::Install();
    CountdownAllocator::Arm(0);
    {
        CommandMemoryScope scope(*editor);
        static_cast<void>(editor->TypeCharacter('z', 0));
    }
    const bool fired = CountdownAllocator::Fired();
    CountdownAllocator::Arm(-1);
    ASSERT_TRUE(fired);
    EXPECT_FALSE(HoldsMemoryRoom());
    // A command alone does not take it again: the box that tells the user and the frame come first.
    {
        CommandMemoryScope scope(*editor);
    }
    EXPECT_FALSE(HoldsMemoryRoom());
    RenderEditorFrame();
    EXPECT_TRUE(HoldsMemoryRoom());
    SetMemoryRoom(0);
}

// A typed character whose undo step finds no memory (the undo heaps' back end refuses, no block of
// the program's allocator fails) changes nothing and is told once, and its command gives the room
// back for the box and the next frame: a character that continues its run and one that starts its own.
TEST_F(FrameMemory, ATypedCharacterWithoutMemoryForItsUndoStepChangesNothingAndGivesTheRoomBack)
{
    ASSERT_TRUE(services.started);
    test::CountdownBackEnd backEnd;
    for (uint32_t c : {uint32_t('z'), uint32_t('+')})
    {
        SCOPED_TRACE(c);
        ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
        editor->AttachMainWindow(1, 400, 300);
        RenderEditorFrame();
        SetMemoryRoom(size_t(1) << 20);
        ASSERT_TRUE(HoldsMemoryRoom());
        Heap steps("UndoRedoState", &backEnd);
        Heap *saved = editor->undoStepHeap;
        editor->undoStepHeap = &steps;
        services.windows.messages.clear();
        const std::string before = test::DumpState(editor);
        test::CountdownBackEnd::refuseAll = true;
        {
            CommandMemoryScope scope(*editor);
            EXPECT_FALSE(editor->TypeCharacter(c, 0));
        }
        test::CountdownBackEnd::refuseAll = false;
        editor->undoStepHeap = saved;
        EXPECT_EQ(test::DumpState(editor), before);
        EXPECT_EQ(services.windows.messages, std::vector<std::string>{kChangeRefusedMessage});
        EXPECT_FALSE(HoldsMemoryRoom());
        SetMemoryRoom(0);
    }
}

// The box telling a refused change waits on loop turns whose frames find no memory: those skipped
// frames are the box's to tell. A frame that still cannot draw once the box is answered is told once,
// unless the window's frames were told before the box (a skip noted but not yet told was not).
TEST_F(FrameMemory, FramesSkippedWhileARefusalIsToldAreNotToldAgain)
{
    ASSERT_TRUE(services.started);
    test::CountdownBackEnd backEnd;
    enum class Before { kNothing, kSkipNoted, kSkipTold };
    for (Before before : {Before::kNothing, Before::kSkipNoted, Before::kSkipTold})
    {
        const bool toldBefore = before == Before::kSkipTold;
        SCOPED_TRACE(before == Before::kNothing     ? "nothing before the box"
                     : before == Before::kSkipNoted ? "a skip noted, not yet told, before the box"
                                                    : "frames told before the box");
        ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
        editor->AttachMainWindow(1, 400, 300);
        // A frame drawn beside the room: memory is back, nothing is told.
        SetMemoryRoom(size_t(1) << 20);
        RenderEditorFrame();
        services.windows.messages.clear();
        uint64_t deadline = 0;
        const auto tick = [&] {
            static_cast<void>(editor->TickAt(uint64_t(editor->lastTickTime) + 10, false, &deadline));
        };
        if (before != Before::kNothing) editor->SkipFrameForMemory();
        if (toldBefore) tick();
        Heap steps("UndoRedoState", &backEnd);
        Heap *saved = editor->undoStepHeap;
        editor->undoStepHeap = &steps;
        services.windows.whileShowing = [this] { editor->SkipFrameForMemory(); };
        test::CountdownBackEnd::refuseAll = true;
        {
            CommandMemoryScope scope(*editor);
            EXPECT_FALSE(editor->TypeCharacter('z', 0));
        }
        test::CountdownBackEnd::refuseAll = false;
        services.windows.whileShowing = nullptr;
        editor->undoStepHeap = saved;
        tick();
        const std::vector<std::string> &told = services.windows.messages;
        const auto count = [&](const char *message) {
            return std::count(told.begin(), told.end(), std::string(message));
        };
        EXPECT_EQ(count(kChangeRefusedMessage), 1);
        EXPECT_EQ(count(kFrameNotDrawnMessage), toldBefore ? 1 : 0);
        EXPECT_TRUE(GetUndrawnFrames().MainSkipped()) << "the skipped frame is still tried again";
        // The frames after the box find no memory either.
        for (int frame = 0; frame < 3; ++frame)
        {
            editor->SkipFrameForMemory();
            tick();
        }
        EXPECT_EQ(count(kFrameNotDrawnMessage), 1);
        const auto refused = std::find(told.begin(), told.end(), std::string(kChangeRefusedMessage));
        const auto frames = std::find(told.begin(), told.end(), std::string(kFrameNotDrawnMessage));
        EXPECT_EQ(frames < refused, toldBefore);
        SetMemoryRoom(0);
    }
}

// A frame skipped for memory is tried again with no input: each tick asks for the main window's frame
// and wakes the loop within 200 ms, with a dialog open or not, as it does for a skipped dialog frame;
// once the frame drew nothing more is asked. (The equation is selected: no caret blinks.)
TEST_F(FrameMemory, ASkippedFrameIsTriedAgainWithoutInput)
{
    ASSERT_TRUE(services.started);
    ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
    editor->AttachMainWindow(1, 400, 300);
    editor->SelectAll();
    RenderEditorFrame();
    uint64_t now = uint64_t(editor->lastTickTime) + 10;
    uint64_t deadline = 0;
    const auto tick = [&] { return editor->TickAt(now += 10, false, &deadline); };
    ASSERT_FALSE(tick());
    ASSERT_EQ(deadline, 0u);
    auto *dialog = new DialogWindow(1, "Open", 200, 100);
    for (DialogWindow *popup : {static_cast<DialogWindow *>(nullptr), dialog})
    {
        SCOPED_TRACE(popup != nullptr ? "a dialog open" : "no dialog");
        editor->SetActivePopup(popup);
        editor->SkipFrameForMemory();
        for (int turn = 0; turn < 3; ++turn)
        {
            EXPECT_TRUE(tick()) << "a frame is asked for";
            EXPECT_EQ(deadline, now + 200);
        }
        RenderEditorFrame();
        EXPECT_FALSE(tick());
        EXPECT_EQ(deadline, 0u);
    }
    GetUndrawnFrames().DialogFrameSkipped();
    EXPECT_FALSE(tick()) << "the main window drew";
    EXPECT_EQ(deadline, now + 200);
    editor->SetActivePopup(nullptr);
    delete dialog;
}

// Under an address-space limit (in a child process): a skipped frame is told; a frame that then draws
// only in the room given back for it is no sign that memory came back, so the next skip is not told
// again; one that finds its memory beside the room is, and the next skip is told again.
TEST_F(FrameMemory, ASkippedFrameIsToldAgainOnlyAfterAFrameFitsBesideTheRoom)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    ASSERT_TRUE(services.started);
    ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 1, 1));
    editor->AttachMainWindow(1, 400, 300);
    editor->SelectAll();
    EXPECT_EXIT(
        {
            constexpr size_t kRoom = size_t(16) << 20;
            SetMemoryRoom(kRoom);
            RenderEditorFrame();
            uint64_t deadline = 0;
            uint64_t now = uint64_t(editor->lastTickTime);
            const auto framesTold = [&] {
                static_cast<void>(editor->TickAt(now += 10, false, &deadline));
                return std::count(services.windows.messages.begin(), services.windows.messages.end(),
                                  std::string(kFrameNotDrawnMessage));
            };
            // A frame skipped: the room gone, its address space taken by another mapping.
            const auto skip = [&] {
                GiveBackMemoryRoom();
                // What the C library would hand back is handed back first: the frame finds nothing more.
                malloc_trim(0);
                void *hog = mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                RenderEditorFrame();
                const bool skipped = GetUndrawnFrames().MainSkipped();
                if (hog != MAP_FAILED) munmap(hog, kRoom);
                return hog != MAP_FAILED && skipped;
            };
            malloc_trim(0);
            if (!test::LimitOwnAddressSpace(1)) std::exit(2);
            if (!skip()) std::exit(11);
            if (framesTold() != 1) std::exit(3);
            // Drawn where the room was: the room is taken again after it.
            RenderEditorFrame();
            if (GetUndrawnFrames().MainSkipped() || !HoldsMemoryRoom()) std::exit(4);
            // Drawn with the room held, which went back for it: still not memory back.
            RenderEditorFrame();
            if (GetUndrawnFrames().MainSkipped()) std::exit(12);
            if (!skip() || framesTold() != 1) std::exit(5);
            // Memory back: the first frame takes the room again, the next fits beside it.
            if (!test::LiftOwnAddressSpaceLimit()) std::exit(6);
            RenderEditorFrame();
            if (!HoldsMemoryRoom()) std::exit(7);
            RenderEditorFrame();
            if (GetUndrawnFrames().MainSkipped() || !HoldsMemoryRoom()) std::exit(10);
            if (!test::LimitOwnAddressSpace(1)) std::exit(8);
            if (!skip() || framesTold() != 2) std::exit(9);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace oq
