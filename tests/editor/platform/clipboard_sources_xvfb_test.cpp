// Formats whose bytes a source makes are offered like any other and made on the first request of
// another program, once, also when one source serves two names; a source that fails withdraws its
// format from the targets.
// Xlib's macros (None, Bool, Status) must come after the test framework.
#include <gtest/gtest.h>

#include "editor/platform/linux/X11Clipboard.h"
#include "support/TempDirectory.h"
#include "XclipPeer.h"
#include "XvfbServer.h"

#include <poll.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// Makes "<" + name + " of " + the text format's bytes + ">", or fails; counts its calls.
class CountingSource : public ClipboardFormatSource
{
public:
    CountingSource(std::string name, bool fails) : name(std::move(name)), fails(fails) {}

    // The call is counted before a failing source returns, so tests can see that a refused format
    // is asked only once. Only the text format's bytes are used, so contents holding "a+b" as text
    // give "<svg of a+b>". Formats with no bytes of their own add nothing.
    bool MakeBytes(const std::vector<ClipboardFormat> &contents, ClipboardBytes *bytes) override
    {
        ++calls;
        if (fails) return false;
        std::string made = "<" + name + " of ";
        for (const ClipboardFormat &format : contents)
        {
            if (format.name == kClipboardTextFormat) made.append(format.bytes.begin(), format.bytes.end());
        }
        made += ">";
        bytes->assign(made.begin(), made.end());
        return true;
    }

    // Tests read this count to tell whether a request made bytes or got ones already made.
    int calls = 0;

private:
    std::string name;
    bool fails;
};

class ClipboardSourcesXvfb : public ::testing::Test
{
protected:
    // One Xvfb server is started for the whole suite. Its error text explains a failed start.
    static void SetUpTestSuite() { ASSERT_TRUE(XvfbServer::Get().Start()) << XvfbServer::Get().error; }

    void SetUp() override
    {
        // The connection opens on the suite's server, and Start must succeed before any test sets
        // formats on the clipboard.
        connection = XOpenDisplay(nullptr);
        ASSERT_NE(connection, nullptr);
        clipboard = std::make_unique<X11Clipboard>(connection);
        ASSERT_TRUE(clipboard->Start());
    }

    void TearDown() override
    {
        // The clipboard goes first, because it uses the display that is closed next.
        clipboard.reset();
        if (connection) XCloseDisplay(connection);
    }

    // xclip -o of one target while our clipboard serves; "<failed>" when xclip failed.
    std::string XclipOut(const char *target)
    {
        std::string path = folder.File("out");
        // Waits up to 10 ms for the connection to become readable, then hands each queued event to
        // the clipboard. This lets xclip's requests be answered while test::XclipOut waits.
        // Without it, nothing would serve our selection and xclip would fail.
        auto pump = [&] {
            pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
            poll(&descriptor, 1, 10);
            while (XPending(connection) > 0)
            {
                XEvent event;
                XNextEvent(connection, &event);
                clipboard->HandleEvent(event);
            }
        };
        if (!test::XclipOut(target, path, pump)) return "<failed>";
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // This is a substring search of the TARGETS output, so it also matches a name inside a longer
    // one.
    bool Lists(const char *target) { return XclipOut("TARGETS").find(target) != std::string::npos; }

    Display *connection = nullptr;
    std::unique_ptr<X11Clipboard> clipboard;
    TempDirectory folder;
};

TEST_F(ClipboardSourcesXvfb, FormatsAreMadeOnTheirFirstRequest)
{
    auto svg = std::make_shared<CountingSource>("svg", false);
    auto emf = std::make_shared<CountingSource>("emf", false);
    std::vector<ClipboardFormat> formats;
    // The svg format has empty bytes and a source, and two names share the emf source. The text
    // format carries its bytes directly and needs no source.
    formats.push_back({"image/svg+xml", {}, svg});
    formats.push_back({"image/emf", {}, emf});
    formats.push_back({"image/x-emf", {}, emf});
    formats.push_back({kClipboardTextFormat, {'a', '+', 'b'}});
    ASSERT_TRUE(clipboard->SetFormats(std::move(formats)));

    for (const char *target : {"image/svg+xml", "image/emf", "image/x-emf", "UTF8_STRING"})
        EXPECT_TRUE(Lists(target)) << target;
    EXPECT_EQ(XclipOut("UTF8_STRING"), "a+b");
    // Listing TARGETS and reading the text must call no source.
    EXPECT_EQ(svg->calls + emf->calls, 0) << "listing and other targets make nothing";

    EXPECT_EQ(XclipOut("image/svg+xml"), "<svg of a+b>");
    // The second svg request is answered without another call, so the made bytes are kept after
    // the first request.
    EXPECT_EQ(XclipOut("image/svg+xml"), "<svg of a+b>");
    EXPECT_EQ(svg->calls, 1);
    EXPECT_EQ(emf->calls, 0);
    // "image/x-emf" is asked first, and "image/emf" then reuses what the same shared source made.
    EXPECT_EQ(XclipOut("image/x-emf"), "<emf of a+b>");
    EXPECT_EQ(XclipOut("image/emf"), "<emf of a+b>");
    EXPECT_EQ(emf->calls, 1) << "one source under two names is made once";

    // Our own read makes them as well.
    auto late = std::make_shared<CountingSource>("late", false);
    // The new formats replace the earlier ones, with a fresh source that has not been called yet.
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", {}, late}, {kClipboardTextFormat, {'c'}}}));
    ClipboardBytes bytes;
    // With SIZE_MAX as the byte limit, the read is unbounded. Reading our own clipboard still goes
    // through the source.
    ASSERT_TRUE(clipboard->ReadFormat("image/svg+xml", 1000, SIZE_MAX, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<late of c>");
}

TEST_F(ClipboardSourcesXvfb, AFormatThatCannotBeMadeIsRefusedAndWithdrawn)
{
    auto failing = std::make_shared<CountingSource>("svg", true);
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", {}, failing}, {kClipboardTextFormat, {'x'}}}));
    EXPECT_TRUE(Lists("image/svg+xml"));
    // The source refuses, so xclip gets no data and the helper returns "<failed>".
    EXPECT_EQ(XclipOut("image/svg+xml"), "<failed>");
    // After its one failure, the format is no longer listed.
    EXPECT_FALSE(Lists("image/svg+xml"));
    EXPECT_EQ(XclipOut("image/svg+xml"), "<failed>");
    // A second request does not ask a withdrawn format's source again.
    EXPECT_EQ(failing->calls, 1);
    ClipboardBytes bytes;
    EXPECT_FALSE(clipboard->ReadFormat("image/svg+xml", 1000, SIZE_MAX, &bytes));
    // Text held directly is still served after another format was withdrawn.
    EXPECT_EQ(XclipOut("UTF8_STRING"), "x");
}

}  // namespace
}  // namespace oq::test
