// The editor program end to end on Xvfb: the run script's typed formula in its screenshot, a
// document opened from the command line, a close request from the window manager's close box, and
// the session end through the real signal thread leaving a recovery copy.
#include "EditorProgram.h"
#include "editor/app/RunEditor.h"
#include "editor/document/EquationDocument.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/XvfbServer.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

namespace oq {
namespace {

// Runs a shell command; its standard output (empty when it cannot run).
std::string Capture(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    return status == 0 ? output : std::string();
}

// A screenshot's pixels, RGB, top row first.
struct Screenshot
{
    int32_t width = 0;
    int32_t height = 0;
    std::string rgb;

    bool Load(const std::string &png, const std::string &scratch)
    {
        std::istringstream size(Capture("identify -format '%w %h' '" + png + "'"));
        size >> width >> height;
        if (width <= 0 || height <= 0) return false;
        if (Capture("convert '" + png + "' -depth 8 'rgb:" + scratch + "' && echo ok").empty()) return false;
        rgb = test::ReadFile(scratch);
        return rgb.size() == size_t(width) * size_t(height) * 3;
    }
    const uint8_t *At(int32_t x, int32_t y) const
    {
        return reinterpret_cast<const uint8_t *>(rgb.data()) + (size_t(y) * size_t(width) + size_t(x)) * 3;
    }
    bool Dark(int32_t x, int32_t y) const
    {
        const uint8_t *p = At(x, y);
        return p[0] < 128 && p[1] < 128 && p[2] < 128;
    }
};

// The box of the dark pixels between the bands (tool band 40 pt, status band 18 pt at 96 dpi).
struct InkBox
{
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int64_t count = 0;
};

constexpr int32_t kToolBand = 54;    // 40 pt at 96 dpi, rounded up
constexpr int32_t kStatusBand = 24;  // 18 pt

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

// Where `make run` goes without a display: the formula typed under Xvfb is in the screenshot, at
// the view's reset position (the document origin half an inch from the left, between the bands).
TEST(EditorRunScriptXvfb, TheTypedFormulaIsInTheScreenshot)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    std::string output = program.folder.File("run");
    std::string printed = Capture(std::string("env -u DISPLAY ORLENDOQUIST_DPI=96 RUN_EDITOR_TIMEOUT=60 '") +
                                  RUN_EDITOR_SCRIPT + "' '" + ORLENDOQUIST_PATH + "' '" + output + "' 2>/dev/null");
    ASSERT_NE(printed.find("Screenshot: " + output + "/formula.png"), std::string::npos) << printed;
    Screenshot shot;
    ASSERT_TRUE(shot.Load(output + "/formula.png", program.folder.File("formula.rgb")));
    EXPECT_EQ(shot.width, 1061);
    EXPECT_EQ(shot.height, 661);
    InkBox ink = FindInk(shot);
    ASSERT_GT(ink.count, 200);
    // a^2+b^2=c^2 at 11 pt, zoom 2: about 140 px wide, starting at the origin 48 px from the left.
    EXPECT_NEAR(ink.left, 48, 6);
    EXPECT_GT(ink.right - ink.left, 100);
    EXPECT_LT(ink.right - ink.left, 260);
    EXPECT_LT(ink.bottom - ink.top, 60);
    int32_t middle = (kToolBand + shot.height - kStatusBand) / 2;
    EXPECT_LT(ink.top, middle);
    EXPECT_GT(ink.bottom, middle - 30);
    // The glyphs are drawn solid: the darkest pixel is near black.
    int32_t darkest = 255;
    for (int32_t y = ink.top; y <= ink.bottom; ++y)
    {
        for (int32_t x = ink.left; x <= ink.right; ++x)
        {
            const uint8_t *p = shot.At(x, y);
            darkest = std::min(darkest, int32_t(std::max({p[0], p[1], p[2]})));
        }
    }
    EXPECT_LE(darkest, 64);
    // Everything else in the editing area is white.
    for (int32_t y = kToolBand + 2; y < shot.height - kStatusBand - 2; y += 3)
    {
        for (int32_t x = 0; x < shot.width; x += 3)
        {
            if (x >= ink.left - 4 && x <= ink.right + 4 && y >= ink.top - 4 && y <= ink.bottom + 4) continue;
            const uint8_t *p = shot.At(x, y);
            ASSERT_TRUE(p[0] >= 253 && p[1] >= 253 && p[2] >= 253) << x << "," << y;
        }
    }
}

// The editor's window on the display, by its title; 0 when none appears in time.
Window FindEditorWindow()
{
    std::string id = Capture("timeout 30 xdotool search --sync --name 'Orlendo Quist' | head -n 1");
    return Window(std::strtoul(id.c_str(), nullptr, 10));
}

// The text of a document whose main row holds "x".
std::string SmallDocument()
{
    RegisterStructureKinds();
    RegisterDrawingKinds();
    Editor *editor = ConstructTheEditor(false);
    static_cast<void>(editor->TypeCharacter('x', 0));
    TextBuffer buffer;
    editor->document.WriteText(&buffer, kEquationFileText);
    std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
    buffer.Free();
    DestroyTheEditorRecord();
    return text;
}

class EditorProgramXvfb : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(test::XvfbServer::Get().Start("1280x1024x24")) << test::XvfbServer::Get().error;
    }
    void SetUp() override
    {
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
};

TEST_F(EditorProgramXvfb, ADocumentOpensAndTheCloseBoxEndsTheProgram)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(test::WriteFile(program.folder.File("x.quist"), SmallDocument()));
    ASSERT_TRUE(program.Start({"x.quist"}));
    Window window = FindEditorWindow();
    ASSERT_NE(window, 0u) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string png = program.folder.File("x.png");
    ASSERT_FALSE(Capture("import -window " + std::to_string(window) + " '" + png + "' && echo ok").empty());
    Screenshot shot;
    ASSERT_TRUE(shot.Load(png, program.folder.File("x.rgb")));
    InkBox ink = FindInk(shot);
    EXPECT_GT(ink.count, 20);
    EXPECT_NEAR(ink.left, 48, 6);

    // The window manager's close box: WM_DELETE_WINDOW through WM_PROTOCOLS.
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

TEST_F(EditorProgramXvfb, ATypedCharacterThenSigtermLeavesOneRecoveryCopy)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(program.Start({}));
    Window window = FindEditorWindow();
    ASSERT_NE(window, 0u) << program.Output();
    std::string id = std::to_string(window);
    ASSERT_FALSE(Capture("xdotool windowfocus --sync " + id + " && xdotool type --window " + id + " y && echo ok").empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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

}  // namespace
}  // namespace oq
