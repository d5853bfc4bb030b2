// A dialog's window destroyed by another program, on an X server of the test's own without a window
// manager: the window system closes the dialog as its Cancel, gives the one GL context back to the
// main window, asks for the main window's frame and sends nothing to the gone window.
#include "SdlDialogFixture.h"
#include "XvfbServer.h"
#include "editor/platform/linux/XErrorHandlers.h"

#include <gtest/gtest.h>

#include <cstdint>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "OutsideDestruction.h"

namespace oq::test {
namespace {

// The main window's frames: each exposure asks for one.
class ExposureHost : public StandInPopupHost
{
public:
    bool HandleMainWindowInput(const WindowInput &input) override { return input.kind == kInputExpose; }
    void RenderFrame() override { ++frames; }

    int32_t frames = 0;
};

// Whether SDL's queue holds an exposure of the window (the queue is only looked at).
bool ExposureQueued(SDL_Window *window)
{
    SDL_Event events[64];
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
    {
        if (events[i].window.event == SDL_WINDOWEVENT_EXPOSED && events[i].window.windowID == SDL_GetWindowID(window))
            return true;
    }
    return false;
}

class DestroyedDialogWindowXvfb : public SdlDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XvfbServer::Get().Start()) << XvfbServer::Get().error;
        StartDriver("x11");
        SetPopupHost(&host);
    }

    void TearDown() override
    {
        if (DialogWindow *popup = host.GetActivePopup()) delete popup;
        SdlDialogTest::TearDown();
    }

    ExposureHost host;
};

// The dialog drew last, so the context is current on its window when another program destroys it. Its
// destruction taken: the dialog closes, the context is current on the main window again and the main
// window's frame is asked for at once (the window went where no exposure of ours comes); no X error
// comes of it, and the loop then draws that frame.
TEST_F(DestroyedDialogWindowXvfb, TheMainWindowTakesTheContextBackAndDrawsItsNextFrame)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        auto *dialog = new DialogWindow(windows.GetMainWindow(), "Gone", 200, 120);
        ASSERT_TRUE(dialog->IsOpen());
        host.SetActivePopup(dialog);
        const WindowHandle handle = dialog->GetWindow();
        ASSERT_TRUE(TurnUntil([&] { Turn(1); }, [&] { return capture.frames[handle].count > 0; }, 10000));
        SDL_Window *dialogWindow = windows.GetGLWindow(handle)->window;
        SDL_Window *mainWindow = windows.GetGLWindow(windows.GetMainWindow())->window;
        ASSERT_EQ(SDL_GL_GetCurrentWindow(), dialogWindow) << "the dialog's frame made its window current";
        const unsigned long xWindow = XWindowOf(dialogWindow);
        ASSERT_NE(xWindow, 0u);
        // Exposures of the main window from before are drawn first.
        Turn(2);
        SDL_FlushEvent(SDL_WINDOWEVENT);
        host.frames = 0;

        ASSERT_TRUE(DestroyFromOutside(xWindow));
        const int32_t errorsBefore = XErrorsSeen();
        windows.CloseDestroyedWindow(xWindow);
        EXPECT_TRUE(dialog->IsClosing());
        EXPECT_EQ(SDL_GL_GetCurrentWindow(), mainWindow) << "the main window took the context back";
        EXPECT_TRUE(ExposureQueued(mainWindow)) << "the main window's frame was asked for";
        Display *ours = ConnectionOf(mainWindow);
        ASSERT_NE(ours, nullptr);
        XSync(ours, False);
        EXPECT_EQ(XErrorsSeen(), errorsBefore) << "a request went to the gone window";

        EXPECT_TRUE(TurnUntil([&] { Turn(1); }, [&] { return host.frames > 0 && host.GetActivePopup() == nullptr; },
                              10000));
        EXPECT_EQ(windows.GetGLWindow(handle), nullptr);
    }
}

// Destroys the window of the next dialog frame from outside after the frame drew, before its swap.
struct DestroyBeforeSwap
{
    static DestroyBeforeSwap *&Armed()
    {
        static DestroyBeforeSwap *armed = nullptr;
        return armed;
    }
    static void Observe(DialogWindow &dialog)
    {
        FrameCapture::Observe(dialog);
        DestroyBeforeSwap *armed = Armed();
        if (armed == nullptr) return;
        Armed() = nullptr;
        armed->destroyed = DestroyFromOutside(armed->window);
    }

    unsigned long window = 0;
    bool destroyed = false;
};

// Another program destroys a dialog's window while its frame draws: the frame is not swapped onto the
// gone window (no GLX error written), the dialog closes as its Cancel and the main window draws.
TEST_F(DestroyedDialogWindowXvfb, AWindowDestroyedDuringItsFrameTakesNoSwap)
{
    SetDialogFrameObserver(&DestroyBeforeSwap::Observe);
    auto *dialog = new DialogWindow(windows.GetMainWindow(), "Gone mid-frame", 200, 120);
    ASSERT_TRUE(dialog->IsOpen());
    host.SetActivePopup(dialog);
    const WindowHandle handle = dialog->GetWindow();
    ASSERT_TRUE(TurnUntil([&] { Turn(1); }, [&] { return capture.frames[handle].count > 0; }, 10000));
    SDL_Window *mainWindow = windows.GetGLWindow(windows.GetMainWindow())->window;
    Display *ours = ConnectionOf(mainWindow);
    ASSERT_NE(ours, nullptr);
    XSync(ours, False);
    const int32_t errorsBefore = XErrorsOfNote();
    host.frames = 0;

    DestroyBeforeSwap destroy;
    destroy.window = XWindowOf(windows.GetGLWindow(handle)->window);
    DestroyBeforeSwap::Armed() = &destroy;
    dialog->RequestRedraw();
    EXPECT_TRUE(TurnUntil([&] { Turn(1); }, [&] { return host.frames > 0 && host.GetActivePopup() == nullptr; },
                          10000));
    EXPECT_TRUE(destroy.destroyed);
    XSync(ours, False);
    // SDL's own requests about the gone window fail as requests about a vanished window do, unwritten.
    EXPECT_EQ(XErrorsOfNote(), errorsBefore) << "a frame went to the gone window";
    DestroyBeforeSwap::Armed() = nullptr;
    SetDialogFrameObserver(&FrameCapture::Observe);
}

}  // namespace
}  // namespace oq::test
