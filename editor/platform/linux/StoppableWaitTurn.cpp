// The loop's turn while the editor's own work waits on another program and the user may stop it:
// the windows stay drawn, the clipboard and draw requests are served, Escape stops the work and every
// other input of the user is dropped.
#include "editor/platform/DialogWindow.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/linux/DialogLoop.h"
#include "editor/platform/linux/DrawRequests.h"
#include "editor/platform/linux/MainWindowDestruction.h"
#include "editor/platform/linux/SdlClipboard.h"
#include "editor/platform/linux/SdlWindowSystem.h"

#include <SDL2/SDL.h>

namespace oq {

bool SdlWindowSystem::RunStoppableWaitTurn(bool drawMainWindow)
{
    bool redraw = drawMainWindow;
    bool stop = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        CountLoopEvent();
        if (HandleSystemClipboardEvent(event) || HandleDrawRequestEvent(event) || HandleWindowDestruction(event))
            continue;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) stop = true;
        if (DropUserInput(event)) continue;
        InputState state;
        state.keyModifiers = uint32_t(SDL_GetModState());
        if (DispatchWindowEvent(event, state)) redraw = true;
    }
    if (PopupHost *host = GetPopupHost())
    {
        if (redraw) host->RenderFrame();
        if (DialogWindow *popup = host->GetActivePopup()) RenderDialogChain(popup);
    }
    AnswerDrawRequests();
    return stop;
}

}  // namespace oq
