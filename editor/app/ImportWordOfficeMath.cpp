// The Office Math zone at a Word range, converted into the equation's main group.
#include "editor/app/OfficeMathImport.h"

#include "editor/document/GroupNode.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/Design.h"

namespace oq {

bool ImportWordOfficeMath(Editor &editor, WordRange *range)
{
    if (range == nullptr) return false;
    int32_t count = 0;
    // Exactly one zone must be in the range; none or several return false and change nothing.
    if (!Succeeded(range->GetOfficeMathCount(&count)) || count != 1) return false;
    OfficeMath *zone = nullptr;
    // The collection is indexed from 1, so this fetches its only zone.
    if (!Succeeded(range->GetOfficeMath(1, &zone)) || zone == nullptr) return false;
    int32_t type = 0;
    GroupNode *main = editor.document.GetMainGroup();
    // The zone is released on every path after it was obtained.
    if (!Succeeded(zone->GetType(&type)) || main == nullptr)
    {
        zone->Release();
        return false;
    }
    // Type 1 converts as inline; any other type passes no flags.
    ConvertOfficeMath(editor, zone, main, type == 1 ? kOfficeMathInline : 0);
    zone->Release();
    TextString missing[kDesignFontSlotCount];
    // Layout is rebuilt before placing the caret; the names of fonts found missing are dropped.
    editor.document.UpdateLayout(missing);
    editor.document.objectSelection.SetElementCount(0);
    MathNode *last = main->GetLastMathSubnode();
    if (last != nullptr)
    {
        // The caret collapses to the end of the last converted node.
        editor.document.selection.start = {last, last->GetEndIndex()};
        editor.document.selection.end = editor.document.selection.start;
    }
    editor.movingEnd = 0;
    editor.viewChanged = true;
    return true;
}

}  // namespace oq
