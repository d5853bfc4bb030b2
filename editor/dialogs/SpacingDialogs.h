#pragma once

#include "editor/platform/WindowSystem.h"

#include <cstdint>

namespace oq {

class DialogWindow;
class DocumentNode;
class EventLink;
class PropertyDialogOneControl;
class PropertyDialogTwoControls;

// "New Line Properties": the gap above a row ("lg" of a row begin) in math units; 0 or an
// unreadable field writes -1 (the design's least gap), at most 288.
DialogWindow *ConstructNewLinePropertiesDialog(WindowHandle owner, DocumentNode *rowBegin);
void OnNewLineDialogEvent(PropertyDialogTwoControls *dialog, EventLink *sender, uint32_t event);

// "Space Properties" / "Insert Space": a space's width ("s") in math units, -18 to 72; without a
// node OK inserts a new space at the caret.
DialogWindow *ConstructSpacePropertiesDialog(WindowHandle owner, DocumentNode *space);
void OnSpaceDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event);

// "Tab Properties" / "Insert Tab": a tab's interval in ems, 0 to 52.36 (0: the design's tab width);
// without a node OK inserts a new tab at the caret.
DialogWindow *ConstructTabPropertiesDialog(WindowHandle owner, DocumentNode *tab);
void OnTabDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event);

// The values OK writes for a field text.
float LineGapFromField(const char *text);
float SpaceWidthFromField(const char *text);
float TabWidthFromField(const char *text);

}  // namespace oq
