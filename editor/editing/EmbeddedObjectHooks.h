#pragma once

#include "editor/platform/Outcome.h"

namespace oq {

// What the editor core calls of the embedded object when an OLE container started the editor.
class EmbeddedObjectHooks
{
public:
    virtual ~EmbeddedObjectHooks() = default;

    // Sets the design's base font size from the container's text at the object.
    virtual void SyncFontSizeFromContainer() = 0;
    // Tells the data advise holder, when there is one, that the object's data changed.
    virtual void SendDataChange() = 0;
    // Asks the client site, when there is one, to save the object; a success exactly when the
    // site answered that it saved (a failure without a site).
    virtual Outcome SaveObject() = 0;
    // Tells the client site, when there is one, whether the object's window is shown.
    virtual void ShowWindow(bool show) = 0;
};

}  // namespace oq
