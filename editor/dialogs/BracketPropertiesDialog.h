#pragma once

#include "editor/dialogs/PropertyDialogs.h"

namespace oq {

class BracketNode;
class CheckBox;
class EditBox;
class SymbolPreview;

// The properties of a bracket: which delimiters it has and which characters they are, its number
// of body groups and its two vertical-extent flags.
class BracketPropertiesDialog : public PropertyDialog
{
public:
    BracketPropertiesDialog(WindowHandle owner, BracketNode *bracket);
    ~BracketPropertiesDialog() override;

    // OK applies through SetBracketProperties; "Asymmetric vertical extent" enables its dependant.
    static void OnWidgetEvent(BracketPropertiesDialog *dialog, EventLink *sender, uint32_t event);
    // A preview's box or symbol changed: OK is enabled while one box is on.
    static void OnPreviewChanged(BracketPropertiesDialog *dialog, EventLink *sender, uint32_t event);

    // The field's count: 1 when it cannot be read.
    int32_t ReadGroupCount() const;

    EventObserver previewObserver;
    SymbolPreview *left = nullptr;
    SymbolPreview *center = nullptr;
    SymbolPreview *right = nullptr;
    EditBox *groupCountField = nullptr;
    CheckBox *asymmetricBox = nullptr;
    CheckBox *centeredBox = nullptr;
};

// The 'brck' entry of the property dialogs: the node must be a bracket.
DialogWindow *ConstructBracketPropertiesDialog(WindowHandle owner, DocumentNode *node);

}  // namespace oq
