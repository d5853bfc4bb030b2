#pragma once

#include <cstdint>
#include <map>

namespace oq {

class DialogWindow;

// A window of the platform, by number; 0 is none.
using WindowHandle = uint32_t;

struct WindowRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The editor's main window as the shell asks for it: the title (UTF-8), the whole window's
// rectangle on the screen (client area and the menu strip above it), the smallest size the user may
// drag it to, and whether it starts hidden (an embedded editor).
struct MainWindowRequest
{
    const char *title = "";
    WindowRect rect;
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
    bool hidden = false;
};

// Answers of WindowSystem::AskQuestion.
constexpr uint32_t kAnswerYes = 'yes ';
constexpr uint32_t kAnswerNo = 'no  ';

// A modal child's window during the wait for it: not shown yet, shown (hidden or not), or shown and
// no longer there (it closed, or another program destroyed it).
enum class ModalChildWindow : uint8_t
{
    kNotShown,
    kShown,
    kGone,
};

// Why the main window could not be opened.
constexpr uint32_t kStartNoDisplay = 'ndsp';        // no display is named
constexpr uint32_t kStartDisplayRefused = 'rfsd';   // the display named took no connection
constexpr uint32_t kStartNoGraphics = 'ngpu';       // no window with an OpenGL 3.3 core context

// The platform's windows as dialogs use them, with the registry of our windows: which are enabled
// and which dialog lives in each. SDL cannot disable a window, so input for a disabled window is
// dropped when it is dispatched. A handle that is not registered is ignored everywhere.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // A visible popup window over the owner whose client area is the rectangle; 0 when it cannot be
    // made. The title is UTF-8.
    [[nodiscard]] virtual WindowHandle CreatePopupWindow(WindowHandle owner, const char *title,
                                                         const WindowRect &client) = 0;
    virtual void DestroyWindow(WindowHandle window) = 0;
    // What the GPU device takes as the window of a target.
    virtual void *GetTargetWindow(WindowHandle window) = 0;
    // The window's outer rectangle on the screen; false when it is unknown.
    [[nodiscard]] virtual bool GetWindowRect(WindowHandle window, WindowRect *rect) = 0;
    // Dots per inch of the screen.
    virtual float GetDpi() = 0;
    virtual void RaiseWindow(WindowHandle window) = 0;
    // A message box whose failure is ignored.
    virtual void ShowMessage(const char *title, const char *text) = 0;
    // A question box with the buttons Yes (Return) and No (Escape): kAnswerYes, kAnswerNo, or 0 when
    // no box could be shown or it ended unanswered. Default: 0.
    [[nodiscard]] virtual uint32_t AskQuestion(const char * /*title*/, const char * /*text*/) { return 0; }
    // Makes the one GL context current again after a window went away.
    virtual void RestoreContext() = 0;
    // Ends the main loop's wait for events early; callable from any thread. Default: nothing.
    virtual void WakeLoop() {}
    // Takes (true) or releases the pointer for the main window, so that a drag's release arrives
    // outside it. Default: nothing.
    virtual void CaptureMouse(bool /*capture*/) {}
    // Sets the window's title (UTF-8). Default: nothing.
    virtual void SetWindowTitle(WindowHandle /*window*/, const char * /*title*/) {}

    // Why the last CreateMainWindow failed (kStart...). Default: no graphics.
    virtual uint32_t GetStartFailureCause() const { return kStartNoGraphics; }
    // Application shell: the main window. Opens it (resizable) with what the request asks; 0 when
    // any step fails. Default: none.
    [[nodiscard]] virtual WindowHandle CreateMainWindow(const MainWindowRequest & /*request*/) { return 0; }
    // The screen's usable area (without panels and docks); false when unknown. Default: unknown.
    [[nodiscard]] virtual bool GetUsableBounds(WindowRect * /*rect*/) { return false; }
    // Shows a hidden window and brings it to the front. Default: nothing.
    virtual void ShowWindow(WindowHandle /*window*/) {}
    // Hides the window (a closing dialog's, until it is destroyed). Default: nothing.
    virtual void HideWindow(WindowHandle /*window*/) {}
    // Destroys the main window with what lives on it (the renderer is shut down first). Default:
    // nothing.
    virtual void DestroyMainWindow() {}
    // Queues the window's close request as if its close box were pressed, for a later drain.
    // Default: nothing.
    virtual void PostCloseRequest(WindowHandle /*window*/) {}
    // One turn of the loop while the editor waits for a modal child (a file dialog): exposed and
    // resized windows draw again, the session end is handled, user input for every window is
    // dropped; then a wait for events of up to the time given. False when the system has no such
    // turn (the caller then waits by itself). Default: none.
    [[nodiscard]] virtual bool RunModalWaitTurn(int32_t /*waitMilliseconds*/) { return false; }
    // One turn of the loop while the editor's own work waits on another program (a long clipboard
    // read): exposed windows draw again, the main window's frame too when asked, the user's input
    // waits for the loop after the work; no wait. True when the user pressed Escape: the work stops.
    // Default: never.
    [[nodiscard]] virtual bool RunStoppableWaitTurn(bool /*drawMainWindow*/) { return false; }
    // The window of the modal child being waited for, as the last wait turn saw it. Default: none.
    [[nodiscard]] virtual ModalChildWindow GetModalChildWindow() { return ModalChildWindow::kNotShown; }
    // After the wait for a modal child, its window gone: the keyboard goes back to the window the
    // child blocked where nobody else hands it back. Default: nothing.
    virtual void EndModalWait() {}
    // The native id of the window a modal child process (a box, a file dialog) is owned by: the
    // innermost dialog over the main window, else the main window; 0 when none. Default: none.
    [[nodiscard]] virtual uint64_t GetModalOwnerId() { return 0; }

    // Registry: the dialog living in each window and the window it was opened over (0 for none).
    void RegisterWindow(WindowHandle window, DialogWindow *dialog, WindowHandle owner);
    void UnregisterWindow(WindowHandle window);
    bool IsRegistered(WindowHandle window) const { return windows.count(window) != 0; }
    void EnableWindow(WindowHandle window, bool enable);
    bool IsWindowEnabled(WindowHandle window) const;
    DialogWindow *FindDialog(WindowHandle window) const;
    // The innermost dialog of the chain opened over the window (each the one registered over the
    // window of the one before); null when none.
    DialogWindow *FindInnermostDialog(WindowHandle window) const;

    // Keyboard focus of our windows, counted per window.
    void SetWindowFocused(WindowHandle window, bool focused);
    bool AnyWindowFocused() const;

private:
    struct Entry
    {
        DialogWindow *dialog = nullptr;
        WindowHandle owner = 0;
        bool enabled = true;
        bool focused = false;
    };
    std::map<WindowHandle, Entry> windows;
};

// The process-wide window system: none before the program or a test sets one. Set it before any
// worker thread may wake the loop, and clear it only after they ended.
WindowSystem *GetWindowSystem();
void SetWindowSystem(WindowSystem *system);
// Tells the user: a message box of the window system, or a line on stderr without one.
void ReportToUser(const char *text);

}  // namespace oq
