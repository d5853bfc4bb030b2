// Paste's first source: the equation object a container put on the clipboard ("Embed Source").
#include "editor/editing/Editor.h"

namespace oq {

bool Editor::PasteEmbedSource()
{
    // No OLE clipboard yet: there is never such an object, and Paste goes on with the equation format.
    return false;
}

}  // namespace oq
