#pragma once

#include "editor/platform/WindowSystem.h"

#include <cstdint>

namespace oq {

class DialogWindow;
class DocumentNode;
class EventLink;
class PropertyDialogOneControl;
class PropertyDialogThreeControls;
class PropertyDialogTwoControls;

// The option dialogs of the structures whose settings are check boxes: each OK writes every box
// in one undo step, creating a missing optional group or removing one (a caret inside a removed
// group goes to the structure).
DialogWindow *ConstructPrimePropertiesDialog(WindowHandle owner, DocumentNode *prime);
void OnPrimeDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructRadicalPropertiesDialog(WindowHandle owner, DocumentNode *radical);
void OnRadicalDialogEvent(PropertyDialogTwoControls *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructDivisionPropertiesDialog(WindowHandle owner, DocumentNode *division);
void OnDivisionDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructWideMarkPropertiesDialog(WindowHandle owner, DocumentNode *wideMark);
void OnWideMarkDialogEvent(PropertyDialogThreeControls *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructStackPropertiesDialog(WindowHandle owner, DocumentNode *stack);
void OnStackDialogEvent(PropertyDialogThreeControls *dialog, EventLink *sender, uint32_t event);

// "Phantom Properties" / "Make Phantom": which extents a phantom keeps; without a node OK wraps
// the selection into a new phantom.
DialogWindow *ConstructPhantomPropertiesDialog(WindowHandle owner, DocumentNode *phantom);
void OnPhantomDialogEvent(PropertyDialogThreeControls *dialog, EventLink *sender, uint32_t event);

// The phantom type of the three boxes, and the boxes a type shows (a type outside the list as
// 'horz'): vertical, horizontal, overlap.
uint32_t PhantomTypeFromBoxes(bool vertical, bool horizontal, bool overlap);
void PhantomBoxesFromType(uint32_t type, bool boxes[3]);
// The type of the boxes for a phantom of the type: the type itself while the boxes show it (an
// overlap shows as 'flov'), else the boxes' type.
uint32_t PhantomTypeFromBoxes(uint32_t type, bool vertical, bool horizontal, bool overlap);

}  // namespace oq
