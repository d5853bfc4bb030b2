// The loop's turn while the editor's own work waits on another program and the user may stop it:
// the windows stay drawn, the clipboard and draw requests are served and Escape stops the work; the
// user's other input waits in the queue for the loop after the work.
#include "editor/platform/DialogWindow.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/linux/DialogLoop.h"
#include "editor/platform/linux/DrawRequests.h"
#include "editor/platform/linux/MainWindowDestruction.h"
#include "editor/platform/linux/SdlClipboard.h"
#include "editor/platform/linux/SdlWindowSystem.h"

#include <SDL2/SDL.h>

#include <vector>

namespace oq {

namespace {

// Takes Escape's presses out of the queue, noting them (stop is a bool); keeps every other event.
int TakeEscape(void *stop, SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN || event->key.keysym.sym != SDLK_ESCAPE) return 1;
    *static_cast<bool *>(stop) = true;
    return 0;
}

// Whether input of the user that acts waits in the queue: a key pressed, text, a button, the wheel, a
// drop (releases of keys and moves of the pointer alone do nothing by themselves).
bool UserInputQueued()
{
    const SDL_EventType acting[][2] = {{SDL_KEYDOWN, SDL_KEYDOWN},
                                       {SDL_TEXTEDITING, SDL_TEXTINPUT},
                                       {SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL},
                                       {SDL_DROPFILE, SDL_DROPCOMPLETE}};
    for (const auto &range : acting)
    {
        if (SDL_HasEvents(range[0], range[1]) == SDL_TRUE) return true;
    }
    return false;
}

}  // namespace

bool SdlWindowSystem::RunStoppableWaitTurn(bool drawMainWindow)
{
    bool redraw = drawMainWindow;
    bool stop = false;
    SDL_PumpEvents();
    SDL_FilterEvents(&TakeEscape, &stop);
    // Window events and X events (the clipboard's, draw requests, destructions); close requests go back
    // to the queue for the loop after the work.
    std::vector<SDL_Event> closes;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_SYSWMEVENT) == 1)
    {
        CountLoopEvent();
        if (HandleSystemClipboardEvent(event) || HandleDrawRequestEvent(event) || HandleWindowDestruction(event))
            continue;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
        {
            closes.push_back(event);
            continue;
        }
        InputState state;
        state.keyModifiers = uint32_t(SDL_GetModState());
        if (DispatchWindowEvent(event, state)) redraw = true;
    }
    // A full queue drops one: the user closes again.
    for (SDL_Event &close : closes) static_cast<void>(SDL_PushEvent(&close));
    if (PopupHost *host = GetPopupHost())
    {
        if (redraw) host->RenderFrame();
        if (DialogWindow *popup = host->GetActivePopup()) RenderDialogChain(popup);
    }
    // A draw request is answered once the input sent before it was handled: none may wait.
    if (!UserInputQueued()) AnswerDrawRequests();
    return stop;
}

}  // namespace oq
