#pragma once

// The fixture of the tests that run the built editor on the test process's own Xvfb server, and the
// text of a small document to start it on.
#include "editor/app/RunEditor.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/XvfbServer.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace oq::test {

class XvfbProgramFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(XvfbServer::Get().Start("1280x1024x24")) << XvfbServer::Get().error;
    }
    void SetUp() override
    {
        setenv("DISPLAY", XvfbServer::Get().display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
};

// The equation file text of a new document after typing the ASCII text.
inline std::string TypedDocumentText(const char *typed)
{
    RegisterStructureKinds();
    RegisterDrawingKinds();
    Editor *editor = ConstructTheEditor(false);
    for (const char *c = typed; *c != '\0'; ++c) static_cast<void>(editor->TypeCharacter(uint8_t(*c), 0));
    TextBuffer buffer;
    editor->document.WriteText(&buffer, kEquationFileText);
    std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
    buffer.Free();
    DestroyTheEditorRecord();
    return text;
}

}  // namespace oq::test
