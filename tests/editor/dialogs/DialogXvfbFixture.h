#pragma once

// The editor's main window in the test process on an X server of its own (1280 x 1024 x 24, US
// keymap, 96 dpi), set up as the program sets it up: the shell's popup host, menu bar,
// accelerators, command shell and loop turn, the build's Data folder, the shared interface
// resources and the registered dialogs. xdotool presses keys and buttons at dialog points; a
// screenshot of a dialog is compared with the frame read back before its swap.
#include "editor/app/SessionState.h"
#include "editor/app/ShellCommands.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/dialogs/RegisterDialogs.h"
#include "editor/editing/SdlEditorFixture.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/XvfbServer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace oq::test {

class DialogXvfbTest : public SdlEditorTest
{
protected:
    static constexpr float kDpi = 96.0F;
    // Linear grey 0.955973 as the framebuffer stores it.
    static constexpr int32_t kClearGrey = 250;

    void SetUp() override
    {
        ASSERT_TRUE(XvfbServer::Get().Start("1280x1024x24")) << XvfbServer::Get().error;
        StartEditor("x11");
        // After the window system connected: the server resets its keymap when its last client leaves.
        ASSERT_EQ(std::system("setxkbmap us"), 0);
        SetQuitRequested(false);
        SetSessionEnding(false);
        SetPopupHost(&GetShellPopupHost());
        SetCommandShell(&GetShellCommands());
        TheEditor->CreateMenuBar();
        CreateSharedUiResources();
        RegisterDialogs();
        ASSERT_TRUE(TurnUntil([&] { return MainFrame().count > 0; }));
    }

    void TearDown() override
    {
        if (HasFailure()) KeepScreenshot();
        SdlEditorTest::TearDown();
        ReleaseSharedUiResources();
        SetAcceleratorTable(nullptr);
        SetCommandShell(nullptr);
        SetSessionEnding(false);
        SetQuitRequested(false);
    }

    // Loop turns until the condition holds or 5 s pass.
    template <typename Condition>
    bool TurnUntil(Condition condition, uint32_t milliseconds = 5000)
    {
        return test::TurnUntil([this] { Turn(1); }, condition, milliseconds);
    }

    DialogWindow *ActivePopup() const { return TheEditor != nullptr ? TheEditor->GetActivePopup() : nullptr; }

    // The screen position of a window's client area.
    WindowRect ScreenRect(WindowHandle window)
    {
        WindowRect rect;
        SdlGLWindow *gl = windows.GetGLWindow(window);
        if (gl == nullptr) return rect;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(gl->window, &x, &y);
        SDL_GetWindowSize(gl->window, &w, &h);
        return WindowRect{x, y, x + w, y + h};
    }

    // The screen pixel of a dialog point (points x dpi / 72 from the client's corner).
    void ScreenPoint(const DialogWindow &dialog, float x, float y, int *sx, int *sy)
    {
        WindowRect rect = ScreenRect(dialog.GetWindow());
        *sx = rect.left + int(x * kDpi / 72.0F);
        *sy = rect.top + int(y * kDpi / 72.0F);
    }

    // Runs xdotool with the arguments; true when it succeeded.
    static bool Xdotool(const std::string &arguments)
    {
        std::string command = "timeout 20 xdotool " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Keys with the pointer over the window (the server's focus follows it without a window manager).
    bool Keys(WindowHandle window, const std::string &keys)
    {
        WindowRect rect = ScreenRect(window);
        return Xdotool("mousemove " + std::to_string((rect.left + rect.right) / 2) + " " +
                       std::to_string((rect.top + rect.bottom) / 2) + " sleep 0.2 key --delay 60 " + keys);
    }

    // A left click at a dialog point.
    bool Click(const DialogWindow &dialog, float x, float y)
    {
        int sx = 0;
        int sy = 0;
        ScreenPoint(dialog, x, y, &sx, &sy);
        return Xdotool("mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " sleep 0.1 click 1");
    }

    // The screen inside the window's client area, RGB top row first; empty when import fails.
    std::vector<uint8_t> Screenshot(WindowHandle window)
    {
        WindowRect rect = ScreenRect(window);
        std::string file = evidence.File("crop.rgb");
        std::string command = "import -window root -crop " + std::to_string(rect.right - rect.left) + "x" +
                              std::to_string(rect.bottom - rect.top) + "+" + std::to_string(rect.left) + "+" +
                              std::to_string(rect.top) + " +repage -depth 8 rgb:" + file + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) return {};
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // "" when the screenshot of the dialog equals its last captured frame within 2 per channel.
    std::string CompareScreenWithFrame(const DialogWindow &dialog)
    {
        const FrameCapture::Frame &frame = capture.frames[dialog.GetWindow()];
        if (frame.count == 0) return "no frame was drawn";
        std::vector<uint8_t> screen = Screenshot(dialog.GetWindow());
        size_t pixels = size_t(frame.width) * size_t(frame.height);
        if (screen.size() != pixels * 3) return "the screenshot holds " + std::to_string(screen.size()) + " bytes";
        for (size_t i = 0; i < pixels; ++i)
        {
            for (size_t c = 0; c < 3; ++c)
            {
                if (std::abs(int(screen[i * 3 + c]) - int(frame.rgba[i * 4 + c])) > 2)
                {
                    return "pixel " + std::to_string(i % size_t(frame.width)) + "," +
                           std::to_string(i / size_t(frame.width)) + " differs on the screen";
                }
            }
        }
        return "";
    }

    // Whether the frame pixel at a dialog point is the clear grey within 2.
    bool IsClearAt(const DialogWindow &dialog, float x, float y)
    {
        const FrameCapture::Frame &frame = capture.frames[dialog.GetWindow()];
        int px = int(x * kDpi / 72.0F);
        int py = int(y * kDpi / 72.0F);
        if (frame.count == 0 || px < 0 || py < 0 || px >= frame.width || py >= frame.height) return false;
        const uint8_t *p = capture.Pixel(dialog.GetWindow(), px, py);
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(int(p[c]) - kClearGrey) > 2) return false;
        }
        return true;
    }

    // "" when a framed control (a button, a field, a check box) of the box in points is drawn:
    // pixels along its frame differ from the clear grey and the margins just outside it equal it.
    std::string CheckFramedControl(const DialogWindow &dialog, float x, float y, float w, float h)
    {
        auto at = [](float px, float py) { return "(" + std::to_string(px) + ", " + std::to_string(py) + ")"; };
        for (float fx : {x + w * 0.25F, x + w * 0.5F, x + w * 0.75F})
        {
            if (IsClearAt(dialog, fx, y + 0.4F)) return "no frame at the top " + at(fx, y);
            if (IsClearAt(dialog, fx, y + h - 0.4F)) return "no frame at the bottom " + at(fx, y + h);
            if (!IsClearAt(dialog, fx, y - 3.0F)) return "ink above " + at(fx, y);
            if (!IsClearAt(dialog, fx, y + h + 3.0F)) return "ink below " + at(fx, y + h);
        }
        float my = y + h * 0.5F;
        if (IsClearAt(dialog, x + 0.4F, my)) return "no frame at the left " + at(x, my);
        if (IsClearAt(dialog, x + w - 0.4F, my)) return "no frame at the right " + at(x + w, my);
        if (!IsClearAt(dialog, x - 3.0F, my)) return "ink left of " + at(x, my);
        if (!IsClearAt(dialog, x + w + 3.0F, my)) return "ink right of " + at(x + w, my);
        return "";
    }

    // Whether any frame pixel in the box in points is darker than 128 (text drawn there).
    bool HasInk(const DialogWindow &dialog, float x, float y, float w, float h)
    {
        const FrameCapture::Frame &frame = capture.frames[dialog.GetWindow()];
        if (frame.count == 0) return false;
        for (int py = int(y * kDpi / 72.0F); py < int((y + h) * kDpi / 72.0F) && py < frame.height; ++py)
        {
            for (int px = int(x * kDpi / 72.0F); px < int((x + w) * kDpi / 72.0F) && px < frame.width; ++px)
            {
                const uint8_t *p = capture.Pixel(dialog.GetWindow(), px, py);
                if (p[0] < 128 && p[1] < 128 && p[2] < 128) return true;
            }
        }
        return false;
    }

    // The whole screen, kept with the folder when the test failed.
    void KeepScreenshot()
    {
        std::string shot = evidence.File("screen.png");
        std::string take = "import -window root " + shot + " 2>/dev/null";
        static_cast<void>(std::system(take.c_str()));  // best effort
        evidence.Keep();
        std::printf("Screenshot of the failed run: %s\n", shot.c_str());
    }

    TempDirectory evidence;
};

}  // namespace oq::test
