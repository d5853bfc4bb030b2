#pragma once

#include "editor/fonts/DesignFiles.h"

namespace oq {

// Reading design.quist into a design of a dialog's own: touches nothing of the editor.
class QuietDesignEditor : public DesignEditor
{
public:
    Design *GetCurrentDesign() override { return nullptr; }
    void MarkModifiedForRelayout() override {}
    void ClearPendingStyleKey() override {}
    void RebuildToolPanel() override {}
};

}  // namespace oq
