// The editor's clipboard against xclip under Xvfb: the editor on the x11 driver with its real X11
// clipboard served by the program's loop, xclip as the other program; the built program pasting
// LaTeX that xclip holds, judged by the file it saves and its screenshot.
#include "EditorProgram.h"
#include "EmfRecordWalker.h"
#include "SvgChecks.h"
#include "WindowScreenshot.h"
#include "XvfbProgramFixture.h"

#include "editor/app/ClipboardFormats.h"
#include "editor/app/CopiedPicture.h"
#include "editor/app/MenuBarView.h"
#include "editor/document/EquationTextForms.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/SdlEditorFixture.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/ClipboardPeers.h"
#include "ProgramPaste.h"
#include "editor/platform/XclipPeer.h"
#include "editor/platform/XvfbServer.h"
#include "editor/platform/linux/X11Clipboard.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros.
#include "MessageBoxWindow.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

using test::XvfbServer;

class ClipboardEditorXvfb : public test::SdlEditorTest
{
protected:
    void SetUp() override
    {
        // The program tests' screen, whichever suite starts the server.
        ASSERT_TRUE(XvfbServer::Get().Start("1280x1024x24")) << XvfbServer::Get().error;
        RegisterStructureKinds();
        RegisterDrawingKinds();
        StartEditor("x11");
        Turn(3);
        clipboard = dynamic_cast<X11Clipboard *>(GetClipboard());
        ASSERT_NE(clipboard, nullptr);
        probe = XOpenDisplay(nullptr);
        ASSERT_NE(probe, nullptr);
    }

    void TearDown() override
    {
        if (probe != nullptr) XCloseDisplay(probe);
        test::SdlEditorTest::TearDown();
    }

    // xclip's copy of one target, read while the program's loop serves it; "<failed>" when xclip failed.
    std::string XclipOut(const char *target)
    {
        std::string path = folder.File("out");
        if (!test::XclipOut(target, path, [this] {
                Turn(1);
                SDL_Delay(2);
            }))
            return "<failed>";
        return test::ReadFile(path);
    }

    // xclip owning the clipboard with the bytes under the target; stopped by the test.
    pid_t XclipIn(const char *target, const std::string &bytes)
    {
        std::string path = folder.File("in");
        EXPECT_TRUE(test::WriteFile(path, bytes));
        return test::XclipIn(target, path, probe);
    }

    static std::string EquationText(Editor *editor)
    {
        TextBuffer buffer;
        editor->document.WriteText(&buffer, kClipboardEquationText);
        std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
        buffer.Free();
        return text;
    }

    X11Clipboard *clipboard = nullptr;
    Display *probe = nullptr;
    test::TempDirectory folder;
};

// x over y, then z.
constexpr const char *kFractionDocument = "Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"x\"}} } "
                                          "Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } Sb {s{\"z\"}} }\n";

// Every copied format reaches xclip as the editor made it: the targets, the SVG for xmllint, the
// EMF for the record walker.
TEST_F(ClipboardEditorXvfb, XclipReadsEveryCopiedFormat)
{
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, kFractionDocument, 0, 0));
    // The copy lays the document out with the Data fonts.
    TheEditor->settings.layoutDue = true;
    TheEditor->SelectAll();
    ASSERT_TRUE(TheEditor->CopySelection());
    std::vector<std::string> expected = {"MULTIPLE",          "TARGETS",     "TIMESTAMP",
                                         "UTF8_STRING",       kEquationClipboardFormat,
                                         kSvgClipboardFormat, kEmfClipboardFormat,
                                         kEmfClipboardFormatAlias, kClipboardTextFormat};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::SortedLines(XclipOut("TARGETS")), expected);

    // Each target as the editor offered it (read in place).
    for (const char *name : {kEquationClipboardFormat, kSvgClipboardFormat, kEmfClipboardFormat,
                             kEmfClipboardFormatAlias, kClipboardTextFormat})
    {
        SCOPED_TRACE(name);
        ClipboardBytes offered;
        ASSERT_TRUE(clipboard->ReadFormat(name, 1000, SIZE_MAX, &offered));
        EXPECT_TRUE(XclipOut(name) == std::string(offered.begin(), offered.end()));
    }
    EXPECT_EQ(XclipOut("UTF8_STRING"), XclipOut(kClipboardTextFormat));
    EXPECT_EQ(XclipOut(kEquationClipboardFormat), EquationText(TheEditor));

    std::string svg = XclipOut(kSvgClipboardFormat);
    std::string path = folder.File("copy.svg");
    ASSERT_TRUE(test::WriteFile(path, svg));
    EXPECT_EQ(test::CheckSvgFile(folder.Path(), path, false), "") << svg;
    EXPECT_NE(svg.find("<path"), std::string::npos);

    std::string emf = XclipOut(kEmfClipboardFormat);
    test::EmfWalk walk = test::WalkEmf(std::vector<uint8_t>(emf.begin(), emf.end()));
    EXPECT_EQ(walk.error, "");
    EXPECT_FALSE(walk.hasComment);
    EXPECT_FALSE(walk.fills.empty());
}

// Text another program put on the clipboard: LaTeX read as structures in math mode, Latin-1 text
// typed as UTF-8 in text mode.
TEST_F(ClipboardEditorXvfb, TextFromXclipPastes)
{
    struct Case
    {
        const char *name;
        uint32_t mode;
        const char *target;
        const char *bytes;
        const char *expected;  // the document loaded the same way
    };
    const Case cases[] = {
        {"LaTeX in math mode", kEditModeMath, "UTF8_STRING", "\\frac{x}{y}z", kFractionDocument},
        {"Latin-1 in text mode", kEditModeText, "STRING", "caf\xE9", nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::LoadTestDocument(TheEditor, "Gr { Bg {} }\n", 0, 0));
        TheEditor->SetEditMode(c.mode);
        pid_t pid = XclipIn(c.target, c.bytes);
        ASSERT_NE(pid, 0);
        EXPECT_TRUE(TheEditor->Paste());
        test::Stop(pid);
        std::string pasted = EquationText(TheEditor);
        if (c.expected == nullptr)
        {
            EXPECT_NE(pasted.find("s{\"caf\xC3\xA9\"}"), std::string::npos) << pasted;
            continue;
        }
        ASSERT_TRUE(test::LoadTestDocument(TheEditor, c.expected, 0, 0));
        EXPECT_EQ(pasted, EquationText(TheEditor));
    }
}

// 3 MB of equation text goes from xclip to the editor and back, by INCR both ways. Runs of spaces
// keep the pictures small.
TEST_F(ClipboardEditorXvfb, LargeEquationTextRoundTripsByIncr)
{
    std::string text = "Gr\n{\n\tBg {}\n";
    std::string run = "\tSb {s{\"" + std::string(1000, ' ') + "\"}}\n";
    size_t runs = 0;
    for (; text.size() < (3u << 20); ++runs) text += run;
    text += "}\n";
    // The clipboard lives as long as the process: its counts go on from earlier runs of the case.
    const int32_t read = clipboard->incrTransfersRead;
    const int32_t served = clipboard->incrTransfersServed;
    pid_t pid = XclipIn(kEquationClipboardFormat, text);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(TheEditor->Paste());
    test::Stop(pid);
    EXPECT_EQ(clipboard->incrTransfersRead, read + 1);
    std::string pasted = EquationText(TheEditor);
    // The pasted runs merge into one.
    EXPECT_TRUE(pasted == "Gr\n{\n\tBg {}\n\tSb {s{\"" + std::string(runs * 1000, ' ') + "\"}}\n}\n") << pasted.size();

    clipboard->incrThreshold = 256 * 1024;
    TheEditor->SelectAll();
    ASSERT_TRUE(TheEditor->CopySelection());
    std::string back = XclipOut(kEquationClipboardFormat);
    EXPECT_EQ(clipboard->incrTransfersServed, served + 1);
    EXPECT_TRUE(back == pasted) << back.size() << " bytes of " << pasted.size();
}

// The built program copies, exits, and its copy lives on with the clipboard manager.
class ClipboardProgramXvfb : public test::XvfbProgramFixture
{
protected:
    // Presses the keys in the window; the editor takes them in order.
    static void Keys(const std::string &window, const std::string &keys)
    {
        EXPECT_TRUE(test::PressKeys(window, keys)) << keys;
    }

    // Readies a run on the test's display and writes a new document of the typed text at the path.
    [[nodiscard]] static bool WriteStartDocument(test::EditorProgram &program, const std::string &path,
                                                 const char *typed)
    {
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", XvfbServer::Get().display.c_str(), 1);
        return test::WriteFile(path, test::TypedDocumentText(typed));
    }

    // Starts the program on the document at the path (in its folder) and waits until its window
    // takes keys; the window id, empty when that fails.
    static std::string StartTakingKeys(test::EditorProgram &program, const std::string &path)
    {
        if (!program.Start({std::filesystem::path(path).filename().string()})) return "";
        std::string window = test::FindEditorWindow(program.pid);
        return !window.empty() && test::WaitUntilTakingKeys(window, path) ? window : "";
    }
};

TEST_F(ClipboardProgramXvfb, CopyIsHandedToTheClipboardManagerAtExit)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    ASSERT_TRUE(WriteStartDocument(program, path, "ab"));
    test::FakeClipboardManager manager;
    ASSERT_TRUE(manager.Start());
    std::string window = StartTakingKeys(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();
    Keys(window, "ctrl+a");
    Keys(window, "ctrl+c");
    test::PressCtrlQ(window);
    ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();

    ASSERT_EQ(manager.saveRequests, 1);
    EXPECT_EQ(manager.multipleRequests, 1);
    std::vector<std::string> saved;
    for (const auto &[name, bytes] : manager.saved) saved.push_back(name);
    EXPECT_EQ(saved, (std::vector<std::string>{kEquationClipboardFormat, kSvgClipboardFormat, kEmfClipboardFormat,
                                               kEmfClipboardFormatAlias, "UTF8_STRING", kClipboardTextFormat}));
    // Another program reads the copy from the manager.
    std::string output = program.folder.File("out");
    ASSERT_TRUE(test::XclipOut("UTF8_STRING", output, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
    EXPECT_EQ(test::ReadFile(output), "ab");
    ASSERT_TRUE(test::XclipOut(kEquationClipboardFormat, output,
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
    EXPECT_NE(test::ReadFile(output).find("Sb {s{\"ab\"}}"), std::string::npos) << test::ReadFile(output);
}

// A copy whose picture is too large for the clipboard says so in a notice, and another program's
// request meanwhile is served at once: the notice holds neither the loop nor the clipboard.
TEST_F(ClipboardProgramXvfb, TheTooLargeNoticeHoldsNoClipboardRequest)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    ASSERT_TRUE(WriteStartDocument(program, path, ""));
    // One character more than a picture within the limit holds.
    std::string run(kClipboardPictureLimit / kPictureBytesPerCharacter + 1, 'x');
    ASSERT_TRUE(test::WriteFile(path, "Gr { Bg {} Sb {s{\"" + run + "\"}} }\n"));
    std::string window = StartTakingKeys(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();
    Keys(window, "ctrl+a");
    Keys(window, "ctrl+c");
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        // The program's own dialog, or the library's box.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (desktop.Find("Orlendo Quist").id == 0 && test::FindMessageBox(desktop).id == 0)
        {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << program.Output();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::string output = program.folder.File("out");
    ASSERT_TRUE(test::XclipOut(kEquationClipboardFormat, output,
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
    EXPECT_NE(test::ReadFile(output).find(run), std::string::npos);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// A save that fails says so in a box, and another program's request meanwhile is served at once:
// the box holds neither the loop nor the clipboard; the session end ends both.
TEST_F(ClipboardProgramXvfb, TheSaveFailureBoxHoldsNoClipboardRequest)
{
    test::EditorProgram program;
    const std::string folder = program.folder.File("kept");
    const std::string path = folder + "/x.quist";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteStartDocument(program, path, "ab"));
    ASSERT_TRUE(program.Start({path}));
    const std::string window = test::FindEditorWindow(program.pid);
    ASSERT_TRUE(!window.empty() && test::WaitUntilTakingKeys(window, path)) << program.Output();
    Keys(window, "ctrl+a");
    Keys(window, "ctrl+c");
    // The folder goes: the next save cannot make its file.
    std::filesystem::remove_all(folder);
    Keys(window, "ctrl+s");
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
    }
    std::string output = program.folder.File("out");
    ASSERT_TRUE(test::XclipOut(kEquationClipboardFormat, output,
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
    EXPECT_NE(test::ReadFile(output).find("Sb {s{\"ab\"}}"), std::string::npos) << test::ReadFile(output);
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        EXPECT_NE(test::FindMessageBox(desktop).id, Window(0)) << "the box is still up";
    }
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// The columns of dark ink in the rows between the tool band and the status band, as runs from left
// to right: each run is [first, last] column.
std::vector<std::pair<int32_t, int32_t>> FindInkColumns(const test::Screenshot &shot)
{
    constexpr int32_t kToolBand = 54;    // 40 pt at 96 dpi, rounded up
    constexpr int32_t kStatusBand = 24;  // 18 pt
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t x = 0; x < shot.width; ++x)
    {
        bool ink = false;
        for (int32_t y = kToolBand + 2; y < shot.height - kStatusBand - 2 && !ink; ++y) ink = shot.Dark(x, y);
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// LaTeX that another program copied pastes into the program as its author wrote it: the column pairs
// of aligned rows keep amsmath's gap of one em (18 mu), which the saved file holds and the screenshot
// shows wider than twice the thick spaces around "=".
TEST_F(ClipboardProgramXvfb, PastedAlignedColumnPairsKeepTheirGap)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    ASSERT_TRUE(WriteStartDocument(program, path, ""));
    std::string window = StartTakingKeys(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();

    ASSERT_TRUE(test::PasteTextAndSave(window, path, "\\begin{aligned} a &= b & c &= d \\end{aligned}"))
        << program.Output();

    // The saved file: three marks, the gap before the one between the pairs.
    std::string saved = test::ReadFile(path);
    size_t gap = saved.find("Sp (s=18.0)");
    ASSERT_NE(gap, std::string::npos) << saved;
    EXPECT_NE(saved.find("Al (al='rght')"), std::string::npos) << saved;
    EXPECT_LT(saved.find("Al (al='rght')"), gap) << saved;
    EXPECT_NE(saved.find("Al (al='rght')", gap), std::string::npos) << saved;

    // The screenshot: a, =, b, c, =, d as six runs of ink (a caret bar may follow), the gap between b
    // and c more than twice the gaps around the first "=".
    test::Screenshot shot;
    ASSERT_TRUE(shot.TakeDrawn(window, program.folder.File("pasted.png"), program.folder.File("pasted.rgb")));
    ASSERT_TRUE(shot.TakeClientArea(ComputeMenuStripHeight(96.0f)));
    std::vector<std::pair<int32_t, int32_t>> runs = FindInkColumns(shot);
    ASSERT_GE(runs.size(), 6u) << program.folder.File("pasted.png");
    auto space = [&runs](size_t i) { return runs[i + 1].first - runs[i].second - 1; };
    EXPECT_GT(space(2), 2 * std::max(space(0), space(1)))
        << space(0) << " " << space(1) << " " << space(2) << " " << space(3) << " " << space(4);

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

}  // namespace
}  // namespace oq
