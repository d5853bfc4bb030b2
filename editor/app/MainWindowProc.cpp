/*
 * Dispatches main window messages to the editor. MainWindowProc first looks up the button kinds in
 * kButtonMessages and sends them as mouse events, and otherwise switches on the kind: key and char
 * messages become key-downs and typed characters, sizes reach OnSize once a renderer exists, close
 * and the session's end run the close rule, and the min-max query recomputes the geometry. Events
 * meant for the editor are shown first to an optional observer, and commands may be diverted to an
 * optional router, both held in file-wide pointers. Two editor fields carry state between
 * messages: pendingHighSurrogate joins split characters, and leaveRequested pairs each mouse leave
 * with an earlier move.
 */
#include "editor/app/MainWindowProc.h"

#include "editor/app/MainWindowGeometry.h"
#include "editor/app/NewInstance.h"
#include "editor/app/RecoveryCopy.h"
#include "editor/app/SessionState.h"
#include "editor/document/RowBeginNode.h"
#include "editor/editing/ContainerSite.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/Editor.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShellServices.h"

namespace oq {

namespace {

// These pointers are shared by every call in the process; null leaves the observer out and sends
// commands to the editor.
MainWindowEventObserver eventObserver = nullptr;
MainWindowCommandRouter commandRouter = nullptr;

// The observer sees the event before the editor handles it, and the editor's answer becomes the
// redraw flag.
bool SendMouseEvent(Editor &editor, const UIEvent &event)
{
    if (eventObserver != nullptr) eventObserver(event);
    return editor.HandleMouseEvent(event);
}

UIEvent MakeEvent(UIEventType type, const MainWindowMessage &message, uint32_t modifiers)
{
    UIEvent event;
    event.type = type;
    event.modifiers = modifiers;
    event.position = Point2D(float(message.x), float(message.y));
    return event;
}

// The button messages and the events they become.
struct ButtonMessage
{
    MainWindowMessageKind kind;
    UIEventType type;
    bool doubleClick;
};
// A double click maps to the same down type as a single press, with doubleClick set; SendMouse
// passes it on as event key 1.
constexpr ButtonMessage kButtonMessages[] = {
    {kMessageLeftDown, 'lmdn', false},   {kMessageLeftDoubleClick, 'lmdn', true},
    {kMessageLeftUp, 'lmup', false},     {kMessageRightDown, 'rmdn', false},
    {kMessageRightDoubleClick, 'rmdn', true}, {kMessageRightUp, 'rmup', false},
    {kMessageMiddleDown, 'mmdn', false}, {kMessageMiddleDoubleClick, 'mmdn', true},
    {kMessageMiddleUp, 'mmup', false},
};

bool SendMouse(Editor &editor, UIEventType type, const MainWindowMessage &message, bool doubleClick)
{
    UIEvent event = MakeEvent(type, message, message.keyState);
    event.key = doubleClick ? 1 : 0;
    return SendMouseEvent(editor, event);
}

// A WM_CHAR unit: a high surrogate waits for its low half; whether a character was typed.
bool TypeUnit(Editor &editor, uint32_t unit, bool *deferred)
{
    // Here the deferred flag is the result's defaultProcessing, so a lone high surrogate types
    // nothing and is left to default handling.
    if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        editor.pendingHighSurrogate = unit;
        *deferred = true;
        return false;
    }
    uint32_t codePoint = unit;
    // Joining 0xD83D and 0xDE00 gives ((0x3D << 10) | 0x200) + 0x10000 = 0x1F600; a low surrogate
    // with nothing pending is typed as it stands.
    if (unit >= 0xDC00 && unit <= 0xDFFF && editor.pendingHighSurrogate != 0)
        codePoint = (((editor.pendingHighSurrogate & 0x3FF) << 10) | (unit & 0x3FF)) + 0x10000;
    // The pending unit is cleared on every typed unit, so a high surrogate followed by a unit that
    // is not a low surrogate is dropped.
    editor.pendingHighSurrogate = 0;
    editor.TypeCharacter(codePoint, 0);
    return true;
}

}  // namespace

void SetMainWindowEventObserver(MainWindowEventObserver observer) { eventObserver = observer; }
void SetMainWindowCommandRouter(MainWindowCommandRouter router) { commandRouter = router; }

bool IsEmptyEquation(const Editor &editor)
{
    auto *root = const_cast<Editor &>(editor).document.GetRootStructure();
    KettricStructure *only = root->GetFirstSubnodeStructure();
    // There must be exactly one top-level structure, whose single subnode is a RowBeginNode.
    if (only == nullptr || only->GetNextStructure() != nullptr) return false;
    KettricStructure *first = only->GetFirstSubnodeStructure();
    return first != nullptr && first->GetNextStructure() == nullptr && dynamic_cast<RowBeginNode *>(first) != nullptr;
}

void RunCloseRule(Editor &editor)
{
    if (!editor.modified || SessionEnding())
    {
        // The container hears that the window is hidden before the quit request.
        if (editor.containerSite != nullptr) editor.containerSite->OnShowWindow(false);
        SetQuitRequested(true);
        return;
    }
    if (!editor.embedded && editor.documentPath.IsEmpty() && IsEmptyEquation(editor))
    {
        SetQuitRequested(true);
        return;
    }
    SaveChangesPromptFunction prompt = GetDialogFactory().saveChangesPrompt;
    // With no prompt factory nothing happens, and the window stays open.
    if (prompt == nullptr) return;
    int32_t length = editor.documentPath.GetLength();
    // An out-of-range fileNameStart shows the whole path; with the path "a/b.x" and a start of 2
    // the prompt names "b.x".
    int32_t offset = editor.fileNameStart < 0 || editor.fileNameStart > length ? 0 : editor.fileNameStart;
    const char *name = editor.documentPath.GetText() + offset;
    if (DialogWindow *dialog = prompt(editor.mainWindow, name, editor.embedded)) editor.SetActivePopup(dialog);
}

void EndSession(Editor &editor)
{
    // The copy is written only on the first end, because a later call finds SessionEnding already
    // set.
    if (editor.modified && !SessionEnding() && HoldsWorkToKeep(editor))
    {
        TextString path;
        // The copy logs where it went, or why it could not be kept.
        static_cast<void>(WriteRecoveryCopy(editor, std::time(nullptr), &path));
    }
    // The flag is set before the rule runs, so the rule takes its first branch and quits without a
    // prompt.
    SetSessionEnding(true);
    RunCloseRule(editor);
}

MainWindowResult MainWindowProc(Editor &editor, const MainWindowMessage &message)
{
    MainWindowResult result;
    for (const ButtonMessage &button : kButtonMessages)
    {
        if (button.kind != message.kind) continue;
        // Button messages return here and never reach the switch.
        result.redraw = SendMouse(editor, button.type, message, button.doubleClick);
        return result;
    }
    switch (message.kind)
    {
    case kMessageDestroy: SetQuitRequested(true); break;
    case kMessageSize:
        // Sizes before the renderer's state exists are the platform's.
        if (GetRenderer() == nullptr)
        {
            result.defaultProcessing = true;
            break;
        }
        editor.OnSize(message.width, message.height);
        break;
    case kMessagePaint: result.redraw = true; break;
    case kMessageClose: RunCloseRule(editor); break;
    case kMessageEndSession:
        if (message.flag) EndSession(editor);
        break;
    case kMessageActivateApp:
        result.redraw = true;
        SetApplicationActive(message.flag);
        break;
    case kMessageGetMinMaxInfo:
    {
        WindowRect work;
        WindowSystem *system = GetWindowSystem();
        // A missing system or failed query leaves an empty rect, which ComputeMainWindowGeometry
        // treats as unknown and does not clamp; at 144 dpi the minimum is then 1592 x 992.
        if (system == nullptr || !system->GetUsableBounds(&work)) work = WindowRect();
        MainWindowGeometry geometry = ComputeMainWindowGeometry(work, editor.dpi, editor.menuStripHeight);
        result.minimumWidth = geometry.minimumWidth;
        result.minimumHeight = geometry.minimumHeight;
        break;
    }
    case kMessageKeyDown:
    {
        // Only the Shift bit of the key state reaches the key event.
        UIEvent event = MakeEvent('kydn', message, message.keyState & kKeyStateShift);
        event.key = message.key;
        if (eventObserver != nullptr) eventObserver(event);
        result.redraw = editor.HandleKeyDown(event);
        break;
    }
    case kMessageChar:
        // Only the low 16 bits of the key are one UTF-16 unit.
        result.redraw = TypeUnit(editor, uint32_t(message.key) & 0xFFFF, &result.defaultProcessing);
        break;
    case kMessageCommand:
    {
        // The command id is the low 16 bits of the key.
        int32_t id = message.key & 0xFFFF;
        result.redraw = commandRouter != nullptr ? commandRouter(editor, id) : editor.RouteCommand(id);
        break;
    }
    case kMessageMouseMove:
        // A move arms the next leave.
        editor.leaveRequested = true;
        result.redraw = SendMouseEvent(editor, MakeEvent('msmv', message, message.keyState & kKeyStateShift));
        break;
    case kMessageMouseWheel:
    {
        UIEvent event = MakeEvent('mwhl', message, message.keyState);
        event.wheel = Vector2D(0.0f, message.wheel);
        result.redraw = SendMouseEvent(editor, event);
        break;
    }
    case kMessageMouseLeave:
        // One leave per entry: only after a move asked for it.
        if (!editor.leaveRequested) break;
        // Disarmed here, so repeated leaves after one move send a single leave event.
        editor.leaveRequested = false;
        result.redraw = SendMouseEvent(editor, MakeEvent('mlev', message, 0));
        break;
    case kMessageDropFiles:
        // A document kind opens in a new instance; others are skipped.
        // StartNewInstance tells the user of a failed start.
        if (message.path != nullptr) OpenDroppedFile(message.path);
        break;
    // Kinds with no case here, including kMessageNone, go to the platform's default handling.
    default: result.defaultProcessing = true; break;
    }
    return result;
}

}  // namespace oq
