#pragma once

// The running editor pasting from another program's clipboard owner (incr_clipboard_owner).
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "MessageBoxWindow.h"
#include "ProgramPaste.h"

namespace oq::test {

// Starts the owner program with its options and waits until it owns CLIPBOARD, 10 s at most.
inline pid_t StartIncrOwner(Display *probe, std::vector<std::string> options)
{
    options.insert(options.begin(), BuildPath("tests/incr_clipboard_owner"));
    return SpawnClipboardOwner(options, probe);
}

// A fresh editor on an empty equation (Open), another program's owner started with its options and
// Ctrl+V (PasteFrom); Start does both.
struct OwnerPaste
{
    void Open()
    {
        window = StartOnEmptyDocument(program, path);
        ASSERT_FALSE(window.empty()) << program.Output();
        ASSERT_TRUE(desktop.emplace().Connected());
        empty = SketchSavedFile(path);
    }
    void PasteFrom(const std::vector<std::string> &options)
    {
        owner = StartIncrOwner(desktop->display, options);
        ASSERT_NE(owner, 0);
        ASSERT_TRUE(PressKeys(window, "ctrl+v")) << program.Output();
    }
    void Start(const std::vector<std::string> &options)
    {
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(PasteFrom(options));
    }
    // The program pastes what xclip holds next, with no box, and Ctrl+Q ends it.
    void ExpectLaterPasteAndQuit()
    {
        ASSERT_TRUE(PasteTextAndSave(window, path, "c+d")) << program.Output();
        EXPECT_EQ(SketchSavedFile(path), "row[ math\"c\" oper\"+\" math\"d\u2038\" ]");
        EXPECT_EQ(FindMessageBox(*desktop).id, 0u);
        PressCtrlQ(window);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }

    EditorProgram program;
    const std::string path = program.folder.File("x.quist");
    std::string window;
    // Connected once the program shows its window.
    std::optional<XvfbDesktop> desktop;
    // The sketch of the empty equation.
    std::string empty;
    pid_t owner = 0;
};

}  // namespace oq::test
