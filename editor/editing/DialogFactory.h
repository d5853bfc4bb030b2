#pragma once

#include "editor/platform/Outcome.h"
#include "editor/platform/WindowSystem.h"

#include <cstdint>

namespace oq {

class DialogWindow;
class DocumentNode;

// Construction functions of the dialogs: the owner window first; each returns the dialog, which
// the caller makes the active popup, or null when it could not be made.
using OwnerDialogFunction = DialogWindow *(*)(WindowHandle owner);
// A node's property dialog: its editing form for the node, the insertion form for null.
using PropertyDialogFunction = DialogWindow *(*)(WindowHandle owner, DocumentNode *node);

// What a colour dialog reports when its colour or palette changes: its own copy of the design
// palette, the chosen palette index (negative: no palette entry) and the chosen 32-bit colour.
struct ColorChoice
{
    uint32_t palette[16] = {};
    int32_t paletteIndex = -1;
    uint32_t color = 0;
};
// A colour dialog's result handler, called with the handler's object (the editor).
using ColorResultHandler = void (*)(const ColorChoice &choice, void *object);
// The colour dialog: owner, title (UTF-8), the 32-bit colour to edit, the 16-colour palette or null,
// and the result handler with its object.
using ColorDialogFunction = DialogWindow *(*)(WindowHandle owner, const char *title, uint32_t color,
                                              const uint32_t *palette, ColorResultHandler handler,
                                              void *object);

// The save prompt of the close rule: owner, the document's file name (UTF-8, empty when untitled)
// and the embedded flag.
using SaveChangesPromptFunction = DialogWindow *(*)(WindowHandle owner, const char *documentName, bool embedded);

// A message with an OK button (UTF-8, wrapped by the dialog) that the loop serves: owner, text.
using NoticeFunction = DialogWindow *(*)(WindowHandle owner, const char *text);

// One menu command's dialog.
struct MenuDialogEntry
{
    int32_t commandId = 0;
    OwnerDialogFunction construct = nullptr;
};

// One node kind's property dialog.
struct PropertyDialogEntry
{
    uint32_t kind = 0;
    PropertyDialogFunction construct = nullptr;
};

constexpr int32_t kMenuDialogCapacity = 64;
constexpr int32_t kPropertyDialogCapacity = 32;

// The one way the libraries below the dialogs open one: construction functions, each null until
// the dialogs register themselves (an empty entry opens nothing, like a failed allocation).
struct DialogFactory
{
    OwnerDialogFunction fontSizeDialog = nullptr;
    OwnerDialogFunction zoomDialog = nullptr;
    ColorDialogFunction colorDialog = nullptr;
    // Application shell: the close rule's prompt.
    SaveChangesPromptFunction saveChangesPrompt = nullptr;
    // Messages that must not hold the loop (the clipboard is served meanwhile).
    NoticeFunction notice = nullptr;
    MenuDialogEntry menuDialogs[kMenuDialogCapacity];
    int32_t menuDialogCount = 0;
    PropertyDialogEntry propertyDialogs[kPropertyDialogCapacity];
    int32_t propertyDialogCount = 0;

    // Registers (or replaces, or with null removes) the entry of a command id or node kind; fails
    // when the table is full.
    Outcome SetMenuDialog(int32_t commandId, OwnerDialogFunction construct);
    Outcome SetPropertyDialog(uint32_t kind, PropertyDialogFunction construct);
    // The entry of a command id or node kind; null when none is registered.
    OwnerDialogFunction FindMenuDialog(int32_t commandId) const;
    PropertyDialogFunction FindPropertyDialog(uint32_t kind) const;
};

// The process-wide dialog factory.
DialogFactory &GetDialogFactory();

}  // namespace oq
