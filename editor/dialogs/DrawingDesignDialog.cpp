/*
 * Implements the Drawing Design dialog on top of DesignDialog. Each of its six pages maps through
 * a fixed tag table to a design group, and that group's rows are built into the page the first
 * time it is shown. The constructor builds and focuses the remembered page. On OK,
 * NumberFieldsTaken must pass; Accept then reads every built page back and copies the drawing
 * parameters into the document. OK and Cancel both store the current page for the next dialog.
 */
#include "editor/dialogs/DrawingDesignDialog.h"

#include "editor/document/MathDesign.h"
#include "editor/editing/Editor.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"

namespace oq {

const DesignPageEntry kDrawingDesignPages[kDrawingDesignPageCount] = {
    {kDesignToolIcons, 21, "Anchors"}, {kDesignToolIcons, 22, "Rails"},  {kDesignToolIcons, 2, "Lines"},
    {kDesignToolIcons, 10, "Joists"},  {kDesignToolIcons, 17, "Shapes"}, {kDesignToolIcons, 1, "Annotations"},
};

int32_t DrawingDesignGroup(int32_t page)
{
    static constexpr uint32_t kPageGroups[kDrawingDesignPageCount] = {'ancr', 'rail', 'line', 'jost', 'shap', 'anno'};
    // Pages outside 0 to 5 give -1 without a table lookup, and BuildPage then builds nothing.
    if (page < 0 || page >= kDrawingDesignPageCount) return -1;
    return FindDesignGroup(kPageGroups[page]);
}

int32_t &RememberedDrawingDesignPage()
{
    // A function-local static, so the page outlives each dialog for the rest of the process and
    // starts at 0.
    static int32_t page = 0;
    return page;
}

DrawingDesignDialog::DrawingDesignDialog(WindowHandle owner)
    : DesignDialog(owner, "Drawing Design", RememberedDrawingDesignPage(), kDrawingDesignPageCount,
                   kDrawingDesignPages, DialogHandler<&OnDrawingDesignEvent>)
{
    // BuildPage is called here rather than from DesignDialog's constructor, where the virtual call
    // would not yet reach this override.
    BuildPage(currentPage);
    SetFocus(pages[currentPage].focus);
}

void DrawingDesignDialog::BuildPage(int32_t page)
{
    int32_t group = DrawingDesignGroup(page);
    if (group < 0) return;
    const DesignGroupTable &table = kDesignGroupTables[group];
    BuildParameterPage(page, table.rowCount, table.rows, working.GetGroupSlots(group));
}

void DrawingDesignDialog::Accept()
{
    // Fields are read back first, so text typed on every built page reaches the working design
    // before it is copied.
    ReadBuiltPages();
    if (Editor *editor = TheEditor)
    {
        // Anchors and rails included; no undo step.
        editor->document.design.CopyDrawingParams(working);
        editor->modified = true;
        editor->settings.layoutDue = true;
    }
    // The user default is written after the document changes, from the same working design.
    if (makeDefaultBox->marked != 0) SaveAsUserDefault(false);
}

DialogWindow *ConstructDrawingDesignDialog(WindowHandle owner) { return new DrawingDesignDialog(owner); }

void OnDrawingDesignEvent(DrawingDesignDialog *dialog, EventLink *sender, uint32_t event)
{
    if (dialog->HandleRowEvent(sender, event)) return;
    // Row events are handled for any event; the remaining controls react only to 'wgac'.
    if (event != 'wgac') return;
    if (dialog->HandlePageButton(sender)) return;
    if (sender == dialog->factoryButton)
    {
        dialog->ResetGroupToFactory(DrawingDesignGroup(dialog->currentPage));
    }
    else if (sender == dialog->okButton)
    {
        // On refusal the dialog stays open, and NumberFieldsTaken has already shown the page
        // concerned.
        if (!dialog->NumberFieldsTaken()) return;
        dialog->Accept();
        dialog->Close(&RememberedDrawingDesignPage());
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->Close(&RememberedDrawingDesignPage());
    }
}

}  // namespace oq
