// The running editor's title names its document whatever the name's characters: _NET_WM_NAME in
// UTF-8 and WM_NAME (Latin-1 where it fits) after a start on a file and after Save As.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/platform/linux/X11WindowTitle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

// Last: Xlib's macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace oq {
namespace {

// A window property's type name and bytes, read with Xlib (no locale in between).
struct TitleProperty
{
    std::string type;
    std::string bytes;
};

TitleProperty ReadProperty(Display *display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    TitleProperty read;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success)
        return read;
    if (type != 0)
    {
        char *name = XGetAtomName(display, type);
        read.type = name != nullptr ? name : "";
        if (name != nullptr) XFree(name);
    }
    if (data != nullptr)
    {
        read.bytes.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
    }
    return read;
}

// The window's _NET_WM_NAME and WM_NAME once _NET_WM_NAME is the expected text, 30 s at most.
struct Titles
{
    TitleProperty net;
    TitleProperty wm;
};

Titles WaitForTitle(Window window, const std::string &expected)
{
    Titles titles;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) return titles;
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30); std::chrono::steady_clock::now() < end;)
    {
        titles.net = ReadProperty(display, window, netName);
        titles.wm = ReadProperty(display, window, XA_WM_NAME);
        if (titles.net.bytes == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return titles;
}

// What WM_NAME must hold for the UTF-8 title: Latin-1 STRING where it fits, else UTF8_STRING.
TitleProperty ExpectedWmName(const std::string &title)
{
    std::string latin1(title.size() + 1, '\0');
    if (Utf8ToLatin1(title.c_str(), latin1.data(), latin1.size()))
        return {"STRING", std::string(latin1.c_str())};
    return {"UTF8_STRING", title};
}

Window WindowOf(const test::EditorProgram &program)
{
    return Window(std::strtoul(test::FirstLine(test::FindEditorWindowCommand(program.pid)).c_str(), nullptr, 10));
}

// Names with characters outside Latin-1 (Greek, an en dash, CJK) and one inside it.
const char *const kNames[] = {"\xce\x94x \xe2\x80\x93 \xc2\xbd.quist", "\xe6\x96\xb9\xe7\xa8\x8b.quist",
                              "\xc2\xbd caf\xc3\xa9.quist"};

using WindowTitleXvfb = test::XvfbProgramFixture;

TEST_F(WindowTitleXvfb, AStartOnAFileNamesItInTheTitle)
{
    for (const char *name : kNames)
    {
        SCOPED_TRACE(name);
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        ASSERT_TRUE(test::WriteFile(program.folder.File(name), test::TypedDocumentText("x")));
        ASSERT_TRUE(program.Start({program.folder.File(name)}));
        Window window = WindowOf(program);
        ASSERT_NE(window, 0u) << program.Output();
        std::string expected = std::string(name) + " - Orlendo Quist";
        Titles titles = WaitForTitle(window, expected);
        EXPECT_EQ(titles.net.type, "UTF8_STRING");
        EXPECT_EQ(titles.net.bytes, expected);
        TitleProperty wm = ExpectedWmName(expected);
        EXPECT_EQ(titles.wm.type, wm.type);
        EXPECT_EQ(titles.wm.bytes, wm.bytes);
    }
}

// Save As through a file dialog (a zenity stand-in answering the name) renames the window.
TEST_F(WindowTitleXvfb, SaveAsNamesTheNewFileInTheTitle)
{
    for (const char *name : {kNames[0], kNames[1]})
    {
        SCOPED_TRACE(name);
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        std::string target = program.folder.File(name);
        ASSERT_TRUE(test::WriteFile(program.folder.File("zenity"), "#!/bin/sh\nprintf '%s\\n' '" + target + "'\n"));
        ASSERT_EQ(chmod(program.folder.File("zenity").c_str(), 0700), 0);
        ASSERT_TRUE(test::WriteFile(program.folder.File("first.quist"), test::TypedDocumentText("x")));
        // Another program's window beside ours keeps its own title.
        Display *other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        Window otherWindow = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 200, 100, 0, 0, 0);
        const std::string otherTitle = "\xce\xa9 other";
        XChangeProperty(other, otherWindow, XInternAtom(other, "_NET_WM_NAME", False),
                        XInternAtom(other, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(otherTitle.data()), int(otherTitle.size()));
        XMapWindow(other, otherWindow);
        XSync(other, False);
        std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", (program.folder.Path() + ":" + oldPath).c_str(), 1);
        bool started = program.Start({program.folder.File("first.quist")});
        setenv("PATH", oldPath.c_str(), 1);
        ASSERT_TRUE(started);
        Window window = WindowOf(program);
        ASSERT_NE(window, 0u) << program.Output();
        ASSERT_EQ(WaitForTitle(window, "first.quist - Orlendo Quist").net.bytes, "first.quist - Orlendo Quist");
        std::string id = std::to_string(window);
        ASSERT_TRUE(test::PressKeys(id, "ctrl+shift+s"));
        std::string expected = std::string(name) + " - Orlendo Quist";
        Titles titles = WaitForTitle(window, expected);
        EXPECT_EQ(titles.net.bytes, expected) << program.Output();
        TitleProperty wm = ExpectedWmName(expected);
        EXPECT_EQ(titles.wm.type, wm.type);
        EXPECT_EQ(titles.wm.bytes, wm.bytes);
        // The file was written under that name.
        EXPECT_EQ(test::ReadFile(target), test::TypedDocumentText("x"));
        EXPECT_EQ(WaitForTitle(otherWindow, otherTitle).net.bytes, otherTitle);
        XDestroyWindow(other, otherWindow);
        XCloseDisplay(other);
    }
}

TEST(WindowTitleText, Latin1HoldsOnlyWhatFits)
{
    char out[16];
    ASSERT_TRUE(Utf8ToLatin1("a\xc2\xbd\xc3\xa9", out, sizeof out));
    EXPECT_EQ(std::string(out), "a\xbd\xe9");
    EXPECT_FALSE(Utf8ToLatin1("\xce\x94", out, sizeof out));
    EXPECT_FALSE(Utf8ToLatin1("\xc3", out, sizeof out));
    EXPECT_FALSE(Utf8ToLatin1("abcd", out, 4));
    ASSERT_TRUE(Utf8ToLatin1("", out, 1));
    EXPECT_EQ(out[0], '\0');
}

}  // namespace
}  // namespace oq
