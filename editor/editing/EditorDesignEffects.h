#pragma once

#include "editor/editing/Editor.h"
#include "editor/fonts/DesignFiles.h"

namespace oq {

// The effects of loading a design, applied to the editor: modified with a relayout due, no
// pending style key, the tool panel built again.
class EditorDesignEffects : public DesignEditor
{
public:
    explicit EditorDesignEffects(Editor *target) : editor(target) {}

    Design *GetCurrentDesign() override { return &editor->document.design; }
    void MarkModifiedForRelayout() override
    {
        editor->modified = true;
        editor->settings.layoutDue = true;
    }
    void ClearPendingStyleKey() override { editor->styleKey = 0; }
    void RebuildToolPanel() override { editor->DeleteToolPanel(); }

private:
    Editor *editor;
};

}  // namespace oq
