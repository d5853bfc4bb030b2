// SDL events turned into the UI events of a dialog's root, as a table: no display needed.
#include "editor/platform/linux/EventTranslation.h"
#include "editor/platform/linux/SdlWindowSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace oq {
namespace {

// Every helper uses window id 7, so the table can check that the translation carries the id
// through.
SDL_Event ButtonEvent(uint32_t type, uint8_t button, uint8_t clicks, int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = type;
    event.button.windowID = 7;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Key-downs carry their own modifiers.
SDL_Event KeyEvent(SDL_Keycode key, uint16_t mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = 7;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event WheelEvent(float preciseY, uint32_t direction, int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = 7;
    event.wheel.preciseY = preciseY;
    // The integer y is filled too, so that whichever field the translation reads, the two agree.
    event.wheel.y = int32_t(preciseY);
    event.wheel.direction = direction;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

SDL_Event WindowEvent(uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = 7;
    event.window.event = what;
    return event;
}

struct TranslationCase
{
    const char *name;
    SDL_Event event;
    InputState state;
    WindowInputKind kind;
    UIEventType type;
    int32_t key;
    uint32_t modifiers;
    Point2D position;
    float wheel;
};

TEST(EventTranslation, Table)
{
    const uint32_t left = SDL_BUTTON_LMASK;
    // The last argument to TranslateEvent is 0.75 points per pixel, so (200, 100) becomes (150,
    // 75). The modifier bits read from the rows are 1 for the left button, 2 for the right, 4 for
    // Shift, 8 for Ctrl and 16 for the middle button. Buttons come from the InputState, not the
    // event. The click count turns into key 1 on even counts and 0 on odd ones. Key-downs take
    // Shift from their own mod, not from the state. A flipped wheel is negated, so 0.5 becomes
    // -0.5.
    const TranslationCase cases[] = {
        // Clicks: every second one is a double click; the key state holds the pressed button.
        {"click 1", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 200, 100), {left, 0}, kInputMouse, 'lmdn', 0, 1, {150, 75}, 0},
        {"click 2", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 200, 100), {left, 0}, kInputMouse, 'lmdn', 1, 1, {150, 75}, 0},
        {"click 3", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 200, 100), {left, 0}, kInputMouse, 'lmdn', 0, 1, {150, 75}, 0},
        {"click 4", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 200, 100), {left, 0}, kInputMouse, 'lmdn', 1, 1, {150, 75}, 0},
        {"right press with left held, Shift and Ctrl",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 4, 8),
         {left | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, KMOD_LSHIFT | KMOD_RCTRL}, kInputMouse, 'rmdn', 0, 1 | 2 | 4 | 8 | 16, {3, 6}, 0},
        // Releases carry the key state (no double-click flag); the middle button has its own events.
        {"release with Shift", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 8, 4), {0, KMOD_SHIFT}, kInputMouse, 'lmup', 0, 4, {6, 3}, 0},
        {"right release with left held", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 8, 4), {left, KMOD_LCTRL}, kInputMouse, 'rmup', 0, 1 | 8, {6, 3}, 0},
        {"middle press", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 8, 4), {SDL_BUTTON_MMASK, 0}, kInputMouse, 'mmdn', 1, 16, {6, 3}, 0},
        {"middle release", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 8, 4), {0, 0}, kInputMouse, 'mmup', 0, 0, {6, 3}, 0},
        {"side button is not an event", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 8, 4), {}, kInputNone, 0, 0, 0, {0, 0}, 0},
        // Keys without Ctrl: virtual keys, Shift as 4.
        {"Left", KeyEvent(SDLK_LEFT), {}, kInputKey, 'kydn', kKeyLeft, 0, {0, 0}, 0},
        {"Shift+Tab", KeyEvent(SDLK_TAB, KMOD_LSHIFT), {}, kInputKey, 'kydn', kKeyTab, 4, {0, 0}, 0},
        {"letter", KeyEvent('q'), {}, kInputKey, 'kydn', 'Q', 0, {0, 0}, 0},
        {"Shift at the drain only", KeyEvent(SDLK_TAB), {0, KMOD_LSHIFT}, kInputKey, 'kydn', kKeyTab, 0, {0, 0}, 0},
        // With Ctrl: command characters only; other keys stay key inputs without a dialog event.
        {"Ctrl+C", KeyEvent('c', KMOD_LCTRL), {}, kInputKey, 'cmnd', 'C', 0, {0, 0}, 0},
        {"Ctrl+Shift+V", KeyEvent('v', KMOD_LCTRL | KMOD_RSHIFT), {}, kInputKey, 'cmnd', 'V', 0, {0, 0}, 0},
        {"Ctrl+1", KeyEvent('1', KMOD_RCTRL), {}, kInputKey, 'cmnd', '1', 0, {0, 0}, 0},
        {"Ctrl+Left", KeyEvent(SDLK_LEFT, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+Home", KeyEvent(SDLK_HOME, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+Delete", KeyEvent(SDLK_DELETE, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+Enter", KeyEvent(SDLK_RETURN, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+Tab", KeyEvent(SDLK_TAB, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+Escape", KeyEvent(SDLK_ESCAPE, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+F1", KeyEvent(SDLK_F1, KMOD_LCTRL), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"AltGr+Q", KeyEvent('q', KMOD_RALT), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"Ctrl+AltGr+Q", KeyEvent('q', KMOD_LCTRL | KMOD_RALT), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        {"AltGr as mode key", KeyEvent('e', KMOD_MODE), {}, kInputKey, 0, 0, 0, {0, 0}, 0},
        // Wheel: notches at the pointer, flipped directions turned back.
        {"wheel", WheelEvent(1.0F, SDL_MOUSEWHEEL_NORMAL, 40, 20), {0, KMOD_LCTRL}, kInputMouse, 'mwhl', 0, 8, {30, 15}, 1.0F},
        {"flipped wheel", WheelEvent(0.5F, SDL_MOUSEWHEEL_FLIPPED, 40, 20), {}, kInputMouse, 'mwhl', 0, 0, {30, 15}, -0.5F},
        // Window events.
        {"leave", WindowEvent(SDL_WINDOWEVENT_LEAVE), {}, kInputMouse, 'mlev', 0, 0, {0, 0}, 0},
        {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), {}, kInputClose, 0, 0, 0, {0, 0}, 0},
        {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), {}, kInputExpose, 0, 0, 0, {0, 0}, 0},
        {"shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), {}, kInputExpose, 0, 0, 0, {0, 0}, 0},
        {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), {}, kInputExpose, 0, 0, 0, {0, 0}, 0},
        {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}, kInputFocusGained, 0, 0, 0, {0, 0}, 0},
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {}, kInputFocusLost, 0, 0, 0, {0, 0}, 0},
        {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED), {}, kInputNone, 0, 0, 0, {0, 0}, 0},
    };
    for (const TranslationCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every row uses 0.75 points per pixel, so the pixel coordinates in the rows scale by
        // three quarters.
        WindowInput input = TranslateEvent(c.event, c.state, 0.75F);
        EXPECT_EQ(input.kind, c.kind);
        // Rows expected to yield nothing skip the field checks, so their other columns are only
        // placeholders.
        if (c.kind == kInputNone) continue;
        EXPECT_EQ(input.windowId, 7u);
        EXPECT_EQ(input.event.type, c.type);
        EXPECT_EQ(input.event.key, c.key);
        EXPECT_EQ(input.event.modifiers, c.modifiers);
        EXPECT_FLOAT_EQ(input.event.position.x, c.position.x);
        EXPECT_FLOAT_EQ(input.event.position.y, c.position.y);
        EXPECT_FLOAT_EQ(input.event.wheel.y, c.wheel);
    }
}

// What the accelerators read of a key-down, in the editor's own numbers: the layout's character or
// the named key, the punctuation's physical key, and the modifier keys (locks left out; right Alt and
// the mode key apart from the left Alt).
TEST(EventTranslation, KeysReachTheAcceleratorsInTheEditorsOwnNumbers)
{
    struct KeyCase
    {
        const char *name;
        SDL_Keycode key;
        SDL_Scancode scancode;
        uint16_t mod;
        int32_t keyCode;
        PhysicalKey physicalKey;
        uint32_t state;
    };
    // Num Lock and Caps Lock are dropped from the held state. Letters keep the layout's character,
    // without upper-casing. Named keys are tagged with kKeyCodeNamed: F3 is kKeyF1 + 2. An unnamed
    // key gives 0. The physical key comes from the scancode, so '!' typed on the slash key still
    // reports kPhysicalKeySlash.
    const KeyCase cases[] = {
        {"Ctrl+X with the locks on", 'x', SDL_SCANCODE_X, KMOD_RCTRL | KMOD_NUM | KMOD_CAPS, 'x', kPhysicalKeyNone,
         kHeldControl},
        {"Shift+Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LSHIFT, ' ', kPhysicalKeyNone, kHeldShift},
        {"Ctrl+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LCTRL, '\t', kPhysicalKeyNone, kHeldControl},
        {"a non-ASCII letter", 0xE9, SDL_SCANCODE_2, KMOD_NONE, 0xE9, kPhysicalKeyNone, 0},
        {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 0x7F, kPhysicalKeyNone, 0},
        {"F3", SDLK_F3, SDL_SCANCODE_F3, KMOD_NONE, kKeyCodeNamed | (kKeyF1 + 2), kPhysicalKeyNone, 0},
        {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, kKeyCodeNamed | kKeyLeft, kPhysicalKeyNone,
         kHeldControl},
        {"Ctrl+Shift+PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL | KMOD_RSHIFT,
         kKeyCodeNamed | kKeyPageDown, kPhysicalKeyNone, kHeldControl | kHeldShift},
        {"a key without a name", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, 0, kPhysicalKeyNone, 0},
        {"! at the slash's place", '!', SDL_SCANCODE_SLASH, KMOD_LCTRL, '!', kPhysicalKeySlash, kHeldControl},
        {"m at the semicolon's place", 'm', SDL_SCANCODE_SEMICOLON, KMOD_LCTRL | KMOD_LALT, 'm',
         kPhysicalKeySemicolon, kHeldControl | kHeldLeftAlt},
        {"AltGr", 'q', SDL_SCANCODE_Q, KMOD_RALT, 'q', kPhysicalKeyNone, kHeldRightAlt},
        {"mode key", 'e', SDL_SCANCODE_E, KMOD_MODE, 'e', kPhysicalKeyNone, kHeldMode},
    };
    // Each punctuation scancode listed here must map to its own PhysicalKey, whatever character
    // the layout puts on it.
    const std::pair<SDL_Scancode, PhysicalKey> places[] = {
        {SDL_SCANCODE_MINUS, kPhysicalKeyMinus},           {SDL_SCANCODE_EQUALS, kPhysicalKeyEquals},
        {SDL_SCANCODE_LEFTBRACKET, kPhysicalKeyLeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, kPhysicalKeyRightBracket},
        {SDL_SCANCODE_BACKSLASH, kPhysicalKeyBackslash},   {SDL_SCANCODE_SEMICOLON, kPhysicalKeySemicolon},
        {SDL_SCANCODE_APOSTROPHE, kPhysicalKeyApostrophe}, {SDL_SCANCODE_GRAVE, kPhysicalKeyGrave},
        {SDL_SCANCODE_COMMA, kPhysicalKeyComma},           {SDL_SCANCODE_PERIOD, kPhysicalKeyPeriod},
        {SDL_SCANCODE_SLASH, kPhysicalKeySlash},
    };
    for (const KeyCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SDL_Event event = KeyEvent(c.key, c.mod);
        // KeyEvent leaves the scancode zero, so it is set here for the physical-key check.
        event.key.keysym.scancode = c.scancode;
        WindowInput input = TranslateEvent(event, {}, 1.0F);
        EXPECT_EQ(input.kind, kInputKey);
        EXPECT_EQ(input.keyCode, c.keyCode);
        EXPECT_EQ(input.physicalKey, c.physicalKey);
        EXPECT_EQ(input.keyModifierState, c.state);
    }
    for (const auto &[scancode, place] : places) EXPECT_EQ(MapPhysicalKey(scancode), place) << int(scancode);
}

// A size change carries the new client size in pixels, whatever the points per pixel.
TEST(EventTranslation, SizeChangesCarryTheClientSizeInPixels)
{
    SDL_Event event = WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    event.window.data1 = 640;
    event.window.data2 = 480;
    // Width and height stay in pixels even though the scale is 0.75. Only SIZE_CHANGED reports a
    // size; RESIZED is ignored, so the resize is not handled twice.
    WindowInput input = TranslateEvent(event, {}, 0.75F);
    EXPECT_EQ(input.kind, kInputSize);
    EXPECT_EQ(input.windowId, 7u);
    EXPECT_EQ(input.width, 640);
    EXPECT_EQ(input.height, 480);
    EXPECT_EQ(TranslateEvent(WindowEvent(SDL_WINDOWEVENT_RESIZED), {}, 0.75F).kind, kInputNone);
}

TEST(EventTranslation, MotionCarriesOnlyShift)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = 3;
    event.motion.x = 20;
    event.motion.y = 40;
    // Left button and Ctrl are held, yet only Shift (4) reaches the motion event. The scale of 0.5
    // halves (20, 40) to (10, 20).
    InputState state{SDL_BUTTON_LMASK, KMOD_LSHIFT | KMOD_LCTRL};
    WindowInput input = TranslateEvent(event, state, 0.5F);
    EXPECT_EQ(input.event.type, uint32_t('msmv'));
    EXPECT_EQ(input.event.modifiers, 4u);
    EXPECT_FLOAT_EQ(input.event.position.x, 10.0F);
    EXPECT_FLOAT_EQ(input.event.position.y, 20.0F);
}

TEST(EventTranslation, TextGivesEveryCodePoint)
{
    struct TextCase
    {
        const char *name;
        const char *text;
        std::u32string codePoints;
    };
    // Tab and DEL are dropped, and an invalid byte becomes U+FFFD. Text with no code points left
    // gives kInputNone rather than an empty text input.
    const TextCase cases[] = {
        {"three code points of three lengths", "a\xC3\xA9\xF0\x9F\x98\x80", U"a\u00E9\U0001F600"},
        {"control characters never arrive", "x\ty\x7F", U"xy"},
        {"invalid byte", "\xFF" "b", U"\uFFFDb"},
        {"empty", "", U""},
    };
    for (const TextCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = 2;
        // The event was zero-filled and one byte is held back from the copy, so the buffer always
        // ends in a NUL.
        std::strncpy(event.text.text, c.text, sizeof(event.text.text) - 1);
        WindowInput input = TranslateEvent(event, {}, 1.0F);
        EXPECT_EQ(input.kind, c.codePoints.empty() ? kInputNone : kInputText);
        EXPECT_EQ(std::u32string(reinterpret_cast<const char32_t *>(input.codePoints), size_t(input.codePointCount)),
                  c.codePoints);
    }
    // A buffer filled to its end without a NUL inside is read only up to its size.
    SDL_Event full{};
    full.type = SDL_TEXTINPUT;
    // The buffer is filled with 'z' to its very end, so the translation must stop at the buffer's
    // size. One code point per byte is expected.
    std::memset(full.text.text, 'z', sizeof(full.text.text));
    WindowInput input = TranslateEvent(full, {}, 1.0F);
    EXPECT_EQ(input.codePointCount, int32_t(sizeof(full.text.text)));
}

TEST(EventTranslation, DpiFromTheEnvironmentThenXResourcesThen96)
{
    struct Case
    {
        const char *resources;
        float dpi;
    };
    // ParseXftDpi returns 0 when no positive Xft.dpi value is present, covering a non-number, a
    // negative value, a missing key, an empty string and null. It finds the key among other
    // resources.
    const Case cases[] = {
        {"Xft.dpi:\t120\n", 120.0F},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0F},
        {"Xft.dpi:\tabc\n", 0.0F},
        {"Xft.dpi:\t-5\n", 0.0F},
        {"Xcursor.size:\t24\n", 0.0F},
        {"", 0.0F},
        {nullptr, 0.0F},
    };
    for (const Case &c : cases) EXPECT_FLOAT_EQ(ParseXftDpi(c.resources), c.dpi) << (c.resources ? c.resources : "null");

    // Without SDL's x11 driver the X server is not asked.
    setenv("ORLENDOQUIST_DPI", "120", 1);
    EXPECT_FLOAT_EQ(ReadSystemDpi(), 120.0F);
    setenv("ORLENDOQUIST_DPI", "none", 1);
    EXPECT_FLOAT_EQ(ReadSystemDpi(), 96.0F);
    unsetenv("ORLENDOQUIST_DPI");
    EXPECT_FLOAT_EQ(ReadSystemDpi(), 96.0F);
}

}  // namespace
}  // namespace oq
