// The running editor without a window manager, a frame of its main window refused for memory while a
// dialog is open: once the box is answered, the dialog closed and memory back, the main window draws
// again by itself, the dialog and the box gone from its picture.
#include "AddressSpaceLimit.h"
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "MessageBoxWindow.h"

namespace oq {
namespace {

// A dialog of the main window: its title and the keys that open it.
struct OpenedDialog
{
    const char *title;
    const char *keys;
};

void PrintTo(const OpenedDialog &dialog, std::ostream *out) { *out << dialog.title; }

class UndrawnMainWindowXvfb : public test::XvfbProgramFixture, public ::testing::WithParamInterface<OpenedDialog>
{
};

// The main window's picture, as the server holds it.
std::string TakePicture(test::XvfbDesktop &desktop, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(desktop.display, window, &attributes)) return {};
    XImage *image = XGetImage(desktop.display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::string picture;
    for (int y = 0; y < image->height; ++y)
    {
        for (int x = 0; x < image->width; ++x) picture += std::to_string(XGetPixel(image, x, y)) + ",";
    }
    XDestroyImage(image);
    return picture;
}

// Polls every 100 ms until the condition holds, for the seconds at most.
template <typename Condition>
bool PollUntil(Condition condition, int seconds = 60)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds); !condition();)
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The equation selected (no caret blinks), its picture taken; the dialog opened; another program's
// window over the main window goes while the limit stands 40 MiB below the program's size, so the main
// window's frame is refused and told (the dialog hands the context back to the main window meanwhile,
// short of memory). The box answered, the dialog cancelled and the limit lifted, the main window's
// picture comes back to the one before the dialog, with no key.
TEST_P(UndrawnMainWindowXvfb, AFrameRefusedWhileADialogIsOpenDrawsOnceMemoryIsBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    const std::string path = program.folder.File("m.quist");
    ASSERT_TRUE(test::WriteFile(path, test::TypedRunsDocument(64)));
    ASSERT_TRUE(program.Start({path}));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    test::ScreenWindow main;
    ASSERT_TRUE(desktop.WaitFor("m.quist - Orlendo Quist", true, &main, test::kProgramStartMilliseconds));
    ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
    ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+a")) << program.Output();
    ASSERT_TRUE(test::WaitForDrawnFrame(std::to_string(main.id))) << program.Output();
    const std::string before = TakePicture(desktop, main.id);
    ASSERT_FALSE(before.empty());

    const OpenedDialog opened = GetParam();
    ASSERT_TRUE(desktop.TypeInto(main.id, std::string("key ") + opened.keys)) << program.Output();
    test::ScreenWindow dialog;
    ASSERT_TRUE(desktop.WaitForShownWindow(opened.title, &dialog)) << program.Output();
    {
        test::OtherProgramWindow other("Other", main.x, main.y + main.height / 4, main.width, main.height / 2);
        ASSERT_TRUE(desktop.WaitFor("Other", true));
        ASSERT_TRUE(desktop.WaitUntilHandled(main.id)) << program.Output();
        ASSERT_TRUE(test::LimitAddressSpace(program.pid, -40));
    }
    test::ScreenWindow box;
    ASSERT_TRUE(PollUntil([&] { return (box = test::FindMessageBox(desktop)).id != 0; }))
        << "the frame not drawn is told; " << program.Output();
    ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
    ASSERT_TRUE(desktop.TypeIntoEnding(dialog.id, "key Escape")) << program.Output();
    ASSERT_TRUE(desktop.WaitFor(opened.title, false)) << program.Output();
    // Boxes told meanwhile are answered.
    while (PollUntil([&] { return (box = test::FindMessageBox(desktop)).id != 0; }, 3) && box.id != 0)
        ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();

    ASSERT_TRUE(test::LiftAddressSpaceLimit(program.pid));
    EXPECT_TRUE(PollUntil([&] { return TakePicture(desktop, main.id) == before; }))
        << "the main window still shows the dialog or the box; " << program.Output();
    EXPECT_TRUE(program.Running()) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, UndrawnMainWindowXvfb,
                         ::testing::Values(OpenedDialog{"Insert Character", "ctrl+shift+i"},
                                           OpenedDialog{"Font Manager", "alt+t m"}),
                         [](const ::testing::TestParamInfo<OpenedDialog> &info) {
                             std::string name;
                             for (const char *c = info.param.title; *c != '\0'; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });

}  // namespace
}  // namespace oq
