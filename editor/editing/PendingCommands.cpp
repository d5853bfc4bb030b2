// Operations the frame calls whose editing is not built yet: each does nothing.
#include "editor/editing/DialogFactory.h"
#include "editor/editing/Editor.h"

namespace oq {

void Editor::ReloadDesignFonts(int32_t) {}
void Editor::StartFontLoading() {}

void Editor::OnEquationColorChanged(const ColorChoice &, void *) {}
void Editor::OnFillColorChanged(const ColorChoice &, void *) {}
void Editor::OnStrokeColorChanged(const ColorChoice &, void *) {}

}  // namespace oq
