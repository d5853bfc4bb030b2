// Commands in the running editor on Xvfb (US keymap): an accelerator by scancode reaches the
// editing command, Ctrl+Z undoes it, Ctrl+S saves the titled document and Ctrl+Q ends the program.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/document/EquationTextForms.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/XvfbServer.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace oq {
namespace {

class CommandsXvfb : public test::XvfbProgramFixture
{
protected:
    // Types the keys in the window; the editor takes them in order.
    static void Keys(const std::string &window, const std::string &verb, const std::string &keys)
    {
        EXPECT_TRUE(test::TypeIntoWindow(window, verb + " " + keys)) << verb << " " << keys;
    }

    // Starts the program on an empty document titled by the path, types "a" and then each key (an
    // accelerator), and saves; the window, empty when the program did not start.
    static std::string StartTypingA(test::EditorProgram &program, const std::string &path,
                                    const std::vector<std::string> &accelerators)
    {
        std::string window = test::StartOnEmptyDocument(program, path);
        if (window.empty()) return window;
        Keys(window, "type --delay 60", "a");
        for (const std::string &key : accelerators) Keys(window, "key", key);
        EXPECT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30)));
        return window;
    }
};

TEST_F(CommandsXvfb, AcceleratorAddsACircumflexThatUndoRemoves)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = StartTypingA(program, path, {"ctrl+shift+6"});
    ASSERT_FALSE(window.empty()) << program.Output();
    EXPECT_EQ(test::SketchSavedFile(path), "row[ math\"a\u2038\" ]");
    EXPECT_NE(test::ReadFile(path).find("Mk {u32{0x0302}}"), std::string::npos) << test::ReadFile(path);

    Keys(window, "key", "ctrl+z");
    ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30)));
    EXPECT_EQ(test::SketchSavedFile(path), "row[ math\"a\u2038\" ]");
    EXPECT_EQ(test::ReadFile(path).find("Mk"), std::string::npos) << test::ReadFile(path);

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// Marks added one after another stack outwards: the saved file holds them from the letter out, and the LaTeX
// copy of that document opens the last added first, as the editor draws it on top.
TEST_F(CommandsXvfb, AcceleratedMarksStackOutwardsAndCopySo)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = StartTypingA(program, path, {"ctrl+shift+6", "ctrl+shift+1"});
    ASSERT_FALSE(window.empty()) << program.Output();
    const std::string saved = test::ReadFile(path);
    const size_t hat = saved.find("Mk {u32{0x0302}}");
    const size_t dot = saved.find("Mk {u32{0x0307}}");
    ASSERT_TRUE(hat != std::string::npos && dot != std::string::npos) << saved;
    EXPECT_LT(hat, dot) << saved;
    test::ResetTheEditor();
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, saved.c_str(), 0, 0)) << saved;
    TextString latex;
    TheEditor->document.WriteAltText(kLatexAltText, &latex);
    EXPECT_EQ(std::string(latex.GetText()), "\\dot{\\hat{a}}");
    test::DestroyTheEditor();

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

}  // namespace
}  // namespace oq
