// The main window's input as a table: synthetic SDL events through the translation into the
// window's messages and on into the UI events and calls that reach the editor.
#include "editor/app/MainWindowInput.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/editing/EditorFixture.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/SdlEvents.h"
#include "editor/platform/VirtualKeys.h"
#include "editor/platform/linux/DialogLoop.h"
#include "editor/platform/linux/EventTranslation.h"

#include <string>
#include <vector>

namespace oq {
namespace {

// The window id of every synthetic event and of the attached main window, so the translation
// routes them all to the editor.
constexpr uint32_t kMain = test::FakeWindowSystem::kMainWindow;

// test::ButtonEvent sets the type, position and click count; the button number is set here
// afterwards.
SDL_Event Button(uint32_t type, uint8_t button, uint8_t clicks, int32_t x, int32_t y)
{
    SDL_Event event = test::ButtonEvent(kMain, type, x, y, clicks);
    event.button.button = button;
    return event;
}

SDL_Event Key(SDL_Keycode key, uint16_t mod) { return test::KeyDownEvent(kMain, key, mod); }

// Zero-initialised, so only the vertical precise notches and the mouse position are non-zero.
SDL_Event Wheel(float notches, int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = kMain;
    event.wheel.preciseY = notches;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

// The observer lambda captures nothing, so it stores events in this function-local static, which
// SetUp and each table row clear.
std::vector<UIEvent> &Received()
{
    static std::vector<UIEvent> events;
    return events;
}

class WindowMessages : public test::EditorFixture
{
protected:
    // The quit flag is cleared here, not only at teardown, so a request from another test cannot
    // show up in this one.
    void SetUp() override
    {
        EditorFixture::SetUp();
        SetWindowSystem(&windows);
        SetPopupHost(&GetShellPopupHost());
        editor->AttachMainWindow(kMain, 400, 300);
        Received().clear();
        SetMainWindowEventObserver([](const UIEvent &event) { Received().push_back(event); });
        SetQuitRequested(false);
    }
    // The observer goes first, so nothing the teardown sends is recorded. The application's active
    // state is global and the focus test changes it, so it is reset last.
    void TearDown() override
    {
        SetMainWindowEventObserver(nullptr);
        SetPopupHost(nullptr);
        EditorFixture::TearDown();
        SetWindowSystem(nullptr);
        SetQuitRequested(false);
        SetApplicationActive(false);
    }

    // The event through the translation and the procedure, as the loop's dispatch hands it on.
    MainWindowMessages Deliver(const SDL_Event &event, const InputState &state)
    {
        // One SDL event may become several messages (text input gives one per UTF-16 unit). Each
        // is run through MainWindowProc in order, and its result is dropped. The strip height is
        // read here, so each row sets it first.
        WindowInput input = TranslateEvent(event, state, 1.0f);
        MainWindowMessages messages = TranslateMainWindowInput(input, editor->menuStripHeight);
        for (int32_t i = 0; i < messages.count; ++i) static_cast<void>(MainWindowProc(*editor, messages.messages[i]));
        return messages;
    }

    test::FakeWindowSystem windows;
};

// The rows show the keyState bits: left 1, right 2, Shift 4, Ctrl 8, middle 16. A button message
// takes the held buttons from the drain state, adds the pressed one and drops the released one: a
// left release with left, right and Shift held gives 2|4. Odd click counts give a plain press and
// even ones a double click, whose UIEvent key is 1.
TEST_F(WindowMessages, EventsBecomeMessagesAndReachTheEditor)
{
    const uint32_t left = SDL_BUTTON_LMASK;
    const uint32_t right = SDL_BUTTON_RMASK;
    const uint32_t middle = SDL_BUTTON_MMASK;
    struct Case
    {
        const char *name;
        SDL_Event event;
        InputState state;  // buttons and modifiers at the drain
        int32_t strip;
        MainWindowMessageKind message;
        uint32_t keyState;
        UIEventType type;   // 0: nothing reaches the editor
        int32_t key;
        uint32_t modifiers;
        Point2D position;
        float wheel;
    } cases[] = {
        {"click 1", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 30, 40), {0, 0}, 0, kMessageLeftDown, 1, 'lmdn', 0, 1, {30, 40}, 0},
        {"click 2", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 30, 40), {left, 0}, 0, kMessageLeftDoubleClick, 1, 'lmdn', 1, 1, {30, 40}, 0},
        {"click 3", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 30, 40), {left, 0}, 0, kMessageLeftDown, 1, 'lmdn', 0, 1, {30, 40}, 0},
        {"click 4", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 30, 40), {left, 0}, 0, kMessageLeftDoubleClick, 1, 'lmdn', 1, 1, {30, 40}, 0},
        {"release: the button is no longer held", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 30, 40), {left | right, KMOD_LSHIFT}, 0, kMessageLeftUp, 2 | 4, 'lmup', 0, 2 | 4, {30, 40}, 0},
        {"middle press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 5, 6), {0, 0}, 0, kMessageMiddleDown, 16, 'mmdn', 0, 16, {5, 6}, 0},
        {"middle double click", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 5, 6), {middle, 0}, 0, kMessageMiddleDoubleClick, 16, 'mmdn', 1, 16, {5, 6}, 0},
        {"middle release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 5, 6), {middle, 0}, 0, kMessageMiddleUp, 0, 'mmup', 0, 0, {5, 6}, 0},
        {"right press with Ctrl", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 7, 8), {0, KMOD_RCTRL}, 0, kMessageRightDown, 2 | 8, 'rmdn', 0, 2 | 8, {7, 8}, 0},
        {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 7, 8), {right, 0}, 0, kMessageRightUp, 0, 'rmup', 0, 0, {7, 8}, 0},
        {"below the menu strip", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 30, 40), {0, 0}, 10, kMessageLeftDown, 1, 'lmdn', 0, 1, {30, 30}, 0},
        {"move: Shift alone", test::MotionEvent(kMain, 9, 11), {left, KMOD_LSHIFT | KMOD_LCTRL}, 0, kMessageMouseMove, 4, 'msmv', 0, 4, {9, 11}, 0},
        {"Ctrl+Home is Home", Key(SDLK_HOME, KMOD_LCTRL), {0, 0}, 0, kMessageKeyDown, 0, 'kydn', kKeyHome, 0, {0, 0}, 0},
        {"Shift from the key event", Key('a', KMOD_LSHIFT), {0, 0}, 0, kMessageKeyDown, 4, 'kydn', 'A', 4, {0, 0}, 0},
        {"released Shift at the drain", Key(SDLK_LEFT, KMOD_RSHIFT), {0, 0}, 0, kMessageKeyDown, 4, 'kydn', kKeyLeft, 4, {0, 0}, 0},
        {"Shift at the drain only", Key(SDLK_LEFT, KMOD_NONE), {0, KMOD_LSHIFT}, 0, kMessageKeyDown, 0, 'kydn', kKeyLeft, 0, {0, 0}, 0},
        {"Ctrl+Shift+Tab", Key(SDLK_TAB, KMOD_LCTRL | KMOD_LSHIFT), {0, 0}, 0, kMessageKeyDown, 4, 'kydn', kKeyTab, 4, {0, 0}, 0},
        {"a key without a virtual key", Key(SDLK_LSHIFT, KMOD_LSHIFT), {0, 0}, 0, kMessageNone, 0, 0, 0, 0, {0, 0}, 0},
        {"wheel notches", Wheel(1.5f, 40, 20), {0, KMOD_LCTRL}, 0, kMessageMouseWheel, 8, 'mwhl', 0, 8, {40, 20}, 1.5f},
        {"wheel towards the user", Wheel(-1.0f, 40, 20), {0, 0}, 0, kMessageMouseWheel, 0, 'mwhl', 0, 0, {40, 20}, -1.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Received().clear();
        editor->menuStripHeight = c.strip;
        MainWindowMessages messages = Deliver(c.event, c.state);
        // A row gives exactly one message, or none when its message is kMessageNone.
        ASSERT_EQ(messages.count, c.message == kMessageNone ? 0 : 1);
        if (c.message == kMessageNone)
        {
            EXPECT_TRUE(Received().empty());
            continue;
        }
        EXPECT_EQ(messages.messages[0].kind, c.message);
        EXPECT_EQ(messages.messages[0].keyState, c.keyState);
        ASSERT_EQ(Received().size(), 1u);
        const UIEvent &event = Received()[0];
        EXPECT_EQ(event.type, c.type);
        EXPECT_EQ(event.key, c.key);
        EXPECT_EQ(event.modifiers, c.modifiers);
        EXPECT_EQ(event.position.x, c.position.x);
        EXPECT_EQ(event.position.y, c.position.y);
        EXPECT_EQ(event.wheel.y, c.wheel);
        // A press leaves the editor dragging: end it as a release would.
        editor->CancelDrag();
    }
}

// The expected text comes from typing the code points straight into the editor. That editor is
// then reset, so the fixture's pointer is reloaded from TheEditor and the window attached again
// before the same text arrives as one SDL event.
TEST_F(WindowMessages, TextIsTypedOneCodePointEachWithSurrogatesJoined)
{
    // What typing the three code points gives.
    for (uint32_t codePoint : {uint32_t('x'), 0x1F600u, uint32_t('y')})
        static_cast<void>(editor->TypeCharacter(codePoint, 0));
    std::string expected = test::DocumentText(editor);
    test::ResetTheEditor();
    editor = TheEditor;
    editor->AttachMainWindow(kMain, 400, 300);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = kMain;
    std::string typed = "x\xF0\x9F\x98\x80y";
    // The event was zeroed and the copy leaves the last byte alone, so the text stays terminated.
    typed.copy(text.text.text, sizeof(text.text.text) - 1);
    MainWindowMessages messages = Deliver(text, {});
    // Three code points give four messages because 0x1F600 is split: 0x1F600 - 0x10000 = 0xF600,
    // high unit 0xD800 + (0xF600 >> 10) = 0xD83D, low unit 0xDC00 + (0xF600 & 0x3FF) = 0xDE00. The
    // procedure joins them again, so nothing stays pending.
    ASSERT_EQ(messages.count, 4);
    EXPECT_EQ(messages.messages[1].key, 0xD83D);
    EXPECT_EQ(messages.messages[2].key, 0xDE00);
    EXPECT_EQ(test::DocumentText(editor), expected);
    EXPECT_EQ(editor->pendingHighSurrogate, 0u);

    // A high surrogate alone waits (default processing) and is dropped by the next character; a
    // lone low one is typed as it is, and typing refuses it.
    MainWindowMessage unit;
    unit.kind = kMessageChar;
    unit.key = 0xD800;
    EXPECT_TRUE(MainWindowProc(*editor, unit).defaultProcessing);
    EXPECT_EQ(editor->pendingHighSurrogate, 0xD800u);
    EXPECT_EQ(test::DocumentText(editor), expected);
    unit.key = 0xDC01;
    // Cleared by hand so that 0xDC01 arrives unpaired; the document must not change.
    editor->pendingHighSurrogate = 0;
    static_cast<void>(MainWindowProc(*editor, unit));
    EXPECT_EQ(test::DocumentText(editor), expected);
    unit.key = 0xD800;
    // A high unit followed by 'z' is dropped: the pending unit is cleared, and 'z' is typed and
    // asks for a redraw.
    static_cast<void>(MainWindowProc(*editor, unit));
    unit.key = 'z';
    EXPECT_TRUE(MainWindowProc(*editor, unit).redraw);
    EXPECT_EQ(editor->pendingHighSurrogate, 0u);
    EXPECT_NE(test::DocumentText(editor).find('z'), std::string::npos);
}

// Two leaves of the seven events reach the editor: a leave counts only after a move since the last
// leave. The first leave has no move before it, and the leave right after the second one follows
// no new move.
TEST_F(WindowMessages, OneLeaveReachesTheEditorPerEntry)
{
    SDL_Event leave = test::WindowEvent(kMain, SDL_WINDOWEVENT_LEAVE);
    SDL_Event move = test::MotionEvent(kMain, 10, 10);
    const SDL_Event sequence[] = {leave, move, move, leave, leave, move, leave};
    for (const SDL_Event &event : sequence) Deliver(event, {});
    int32_t leaves = 0;
    for (const UIEvent &event : Received()) leaves += event.type == 'mlev' ? 1 : 0;
    EXPECT_EQ(leaves, 2);
}

TEST_F(WindowMessages, FocusMovingToADialogKeepsTheApplicationActive)
{
    constexpr WindowHandle kDialog = 2;
    windows.RegisterWindow(kDialog, nullptr, kMain);
    // DispatchWindowEvent returns false for each focus event; UpdateApplicationActive returns true
    // only when the active state changes.
    EXPECT_FALSE(DispatchWindowEvent(test::WindowEvent(kMain, SDL_WINDOWEVENT_FOCUS_GAINED), {}));
    EXPECT_TRUE(UpdateApplicationActive());
    EXPECT_TRUE(ApplicationActive());
    // Within one turn the main window loses the focus and the dialog gains it.
    EXPECT_FALSE(DispatchWindowEvent(test::WindowEvent(kMain, SDL_WINDOWEVENT_FOCUS_LOST), {}));
    EXPECT_FALSE(DispatchWindowEvent(test::WindowEvent(kDialog, SDL_WINDOWEVENT_FOCUS_GAINED), {}));
    EXPECT_FALSE(UpdateApplicationActive()) << "no change, no frame";
    EXPECT_TRUE(ApplicationActive());
    EXPECT_FALSE(DispatchWindowEvent(test::WindowEvent(kDialog, SDL_WINDOWEVENT_FOCUS_LOST), {}));
    EXPECT_TRUE(UpdateApplicationActive());
    EXPECT_FALSE(ApplicationActive());
    windows.UnregisterWindow(kDialog);
}

TEST_F(WindowMessages, InputForTheDisabledMainWindowReachesNothingButTheSessionEndDoes)
{
    // While the main window is disabled, a click, a key, text, a motion and even the close request
    // are dropped: nothing reaches the editor, the document stays, and no quit is requested.
    windows.EnableWindow(kMain, false);
    SDL_Event text = test::KeyDownEvent(kMain, 0);
    text.type = SDL_TEXTINPUT;
    text.text.windowID = kMain;
    text.text.text[0] = 'q';
    const SDL_Event events[] = {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 30, 40), Key(SDLK_HOME, 0), text,
                                test::MotionEvent(kMain, 3, 4), test::WindowEvent(kMain, SDL_WINDOWEVENT_CLOSE)};
    std::string before = test::DocumentText(editor);
    for (const SDL_Event &event : events) EXPECT_FALSE(DispatchWindowEvent(event, {}));
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(test::DocumentText(editor), before);
    EXPECT_FALSE(QuitRequested());

    SDL_Event end{};
    end.type = SessionEndEventType();
    // The session end's event type must be registered, or the event would carry type 0.
    ASSERT_NE(end.type, 0u);
    static_cast<void>(DispatchWindowEvent(end, {}));
    EXPECT_TRUE(QuitRequested()) << "an unmodified document closes at the session's end";
    // Enabled again so the next test's window starts enabled.
    windows.EnableWindow(kMain, true);
}

}  // namespace
}  // namespace oq
