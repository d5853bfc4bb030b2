#include "editor/platform/linux/DialogLoop.h"

#include "base/Memory.h"
#include "editor/platform/ChildProcesses.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/VirtualKeys.h"
#include "editor/platform/linux/DrawRequests.h"
#include "editor/platform/linux/MainWindowDestruction.h"
#include "editor/platform/linux/LoopWait.h"
#include "editor/platform/linux/SdlClipboard.h"
#include "editor/platform/linux/SessionEndSignals.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <ctime>

namespace oq {

namespace {

const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();
uint64_t (*loopClock)() = &SteadyClockMilliseconds;

bool IsUserInput(const WindowInput &input)
{
    return input.kind == kInputMouse || input.kind == kInputKey || input.kind == kInputText ||
           input.kind == kInputClose;
}

bool RaisesOnDrop(const WindowInput &input)
{
    return input.kind == kInputKey || input.kind == kInputText || input.kind == kInputClose ||
           input.event.type == 'lmdn' || input.event.type == 'rmdn';
}

// The dialog the user turned away from, to the window it blocks (a press or a key there, or the
// focus coming to it): the keys that reach the dialog after that were typed for the blocked window
// and are dropped, until the user turns back to the dialog with the pointer (moves or presses in
// it). Focus changes do not count: the window manager and the raise move the focus by themselves.
Link<DialogWindow> &TurnedAwayFrom()
{
    static Link<DialogWindow> dialog;
    return dialog;
}

// The dialog above a blocked window the user turned to comes back in front with the keyboard.
void TurnAwayFrom(WindowSystem *system, DialogWindow *top)
{
    TurnedAwayFrom().SetTarget(top);
    system->RaiseWindow(top->GetWindow());
}

// The user's turn back to the dialog: a press in it, or the pointer moving inside it. SDL puts the
// motion of a pointer outside the window on its edge: the pixel at the edge does not count.
bool TurnsBackTo(const DialogWindow &dialog, const WindowInput &input)
{
    if (input.kind != kInputMouse) return false;
    if (input.event.type != 'msmv') return input.event.type == 'lmdn' || input.event.type == 'rmdn';
    // In pixels: the input is translated at one point per pixel here.
    const Point2D &at = input.event.position;
    return at.x >= 1.0F && at.y >= 1.0F && at.x < float(dialog.pixelWidth - 1) && at.y < float(dialog.pixelHeight - 1);
}

// Return and Escape answer the dialog in front (its default button, its cancel) whatever the user
// turned to before: the window manager keeps the focus on the dialog, drawn active, so a user who
// presses them means the dialog. Letters and other keys stay dropped: they were typed for the
// equation.
bool AnswersDialog(const WindowInput &input)
{
    return input.kind == kInputKey && input.event.type == 'kydn' &&
           (input.virtualKey == kKeyReturn || input.virtualKey == kKeyEscape);
}

// One user input on its way: to the main window's host, or to its dialog.
struct UserInput
{
    const SDL_Event *event;
    const InputState *state;
    WindowInput *input;
    DialogWindow *dialog;
    PopupHost *host;
};

bool DispatchUserInput(void *context)
{
    auto &user = *static_cast<UserInput *>(context);
    WindowInput &input = *user.input;
    DialogWindow *dialog = user.dialog;
    PopupHost *host = user.host;
    if (dialog == nullptr)
    {
        if (host == nullptr) return false;
        // Accelerators work only while no popup is active.
        AcceleratorTable *accelerators = GetAcceleratorTable();
        bool redraw = false;
        if (accelerators != nullptr && input.kind == kInputKey && host->GetActivePopup() == nullptr &&
            accelerators->TranslateAccelerator(input, &redraw))
            return redraw;
        return host->HandleMainWindowInput(input);
    }

    input = TranslateEvent(*user.event, *user.state, dialog->GetPointsPerPixel());
    switch (input.kind)
    {
    case kInputMouse: dialog->HandleMouseEvent(input.event); break;
    case kInputKey:
        if (input.event.type != 0) dialog->HandleKeyEvent(input.event);
        break;
    case kInputText:
    {
        // One clock for the whole text; a handler may close the dialog between characters.
        uint64_t now = ElapsedMilliseconds();
        Link<DialogWindow> alive;
        alive.SetTarget(dialog);
        for (int32_t i = 0; i < input.codePointCount && alive.GetTarget() && !alive.GetTarget()->IsClosing(); ++i)
        {
            alive.GetTarget()->HandleCharacter(input.codePoints[i], now);
        }
        break;
    }
    case kInputClose: dialog->RequestClose(); break;
    default: break;
    }
    return false;
}

// Processor time the session end gives the typing queued before it.
constexpr int64_t kQueuedTypingBudgetNanoseconds = 500 * 1000 * 1000;

int64_t ThreadProcessorNanoseconds()
{
    timespec now = {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What the session end does with a queued event: work it off (ordinary typing), pass it over (it
// changes nothing kept), or stop there (anything else, which may be long or change what the keys
// after it do).
enum class QueuedEventUse
{
    kWorkOff,
    kPassOver,
    kStop,
};

QueuedEventUse ClassifyQueuedEvent(const SDL_Event &event)
{
    switch (event.type)
    {
    case SDL_TEXTINPUT:
    case SDL_KEYUP: return QueuedEventUse::kWorkOff;
    case SDL_KEYDOWN:
        // Held Ctrl, Alt or the logo key make a command (a paste, a dialog, a save): not typing.
        return (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0 ? QueuedEventUse::kWorkOff
                                                                                : QueuedEventUse::kStop;
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_WINDOWEVENT:
    case SDL_KEYMAPCHANGED:
    case SDL_SYSWMEVENT: return QueuedEventUse::kPassOver;
    default:
        return (event.type == SessionEndEventType() || event.type >= SDL_USEREVENT) ? QueuedEventUse::kPassOver
                                                                                    : QueuedEventUse::kStop;
    }
}

// Before the session end is served: the typing queued ahead of it (the event in hand first, when
// given) goes to the main window, while no popup is active, until other input or the budget of
// processor time ends it, so that the recovery copy holds what was typed. The work is not
// interrupted meanwhile (typing runs in a memory failure scope).
void WorkOffQueuedTyping(const SDL_Event *inHand, uint32_t modifiers)
{
    PopupHost *host = GetPopupHost();
    if (host == nullptr || host->GetActivePopup() != nullptr) return;
    const int64_t start = ThreadProcessorNanoseconds();
    // What the server sent until now reaches the queue.
    SDL_PumpEvents();
    SDL_Event event;
    bool fromQueue = inHand == nullptr;
    if (inHand != nullptr) event = *inHand;
    for (;;)
    {
        if (fromQueue && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
        fromQueue = true;
        if (HandleSystemClipboardEvent(event) || HandleDrawRequestEvent(event) || HandleWindowDestruction(event))
            continue;
        QueuedEventUse use = ClassifyQueuedEvent(event);
        if (use == QueuedEventUse::kStop) break;
        if (use == QueuedEventUse::kPassOver) continue;
        InputState state;
        state.keyModifiers = modifiers;
        SetScopedWorkInterrupted(false);
        static_cast<void>(DispatchWindowEvent(event, state));  // nothing is drawn any more
        SetScopedWorkInterrupted(true);
        CloseDeferredDialogs();
        if (QuitRequested() || host->GetActivePopup() != nullptr) break;
        if (ThreadProcessorNanoseconds() - start >= kQueuedTypingBudgetNanoseconds) break;
    }
}

}  // namespace

bool DispatchWindowEvent(const SDL_Event &event, const InputState &state)
{
    WindowSystem *system = GetWindowSystem();
    WindowInput input = TranslateEvent(event, state, 1.0F);
    PopupHost *host = GetPopupHost();
    // The session end is the main window's, also while a dialog disables it.
    if (input.kind == kInputSessionEnd) return host != nullptr && host->HandleMainWindowInput(input);
    if (input.kind == kInputNone || !system->IsRegistered(input.windowId)) return false;
    WindowHandle window = input.windowId;

    if (input.kind == kInputFocusGained || input.kind == kInputFocusLost)
    {
        system->SetWindowFocused(window, input.kind == kInputFocusGained);
        // A blocked window never keeps the focus: it goes straight back to the dialog above it.
        DialogWindow *top = nullptr;
        if (input.kind == kInputFocusGained && !system->IsWindowEnabled(window))
            top = system->FindInnermostDialog(window);
        if (top != nullptr) TurnAwayFrom(system, top);
        return false;
    }
    DialogWindow *dialog = system->FindDialog(window);
    if (input.kind == kInputExpose || input.kind == kInputSize)
    {
        if (dialog != nullptr)
        {
            if (input.kind == kInputExpose) dialog->SetRedrawNeeded();
            return false;
        }
        return host != nullptr && host->HandleMainWindowInput(input);
    }
    if (!system->IsWindowEnabled(window))
    {
        DialogWindow *top = RaisesOnDrop(input) ? system->FindInnermostDialog(window) : nullptr;
        // A close request is no turn to the blocked window: it only brings the dialog forward.
        if (top != nullptr && input.kind == kInputClose) system->RaiseWindow(top->GetWindow());
        else if (top != nullptr) TurnAwayFrom(system, top);
        return false;
    }
    if (dialog != nullptr && dialog == TurnedAwayFrom().GetTarget())
    {
        if (AnswersDialog(input)) TurnedAwayFrom().SetTarget(nullptr);
        else if (input.kind == kInputKey || input.kind == kInputText) return false;
        else if (TurnsBackTo(*dialog, input)) TurnedAwayFrom().SetTarget(nullptr);
    }
    // Dropped files go to the main window only, translated once (the path was taken out).
    if (input.kind == kInputDropFile) return dialog == nullptr && host != nullptr && host->HandleMainWindowInput(input);
    if (!IsUserInput(input)) return false;
    UserInput user{&event, &state, &input, dialog, host};
    // The host runs it as one command of the user (the editor: in its memory failure scope).
    if (host != nullptr) return host->RunUserInput(&DispatchUserInput, &user);
    return DispatchUserInput(&user);
}

bool ServeSessionEndRequest()
{
    if (TakeSessionEndRequest())
    {
        WindowInput input;
        input.kind = kInputSessionEnd;
        if (PopupHost *host = GetPopupHost()) static_cast<void>(host->HandleMainWindowInput(input));
    }
    return QuitRequested();
}

bool UpdateApplicationActive()
{
    bool active = GetWindowSystem()->AnyWindowFocused();
    bool changed = active != ApplicationActive();
    SetApplicationActive(active);
    return changed;
}

uint64_t SteadyClockMilliseconds()
{
    auto elapsed = std::chrono::steady_clock::now() - programStart;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SetMainLoopClock(uint64_t (*clock)()) { loopClock = clock != nullptr ? clock : &SteadyClockMilliseconds; }

int32_t ComputeLoopWait(uint64_t deadline, uint64_t now)
{
    if (deadline == 0) return 1000;
    // Signed: a deadline not in the future waits 0, never an unsigned wrap of weeks.
    int64_t wait = int64_t(deadline) - int64_t(now);
    if (deadline > uint64_t(INT64_MAX) || now > uint64_t(INT64_MAX)) wait = deadline > now ? INT64_MAX : 0;
    if (wait <= 0) return 0;
    return wait > INT32_MAX ? INT32_MAX : int32_t(wait);
}

void RunMainLoopTurnWithoutWait(uint64_t *nextDeadline)
{
    *nextDeadline = 0;
    CloseDeferredDialogs();
    ReapChildProcesses();
    // The modifiers once the queued input has reached SDL, the same for every event of the turn.
    SDL_PumpEvents();
    uint32_t modifiers = uint32_t(SDL_GetModState());
    SetKeyModifiers(KeyModifierBits(modifiers));
    bool redraw = false;
    SDL_Event event;
    if (SessionEndRequestPending()) WorkOffQueuedTyping(nullptr, modifiers);
    if (ServeSessionEndRequest()) return;
    while (SDL_PollEvent(&event))
    {
        CountLoopEvent();
        if (HandleSystemClipboardEvent(event) || HandleDrawRequestEvent(event) || HandleWindowDestruction(event))
            continue;
        // The session end goes before the input queued ahead of its signal but for its typing; the
        // rest stays queued.
        if (SessionEndRequestPending()) WorkOffQueuedTyping(&event, modifiers);
        if (ServeSessionEndRequest()) return;
        InputState state;
        int x = 0;
        int y = 0;
        state.mouseButtons = SDL_GetMouseState(&x, &y);
        state.keyModifiers = modifiers;
        if (DispatchWindowEvent(event, state)) redraw = true;
        // Dialogs a handler closed go now, their windows with them: no later event reaches them.
        CloseDeferredDialogs();
    }
    if (UpdateApplicationActive()) redraw = true;
    // The clock is read once per turn, after the drain and before the tick.
    SetElapsedMilliseconds(loopClock());
    PopupHost *host = GetPopupHost();
    if (host != nullptr)
    {
        if (host->TickFrame(KeyModifierBits(modifiers), nextDeadline)) redraw = true;
        CloseDeferredDialogs();
        if (QuitRequested()) return;
        if (redraw) host->RenderFrame();
        if (DialogWindow *popup = host->GetActivePopup()) RenderDialogChain(popup);
    }
    // Every event before a draw request is handled and drawn now.
    AnswerDrawRequests();
}

void RunMainLoopTurn()
{
    uint64_t deadline = 0;
    RunMainLoopTurnWithoutWait(&deadline);
    if (QuitRequested()) return;
    WaitForLoopEvent(ComputeLoopWait(deadline, ElapsedMilliseconds()));
}

}  // namespace oq
