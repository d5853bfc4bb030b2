#pragma once

#include "editor/dialogs/DesignDialog.h"

#include <cstdint>

namespace oq {

class DialogWindow;
class EventLink;

constexpr int32_t kEquationDesignPageCount = 18;
extern const DesignPageEntry kEquationDesignPages[kEquationDesignPageCount];

// Settings > Equation Design: the typesetting parameters of the document's design, one page per
// equation parameter group, with three "Auto" values from the fonts on the Common page.
class EquationDesignDialog : public DesignDialog
{
public:
    explicit EquationDesignDialog(WindowHandle owner);

    void BuildPage(int32_t page) override;
    // Writes the fonts' value of an "Auto" button into its field and focuses it; nothing when the
    // style names no usable slot or the slot has no font.
    void ApplyAuto(int32_t which);
    // OK: reads the built pages back and applies them to the document (and design.quist).
    void Accept();

    TextButton *autoButtons[3] = {};
};

// The group a page of the dialog edits (its index in kDesignGroupTables), or -1.
int32_t EquationDesignGroup(int32_t page);

// The page shown when the next dialog of the kind opens (per process; 0 at start).
int32_t &RememberedEquationDesignPage();

DialogWindow *ConstructEquationDesignDialog(WindowHandle owner);
void OnEquationDesignEvent(EquationDesignDialog *dialog, EventLink *sender, uint32_t event);

// The value an "Auto" button shows (0 axis height, 1 capital height, 2 slant in degrees); false when
// the style names no usable slot or the slot holds no font.
[[nodiscard]] bool FindAutoValue(const Design &design, int32_t which, float *value);

}  // namespace oq
