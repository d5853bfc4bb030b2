// The drawn-frame handshake on an X server of the test's own: a value set on a window's draw request
// property comes back on its drawn property once the loop has taken the events before it and drawn,
// in the main loop's turn and in a modal wait's; never before that frame.
#include "SdlDialogFixture.h"
#include "XvfbServer.h"
#include "editor/platform/linux/DrawRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

namespace oq::test {
namespace {

// The drawn property's value on a connection; -1 when it is not set.
int64_t ReadDrawn(Display *display, Window window)
{
    Atom drawn = XInternAtom(display, kDrawnProperty, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    int64_t value = -1;
    if (XGetWindowProperty(display, window, drawn, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 1)
        value = int64_t(*reinterpret_cast<const unsigned long *>(data));
    if (data != nullptr) XFree(data);
    return value;
}

// A main window whose frame is due on each expose; each frame notes the drawn property as the server
// holds it then, read through the program's own connection: every answer the program sent before
// the frame is in.
class FrameProbeHost : public StandInPopupHost
{
public:
    bool HandleMainWindowInput(const WindowInput &input) override { return input.kind == kInputExpose; }
    void RenderFrame() override
    {
        ++frames;
        drawnAtFrame = ReadDrawn(display, window);
    }

    Display *display = nullptr;
    Window window = 0;
    int32_t frames = 0;
    int64_t drawnAtFrame = -1;
};

class DrawRequestXvfb : public SdlDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XvfbServer::Get().Start("1280x1024x24")) << XvfbServer::Get().error;
        StartDriver("x11");
        // The program's X11 clipboard turns these on; this test has none.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window *main = windows.GetGLWindow(windows.GetMainWindow())->window;
        ASSERT_TRUE(SDL_GetWindowWMInfo(main, &info));
        window = info.info.x11.window;
        programDisplay = info.info.x11.display;
        mainId = SDL_GetWindowID(main);
        probe = XOpenDisplay(nullptr);
        ASSERT_NE(probe, nullptr);
    }

    void TearDown() override
    {
        if (probe != nullptr) XCloseDisplay(probe);
        SdlDialogTest::TearDown();
    }

    void Request(unsigned long value)
    {
        Atom request = XInternAtom(probe, kDrawRequestProperty, False);
        XChangeProperty(probe, window, request, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        XSync(probe, False);
    }

    // The drawn property's value; -1 when it is not set.
    int64_t Drawn() { return ReadDrawn(probe, window); }

    // Whether the request's event has reached SDL's queue (pumped, not yet taken), 10 s at most.
    bool RequestQueued()
    {
        Atom request = XInternAtom(programDisplay, kDrawRequestProperty, False);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < end;)
        {
            SDL_PumpEvents();
            SDL_Event events[64];
            int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
            for (int i = 0; i < count; ++i)
            {
                const XEvent &x = events[i].syswm.msg->msg.x11.event;
                if (x.type == PropertyNotify && x.xproperty.window == window && x.xproperty.atom == request) return true;
            }
            SDL_Delay(5);
        }
        return false;
    }

    // Runs turns until the drawn property holds the value, 10 s at most.
    bool TurnUntilDrawn(int64_t value, const std::function<void()> &turn)
    {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < end;)
        {
            turn();
            if (Drawn() == value) return true;
            SDL_Delay(5);
        }
        return false;
    }

    // The two loops that answer draw requests, each by its turn.
    struct Loop
    {
        const char *name;
        std::function<void()> turn;
    };
    std::vector<Loop> Loops()
    {
        return {{"main loop", [this] { Turn(1); }},
                {"modal wait", [this] { static_cast<void>(windows.RunModalWaitTurn(0)); }}};
    }

    Window window = 0;
    Display *programDisplay = nullptr;
    uint32_t mainId = 0;
    Display *probe = nullptr;
};

TEST_F(DrawRequestXvfb, TheLoopAnswersEachRequestWithItsValue)
{
    unsigned long value = 100;
    for (const Loop &loop : Loops())
    {
        SCOPED_TRACE(loop.name);
        // Two requests before a turn: the later value stands.
        Request(++value);
        Request(++value);
        EXPECT_TRUE(TurnUntilDrawn(int64_t(value), loop.turn)) << Drawn();
        // No answer without a turn.
        Request(++value);
        EXPECT_EQ(Drawn(), int64_t(value - 1));
        EXPECT_TRUE(TurnUntilDrawn(int64_t(value), loop.turn)) << Drawn();
    }
}

// The answer follows the frame that shows the events queued with the request: a frame drawn in the
// turn that takes the request sees the earlier answer still.
TEST_F(DrawRequestXvfb, TheAnswerComesAfterTheFrameOfTheEventsBeforeIt)
{
    FrameProbeHost host;
    host.display = programDisplay;
    host.window = window;
    SetPopupHost(&host);
    unsigned long value = 200;
    for (const Loop &loop : Loops())
    {
        SCOPED_TRACE(loop.name);
        int64_t before = ReadDrawn(programDisplay, window);
        Request(++value);
        ASSERT_TRUE(RequestQueued());
        Push(WindowEvent(mainId, SDL_WINDOWEVENT_EXPOSED));
        int32_t frames = host.frames;
        loop.turn();
        EXPECT_EQ(host.frames, frames + 1);
        EXPECT_EQ(host.drawnAtFrame, before);
        EXPECT_EQ(ReadDrawn(programDisplay, window), int64_t(value));
    }
    SetPopupHost(&popups);
}

}  // namespace
}  // namespace oq::test
