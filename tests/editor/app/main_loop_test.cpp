// The main loop's turn: its wait for the tick's deadline, one clock reading per turn, at most one
// frame per turn, the quit check before the frame, accelerators only while no popup is active, and
// the wake event ending the wait.
#include "editor/platform/SdlDialogFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace oq {
namespace {

TEST(MainLoop, TheWaitRunsToTheDeadlineWithoutAnUpperBound)
{
    struct Case
    {
        uint64_t deadline, now;
        int32_t wait;
    } cases[] = {
        {0, 5000, 1000},                        // no deadline: once a second
        {5250, 5000, 250},
        {5000 + 86400000, 5000, 86400000},     // a day ahead: no 1000 ms cap
        {5000, 5000, 0},                        // due now
        {4000, 5000, 0},                        // past: no unsigned wrap into weeks
        {1000 + (uint64_t(1) << 40), 1000, INT_MAX},
        {UINT64_MAX, 0, INT_MAX},
        {1, UINT64_MAX, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.deadline);
        EXPECT_EQ(ComputeLoopWait(c.deadline, c.now), c.wait);
    }
}

// A host that counts what the loop asks of it; every input and every tick asks for a frame.
struct CountingHost : StandInPopupHost
{
    bool HandleMainWindowInput(const WindowInput &input) override
    {
        if (input.kind == kInputKey) ++keys;
        return true;
    }
    bool TickFrame(uint32_t modifiers, uint64_t *deadline) override
    {
        ++ticks;
        clockAtTick = ElapsedMilliseconds();
        if (quitInTick) SetQuitRequested(true);
        *deadline = nextDeadline;
        return StandInPopupHost::TickFrame(modifiers, deadline) || true;
    }
    void RenderFrame() override { ++frames; }

    int keys = 0;
    int ticks = 0;
    int frames = 0;
    uint64_t clockAtTick = 0;
    uint64_t nextDeadline = 0;
    bool quitInTick = false;
};

struct CountingAccelerators : AcceleratorTable
{
    bool TranslateAccelerator(const WindowInput &input, bool *redraw) override
    {
        if (input.kind != kInputKey) return false;
        ++taken;
        *redraw = true;
        return true;
    }
    int taken = 0;
};

class MainLoopOffscreen : public test::SdlDialogTest
{
protected:
    void SetUp() override
    {
        StartDriver("offscreen");
        SetPopupHost(&host);
        Micros() = 1000000;
        SetMainLoopClock([] { return Micros() / 1000; });
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        SetAcceleratorTable(nullptr);
        if (DialogWindow *popup = host.GetActivePopup()) delete popup;
        SetMainLoopClock(nullptr);
        SetQuitRequested(false);
        test::SdlDialogTest::TearDown();
    }
    static uint64_t &Micros()
    {
        static uint64_t micros = 0;
        return micros;
    }
    void TurnOnce()
    {
        uint64_t deadline = 0;
        RunMainLoopTurnWithoutWait(&deadline);
    }

    CountingHost host;
};

TEST_F(MainLoopOffscreen, ManyInputsAndATickDrawOneFramePerTurn)
{
    for (int i = 0; i < 5; ++i) Push(test::KeyDownEvent(windows.GetMainWindow(), SDLK_a));
    Push(test::WindowEvent(windows.GetMainWindow(), SDL_WINDOWEVENT_EXPOSED));
    TurnOnce();
    EXPECT_EQ(host.keys, 5);
    EXPECT_EQ(host.ticks, 1);
    EXPECT_EQ(host.frames, 1);
    TurnOnce();
    EXPECT_EQ(host.frames, 2);
    // A quit asked for in the tick ends the turn before its frame.
    host.quitInTick = true;
    Push(test::KeyDownEvent(windows.GetMainWindow(), SDLK_a));
    TurnOnce();
    EXPECT_EQ(host.ticks, 3);
    EXPECT_EQ(host.frames, 2);
}

// The clock is the steady clock's whole milliseconds, read once per turn: short turns lose nothing.
TEST_F(MainLoopOffscreen, TenThousandTurnsOfAFractionOfAMillisecondKeepTheClock)
{
    uint64_t start = Micros() / 1000;
    for (int i = 0; i < 10000; ++i)
    {
        Micros() += 300;
        TurnOnce();
        ASSERT_EQ(host.clockAtTick, Micros() / 1000);
    }
    EXPECT_EQ(ElapsedMilliseconds() - start, 3000u);
}

TEST_F(MainLoopOffscreen, AcceleratorsWorkOnlyWhileNoPopupIsActive)
{
    CountingAccelerators accelerators;
    SetAcceleratorTable(&accelerators);
    Push(test::KeyDownEvent(windows.GetMainWindow(), SDLK_s, KMOD_CTRL));
    TurnOnce();
    EXPECT_EQ(accelerators.taken, 1);
    EXPECT_EQ(host.keys, 0);  // taken keys go no further

    auto *dialog = new DialogWindow(windows.GetMainWindow(), "Popup", 120, 60);
    ASSERT_TRUE(dialog->IsOpen());
    host.SetActivePopup(dialog);
    windows.EnableWindow(windows.GetMainWindow(), true);
    Push(test::KeyDownEvent(windows.GetMainWindow(), SDLK_s, KMOD_CTRL));
    Push(test::KeyDownEvent(dialog->GetWindow(), SDLK_s, KMOD_CTRL));
    TurnOnce();
    EXPECT_EQ(accelerators.taken, 1);
    EXPECT_EQ(host.keys, 1);
    delete dialog;
    Push(test::KeyDownEvent(windows.GetMainWindow(), SDLK_s, KMOD_CTRL));
    TurnOnce();
    EXPECT_EQ(accelerators.taken, 2);
}

// A wake event pushed while the loop waits for a deadline a minute ahead ends the wait and stays
// queued for the next drain.
TEST_F(MainLoopOffscreen, AWakeEventEndsTheWaitAndReachesTheNextDrain)
{
    host.nextDeadline = Micros() / 1000 + 60000;
    uint64_t before = SDL_GetTicks64();
    std::thread worker([] {
        SDL_Delay(50);
        PushWakeEvent();
    });
    RunMainLoopTurn();
    worker.join();
    EXPECT_LT(SDL_GetTicks64() - before, 30000u);
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 1);
    TurnOnce();
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 0);
}

}  // namespace
}  // namespace oq
