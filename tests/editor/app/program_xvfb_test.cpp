// The editor program end to end on Xvfb: the run script's typed formula in its screenshot where
// the same keys replayed in-process put it and its Ctrl+S save and Ctrl+Q exit (also after a window
// search ended by an X error), a document opened from the command line, a close
// request from the window manager's close box, the session end through the real signal thread
// leaving a recovery copy, and a file dialog during which the window stays drawn and SIGTERM ends both.
#include "EditorProgram.h"
#include "ProgramWorld.h"
#include "WindowScreenshot.h"
#include "XvfbProgramFixture.h"
#include "editor/app/MenuBarView.h"
#include "editor/app/RunEditor.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/GroupNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/editing/KeyPress.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Heap.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/VirtualKeys.h"
#include "editor/platform/XvfbServer.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "support/BuildFolders.h"
// Last: Xlib's macros (None, Bool) would break the headers above.
#include "XvfbDesktop.h"

namespace oq {
namespace {

using test::Capture;
using test::Screenshot;

// The box of the dark pixels between the bands (tool band 40 pt, status band 18 pt at 96 dpi).
struct InkBox
{
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int64_t count = 0;
};

constexpr int32_t kToolBand = 54;    // 40 pt at 96 dpi, rounded up
constexpr int32_t kStatusBand = 24;  // 18 pt
const int32_t kMenuStrip = ComputeMenuStripHeight(96.0f);

InkBox FindInk(const Screenshot &shot)
{
    InkBox box;
    for (int32_t y = kToolBand + 2; y < shot.height - kStatusBand - 2; ++y)
    {
        for (int32_t x = 0; x < shot.width; ++x)
        {
            if (!shot.Dark(x, y)) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// A box in window pixels, y down; a pixel is the unit square at its coordinates.
struct PixelBox
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

    // Whether the pixel touches the box grown by the margin.
    bool Touches(int32_t x, int32_t y, float margin) const
    {
        return float(x + 1) > left - margin && float(x) < right + margin && float(y + 1) > top - margin &&
               float(y) < bottom + margin;
    }
};

// Where the run script's typed formula must be drawn in a main window of the size.
struct FormulaPrediction
{
    PixelBox equation;
    PixelBox caret;
    std::string savedText;  // what Save writes for the document
    std::string error;  // "" when predicted
};

// The pixel box of a document box (y up) in the editor's main window.
PixelBox PixelBoxOf(const Editor *editor, const Box2D &box)
{
    auto x = [editor](float v) { return editor->halfClientWidth + (v - editor->viewCentre.x) / editor->pixelScale; };
    auto y = [editor](float v) { return editor->halfClientHeight - (v - editor->viewCentre.y) / editor->pixelScale; };
    return {x(box.min.x), y(box.max.y), x(box.max.x), y(box.min.y)};
}

// Replays the run script's keys through the editing harness on a new document (the factory
// design) with the program's Data fonts, lays it out, and places it as the program's main window
// of the size at 96 dpi shows it: the reset view, scrolled to the caret as the first frame does.
FormulaPrediction PredictTypedFormula(int32_t width, int32_t height)
{
    FormulaPrediction prediction;
    test::ProgramWorld world(width, height, 96.0f);
    if (!world.started)
    {
        prediction.error = "the renderer did not start";
        return prediction;
    }
    test::ResetTheEditor();
    Editor *editor = TheEditor;
    test::TypeScriptText(editor, "a^2", 0);
    if (!test::PressKey(editor, kKeyRight)) prediction.error = "Right was refused";
    test::TypeScriptText(editor, "+b^2", 0);
    if (!test::PressKey(editor, kKeyRight)) prediction.error = "Right was refused";
    test::TypeScriptText(editor, "=c^2", 0);
    TextString missing[kDesignFontSlotCount];
    if (!editor->document.UpdateLayout(missing)) prediction.error = "the layout failed";
    editor->AttachMainWindow(1, width, height);
    editor->ResetView();
    editor->BuildSelectionOverlay();
    editor->ScrollToShowBox(editor->caretBoxes[0]);
    const GroupNode *group = editor->document.GetMainGroup();
    const Point2D origin = group->absolutePosition;
    prediction.equation = PixelBoxOf(editor, Box2D(Point2D(origin.x, origin.y + group->bottom),
                                                   Point2D(origin.x + group->width, origin.y + group->top)));
    prediction.caret = PixelBoxOf(editor, editor->caretBoxes[0]);
    if (test::CompactDocumentText(editor).find("c") == std::string::npos) prediction.error = "nothing was typed";
    TextBuffer saved;
    editor->document.WriteText(&saved, kEquationFileText);
    prediction.savedText.assign(saved.data != nullptr ? saved.data : "", saved.size);
    saved.Free();
    editor->DetachMainWindow();
    test::DestroyTheEditor();
    return prediction;
}

// Where `make run` goes without a display: the formula typed under Xvfb is in the screenshot where
// the same keys replayed in-process put it, the caret bar at its end, the rest of the editing area
// white.
TEST(EditorRunScriptXvfb, TheTypedFormulaIsInTheScreenshot)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    std::string output = program.folder.File("run");
    std::string printed = Capture(std::string("env -u DISPLAY ORLENDOQUIST_DPI=96 RUN_EDITOR_TIMEOUT=120 '") +
                                  test::SourcePath("tools/run_editor.sh") + "' '" + test::BuildPath("editor/OrlendoQuist") +
                                  "' '" + output + "' 2>&1");
    ASSERT_NE(printed.find("Screenshot: " + output + "/formula.png"), std::string::npos) << printed;
    Screenshot shot;
    ASSERT_TRUE(shot.Load(output + "/formula.png", program.folder.File("formula.rgb")));
    EXPECT_EQ(shot.width, 1061);
    EXPECT_EQ(shot.height, 661 + kMenuStrip);
    // The menu strip's light grey above the client area.
    std::string stripRow;
    ASSERT_TRUE(shot.TakeClientArea(kMenuStrip, &stripRow));
    EXPECT_EQ(stripRow.substr(stripRow.size() - 3), std::string(3, char(250)));
    FormulaPrediction predicted = PredictTypedFormula(shot.width, shot.height);
    ASSERT_EQ(predicted.error, "");
    const PixelBox &box = predicted.equation;
    ASSERT_GT(box.right - box.left, 50.0f);
    ASSERT_GT(box.bottom - box.top, 10.0f);

    int32_t darkest = 255;
    InkBox ink;
    std::string strays;
    for (int32_t y = kToolBand + 2; y < shot.height - kStatusBand - 2; ++y)
    {
        for (int32_t x = 0; x < shot.width; ++x)
        {
            const uint8_t *p = shot.At(x, y);
            int32_t brightest = std::max({p[0], p[1], p[2]});
            if (box.Touches(x, y, 0.0f)) darkest = std::min(darkest, brightest);
            bool near = box.Touches(x, y, 4.0f) || predicted.caret.Touches(x, y, 4.0f);
            if (!near && std::min({p[0], p[1], p[2]}) < 253 && strays.size() < 200)
                strays += std::to_string(x) + "," + std::to_string(y) + " ";
            if (!shot.Dark(x, y)) continue;
            if (!box.Touches(x, y, 2.0f) && !predicted.caret.Touches(x, y, 2.0f) && strays.size() < 200)
                strays += "dark " + std::to_string(x) + "," + std::to_string(y) + " ";
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    EXPECT_EQ(strays, "") << "box " << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    // The glyphs are drawn solid: the darkest pixel in the box is near black.
    EXPECT_LE(darkest, 64);
    // The ink spans the box, not a part of it.
    ASSERT_GE(ink.right, ink.left);
    EXPECT_GE(float(ink.right + 1 - ink.left), 0.8f * (box.right - box.left))
        << ink.left << ".." << ink.right << " in " << box.left << ".." << box.right;

    // Ctrl+S saved through Save As into the chosen formula.quist, and Ctrl+Q ended the program with 0
    // (the script fails otherwise) without a recovery copy.
    EXPECT_NE(printed.find("Equation: " + output + "/formula.quist"), std::string::npos) << printed;
    std::ifstream saved(output + "/formula.quist", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(output + "/state/OrlendoQuist", ignored) &&
                 !std::filesystem::is_empty(output + "/state/OrlendoQuist", ignored));
    test::ResetTheEditor();
    EXPECT_EQ(text, predicted.savedText);
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, text.c_str(), 0, 0)) << text;
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"a\" scpt{[ nmbr\"2\" ]} oper\"+\" math\"b\" scpt{[ nmbr\"2\" ]} "
                                               "rltn\"=\" math\"c\" scpt{[ nmbr\"2\" ]}\u2038 ]");
    test::DestroyTheEditor();
}

// A window search that ends with an X error (a window it listed was destroyed before it was read,
// as happens while the editor starts) is run again: the script still finds the window and ends
// well. The stand-in xdotool fails its first search so.
TEST(EditorRunScriptXvfb, ASearchEndedByAnXErrorIsRunAgain)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    const std::string stubs = program.folder.File("stubs");
    ASSERT_TRUE(std::filesystem::create_directory(stubs));
    {
        std::ofstream stub(stubs + "/xdotool");
        stub << "#!/bin/sh\n"
                "if [ \"$1\" = search ] && [ ! -e '" << stubs << "/failed' ]; then\n"
                "    : >'" << stubs << "/failed'\n"
                "    echo 'X Error of failed request:  BadWindow (invalid Window parameter)' >&2\n"
                "    exit 1\n"
                "fi\n"
                "exec /usr/bin/xdotool \"$@\"\n";
    }
    ASSERT_EQ(chmod((stubs + "/xdotool").c_str(), 0755), 0);
    std::string output = program.folder.File("run");
    const char *path = std::getenv("PATH");
    std::string printed = Capture("env -u DISPLAY PATH='" + stubs + ":" + (path != nullptr ? path : "/usr/bin:/bin") +
                                  "' ORLENDOQUIST_DPI=96 RUN_EDITOR_TIMEOUT=120 '" + test::SourcePath("tools/run_editor.sh") +
                                  "' '" + test::BuildPath("editor/OrlendoQuist") + "' '" + output + "' 2>&1");
    EXPECT_TRUE(std::filesystem::exists(stubs + "/failed"));
    EXPECT_NE(printed.find("Equation: " + output + "/formula.quist"), std::string::npos) << printed;
}

// The program's shown editor window on the display; 0 when none appears in time.
Window FindEditorWindow(const test::EditorProgram &program)
{
    std::string id = Capture(test::FindEditorWindowCommand(program.pid));
    return Window(std::strtoul(id.c_str(), nullptr, 10));
}

// The ink of the window's editing area once `ready` accepts it, from a screenshot taken every
// quarter second for up to 30 s (the program draws and takes keys at its own pace on a busy
// machine); the last one's when none is accepted.
template <typename Ready>
InkBox WaitForInk(Window window, const test::EditorProgram &program, Ready ready, int32_t *taken = nullptr)
{
    InkBox ink;
    std::string png = program.folder.File("shot.png");
    for (int32_t attempt = 0; attempt < 120; ++attempt)
    {
        Screenshot shot;
        if (shot.TakeDrawn(std::to_string(window), png, program.folder.File("shot.rgb")) &&
            shot.TakeClientArea(kMenuStrip))
        {
            if (taken != nullptr) ++*taken;
            ink = FindInk(shot);
            // An unpainted window is dark all over.
            if (ink.count > 0 && ink.right - ink.left < shot.width / 2 && ready(ink)) return ink;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return ink;
}

// Starts the program on a new equation and types y; its window once the y is drawn (the y comes
// before the caret bar: the ink is wider than the bar once it was taken), 0 when that fails, with
// the step that failed in `failure`.
Window StartAndTypeY(test::EditorProgram &program, std::string *failure)
{
    if (!program.Start({}))
    {
        *failure = "the program did not start";
        return 0;
    }
    Window window = FindEditorWindow(program);
    test::XvfbDesktop desktop;
    if (window == 0 || !desktop.Connected())
    {
        *failure = "no window";
        return 0;
    }
    if (!desktop.TypeInto(window, "type y"))
    {
        *failure = "the y was not taken in; its threads:\n" + program.Stacks();
        return 0;
    }
    int32_t taken = 0;
    InkBox ink = WaitForInk(window, program, [](const InkBox &box) { return box.right - box.left >= 5; }, &taken);
    if (ink.right - ink.left >= 5) return window;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(desktop.display, &focus, &revert);
    // Whether a second y, typed now, is drawn: a key lost at the start, or keys lost for good.
    InkBox second;
    if (desktop.TypeInto(window, "type y"))
        second = WaitForInk(window, program, [](const InkBox &box) { return box.right - box.left >= 5; });
    const bool again = second.right - second.left >= 5;
    *failure = "the X focus on " + std::to_string(focus) + " (the window " + std::to_string(window) + "), a second y " +
               (again ? "drawn; " : "not drawn either; ");
    *failure += "no y drawn: " + std::to_string(taken) + " drawn frames taken, the last with ink of " +
               std::to_string(ink.count) + " pixels, x " + std::to_string(ink.left) + " to " + std::to_string(ink.right) +
               (program.Running() ? ", its frames, fonts due, activity and threads:\n" +
                                            program.Stacks({"oq::TheEditor->counters.frames",
                                                            "oq::TheEditor->fontLoadPending",
                                                            "oq::TheEditor->missingFontNames",
                                                            "oq::ApplicationActive()"})
                                      : ", the program ended");
    // What the program held: its recovery copy once a SIGTERM ends it.
    program.Signal(SIGTERM);
    *failure += "; exit " + std::to_string(program.Wait(30)) + ", copies:";
    const std::string folder = program.folder.File("state") + "/OrlendoQuist";
    for (const std::string &copy : test::ListFolder(folder)) *failure += "\n" + test::ReadFile(folder + "/" + copy);
    return 0;
}

using EditorProgramXvfb = test::XvfbProgramFixture;

TEST_F(EditorProgramXvfb, ADocumentOpensAndTheCloseBoxEndsTheProgram)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(test::WriteFile(program.folder.File("x.quist"), test::TypedDocumentText("x")));
    ASSERT_TRUE(program.Start({"x.quist"}));
    Window window = FindEditorWindow(program);
    ASSERT_NE(window, 0u) << program.Output();
    InkBox ink = WaitForInk(window, program, [](const InkBox &box) { return box.count > 20; });
    EXPECT_GT(ink.count, 20);
    EXPECT_NEAR(ink.left, 48, 6);

    // The window manager's close box.
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        desktop.SendCloseRequest(window);
    }
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

TEST_F(EditorProgramXvfb, ATypedCharacterThenSigtermLeavesOneRecoveryCopy)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    std::string failure;
    ASSERT_NE(StartAndTypeY(program, &failure), 0u) << failure << "; " << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    std::string path = folder + "/" + copies[0];
    EXPECT_NE(program.Output().find(path), std::string::npos) << program.Output();
    EquationDocument parsed;
    std::string text = test::ReadFile(path);
    EXPECT_EQ(parsed.ParseAndResolve(text.c_str()), 0u);
}

// Whether the process is gone (a zombie counts as gone: it runs no more).
bool ProcessGone(pid_t pid)
{
    std::string stat = test::ReadProcessFile(pid, "stat");
    size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

// While the Save dialog (a zenity stand-in that stays until it is ended) is open, the main window
// draws the strip a resize uncovered (the editing area's white), a key typed to it is dropped, and
// SIGTERM ends the editor and the dialog, leaving a recovery copy without the dropped key.
TEST_F(EditorProgramXvfb, AFileDialogKeepsTheWindowDrawnAndSigtermEndsBoth)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    std::string pidFile = program.folder.File("zenity.pid");
    ASSERT_TRUE(test::WriteFile(program.folder.File("zenity"), "#!/bin/sh\necho $$ > '" + pidFile +
                                                                   ".part'\nmv '" + pidFile + ".part' '" + pidFile +
                                                                   "'\nexec sleep 120\n"));
    ASSERT_EQ(chmod(program.folder.File("zenity").c_str(), 0700), 0);
    std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (program.folder.Path() + ":" + oldPath).c_str(), 1);
    std::string failure;
    Window window = StartAndTypeY(program, &failure);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_NE(window, 0u) << failure << "; " << program.Output();
    std::string id = std::to_string(window);

    // Save on an untitled equation opens the Save dialog.
    ASSERT_TRUE(test::PressKeys(id, "ctrl+s"));
    pid_t zenity = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         zenity <= 0 && std::chrono::steady_clock::now() < end;)
    {
        zenity = pid_t(std::atoi(test::ReadFile(pidFile).c_str()));
        if (zenity <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(zenity, 0) << program.Output();
    ASSERT_TRUE(test::TypeIntoWindow(id, "type z"));

    // A wider window: the uncovered strip of the editing area is drawn white.
    std::string png = program.folder.File("wide.png");
    Screenshot before;
    ASSERT_FALSE(Capture("import -window " + id + " '" + png + "' && echo ok").empty());
    ASSERT_TRUE(before.Load(png, program.folder.File("wide.rgb")));
    int32_t wider = before.width + 80;
    ASSERT_FALSE(Capture("xdotool windowsize " + id + " " + std::to_string(wider) + " " +
                         std::to_string(before.height) + " && echo ok").empty());
    int64_t unpainted = -1;
    int32_t width = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         unpainted != 0 && std::chrono::steady_clock::now() < end;)
    {
        Screenshot shot;
        if (shot.TakeDrawn(id, png, program.folder.File("wide.rgb")) && (width = shot.width) == wider &&
            shot.TakeClientArea(kMenuStrip))
        {
            unpainted = 0;
            for (int32_t y = kToolBand + 4; y < shot.height - kStatusBand - 4; ++y)
            {
                for (int32_t x = before.width + 4; x < wider - 4; ++x)
                {
                    const uint8_t *p = shot.At(x, y);
                    if (std::min({p[0], p[1], p[2]}) < 250) ++unpainted;
                }
            }
        }
        if (unpainted != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(unpainted, 0) << png << " " << width << " of " << wider;

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    bool gone = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !(gone = ProcessGone(zenity)) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(gone);
    if (!gone) kill(zenity, SIGKILL);
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    EXPECT_EQ(test::ReadFile(folder + "/" + copies[0]), test::TypedDocumentText("y"));
}

}  // namespace
}  // namespace oq
