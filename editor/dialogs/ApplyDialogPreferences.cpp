#include "editor/dialogs/ApplyDialogPreferences.h"

#include "editor/app/ShellCommands.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/fonts/Folders.h"

namespace oq {

void ApplyDialogPreferences(const Preferences &working)
{
    Editor *editor = TheEditor;
    if (editor == nullptr) return;
    const int32_t result = ApplyPreferences(&editor->settings, working);
    if (result == 0) return;
    // The folder name, not the folder: the folder is empty when it could not be made.
    TextString path = GetSettingsFolderName();
    path.AppendText("config.quist");
    ShowWriteFailure(path.GetText(), result);
}

}  // namespace oq
