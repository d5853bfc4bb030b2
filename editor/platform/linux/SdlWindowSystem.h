#pragma once

#include "editor/platform/linux/GLDevice.h"
#include "editor/platform/linux/MessageBoxProcess.h"
#include "editor/platform/Outcome.h"
#include "editor/platform/WindowSystem.h"

#include <map>
#include <memory>
#include <string>

struct SDL_Window;
struct _XDisplay;

namespace oq {

// Flags of SdlWindowSystem::Start.
constexpr uint32_t kSdlWindowResizable = 1;
constexpr uint32_t kSdlWindowHidden = 2;
constexpr uint32_t kSdlWindowPositioned = 4;  // the rectangle's left and top are used

// One SDL window drawn with the one GL context.
class SdlGLWindow : public GLWindow
{
public:
    SdlGLWindow(SDL_Window *window, void *context) : window(window), context(context) {}
    // Sets swap interval 0 after the first make-current (GLX keeps it per drawable). A window bound while
    // memory was short gets a new drawable at its first make-current once memory fits.
    Outcome MakeCurrent() override;
    void Swap() override;
    // Makes no context current, so that the next MakeCurrent binds its window whatever SDL recorded.
    static void ReleaseContext();
    // Whether another program destroyed the window: known gone, or its destruction waits in our
    // events (then it is marked gone). Neither MakeCurrent nor Swap reach a gone window.
    bool IsGone();

    SDL_Window *window;
    void *context;
    bool intervalSet = false;
    // Bound while memory was short: the next binding once memory fits binds the window afresh.
    bool boundShort = false;
    // The X window (0 under another driver), and whether another program destroyed it: then no SDL
    // call takes the window any more (SDL would wait for its events forever).
    unsigned long xWindow = 0;
    bool gone = false;
};

// The windows of the program on SDL2 with one OpenGL 3.3 core context shared by all of them: the
// main window made at Start, dialog windows on request.
class SdlWindowSystem : public WindowSystem
{
public:
    ~SdlWindowSystem() override;

    // Starts SDL's video, sets every GL attribute, opens the main window and makes the context
    // current on it. A failure, with nothing held, when any step fails. The window is centred unless
    // a position is given, resizable and hidden when the flags ask (kSdlWindow...).
    Outcome Start(const char *title, int32_t width, int32_t height);
    Outcome Start(const char *title, const WindowRect &rect, uint32_t flags);
    void Shutdown();

    WindowHandle GetMainWindow() const { return mainWindow; }
    // The window of the handle; null when there is none or another program destroyed it.
    SdlGLWindow *GetGLWindow(WindowHandle window) const;
    // Another program destroyed the X window: it is never handed to SDL again, and its dialog closes
    // as its Cancel (its nested dialogs with it, the window it blocked takes input again); the main
    // window takes the context back and draws its next frame.
    void CloseDestroyedWindow(unsigned long xWindow);
    // Pushes an exposure of the main window: its frame is drawn in this turn's drain.
    void RequestMainWindowFrame();

    WindowHandle CreatePopupWindow(WindowHandle owner, const char *title, const WindowRect &client) override;
    void DestroyWindow(WindowHandle window) override;
    void *GetTargetWindow(WindowHandle window) override { return GetGLWindow(window); }
    bool GetWindowRect(WindowHandle window, WindowRect *rect) override;
    float GetDpi() override;
    void RaiseWindow(WindowHandle window) override;
    // SDL's boxes, their text wrapped (WrapMessageText); none after a session-end signal or
    // without a display. With a box program they are shown by a process of their own, modal for
    // GetModalOwnerId's window, while modal wait turns serve the clipboard, the windows and the
    // session end (MessageBoxProcess.h). A box that process could not show (none set, it could not
    // start or show the box: its memory at the limit) is SDL's box owned by the main window; with no
    // main window it is written to stderr, and the question is not asked (0).
    void ShowMessage(const char *title, const char *text) override;
    [[nodiscard]] uint32_t AskQuestion(const char *title, const char *text) override;
    // SDL's box owned by the main window (a child of this process drawing with Xlib, which ends when
    // its window is destroyed: the box's Cancel); not shown without a main window or after a
    // session-end signal.
    [[nodiscard]] BoxAnswer ShowOwnedSdlBox(bool question, const char *title, const char *text);
    // The program that shows the boxes (the editor's own executable); empty: none.
    void SetMessageBoxProgram(const std::string &path) { boxProgram = path; }
    void SetWindowTitle(WindowHandle window, const char *title) override;
    void RestoreContext() override;
    // Pushes the one wake event type (registered once); SDL_PushEvent is safe from any thread.
    void WakeLoop() override;
    // SDL_CaptureMouse; its failure (the offscreen driver has no capture) is ignored.
    void CaptureMouse(bool capture) override;
    // The main window through Start (resizable, hidden when asked) with its minimum size.
    WindowHandle CreateMainWindow(const MainWindowRequest &request) override;
    // SDL_GetDisplayUsableBounds of the first display (SDL's video is started for it).
    bool GetUsableBounds(WindowRect *rect) override;
    void ShowWindow(WindowHandle window) override;
    void HideWindow(WindowHandle window) override;
    // The main window goes with the GL context and SDL's video: Shutdown.
    void DestroyMainWindow() override { Shutdown(); }
    // Pushes SDL's close event of the window.
    void PostCloseRequest(WindowHandle window) override;
    // Drains SDL's queue: the clipboard's events, exposures, sizes, focus and the session end are
    // dispatched, input of the user (keys, text, the mouse, drops, close requests) is dropped; then
    // the main window and the active popup's dialogs draw when due and the loop's wait runs
    // (WaitForLoopEvent; ModalWaitTurn.cpp).
    // While a modal child runs, its window is made modal for ours (AdoptModalChild), and the user's
    // press or key in our windows, or the focus coming to one of them, brings it to the front
    // (ActivateModalChild).
    bool RunModalWaitTurn(int32_t waitMilliseconds) override;
    // Window and X events as a modal wait turn takes them, without the modal child and the wait;
    // Escape pressed in any of our windows stops the work, the user's other input stays queued for the
    // loop after it, and draw requests are answered only while none is queued (StoppableWaitTurn.cpp).
    [[nodiscard]] bool RunStoppableWaitTurn(bool drawMainWindow) override;
    // The X id of the innermost dialog over the main window, else of the main window.
    uint64_t GetModalOwnerId() override;
    // The window of the modal child being waited for (FindTransientWindow over GetModalOwnerId's
    // window, else FindProcessWindow of GetModalChildProcess), made modal for that window
    // (AdoptModalWindow); 0 while it shows none. Without a window manager a window seen for the
    // first time takes the keyboard, unless another program holds it. Once none shows and the last
    // one seen no longer exists, the child's window is gone (GetModalChildWindow).
    unsigned long AdoptModalChild();
    ModalChildWindow GetModalChildWindow() override { return modalChildState; }
    // That window to the front with the keyboard.
    void ActivateModalChild();
    // Without a window manager the keyboard goes back to GetModalOwnerId's window, unless another
    // program holds it (the child's window is gone or going: it left it on the root). A window
    // manager gives it back itself.
    void EndModalWait() override;
    // Why the last Start failed, in one line ("DISPLAY is not set: ...", "DISPLAY=:1: ...", "no
    // window: ...", "no OpenGL 3.3 core context: ..."); empty when none did.
    const std::string &GetStartFailure() const { return startFailure; }
    uint32_t GetStartFailureCause() const override { return startCause; }
    // Whether SDL's video could not start (no display to show a message on).
    bool IsDisplayMissing() const { return displayMissing; }

private:
    // SDL's video subsystem, started once (no signal handlers of SDL's: the program takes SIGTERM
    // and SIGHUP itself).
    Outcome StartVideo();
    // Whether a display is named and SDL's video did not find it missing.
    bool HasDisplayForBox() const;
    // Whether the keyboard is on no other program's window (KeyboardFocusAmong our windows and the
    // modal child's).
    bool KeyboardIsOurs(_XDisplay *display) const;
    // Maps a dialog's window without SDL_ShowWindow, which waits for its MapNotify: that never comes
    // once another program destroyed the window before it mapped, and the program was held for good.
    // SDL marks the window shown when the event reaches it. Without a window manager the window takes
    // the keyboard, unless another program holds it.
    void MapUnwaited(_XDisplay *display, unsigned long window) const;
    // Pushes SDL's window event of the kind (SDL_WINDOWEVENT_...) for the window, when it is there.
    void PushWindowEvent(WindowHandle window, uint8_t kind);

    void *context = nullptr;
    WindowHandle mainWindow = 0;
    bool videoStarted = false;
    std::string startFailure;
    uint32_t startCause = kStartNoGraphics;
    bool displayMissing = false;
    std::string boxProgram;
    // The modal child's window the last wait turn saw; 0: none.
    unsigned long modalChildWindow = 0;
    ModalChildWindow modalChildState = ModalChildWindow::kNotShown;
    std::map<WindowHandle, std::unique_ptr<SdlGLWindow>> glWindows;
    // Whether SDL holds a window another program destroyed: SDL's video is then never shut down (it
    // would destroy that window and wait for it).
    bool holdsGoneWindow = false;
};

// Dots per inch: the ORLENDOQUIST_DPI environment variable, then the X server's Xft.dpi (only
// under the x11 driver), then 96.
float ReadSystemDpi();
// The value of "Xft.dpi" in X resources text; 0 when absent or not a positive number.
float ParseXftDpi(const char *resources);

}  // namespace oq
