#pragma once

#include "editor/app/MainWindowMessage.h"
#include "editor/platform/Widget.h"

namespace oq {

class Editor;

// Called with every input event the procedure hands to the editor, just before (tests); null: none.
using MainWindowEventObserver = void (*)(const UIEvent &event);
void SetMainWindowEventObserver(MainWindowEventObserver observer);
// Where WM_COMMAND ids go in place of Editor::RouteCommand (tests record them); null: the editor.
using MainWindowCommandRouter = bool (*)(Editor &editor, int32_t id);
void SetMainWindowCommandRouter(MainWindowCommandRouter router);

// The main window's procedure: turns one message into calls of the editor (input events in
// client pixels, typing with UTF-16 surrogates joined, size changes, the close rule, the session's
// end) and answers as the message asks.
MainWindowResult MainWindowProc(Editor &editor, const MainWindowMessage &message);

// The close rule: an unmodified document, or any while the session ends (or "Don't Save" chose it),
// closes (an embedded object's container is told the window is hidden); an untitled, empty equation
// of a stand-alone editor closes without asking; any other opens the save prompt as the active
// popup (nothing closes while the prompt's entry is empty).
void RunCloseRule(Editor &editor);

// The session ends: a modified document is first written as a recovery copy (unless the
// session is already ending), then the close rule runs with SessionEnding set.
void EndSession(Editor &editor);

// Whether the document is the empty equation: one top-level structure holding only its row start.
bool IsEmptyEquation(const Editor &editor);

}  // namespace oq
