// The editor's open drop-down palette: closing it.
#include "editor/editing/Editor.h"
#include "editor/editing/PopupPalette.h"

namespace oq {

bool Editor::CloseDropDown()
{
    PopupPalette *palette = openDropDown.GetTarget();
    if (palette == nullptr) return false;
    delete palette;  // empties the link
    return true;
}

}  // namespace oq
