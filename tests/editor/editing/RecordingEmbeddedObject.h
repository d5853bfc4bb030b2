#pragma once

// The embedded object's stand-in: records what the editor core tells the container, and takes the
// container's font size from a value the test sets.

#include "editor/editing/Editor.h"
#include "editor/editing/EmbeddedObjectHooks.h"

#include <string>

namespace oq::test {

class RecordingEmbeddedObject : public EmbeddedObjectHooks
{
public:
    explicit RecordingEmbeddedObject(Editor *target) : editor(target) {}

    void SyncFontSizeFromContainer() override
    {
        calls += "sync ";
        editor->document.design.SetBaseFontSize(containerFontSize);
    }
    void SendDataChange() override { calls += "change "; }
    Outcome SaveObject() override
    {
        calls += "save ";
        return Outcome::From(saveAnswer);
    }
    void ShowWindow(bool show) override { calls += show ? "show " : "hide "; }

    Editor *editor;
    float containerFontSize = 12.0F;
    bool saveAnswer = true;  // what SaveObject reports
    // The calls in order, each followed by a blank.
    std::string calls;
};

}  // namespace oq::test
