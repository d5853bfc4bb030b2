#pragma once

// A fresh TheEditor reading the real structure and drawing kinds, titled through a fake window
// system, with a temporary folder for its files.

#include "editor/editing/EditorFixture.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/FakeWindowSystem.h"
#include "support/TempDirectory.h"

#include "editor/drawing/DrawingKinds.h"
#include "editor/platform/TextBuffer.h"
#include "editor/structures/StructureKinds.h"

#include <string>

namespace oq::test {

class DocumentFileFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        SetWindowSystem(&windows);
        editor->mainWindow = FakeWindowSystem::kMainWindow;
    }

    void TearDown() override
    {
        editor->mainWindow = 0;
        SetWindowSystem(nullptr);
        EditorFixture::TearDown();
    }

    // The document as a file holds it (header, design block, no marking), or in another form.
    static std::string FileText(Editor *target, const EquationTextForm &form = kEquationFileText)
    {
        TextBuffer buffer;
        target->document.WriteText(&buffer, form);
        std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
        buffer.Free();
        return text;
    }

    std::string Title() { return windows.titles[FakeWindowSystem::kMainWindow]; }

    FakeWindowSystem windows;
    TempDirectory folder;
};

}  // namespace oq::test
