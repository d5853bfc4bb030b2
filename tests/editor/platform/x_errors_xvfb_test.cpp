// The process's Xlib error handler on an X server of the test's own: errors about windows,
// drawables and pixmaps that are gone are taken silently, any other is written to stderr once per
// kind, and none ends the process.
#include "editor/platform/XvfbServer.h"
#include "editor/platform/linux/XErrorHandlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

namespace oq {
namespace {

TEST(XErrorHandlers, VanishedResourcesAreSilentOtherErrorsWrittenOncePerKind)
{
    ASSERT_TRUE(test::XvfbServer::Get().Start()) << test::XvfbServer::Get().error;
    InstallXErrorHandlers();
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window root = DefaultRootWindow(display);
    Window gone = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
    Pixmap freed = XCreatePixmap(display, root, 8, 8, unsigned(DefaultDepth(display, 0)));
    XDestroyWindow(display, gone);
    XFreePixmap(display, freed);
    XSync(display, False);

    const struct
    {
        const char *name;
        void (*request)(Display *, Window, Pixmap);
        bool written;
    } cases[] = {
        {"map a destroyed window", [](Display *d, Window w, Pixmap) { XMapWindow(d, w); }, false},
        {"send to a destroyed window",
         [](Display *d, Window w, Pixmap) {
             XEvent event = {};
             event.xclient.type = ClientMessage;
             event.xclient.window = w;
             event.xclient.format = 8;
             XSendEvent(d, w, False, NoEventMask, &event);
         },
         false},
        {"copy from a freed pixmap",
         [](Display *d, Window, Pixmap p) {
             GC gc = DefaultGC(d, 0);
             XCopyArea(d, p, DefaultRootWindow(d), gc, 0, 0, 4, 4, 0, 0);
         },
         false},
        {"free a freed pixmap", [](Display *d, Window, Pixmap p) { XFreePixmap(d, p); }, false},
        {"an atom that does not exist",
         [](Display *d, Window, Pixmap) {
             char *name = XGetAtomName(d, Atom(0x7FFFFFF));
             if (name != nullptr) XFree(name);
         },
         true},
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto &row : cases)
        {
            SCOPED_TRACE(row.name);
            int32_t before = XErrorsSeen();
            testing::internal::CaptureStderr();
            row.request(display, gone, freed);
            XSync(display, False);
            std::string written = testing::internal::GetCapturedStderr();
            EXPECT_EQ(XErrorsSeen(), before + 1);
            // The second pass writes nothing: once per kind.
            if (row.written && pass == 0)
            {
                EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
                EXPECT_NE(written.find("X error ignored: BadAtom"), std::string::npos) << written;
            }
            else
            {
                EXPECT_EQ(written, "");
            }
        }
    }
    XCloseDisplay(display);
}

}  // namespace
}  // namespace oq
