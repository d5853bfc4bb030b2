#include "editor/platform/linux/SdlWindowSystem.h"

#include "base/Memory.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/MessageText.h"
#include "editor/platform/ModalChildWait.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/linux/LoopWait.h"
#include "editor/platform/linux/MainWindowDestruction.h"
#include "editor/platform/linux/MessageBoxProcess.h"
#include "editor/platform/linux/ModalWindows.h"
#include "editor/platform/linux/SdlBoxChild.h"
#include "editor/platform/linux/SdlClipboard.h"
#include "editor/platform/linux/SessionEndSignals.h"
#include "editor/platform/linux/X11WindowTitle.h"
#include "editor/platform/linux/XErrorHandlers.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace oq {

namespace {

// The X connection and window of an SDL window; false under another driver.
bool GetXWindow(SDL_Window *window, Display **display, unsigned long *id)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *id = info.info.x11.window;
    return true;
}

// The system whose windows another program's destruction closes.
SdlWindowSystem *watchingSystem = nullptr;

void OnWindowDestroyed(unsigned long window)
{
    if (watchingSystem != nullptr) watchingSystem->CloseDestroyedWindow(window);
}

// Passes the context through a spare hidden window and lets it go: GLX drops the drawable of the
// window bound before (it keeps a window's drawable only while the context names it), so that its next
// binding makes the drawable and its buffers anew. False when no spare window took the context.
bool DropBoundDrawable(void *context)
{
    SDL_Window *spare = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (spare == nullptr) return false;
    const bool taken = SDL_GL_MakeCurrent(spare, context) == 0;
    SDL_DestroyWindow(spare);
    // Whatever GLX was left with, SDL names no window: the next binding is made.
    SdlGLWindow::ReleaseContext();
    return taken;
}

// A box no process could show, on stderr.
void WriteUnshownBox(const char *title, const char *text, const char *note)
{
    std::fprintf(stderr, "%s: %s%s\n", title, text, note);
    std::fflush(stderr);
}

}  // namespace

bool SdlGLWindow::IsGone()
{
    if (gone || IsDestroyedMainWindow(window)) return true;
    Display *display = nullptr;
    unsigned long id = 0;
    // Destroyed while the loop has not handled it yet: its events tell.
    if (xWindow != 0 && GetXWindow(window, &display, &id) && IsWindowDestructionQueued(display, xWindow)) gone = true;
    return gone;
}

Outcome SdlGLWindow::MakeCurrent()
{
    // A window another program destroyed takes no more frames.
    if (IsGone()) return Outcome::Failure();
    if (SDL_GL_GetCurrentWindow() == window && SDL_GL_GetCurrentContext() == context)
    {
        // Bound while memory was short, the window may lack the buffers the driver makes when it binds a
        // window anew (never later): once memory fits, the window's drawable goes and is made again.
        if (!boundShort || !GraphicsMemoryFits() || !DropBoundDrawable(context)) return Outcome::Ok();
    }
    // Room is made first for the buffers the driver makes now.
    boundShort = !GraphicsMemoryFits();
    if (SDL_GL_MakeCurrent(window, context) != 0)
    {
        // GLX may be left with no drawable, or the refused one (a window destroyed under it), while SDL
        // still names the window before current and would skip making that one current again.
        ReleaseContext();
        return Outcome::Failure();
    }
    if (!intervalSet)
    {
        intervalSet = true;
        static_cast<void>(SDL_GL_SetSwapInterval(0));  // Xvfb refuses; tearing does not matter then
    }
    return Outcome::Ok();
}

void SdlGLWindow::ReleaseContext() { static_cast<void>(SDL_GL_MakeCurrent(nullptr, nullptr)); }

void SdlGLWindow::Swap()
{
    // The frame took its time: the window may have gone meanwhile.
    if (!IsGone()) SDL_GL_SwapWindow(window);
}

SdlWindowSystem::~SdlWindowSystem() { Shutdown(); }

Outcome SdlWindowSystem::StartVideo()
{
    if (videoStarted) return Outcome::Ok();
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A press that activates one of our windows acts too: SDL's X11 layer drops one that follows a
    // focus change unless told not to.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // X11 unless the user names a driver: SDL's own choice falls through to drivers that make no
    // window on the screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Before SDL's first connection; again after its start, which puts its own in front.
    InstallXErrorHandlers();
    displayMissing = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        // The driver's display variable: named, the display took no connection; else there is none.
        const char *driver = std::getenv("SDL_VIDEODRIVER");
        const char *variable = driver != nullptr && std::strcmp(driver, "wayland") == 0 ? "WAYLAND_DISPLAY" : "DISPLAY";
        const char *display = std::getenv(variable);
        if (display != nullptr && *display != '\0')
        {
            startCause = kStartDisplayRefused;
            startFailure = std::string(variable) + "=" + display + ": " + SDL_GetError();
        }
        else
        {
            startCause = kStartNoDisplay;
            startFailure = std::string(variable) + " is not set: " + SDL_GetError();
        }
        displayMissing = true;
        return Outcome::Failure();
    }
    InstallXErrorHandlers();
    videoStarted = true;
    return Outcome::Ok();
}

Outcome SdlWindowSystem::Start(const char *title, int32_t width, int32_t height)
{
    return Start(title, WindowRect{0, 0, width, height}, 0);
}

Outcome SdlWindowSystem::Start(const char *title, const WindowRect &rect, uint32_t flags)
{
    if (mainWindow != 0) return Outcome::Ok();
    startFailure.clear();
    startCause = kStartNoGraphics;
    if (StartVideo().Failed()) return Outcome::Failure();
    const std::pair<SDL_GLattr, int> attributes[] = {
        {SDL_GL_CONTEXT_MAJOR_VERSION, 3}, {SDL_GL_CONTEXT_MINOR_VERSION, 3},
        {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE}, {SDL_GL_DOUBLEBUFFER, 1},
        {SDL_GL_RED_SIZE, 8}, {SDL_GL_GREEN_SIZE, 8}, {SDL_GL_BLUE_SIZE, 8}, {SDL_GL_ALPHA_SIZE, 8},
        {SDL_GL_DEPTH_SIZE, 0}, {SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1},
    };
    for (const auto &attribute : attributes)
    {
        if (SDL_GL_SetAttribute(attribute.first, attribute.second) != 0)
        {
            Shutdown();
            return Outcome::Failure();
        }
    }

    uint32_t windowFlags = SDL_WINDOW_OPENGL;
    windowFlags |= (flags & kSdlWindowHidden) ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (flags & kSdlWindowResizable) windowFlags |= SDL_WINDOW_RESIZABLE;
    bool positioned = (flags & kSdlWindowPositioned) != 0;
    int x = positioned ? rect.left : int(SDL_WINDOWPOS_CENTERED);
    int y = positioned ? rect.top : int(SDL_WINDOWPOS_CENTERED);
    int width = positioned ? rect.right - rect.left : rect.right;
    int height = positioned ? rect.bottom - rect.top : rect.bottom;
    if (width < 1 || height < 1)
    {
        Shutdown();
        return Outcome::Failure();
    }
    SDL_Window *window = SDL_CreateWindow(title, x, y, width, height, windowFlags);
    if (window == nullptr)
    {
        startFailure = std::string("no window: ") + SDL_GetError();
        Shutdown();
        return Outcome::Failure();
    }
    context = SDL_GL_CreateContext(window);
    auto glWindow = std::make_unique<SdlGLWindow>(window, context);
    if (context == nullptr || !glWindow->MakeCurrent())
    {
        startFailure = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        Shutdown();
        return Outcome::Failure();
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    {
        SetLoopDisplay(info.info.x11.display);
        WatchMainWindowDestruction(info.info.x11.window);
        glWindow->xWindow = info.info.x11.window;
        watchingSystem = this;
        SetDestroyedWindowAction(&OnWindowDestroyed);
    }
    mainWindow = SDL_GetWindowID(window);
    glWindows[mainWindow] = std::move(glWindow);
    RegisterWindow(mainWindow, nullptr, 0);
    // Without one, copying and pasting reach no other program: one line says so.
    if (StartSystemClipboard(window).Failed())
        std::fprintf(stderr, "The clipboard could not be started: copy and paste reach no other program.\n");
    return Outcome::Ok();
}

WindowHandle SdlWindowSystem::CreateMainWindow(const MainWindowRequest &request)
{
    if (mainWindow != 0) return 0;
    uint32_t flags = kSdlWindowResizable | kSdlWindowPositioned | (request.hidden ? kSdlWindowHidden : 0);
    if (!Start(request.title, request.rect, flags)) return 0;
    SdlGLWindow *window = GetGLWindow(mainWindow);
    if (request.minimumWidth > 0 && request.minimumHeight > 0)
        SDL_SetWindowMinimumSize(window->window, request.minimumWidth, request.minimumHeight);
    return mainWindow;
}

bool SdlWindowSystem::GetUsableBounds(WindowRect *rect)
{
    if (StartVideo().Failed()) return false;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w < 1 || bounds.h < 1) return false;
    *rect = WindowRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    return true;
}

void SdlWindowSystem::ShowWindow(WindowHandle window)
{
    if (SdlGLWindow *glWindow = GetGLWindow(window))
    {
        SDL_ShowWindow(glWindow->window);
        SDL_RaiseWindow(glWindow->window);
    }
}

void SdlWindowSystem::HideWindow(WindowHandle window)
{
    if (SdlGLWindow *glWindow = GetGLWindow(window)) SDL_HideWindow(glWindow->window);
}

void SdlWindowSystem::Shutdown()
{
    // A copy outlives the program when a clipboard manager takes it.
    static_cast<void>(HandOverSystemClipboard(kClipboardHandOverTime));
    StopSystemClipboard();
    auto main = glWindows.find(mainWindow);
    bool mainGone = main != glWindows.end() && main->second->gone;
    for (auto &entry : glWindows)
    {
        UnregisterWindow(entry.first);
        ForgetWindowDestruction(entry.second->xWindow);
        // A gone window stays SDL's: its destruction would wait for events that never come.
        if (entry.second->gone) holdsGoneWindow = true;
        else SDL_DestroyWindow(entry.second->window);
    }
    glWindows.clear();
    // The context's drawable may be the gone main window: the program ends, its context with it.
    if (context && !mainGone) SDL_GL_DeleteContext(context);
    context = nullptr;
    mainWindow = 0;
    if (watchingSystem == this)
    {
        watchingSystem = nullptr;
        SetDestroyedWindowAction(nullptr);
    }
    SetLoopDisplay(nullptr);
    if (videoStarted && !holdsGoneWindow) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = holdsGoneWindow && videoStarted;
}

SdlGLWindow *SdlWindowSystem::GetGLWindow(WindowHandle window) const
{
    auto found = glWindows.find(window);
    return found != glWindows.end() && !found->second->gone ? found->second.get() : nullptr;
}

void SdlWindowSystem::CloseDestroyedWindow(unsigned long xWindow)
{
    for (auto &entry : glWindows)
    {
        if (entry.second->xWindow != xWindow || xWindow == 0) continue;
        entry.second->gone = true;
        // The main window's destruction is the session end's; a dialog's is its Cancel.
        if (entry.first == mainWindow) return;
        if (DialogWindow *dialog = FindDialog(entry.first)) dialog->RequestClose();
        // The context may be current on the window that went: the main window takes it back and draws
        // again, also where the window went before it showed (no exposure of ours would come).
        if (SDL_GL_GetCurrentWindow() == entry.second->window) SdlGLWindow::ReleaseContext();
        RestoreContext();
        RequestMainWindowFrame();
        return;
    }
}

void SdlWindowSystem::MapUnwaited(Display *display, unsigned long window) const
{
    XMapRaised(display, window);
    // Without a window manager nobody hands the new window the keyboard (SDL's show did it).
    if (!HasWindowManager(display) && KeyboardIsOurs(display)) XSetInputFocus(display, window, RevertToNone, CurrentTime);
    XFlush(display);
}

WindowHandle SdlWindowSystem::CreatePopupWindow(WindowHandle owner, const char *title, const WindowRect &client)
{
    if (context == nullptr) return 0;
    // Hidden until it is marked modal: a window manager reads the state when the window maps.
    SDL_Window *window = SDL_CreateWindow(title, client.left, client.top, client.right - client.left,
                                          client.bottom - client.top, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return 0;
    WindowHandle handle = SDL_GetWindowID(window);
    if (SdlGLWindow *ownerWindow = GetGLWindow(owner))
    {
        static_cast<void>(SDL_SetWindowModalFor(window, ownerWindow->window));  // a hint; offscreen refuses
        Display *display = nullptr;
        unsigned long id = 0;
        unsigned long ownerId = 0;
        if (GetXWindow(window, &display, &id) && GetXWindow(ownerWindow->window, &display, &ownerId))
            MarkModalWindow(display, id, ownerId);
    }
    auto glWindow = std::make_unique<SdlGLWindow>(window, context);
    Display *display = nullptr;
    if (GetXWindow(window, &display, &glWindow->xWindow))
    {
        WatchWindowDestruction(glWindow->xWindow);
        MapUnwaited(display, glWindow->xWindow);
    }
    else SDL_ShowWindow(window);
    glWindows[handle] = std::move(glWindow);
    return handle;
}

void SdlWindowSystem::DestroyWindow(WindowHandle window)
{
    auto found = glWindows.find(window);
    if (found == glWindows.end() || window == mainWindow) return;
    ForgetWindowDestruction(found->second->xWindow);
    // A gone window stays SDL's (see Shutdown).
    if (found->second->gone) holdsGoneWindow = true;
    else SDL_DestroyWindow(found->second->window);
    glWindows.erase(found);
}

bool SdlWindowSystem::GetWindowRect(WindowHandle window, WindowRect *rect)
{
    SdlGLWindow *glWindow = GetGLWindow(window);
    if (glWindow == nullptr) return false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(glWindow->window, &x, &y);
    SDL_GetWindowSize(glWindow->window, &w, &h);
    *rect = WindowRect{x, y, x + w, y + h};
    return true;
}

float SdlWindowSystem::GetDpi() { return ReadSystemDpi(); }

void SdlWindowSystem::RaiseWindow(WindowHandle window)
{
    SdlGLWindow *glWindow = GetGLWindow(window);
    if (glWindow == nullptr) return;
    Display *display = nullptr;
    unsigned long id = 0;
    bool shown = (SDL_GetWindowFlags(glWindow->window) & SDL_WINDOW_SHOWN) != 0 &&
                 GetXWindow(glWindow->window, &display, &id);
    bool managed = shown && HasWindowManager(display);
    // With a window manager the raise asks it to activate the window (_NET_ACTIVE_WINDOW), which it
    // grants: only while the keyboard is ours, so that another program's window the user works in
    // keeps it (a dialog another program destroyed hands the keyboard back to nobody else).
    if (!managed || KeyboardIsOurs(display)) SDL_RaiseWindow(glWindow->window);
    // Without a window manager nobody hands the keyboard over: ask for it directly.
    if (shown && !managed) SDL_SetWindowInputFocus(glWindow->window);
}

void SdlWindowSystem::PushWindowEvent(WindowHandle window, uint8_t kind)
{
    SdlGLWindow *glWindow = GetGLWindow(window);
    if (glWindow == nullptr) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = SDL_GetWindowID(glWindow->window);
    // A full queue drops it: the user closes again; the queued events draw anyway.
    static_cast<void>(SDL_PushEvent(&event));
}

void SdlWindowSystem::RequestMainWindowFrame() { PushWindowEvent(mainWindow, SDL_WINDOWEVENT_EXPOSED); }

void SdlWindowSystem::PostCloseRequest(WindowHandle window) { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }

void SdlWindowSystem::SetWindowTitle(WindowHandle window, const char *title)
{
    SdlGLWindow *glWindow = GetGLWindow(window);
    if (glWindow == nullptr) return;
    SDL_SetWindowTitle(glWindow->window, title);
    // SDL converts the title through the locale, which the program leaves as "C": a name outside
    // Latin-1 would keep the old title. The properties are written as UTF-8 here instead.
    Display *display = nullptr;
    unsigned long xWindow = 0;
    if (GetXWindow(glWindow->window, &display, &xWindow)) SetXWindowTitle(display, xWindow, title);
}

bool SdlWindowSystem::HasDisplayForBox() const
{
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return !displayMissing && ((x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0'));
}

void SdlWindowSystem::ShowMessage(const char *title, const char *text)
{
    // The session is ending: nobody would read it, and it would hold the exit. Without a display
    // there is nowhere to show it.
    if (SessionEndSignalled() || !HasDisplayForBox()) return;
    // SDL's box does not wrap: a long line would run past the screen's edge.
    std::string wrapped = WrapMessageText(text);
    // The loop goes on meanwhile.
    if (!boxProgram.empty() &&
        ShowBoxInProcess(boxProgram.c_str(), false, title, wrapped.c_str(), GetModalOwnerId()) != BoxAnswer::kFailed)
        return;
    if (ShowOwnedSdlBox(false, title, wrapped.c_str()) == BoxAnswer::kFailed) WriteUnshownBox(title, text, "");
}

BoxAnswer SdlWindowSystem::ShowOwnedSdlBox(bool question, const char *title, const char *text)
{
    // Only a box owned by the main window: SDL shows it in a child of this process drawing with Xlib, made
    // to end when its window is destroyed (SdlBoxChildWatch; an unowned one goes through a program whose
    // window may go while it lives on). Used where the box process could not show the box (its memory at
    // the limit).
    SdlGLWindow *owner = GetGLWindow(mainWindow);
    if (owner == nullptr || owner->gone || SessionEndSignalled()) return BoxAnswer::kFailed;
    const SDL_MessageBoxButtonData questionButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxButtonData messageButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "OK"},
    };
    SDL_MessageBoxData box = {};
    box.flags = question ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    box.title = title;
    box.message = text;
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? questionButtons : messageButtons;
    box.window = owner->window;
    int chosen = -1;
    BeginChildModalWait();
    int result = -1;
    bool ended = false;
    {
        SdlBoxChildWatch watch;
        // A signal from here on kills the box; one before the wait began is seen here.
        result = SessionEndSignalled() ? -1 : SDL_ShowMessageBox(&box, &chosen);
        ended = watch.ChildEnded();
    }
    EndChildModalWait();
    // A box whose child an X error or a signal ended (its window destroyed) showed: its Cancel. One the
    // session end ended goes to stderr as before.
    if (result != 0 && (!ended || SessionEndSignalled())) return BoxAnswer::kFailed;
    if (!question) return BoxAnswer::kShown;
    // A box ended by the session end answers nothing.
    if (result != 0 || SessionEndSignalled()) return BoxAnswer::kNone;
    return chosen == 1 ? BoxAnswer::kYes : chosen == 0 ? BoxAnswer::kNo : BoxAnswer::kNone;
}

uint32_t SdlWindowSystem::AskQuestion(const char *title, const char *text)
{
    if (SessionEndSignalled() || !HasDisplayForBox()) return 0;
    std::string wrapped = WrapMessageText(text);
    BoxAnswer answer = boxProgram.empty() ? BoxAnswer::kFailed
                                          : ShowBoxInProcess(boxProgram.c_str(), true, title, wrapped.c_str(),
                                                             GetModalOwnerId());
    if (answer == BoxAnswer::kFailed && !QuitRequested() && !SessionEndSignalled())
        answer = ShowOwnedSdlBox(true, title, wrapped.c_str());
    // A box ended by the session end answers nothing.
    if (QuitRequested() || SessionEndSignalled()) return 0;
    if (answer == BoxAnswer::kYes) return kAnswerYes;
    if (answer == BoxAnswer::kNo) return kAnswerNo;
    if (answer == BoxAnswer::kFailed) WriteUnshownBox(title, text, " (not asked)");
    return 0;
}

uint64_t SdlWindowSystem::GetModalOwnerId()
{
    DialogWindow *dialog = FindInnermostDialog(mainWindow);
    SdlGLWindow *owner = GetGLWindow(dialog != nullptr ? dialog->GetWindow() : mainWindow);
    Display *display = nullptr;
    unsigned long id = 0;
    return owner != nullptr && GetXWindow(owner->window, &display, &id) ? uint64_t(id) : 0;
}

unsigned long SdlWindowSystem::AdoptModalChild()
{
    SdlGLWindow *main = GetGLWindow(mainWindow);
    Display *display = nullptr;
    unsigned long id = 0;
    if (main == nullptr || !GetXWindow(main->window, &display, &id)) return 0;
    unsigned long owner = GetModalOwnerId();
    // The box process's box is owned already; zenity's window is found by its process.
    unsigned long child = FindTransientWindow(display, owner);
    if (child == 0) child = FindProcessWindow(display, GetModalChildProcess());
    AdoptModalWindow(display, child, owner);
    // Nobody else gives a new window the keyboard: without it the first key only brings it forward.
    if (child != 0 && child != modalChildWindow && !HasWindowManager(display) && KeyboardIsOurs(display))
        ActivateWindow(display, child);
    if (child != 0)
    {
        modalChildWindow = child;
        modalChildState = ModalChildWindow::kShown;
    }
    // A window merely hidden (iconified, say) is still there.
    else if (modalChildWindow != 0 && !WindowExists(display, modalChildWindow))
        modalChildState = ModalChildWindow::kGone;
    return child;
}

void SdlWindowSystem::ActivateModalChild()
{
    SdlGLWindow *main = GetGLWindow(mainWindow);
    Display *display = nullptr;
    unsigned long id = 0;
    if (main == nullptr || !GetXWindow(main->window, &display, &id)) return;
    if (unsigned long child = AdoptModalChild()) ActivateWindow(display, child);
}

void SdlWindowSystem::EndModalWait()
{
    SdlGLWindow *main = GetGLWindow(mainWindow);
    Display *display = nullptr;
    unsigned long id = 0;
    bool give = main != nullptr && GetXWindow(main->window, &display, &id) && !HasWindowManager(display) &&
                KeyboardIsOurs(display);
    modalChildWindow = 0;
    modalChildState = ModalChildWindow::kNotShown;
    if (!give) return;
    DialogWindow *dialog = FindInnermostDialog(mainWindow);
    RaiseWindow(dialog != nullptr ? dialog->GetWindow() : mainWindow);
}

bool SdlWindowSystem::KeyboardIsOurs(Display *display) const
{
    std::vector<unsigned long> ours = {modalChildWindow};
    for (const auto &entry : glWindows)
    {
        Display *connection = nullptr;
        unsigned long id = 0;
        if (GetXWindow(entry.second->window, &connection, &id)) ours.push_back(id);
    }
    return KeyboardFocusAmong(display, ours.data(), ours.size());
}

void SdlWindowSystem::CaptureMouse(bool capture)
{
    // Unsupported, a drag ends at the window's edge.
    static_cast<void>(SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE));
}

void SdlWindowSystem::WakeLoop()
{
    static std::once_flag registered;
    static uint32_t wakeEventType = uint32_t(-1);
    std::call_once(registered, [] { wakeEventType = SDL_RegisterEvents(1); });
    if (wakeEventType == uint32_t(-1)) return;
    SDL_Event event = {};
    event.type = wakeEventType;
    // A full queue already wakes the loop.
    static_cast<void>(SDL_PushEvent(&event));
    SignalLoopWake();
}

void SdlWindowSystem::RestoreContext()
{
    // A failure leaves the context where it was: it is still the one context, so objects can be
    // released through it, and the next frame's BeginTarget tries again (or skips that frame).
    if (SdlGLWindow *main = GetGLWindow(mainWindow)) static_cast<void>(main->MakeCurrent());
}

float ParseXftDpi(const char *resources)
{
    static const char kName[] = "Xft.dpi:";
    for (const char *line = resources; line && *line;)
    {
        if (std::strncmp(line, kName, sizeof(kName) - 1) == 0)
        {
            char *end = nullptr;
            float dpi = std::strtof(line + sizeof(kName) - 1, &end);
            return (end != line + sizeof(kName) - 1 && dpi > 0.0F && dpi < 10000.0F) ? dpi : 0.0F;
        }
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    return 0.0F;
}

float ReadSystemDpi()
{
    if (const char *text = std::getenv("ORLENDOQUIST_DPI"))
    {
        char *end = nullptr;
        float dpi = std::strtof(text, &end);
        if (end != text && dpi > 0.0F && dpi < 10000.0F) return dpi;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
    {
        if (Display *display = XOpenDisplay(nullptr))
        {
            float dpi = ParseXftDpi(XResourceManagerString(display));
            XCloseDisplay(display);
            if (dpi > 0.0F) return dpi;
        }
    }
    return 96.0F;
}

}  // namespace oq
