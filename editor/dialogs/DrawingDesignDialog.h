#pragma once

#include "editor/dialogs/DesignDialog.h"

#include <cstdint>

namespace oq {

class DialogWindow;
class EventLink;

constexpr int32_t kDrawingDesignPageCount = 6;
extern const DesignPageEntry kDrawingDesignPages[kDrawingDesignPageCount];

// Settings > Drawing Design: the drawing parameters of the document's design (anchors, rails,
// lines, joists, shapes, annotations), one page per group.
class DrawingDesignDialog : public DesignDialog
{
public:
    explicit DrawingDesignDialog(WindowHandle owner);

    void BuildPage(int32_t page) override;
    // OK: reads the built pages back and applies them to the document (and design.quist).
    void Accept();
};

// The group a page of the dialog edits (its index in kDesignGroupTables), or -1.
int32_t DrawingDesignGroup(int32_t page);

// The page shown when the next dialog of the kind opens (per process; 0 at start).
int32_t &RememberedDrawingDesignPage();

DialogWindow *ConstructDrawingDesignDialog(WindowHandle owner);
void OnDrawingDesignEvent(DrawingDesignDialog *dialog, EventLink *sender, uint32_t event);

}  // namespace oq
