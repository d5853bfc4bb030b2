// The editor's shut-down after the main loop.
#include "editor/editing/Editor.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/platform/Clipboard.h"

namespace oq {

void Editor::Shutdown()
{
    if (settings.preferencesChanged)
    {
        if (SavePreferencesFile(settings) != 0) Log("The settings could not be saved.");
        settings.preferencesChanged = false;
    }
    // A clipboard manager takes the copy at exit: its pictures are made while the fonts live.
    if (Clipboard *clipboard = GetClipboard()) clipboard->MakeFormatsForHandOver();
    ReleaseSharedUiResources();
    ReleaseToolPanelResources();
    DiscardSelectionOverlay();
    DiscardAnchorOverlay();
    DiscardHoverHighlight();
    DiscardObjectHoverOutline();
    // Band roots, frame objects, the preview; the window itself goes with the record.
    DetachMainWindow();
    document.design.ReleaseFonts();
}

}  // namespace oq
