// The drop-down opener of the tool panel's arrows and palette buttons.
#include "editor/editing/Editor.h"

namespace oq {

void Editor::OnPaletteButton(EventLink *, uint32_t) {}

}  // namespace oq
