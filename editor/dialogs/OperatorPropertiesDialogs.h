#pragma once

#include "editor/dialogs/PropertyDialogs.h"

namespace oq {

class CheckBox;
class IntegralNode;
class IterationNode;
class SymbolPreview;

// The properties of an iteration: its operator, its limit and modifier groups and its layout flags.
class IterationPropertiesDialog : public PropertyDialog
{
public:
    IterationPropertiesDialog(WindowHandle owner, IterationNode *iteration);
    ~IterationPropertiesDialog() override;

    // OK applies through SetIterationProperties and ends the dialog; Cancel ends it.
    static void OnWidgetEvent(IterationPropertiesDialog *dialog, EventLink *sender, uint32_t event);

    SymbolPreview *preview = nullptr;
    CheckBox *lowerBox = nullptr;
    CheckBox *upperBox = nullptr;
    CheckBox *modifierBox = nullptr;
    CheckBox *smallBox = nullptr;
    CheckBox *inlineBox = nullptr;
};

// The properties of an integral: its sign, its limit groups and its layout flags.
class IntegralPropertiesDialog : public PropertyDialog
{
public:
    IntegralPropertiesDialog(WindowHandle owner, IntegralNode *integral);
    ~IntegralPropertiesDialog() override;

    // OK applies through SetIntegralProperties and ends the dialog; Cancel ends it.
    static void OnWidgetEvent(IntegralPropertiesDialog *dialog, EventLink *sender, uint32_t event);

    SymbolPreview *preview = nullptr;
    CheckBox *lowerBox = nullptr;
    CheckBox *upperBox = nullptr;
    CheckBox *smallBox = nullptr;
    CheckBox *inlineBox = nullptr;
    CheckBox *keepGlyphBox = nullptr;
    CheckBox *growBox = nullptr;
};

// The 'iter' and 'intg' entries of the property dialogs: the node must be of that kind.
DialogWindow *ConstructIterationPropertiesDialog(WindowHandle owner, DocumentNode *node);
DialogWindow *ConstructIntegralPropertiesDialog(WindowHandle owner, DocumentNode *node);

}  // namespace oq
