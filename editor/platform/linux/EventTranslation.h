#pragma once

#include "editor/platform/VirtualKeys.h"
#include "editor/platform/WindowInput.h"
#include "editor/platform/Widget.h"

#include <SDL2/SDL_events.h>

#include <cstdint>

namespace oq {

// The mouse buttons (SDL_GetMouseState's mask) and modifiers (SDL_GetModState) held when the event
// is handled.
struct InputState
{
    uint32_t mouseButtons = 0;
    uint32_t keyModifiers = 0;
};

static_assert(SDL_TEXTINPUTEVENT_TEXT_SIZE == kWindowInputTextSize);

// The virtual-key number of an SDL key; 0 for a key without one.
int32_t MapVirtualKey(SDL_Keycode key);

// The key code (kKeyCodeNamed for keys that type no character), physical key and modifier keys
// (kHeld...) of an SDL key: the one place SDL's key numbers become the editor's.
int32_t MapKeyCode(SDL_Keycode key);
PhysicalKey MapPhysicalKey(SDL_Scancode scancode);
uint32_t MapKeyState(uint32_t sdlModifiers);

// The event modifier bits (kModifierShift, kModifierControl) of an SDL modifier state.
uint32_t KeyModifierBits(uint32_t sdlModifiers);

// Key-state bits of presses and the wheel: 1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle.
uint32_t GetKeyStateBits(const InputState &state);

// Turns an SDL event into what the window's root receives; positions are multiplied by the
// window's points per pixel. Depends on nothing but its arguments and the registered session-end
// event type, except that a drop event's path is taken out and freed: such an event is translated
// once. A key-down takes its modifiers from the event itself (the state at the drain may already
// show them released) and is a key input whenever it has a virtual key; its event type is the
// dialogs' ('kydn', 'cmnd' with Ctrl, 0 for neither). The session-end event is its own kind.
WindowInput TranslateEvent(const SDL_Event &event, const InputState &state, float pointsPerPixel);

// The SDL event type that tells the main loop the session ends, registered on first use; 0 when
// SDL has no event type left. Pushed by the session-end signal watcher.
uint32_t SessionEndEventType();

}  // namespace oq
