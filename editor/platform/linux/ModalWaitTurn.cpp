// The loop's turn while the editor waits for a modal child: the windows stay drawn and the session
// end is taken, but no window takes the user's input; input that reaches them brings the child's
// window back to the front.
#include "editor/platform/DialogWindow.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/linux/DialogLoop.h"
#include "editor/platform/linux/DrawRequests.h"
#include "editor/platform/linux/MainWindowDestruction.h"
#include "editor/platform/linux/LoopWait.h"
#include "editor/platform/linux/SdlClipboard.h"
#include "editor/platform/linux/SdlWindowSystem.h"

#include <SDL2/SDL.h>

namespace oq {

namespace {

// Input of the user, which a modal wait drops; a drop's path is SDL's to free.
bool DropUserInput(SDL_Event &event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: return true;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        return true;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
    default: return false;
    }
}

// The user turning to one of our windows: a press, a key, a close request or the focus coming to it.
bool TurnsToOurWindow(const SDL_Event &event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN: return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    default: return false;
    }
}

}  // namespace

bool SdlWindowSystem::RunModalWaitTurn(int32_t waitMilliseconds)
{
    bool redraw = false;
    bool turned = false;
    SDL_Event event;
    if (ServeSessionEndRequest()) return true;
    while (SDL_PollEvent(&event))
    {
        CountLoopEvent();
        if (HandleSystemClipboardEvent(event) || HandleDrawRequestEvent(event) || HandleWindowDestruction(event))
            continue;
        if (TurnsToOurWindow(event)) turned = true;
        if (DropUserInput(event)) continue;
        if (ServeSessionEndRequest()) return true;
        InputState state;
        state.keyModifiers = uint32_t(SDL_GetModState());
        if (DispatchWindowEvent(event, state)) redraw = true;
    }
    if (QuitRequested()) return true;
    // The child's window goes back in front of ours, with the keyboard; it is owned by ours as
    // soon as it shows.
    if (turned) ActivateModalChild();
    else static_cast<void>(AdoptModalChild());
    if (PopupHost *host = GetPopupHost())
    {
        if (redraw) host->RenderFrame();
        if (DialogWindow *popup = host->GetActivePopup()) RenderDialogChain(popup);
    }
    AnswerDrawRequests();
    WaitForLoopEvent(waitMilliseconds);
    return true;
}

}  // namespace oq
