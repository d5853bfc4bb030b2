#pragma once

// An embedded editor (its main window on the document fixture's fake window system, a recording
// renderer that starts when the window is shown, Data fonts, a temporary home) with one equation
// object taken by a scripted container.

#include "DocumentFileFixture.h"
#include "EmbeddingFakes.h"
#include "editor/app/MainWindow.h"
#include "editor/app/OleEquationObject.h"
#include "editor/document/EquationTextForms.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/LoadableFont.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/RendererProbe.h"
#include "editor/platform/ShellServices.h"

#include <algorithm>
#include <string>

namespace oq::test {

class EmbeddedObjectFixture : public DocumentFileFixture
{
protected:
    void SetUp() override
    {
        DocumentFileFixture::SetUp();
        ASSERT_TRUE(recording.WriteShaders());
        // The Data fonts of slots 0 and 2, so that layouts run.
        std::vector<uint8_t> face = MakeLoadableFont(1);
        for (const char *name : {"0.vorl", "2.vorl"})
            ASSERT_TRUE(WriteBytes(recording.data.File(name), face.data(), face.size()));
        ClearReportedMissingFonts();
        SetRenderer(&recording.renderer);
        // The shell opens the embedded editor's window, hidden.
        editor->embedded = true;
        editor->mainWindow = 0;
        ASSERT_TRUE(OpenMainWindow(*editor));
        created = container.CreateObject(*editor);
        ASSERT_NE(created, nullptr);
    }

    void TearDown() override
    {
        container.ReleaseObject();
        SetQuitRequested(false);
        DocumentFileFixture::TearDown();
        DestroyLoadedFonts();
        ClearReportedMissingFonts();
        SetRenderer(nullptr);
    }

    // Site set and a new equation made in the container's storage.
    void StartNew()
    {
        ASSERT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
        ASSERT_EQ(container.persist->InitNew(container.storage), ComResult::kOk);
    }

    // Site set and the equation loaded from a storage whose stream holds the text.
    ComResult StartLoaded(const std::string &text)
    {
        container.storage->SetStreamText(text);
        EXPECT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
        return container.persist->Load(container.storage);
    }

    // The document as the object's stream holds it.
    static std::string StreamTextOf(Editor *target) { return FileText(target, kEmbeddedStreamText); }

    bool Logged(const char *line) const
    {
        return std::find(windows.log.begin(), windows.log.end(), line) != windows.log.end();
    }

    static constexpr FormatEtc kEmf{kEnhancedMetafileFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile};

    FolderEnvironment environment;
    RecordingRenderer recording;
    ScriptedContainer container;
    OleEquationObject *created = nullptr;  // no reference of its own: the container holds it
};

}  // namespace oq::test
