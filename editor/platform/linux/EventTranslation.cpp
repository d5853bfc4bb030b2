/*
 * Turns SDL events into the editor's WindowInput: mouse buttons, motion and wheel with positions
 * scaled by points per pixel, key-downs mapped to virtual keys, key codes, physical keys and
 * modifier states, UTF-8 text decoded to code points, window events to kinds, dropped files, and
 * the registered session-end event. The key mappers stand alone and feed TranslateKey, while
 * GetKeyStateBits folds modifiers and held buttons into a mouse event's modifiers. An event with
 * no meaning here leaves the input at its default kind.
 */
#include "editor/platform/linux/EventTranslation.h"

#include "base/TextUtils.h"

namespace oq {

// Letters map to upper case, 'a' (0x61) to 0x41; digits keep their code; named keys and
// punctuation take fixed codes; F1 to F12 count up from 0x70, so F3 gives 0x72; any other
// printable ASCII key shares one code, and everything else gives 0, which callers take as
// unmapped.
int32_t MapVirtualKey(SDL_Keycode key)
{
    if (key >= 'a' && key <= 'z') return key - 32;
    if (key >= '0' && key <= '9') return key;
    switch (key)
    {
    case SDLK_BACKSPACE: return kKeyBack;
    case SDLK_TAB: return kKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyReturn;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_END: return kKeyEnd;
    case SDLK_HOME: return kKeyHome;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return kKeyDelete;
    case ';': return 0xBA;
    case '=': return 0xBB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    case '`': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '\'': return 0xDE;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + int32_t(key - SDLK_F1);
    // Space is excluded here because it was mapped above.
    if (key > 0x20 && key < 0x7F) return 0xDF;  // other printable keys of a layout
    return 0;
}

int32_t MapKeyCode(SDL_Keycode key)
{
    // Keys SDL names by their character (no scancode mask bit) keep that code, so 'a' stays 0x61;
    // the others become kKeyCodeNamed over their virtual key, or 0 when there is none.
    if (key > 0 && (key & SDLK_SCANCODE_MASK) == 0) return int32_t(key);
    int32_t virtualKey = MapVirtualKey(key);
    return virtualKey != 0 ? kKeyCodeNamed | virtualKey : 0;
}

PhysicalKey MapPhysicalKey(SDL_Scancode scancode)
{
    // Only the punctuation keys get a physical identity; letters, digits and all other keys give
    // kPhysicalKeyNone.
    switch (scancode)
    {
    case SDL_SCANCODE_MINUS: return kPhysicalKeyMinus;
    case SDL_SCANCODE_EQUALS: return kPhysicalKeyEquals;
    case SDL_SCANCODE_LEFTBRACKET: return kPhysicalKeyLeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return kPhysicalKeyRightBracket;
    case SDL_SCANCODE_BACKSLASH: return kPhysicalKeyBackslash;
    case SDL_SCANCODE_SEMICOLON: return kPhysicalKeySemicolon;
    case SDL_SCANCODE_APOSTROPHE: return kPhysicalKeyApostrophe;
    case SDL_SCANCODE_GRAVE: return kPhysicalKeyGrave;
    case SDL_SCANCODE_COMMA: return kPhysicalKeyComma;
    case SDL_SCANCODE_PERIOD: return kPhysicalKeyPeriod;
    case SDL_SCANCODE_SLASH: return kPhysicalKeySlash;
    default: return kPhysicalKeyNone;
    }
}

// Left and right Alt stay apart and Mode has its own bit, so AltGr can be told from plain Alt;
// Shift and Ctrl count on either side.
uint32_t MapKeyState(uint32_t sdlModifiers)
{
    uint32_t state = 0;
    if (sdlModifiers & KMOD_SHIFT) state |= kHeldShift;
    if (sdlModifiers & KMOD_CTRL) state |= kHeldControl;
    if (sdlModifiers & KMOD_LALT) state |= kHeldLeftAlt;
    if (sdlModifiers & KMOD_RALT) state |= kHeldRightAlt;
    if (sdlModifiers & KMOD_MODE) state |= kHeldMode;
    return state;
}

// Only Shift and Ctrl carry over; Alt, Mode and the logo key are dropped.
uint32_t KeyModifierBits(uint32_t sdlModifiers)
{
    uint32_t bits = 0;
    if (sdlModifiers & KMOD_SHIFT) bits |= kModifierShift;
    if (sdlModifiers & KMOD_CTRL) bits |= kModifierControl;
    return bits;
}

// Adds 1, 2 and 16 for the held left, right and middle buttons over the Shift and Ctrl bits.
uint32_t GetKeyStateBits(const InputState &state)
{
    uint32_t bits = KeyModifierBits(state.keyModifiers);
    if (state.mouseButtons & SDL_BUTTON_LMASK) bits |= 1;
    if (state.mouseButtons & SDL_BUTTON_RMASK) bits |= 2;
    if (state.mouseButtons & SDL_BUTTON_MMASK) bits |= 16;
    return bits;
}

namespace {

Point2D ScalePosition(int32_t x, int32_t y, float pointsPerPixel)
{
    return {float(x) * pointsPerPixel, float(y) * pointsPerPixel};
}

void TranslateKey(const SDL_KeyboardEvent &key, WindowInput &input)
{
    // The event's own modifiers: by the time the queue is drained they may be released.
    uint32_t modifiers = key.keysym.mod;
    int32_t virtualKey = MapVirtualKey(key.keysym.sym);
    // Every key-down reaches the accelerators, which take punctuation by its physical key whatever
    // the layout's character; only mapped keys go further.
    input.kind = kInputKey;
    input.keyCode = MapKeyCode(key.keysym.sym);
    input.physicalKey = MapPhysicalKey(key.keysym.scancode);
    input.keyModifierState = MapKeyState(modifiers);
    // An unmapped key still has kind kInputKey, so the accelerators see it, but its event type
    // stays 0 and DispatchUserInput gives it no key event.
    if (virtualKey == 0) return;
    input.virtualKey = virtualKey;
    input.keyModifiers = KeyModifierBits(modifiers);
    // With right Alt or Mode held the key gets no event: its character arrives as text input
    // instead.
    if (modifiers & (KMOD_RALT | KMOD_MODE)) return;  // AltGr
    // Without Ctrl a plain key-down event is made that carries only Shift, whatever else is held.
    if ((modifiers & KMOD_CTRL) == 0)
    {
        input.event.type = 'kydn';
        input.event.key = virtualKey;
        input.event.modifiers = (modifiers & KMOD_SHIFT) ? kModifierShift : 0;
        return;
    }
    // With Ctrl: a command character, never a navigation or editing key.
    SDL_Keycode sym = key.keysym.sym;
    // Ctrl with a virtual key below 0x30 or a symbol outside 0x21..0x7E gives no command; Ctrl+F1
    // gets none, since its symbol has the scancode mask, while Ctrl+a gives 'cmnd' with 'A'.
    if (virtualKey < 0x30 || sym < 0x21 || sym > 0x7E) return;
    int32_t character = int32_t(sym);
    if (character >= 'a' && character <= 'z') character -= 32;
    input.event.type = 'cmnd';
    input.event.key = character;
}

}  // namespace

WindowInput TranslateEvent(const SDL_Event &event, const InputState &state, float pointsPerPixel)
{
    WindowInput input;
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const SDL_MouseButtonEvent &button = event.button;
        // Mouse events that SDL makes from touches are ignored and leave the defaults.
        if (button.which == SDL_TOUCH_MOUSEID) break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (button.button == SDL_BUTTON_LEFT) input.event.type = down ? 'lmdn' : 'lmup';
        else if (button.button == SDL_BUTTON_RIGHT) input.event.type = down ? 'rmdn' : 'rmup';
        else if (button.button == SDL_BUTTON_MIDDLE) input.event.type = down ? 'mmdn' : 'mmup';
        else break;
        input.kind = kInputMouse;
        input.windowId = button.windowID;
        input.event.position = ScalePosition(button.x, button.y, pointsPerPixel);
        // Windows alternates press and double click, so every second click is a double click.
        if (down) input.event.key = (button.clicks != 0 && (button.clicks & 1) == 0) ? 1 : 0;
        // The key state after the event: a press holds its own button, a release no longer does.
        uint32_t own = button.button == SDL_BUTTON_LEFT ? 1u : button.button == SDL_BUTTON_RIGHT ? 2u : 16u;
        // A left press while right is held gives 2 | 1 = 3 over the modifier bits; a left release
        // clears bit 1 even when the state read still holds it. The click count of the line above
        // makes 2 and 4 double clicks, 1 and 3 not.
        input.event.modifiers = down ? GetKeyStateBits(state) | own : GetKeyStateBits(state) & ~own;
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        input.kind = kInputMouse;
        input.windowId = event.motion.windowID;
        input.event.type = 'msmv';
        input.event.position = ScalePosition(event.motion.x, event.motion.y, pointsPerPixel);
        // Motion carries only Shift, taken from the SDL modifiers, and no button bits.
        input.event.modifiers = (state.keyModifiers & KMOD_SHIFT) ? kModifierShift : 0;
        break;
    case SDL_MOUSEWHEEL:
    {
        const SDL_MouseWheelEvent &wheel = event.wheel;
        input.kind = kInputMouse;
        input.windowId = wheel.windowID;
        input.event.type = 'mwhl';
        input.event.position = ScalePosition(wheel.mouseX, wheel.mouseY, pointsPerPixel);
        input.event.modifiers = GetKeyStateBits(state);
        // Only the vertical amount is used; a flipped direction is negated so that the sign means
        // the same either way.
        float amount = wheel.preciseY;
        if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
        input.event.wheel = {0.0F, amount};
        break;
    }
    case SDL_KEYDOWN:
        input.windowId = event.key.windowID;
        TranslateKey(event.key, input);
        break;
    case SDL_TEXTINPUT:
    {
        const char *text = event.text.text;
        // Decoding is bounded by the buffer's end as well as by the NUL.
        const char *end = text + sizeof(event.text.text);
        // SDL ends the text with a NUL inside the buffer; decoding never passes it.
        while (text < end && *text != 0 && input.codePointCount < kWindowInputTextSize)
        {
            uint32_t codePoint = 0;
            text += DecodeUtf8(text, &codePoint);
            // Control characters and DEL are skipped while decoding goes on; text made only of
            // them gives no input, and code points beyond kWindowInputTextSize are lost.
            if (codePoint < 0x20 || codePoint == 0x7F) continue;
            input.codePoints[input.codePointCount++] = codePoint;
        }
        if (input.codePointCount > 0)
        {
            input.kind = kInputText;
            input.windowId = event.text.windowID;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        input.windowId = event.window.windowID;
        switch (event.window.event)
        {
        // Leaving the window is a mouse event without a position.
        case SDL_WINDOWEVENT_LEAVE:
            input.kind = kInputMouse;
            input.event.type = 'mlev';
            break;
        case SDL_WINDOWEVENT_CLOSE: input.kind = kInputClose; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        // Shown and restored windows count as exposed, so they draw again.
        case SDL_WINDOWEVENT_RESTORED: input.kind = kInputExpose; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.kind = kInputFocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.kind = kInputFocusLost; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            input.kind = kInputSize;
            // data1 and data2 hold the new width and height.
            input.width = event.window.data1;
            input.height = event.window.data2;
            break;
        default: break;
        }
        break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
        // One event per dropped file; SDL's copy of the path is freed here, whatever the kind.
        if (event.type == SDL_DROPFILE && event.drop.file != nullptr)
        {
            input.kind = kInputDropFile;
            input.windowId = event.drop.windowID;
            input.path = event.drop.file;
        }
        SDL_free(event.drop.file);
        break;
    default:
        // The check for 0 keeps a failed registration from matching events of type 0.
        if (event.type != 0 && event.type == SessionEndEventType()) input.kind = kInputSessionEnd;
        break;
    }
    return input;
}

uint32_t SessionEndEventType()
{
    // Registered once, on the first call; when SDL has no event numbers left it returns
    // uint32_t(-1), which is stored as 0 so that no event matches.
    static const uint32_t type = [] {
        uint32_t registered = SDL_RegisterEvents(1);
        return registered == uint32_t(-1) ? 0u : registered;
    }();
    return type;
}

}  // namespace oq
