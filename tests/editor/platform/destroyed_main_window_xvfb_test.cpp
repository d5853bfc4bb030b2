// The main window destroyed by another program, on an X server of the test's own: its destruction is
// the session end's, not a dialog's. The window system marks it gone and leaves the rest as it was: a
// dialog over it stays open, the GL context stays current for the end's teardown, and no frame of the
// gone window is asked for. (A process of its own: the window does not come back.)
#include "SdlDialogFixture.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "OutsideDestruction.h"

namespace oq::test {
namespace {

class DestroyedMainWindowXvfb : public SdlDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XvfbServer::Get().Start()) << XvfbServer::Get().error;
        StartDriver("x11");
    }
};

// The main window destroyed while it holds the context, a dialog open over it: the dialog stays open for
// the session end, the context stays current on the main window for the end's teardown, and no frame of
// the gone window is asked for. The dialog's window destroyed after it, while it holds the context: the
// dialog closes, and the context is no longer current on the gone window though the main window cannot
// take it back.
TEST_F(DestroyedMainWindowXvfb, TheMainWindowsDestructionIsLeftToTheSessionEndAndNoGoneWindowKeepsTheContext)
{
    auto *dialog = new DialogWindow(windows.GetMainWindow(), "Open", 200, 120);
    ASSERT_TRUE(dialog->IsOpen());
    popups.SetActivePopup(dialog);
    const WindowHandle handle = dialog->GetWindow();
    ASSERT_TRUE(TurnUntil([&] { Turn(1); }, [&] { return capture.frames[handle].count > 0; }, 10000));
    SdlGLWindow *main = windows.GetGLWindow(windows.GetMainWindow());
    ASSERT_NE(main, nullptr);
    SDL_Window *mainWindow = main->window;
    SdlGLWindow *dialogGL = windows.GetGLWindow(handle);
    ASSERT_NE(dialogGL, nullptr);
    Turn(2);
    SDL_FlushEvent(SDL_WINDOWEVENT);

    // The main window drew last.
    ASSERT_TRUE(main->MakeCurrent());
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_NE(context, nullptr);
    const unsigned long mainX = XWindowOf(mainWindow);
    ASSERT_TRUE(DestroyFromOutside(mainX));
    windows.CloseDestroyedWindow(mainX);
    EXPECT_EQ(windows.GetGLWindow(windows.GetMainWindow()), nullptr) << "the main window is gone";
    EXPECT_TRUE(dialog->IsOpen()) << "the dialog waits for the session end";
    EXPECT_FALSE(dialog->IsClosing());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context) << "the context stays for the end's teardown";
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), mainWindow);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 0)
        << "no frame of the gone window is asked for";

    // The dialog drew last.
    ASSERT_TRUE(dialogGL->MakeCurrent());
    SDL_Window *dialogWindow = dialogGL->window;
    ASSERT_EQ(SDL_GL_GetCurrentWindow(), dialogWindow);
    const unsigned long dialogX = XWindowOf(dialogWindow);
    ASSERT_TRUE(DestroyFromOutside(dialogX));
    windows.CloseDestroyedWindow(dialogX);
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_NE(SDL_GL_GetCurrentWindow(), dialogWindow) << "the context stayed on the gone window";
}

}  // namespace
}  // namespace oq::test
