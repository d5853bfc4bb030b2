// Xlib's macros (None, Bool, Status) must come after the test framework.
#include <gtest/gtest.h>

#include "editor/platform/EditBox.h"
#include "editor/platform/linux/SdlClipboard.h"
#include "editor/platform/linux/X11Clipboard.h"
#include "editor/platform/linux/XErrorHandlers.h"
#include "ClipboardPeers.h"
#include "FontProbe.h"
#include "SdlDialogFixture.h"
#include "base/Memory.h"
#include "support/BuildFolders.h"
#include "support/OwnAddressSpace.h"
#include "support/CountdownAllocator.h"
#include "support/TempDirectory.h"
#include "XclipPeer.h"
#include "XvfbServer.h"

#include <SDL2/SDL_syswm.h>

#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace oq::test {
namespace {

using Clock = std::chrono::steady_clock;

// A connection to the test's server. Under load a connect can be refused for a moment while the
// server's backlog of new clients is full (xclip peers come and go); it is tried again for 10 s.
Display *OpenTestDisplay()
{
    const auto end = Clock::now() + std::chrono::seconds(10);
    Display *display = XOpenDisplay(nullptr);
    while (display == nullptr && Clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Bytes as a clipboard format holds them.
ClipboardBytes Held(const std::vector<uint8_t> &bytes) { return ClipboardBytes(bytes.begin(), bytes.end()); }
std::vector<uint8_t> Plain(const ClipboardBytes &bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t('a' + (i * 7 + i / 4093) % 26);
    return bytes;
}

// X errors are ignored while it lives (a peer writing to a requestor that is gone).
struct IgnoredXErrors
{
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    IgnoredXErrors() = default;
    IgnoredXErrors(const IgnoredXErrors &) = delete;
    IgnoredXErrors &operator=(const IgnoredXErrors &) = delete;
    ~IgnoredXErrors() { XSetErrorHandler(previous); }
};

// How a ClipboardPeer's INCR transfer ends after its chunks.
enum class PeerEnding
{
    // The empty chunk.
    kEnds,
    // Nothing more is sent.
    kStalls,
    // Its connection closes at the next deletion, as when the owner is killed.
    kDies,
};

// A clipboard owner on a connection and thread of its own that lists no targets and answers every
// other request by INCR (or, with incr off, with one property): chunks of chunkSize pattern bytes on
// each deletion, chunkCount of them and then the ending; with chunkCount 0 it never ends. With
// killsRequestor it answers no request for data and has the server kill the requestor's connection
// instead. It counts the chunks sent and notes when the requestor's window goes away; it gives up
// (ranOut) after 30 s.
class ClipboardPeer : public PeerThread
{
public:
    ClipboardPeer(bool incr, size_t chunkSize, int32_t chunkCount, PeerEnding ending = PeerEnding::kEnds,
                  bool killsRequestor = false)
        : incr(incr), chunkSize(chunkSize), chunkCount(chunkCount), ending(ending), killsRequestor(killsRequestor)
    {
    }

    ~ClipboardPeer() override { Join(); }

    std::atomic<int32_t> chunksSent = 0;
    std::atomic<bool> requestorGone = false;
    // The window of the last request for data.
    std::atomic<Window> lastRequestor = None;
    std::atomic<bool> ranOut = false;

private:
    void Run() override
    {
        Display *peer = OpenTestDisplay();
        if (peer == nullptr)
        {
            failed = true;
            return;
        }
        Window window = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
        Atom selection = XInternAtom(peer, "CLIPBOARD", False);
        Atom incrAtom = XInternAtom(peer, "INCR", False);
        XSetSelectionOwner(peer, selection, window, CurrentTime);
        XSync(peer, False);
        if (XGetSelectionOwner(peer, selection) != window) failed = true;
        else ready = true;
        std::vector<uint8_t> data = Pattern(incr ? size_t(1) << 24 : chunkSize);
        Window requestor = None;
        Atom property = None;
        Atom type = None;
        int32_t sent = 0;
        bool died = false;
        auto end = Clock::now() + std::chrono::seconds(30);
        while (!stop && ready && !died)
        {
            if (Clock::now() > end)
            {
                ranOut = true;
                break;
            }
            pollfd descriptor = {ConnectionNumber(peer), POLLIN, 0};
            poll(&descriptor, 1, 10);
            while (!died && XPending(peer) > 0)
            {
                XEvent event;
                XNextEvent(peer, &event);
                if (event.type == SelectionRequest)
                {
                    const XSelectionRequestEvent &request = event.xselectionrequest;
                    if (request.target == XInternAtom(peer, "TARGETS", False))
                    {
                        AnswerRequest(peer, request, None);
                        continue;
                    }
                    if (killsRequestor)
                    {
                        XKillClient(peer, request.requestor);
                        XFlush(peer);
                        continue;
                    }
                    requestor = request.requestor;
                    lastRequestor = requestor;
                    property = request.property;
                    type = request.target;
                    XSelectInput(peer, requestor, PropertyChangeMask | StructureNotifyMask);
                    if (incr)
                    {
                        long size = long(chunkSize) * (chunkCount ? chunkCount : 1000000);
                        XChangeProperty(peer, requestor, property, incrAtom, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char *>(&size), 1);
                    }
                    else
                        XChangeProperty(peer, requestor, property, type, 8, PropModeReplace, data.data(), int(chunkSize));
                    AnswerRequest(peer, request, property);
                }
                else if (event.type == DestroyNotify && event.xdestroywindow.window == requestor && requestor != None)
                {
                    requestorGone = true;
                    requestor = None;
                }
                else if (incr && event.type == PropertyNotify && event.xproperty.window == requestor &&
                         event.xproperty.atom == property && event.xproperty.state == PropertyDelete)
                {
                    bool last = chunkCount != 0 && sent == chunkCount;
                    died = last && ending == PeerEnding::kDies;
                    if (last && ending != PeerEnding::kEnds) continue;
                    size_t offset = (size_t(sent) * chunkSize) % (data.size() - chunkSize);
                    // Counted before it goes: the requestor may answer it before this thread runs on.
                    if (!last) chunksSent = ++sent;
                    XChangeProperty(peer, requestor, property, type, 8, PropModeReplace, data.data() + offset,
                                    last ? 0 : int(chunkSize));
                    XFlush(peer);
                }
            }
        }
        XCloseDisplay(peer);
    }

    bool incr;
    size_t chunkSize;
    int32_t chunkCount;
    PeerEnding ending;
    bool killsRequestor;
};

// A requestor on a connection of its own: asks the CLIPBOARD owner for targets and collects the
// SelectionNotify events its window gets.
class Requestor
{
public:
    Requestor()
    {
        connection = OpenTestDisplay();
        if (connection == nullptr) return;
        window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(connection, window, PropertyChangeMask);
        XFlush(connection);
    }

    ~Requestor()
    {
        if (connection != nullptr) XCloseDisplay(connection);
    }

    Atom Name(const char *name) { return XInternAtom(connection, name, False); }

    // A null property asks without one.
    void Ask(const char *target, const char *property)
    {
        XConvertSelection(connection, Name("CLIPBOARD"), Name(target), property ? Name(property) : None, window,
                          CurrentTime);
        XFlush(connection);
    }

    // Writes the ATOM_PAIR list of a MULTIPLE request into the property.
    void SetPairs(const char *property, const std::vector<const char *> &names)
    {
        std::vector<Atom> pairs;
        for (const char *name : names) pairs.push_back(name ? Name(name) : None);
        XChangeProperty(connection, window, Name(property), Name("ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(pairs.data()), int(pairs.size()));
        XFlush(connection);
    }

    std::string Text(const char *property)
    {
        std::vector<uint8_t> bytes = PropertyBytes(connection, window, Name(property));
        return std::string(bytes.begin(), bytes.end());
    }

    // Runs the pump for the time and returns the answers that arrived meanwhile.
    template <typename Pump>
    std::vector<XSelectionEvent> Answers(Pump pump, int32_t milliseconds)
    {
        std::vector<XSelectionEvent> answers;
        auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end)
        {
            pump();
            while (XPending(connection) > 0)
            {
                XEvent event;
                XNextEvent(connection, &event);
                if (event.type == SelectionNotify && event.xselection.requestor == window)
                    answers.push_back(event.xselection);
            }
        }
        return answers;
    }

    Display *connection = nullptr;
    Window window = 0;
};

// One Xvfb server for the process, and per test a serving connection with our clipboard on it.
class ClipboardXvfb : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(XvfbServer::Get().Start()) << XvfbServer::Get().error; }

    void SetUp() override
    {
        connection = OpenTestDisplay();
        ASSERT_NE(connection, nullptr);
        clipboard = new X11Clipboard(connection);
        ASSERT_TRUE(clipboard->Start());
    }

    void TearDown() override
    {
        delete clipboard;
        if (connection) XCloseDisplay(connection);
    }

    void Pump(int milliseconds)
    {
        pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
        poll(&descriptor, 1, milliseconds);
        while (XPending(connection) > 0)
        {
            XEvent event;
            XNextEvent(connection, &event);
            if (clipboard != nullptr) clipboard->HandleEvent(event);
        }
    }

    // xclip -o of one target into a file; the bytes, or "<failed>" when xclip failed.
    std::string XclipOut(const char *target)
    {
        std::string path = folder.File("out");
        if (!test::XclipOut(target, path, [&] { Pump(10); })) return "<failed>";
        std::vector<uint8_t> bytes = ReadFile(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Starts xclip as the owner of the bytes; it serves until it loses the selection.
    pid_t XclipIn(const char *target, const std::vector<uint8_t> &bytes)
    {
        std::string path = folder.File("in");
        WriteFile(path, bytes);
        return test::XclipIn(target, path, connection);
    }

    // A peer's 5000 bytes in one property are read whole, with no failure.
    void ExpectTheNextReadWhole()
    {
        ClipboardPeer next(false, 5000, 1);
        ASSERT_TRUE(next.Start());
        ClipboardBytes bytes;
        ASSERT_TRUE(clipboard->ReadFormat("image/svg+xml", 20000, SIZE_MAX, &bytes));
        EXPECT_EQ(clipboard->GetReadFailure(), ClipboardReadFailure::kNone);
        EXPECT_TRUE(Plain(bytes) == Pattern(5000)) << bytes.size();
    }

    Display *connection = nullptr;
    X11Clipboard *clipboard = nullptr;
    TempDirectory folder;
};

TEST_F(ClipboardXvfb, XclipReadsWhatWeSet)
{
    ASSERT_TRUE(SetClipboardText(clipboard, "gr\xC3\xBC\xC3\x9F" "e", 7));
    EXPECT_EQ(XclipOut("UTF8_STRING"), "gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(XclipOut("text/plain;charset=utf-8"), "gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(XclipOut("image/png"), "<failed>") << "a refused target";

    std::vector<ClipboardFormat> formats(2);
    formats[0] = {kClipboardTextFormat, {'x', '+', '1'}};
    formats[1] = {"application/orlendo-quist+kettric", {'{', '}'}};
    ASSERT_TRUE(clipboard->SetFormats(formats));
    std::string targets = XclipOut("TARGETS");
    for (const char *name : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain;charset=utf-8",
                             "application/orlendo-quist+kettric"})
        EXPECT_NE(targets.find(name), std::string::npos) << name << " missing from " << targets;
    EXPECT_EQ(XclipOut("application/orlendo-quist+kettric"), "{}");
}

TEST_F(ClipboardXvfb, LargeFormatsGoWholeWithAndWithoutIncr)
{
    std::vector<uint8_t> payload = Pattern(2 << 20);
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(payload)}}));
    std::string direct = XclipOut("image/svg+xml");
    EXPECT_EQ(clipboard->incrTransfersServed, 0);
    EXPECT_TRUE(direct == std::string(payload.begin(), payload.end())) << direct.size();

    clipboard->incrThreshold = 64 * 1024;
    std::string chunked = XclipOut("image/svg+xml");
    EXPECT_EQ(clipboard->incrTransfersServed, 1);
    EXPECT_TRUE(chunked == std::string(payload.begin(), payload.end())) << chunked.size();
}

TEST_F(ClipboardXvfb, IncrTransferEndsWithItsRequestor)
{
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(Pattern(300000))}}));
    clipboard->incrThreshold = 4096;
    // A requestor that asks, takes nothing and goes away.
    Display *requestor = OpenTestDisplay();
    ASSERT_NE(requestor, nullptr);
    Window window = XCreateSimpleWindow(requestor, DefaultRootWindow(requestor), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(requestor, XInternAtom(requestor, "CLIPBOARD", False), XInternAtom(requestor, "image/svg+xml", False),
                      XInternAtom(requestor, "DATA", False), window, CurrentTime);
    XFlush(requestor);
    for (int i = 0; i < 500 && clipboard->GetTransferCount() == 0; ++i) Pump(10);
    ASSERT_EQ(clipboard->GetTransferCount(), 1u);
    XDestroyWindow(requestor, window);
    XCloseDisplay(requestor);
    for (int i = 0; i < 500 && clipboard->GetTransferCount() != 0; ++i) Pump(10);
    EXPECT_EQ(clipboard->GetTransferCount(), 0u);
}

TEST_F(ClipboardXvfb, WeReadXclipAndLetGoOfOurData)
{
    ASSERT_TRUE(SetClipboardText(clipboard, "ours", 4));
    std::vector<uint8_t> payload = Pattern(3 << 20);
    pid_t pid = XclipIn("UTF8_STRING", payload);
    ASSERT_NE(pid, 0);
    // The SelectionClear reaches our connection.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (clipboard->HoldsData() && Clock::now() < deadline) Pump(10);
    EXPECT_FALSE(clipboard->HoldsData());

    ClipboardBytes bytes;
    ASSERT_TRUE(clipboard->ReadFormat(kClipboardTextFormat, 20000, SIZE_MAX, &bytes));
    EXPECT_TRUE(Plain(bytes) == payload) << bytes.size();
    EXPECT_EQ(clipboard->incrTransfersRead, 1);
    Stop(pid);
}

TEST_F(ClipboardXvfb, TextOfferedOnlyUnderItsMimeNameIsRead)
{
    pid_t pid = XclipIn("text/plain;charset=utf-8", {'4', '2'});
    ASSERT_NE(pid, 0);
    EXPECT_EQ(ReadClipboardText(clipboard, 1000, 256), "42");
    Stop(pid);
}

// xclip answers any target with its one format: only what its list names is read.
TEST_F(ClipboardXvfb, TargetsTheOwnerDoesNotListAreAbsent)
{
    pid_t pid = XclipIn("UTF8_STRING", {'x'});
    ASSERT_NE(pid, 0);
    ClipboardBytes bytes;
    EXPECT_FALSE(clipboard->ReadFormat("image/svg+xml", 1000, 256, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadClipboardText(clipboard, 1000, 256), "x");
    Stop(pid);

    // Latin-1 text of an older client is not taken for UTF-8.
    pid = XclipIn("STRING", {'c', 'a', 'f', 0xE9});
    ASSERT_NE(pid, 0);
    EXPECT_EQ(ReadClipboardText(clipboard, 1000, 256), "caf\xC3\xA9");
    Stop(pid);
}

// Every byte no text holds becomes U+FFFD, a NUL too: the text after it is read.
TEST_F(ClipboardXvfb, PastedBytesAreChecked)
{
    const uint8_t raw[] = {'1', 0xFF, '2', 0xE2, 0x82, 0, '3'};
    pid_t pid = XclipIn("UTF8_STRING", std::vector<uint8_t>(std::begin(raw), std::end(raw)));
    ASSERT_NE(pid, 0);
    EXPECT_EQ(ReadClipboardText(clipboard, 1000, 256),
              "1\xEF\xBF\xBD" "2\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "3");
    Stop(pid);
}

TEST_F(ClipboardXvfb, OwnDataIsReadAtOnceAndASilentOwnerIsTold)
{
    ASSERT_TRUE(SetClipboardText(clipboard, "same", 4));
    // Nothing serves our connection here: only the in-place read can answer.
    EXPECT_EQ(ReadClipboardText(clipboard, 60000, 256), "same");

    Display *silent = OpenTestDisplay();
    ASSERT_NE(silent, nullptr);
    Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(silent, "CLIPBOARD", False);
    XSetSelectionOwner(silent, selection, window, CurrentTime);
    XSync(silent, False);
    ASSERT_EQ(XGetSelectionOwner(connection, selection), window);
    auto start = Clock::now();
    EXPECT_EQ(ReadClipboardText(clipboard, 200, 256), "");
    EXPECT_EQ(clipboard->GetReadFailure(), ClipboardReadFailure::kOwnerSilent);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    XCloseDisplay(silent);
}

TEST_F(ClipboardXvfb, ReadsStopAtTheByteLimit)
{
    // The peer writes to a requestor window that is gone: its errors are expected.
    // Declared before the peer: the handler goes back only after the peer thread has ended.
    IgnoredXErrors ignored;
    struct Case
    {
        const char *name;
        bool incr;
        size_t chunkSize;
        int32_t chunkCount;  // 0: never ends
        size_t limit;
    };
    const Case cases[] = {
        {"one property past the limit", false, 100000, 1, 1000},
        {"INCR of 1 MB, limit in the third chunk", true, 1000, 1000, 2500},
        {"INCR at a chunk's end", true, 1000, 1000, 2000},
        {"endless INCR", true, 64, 0, 256},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipboardPeer peer(c.incr, c.chunkSize, c.chunkCount);
        ASSERT_TRUE(peer.Start());
        ClipboardBytes bytes;
        ASSERT_TRUE(clipboard->ReadFormat("image/svg+xml", 20000, c.limit, &bytes));
        std::vector<uint8_t> expected = Pattern(c.limit);
        EXPECT_TRUE(Plain(bytes) == expected) << bytes.size();
        if (!c.incr) continue;
        // The transfer ends at once: the requestor window goes away and the peer sends no more.
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!peer.requestorGone && Clock::now() < deadline) usleep(1000);
        EXPECT_TRUE(peer.requestorGone);
        // The chunks up to the limit, the one its deletion asked for, and one more the final deletion may.
        EXPECT_LE(size_t(peer.chunksSent), (c.limit + c.chunkSize - 1) / c.chunkSize + 2);
    }
}

// An owner that keeps sending is read up to the byte limit, however long that takes.
TEST_F(ClipboardXvfb, AnEndlessTransferStopsAtTheByteLimit)
{
    // Declared before the peer: the handler goes back only after the peer thread has ended.
    IgnoredXErrors ignored;
    {
        ClipboardPeer peer(true, 64, 0);
        ASSERT_TRUE(peer.Start());
        ClipboardBytes bytes;
        EXPECT_TRUE(clipboard->ReadFormat("image/svg+xml", 3000, 1 << 16, &bytes));
        EXPECT_TRUE(Plain(bytes) == Pattern(1 << 16)) << bytes.size();
        // The read stopped while the peer was still sending, and ended the transfer.
        EXPECT_FALSE(peer.ranOut);
        EXPECT_GT(peer.chunksSent, 1);
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!peer.requestorGone && Clock::now() < deadline) usleep(1000);
        EXPECT_TRUE(peer.requestorGone);
    }
    // The next read is not disturbed by what the peer may have sent last.
    ClipboardPeer next(false, 5000, 1);
    ASSERT_TRUE(next.Start());
    ClipboardBytes bytes;
    ASSERT_TRUE(clipboard->ReadFormat("image/svg+xml", 20000, SIZE_MAX, &bytes));
    EXPECT_TRUE(Plain(bytes) == Pattern(5000)) << bytes.size();
}

// A chunk whose room cannot be had ends the transfer at once: the read fails with nothing, the owner
// sees the requestor go. The owner stalls after that chunk, so a read that went on would wait for
// its deadline.
TEST_F(ClipboardXvfb, IncrReadStopsWhenMemoryRunsOut)
{
    // Declared before the peer: the handler goes back only after the peer thread has ended.
    IgnoredXErrors ignored;
    ClipboardPeer peer(true, 1000, 3, PeerEnding::kStalls);
    ASSERT_TRUE(peer.Start());
    CountdownAllocator::Install();
    // The read's bytes grow 1000, 2000, 4000: the third chunk finds no room.
    CountdownAllocator::refusedSize = 4000;
    ClipboardBytes bytes;
    bool read = true;
    bool failed = false;
    auto start = Clock::now();
    {
        MemoryFailureScope scope;
        read = clipboard->ReadFormat("image/svg+xml", 40000, SIZE_MAX, &bytes);
        failed = scope.Failed();
    }
    auto took = Clock::now() - start;
    CountdownAllocator::Uninstall();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(read);
    EXPECT_TRUE(bytes.empty()) << bytes.size();
    EXPECT_EQ(peer.chunksSent, 3);
    EXPECT_LT(took, std::chrono::seconds(20));
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!peer.requestorGone && Clock::now() < deadline) usleep(1000);
    EXPECT_TRUE(peer.requestorGone);
}

// The INCR header's own room cannot be had: the read stops there and ends the transfer. The owner
// sees the requestor go; the property's deletion at the end may look to it like a request for the
// first chunk, but never for a second one.
TEST_F(ClipboardXvfb, IncrReadStopsWhenItsHeaderFindsNoMemory)
{
    // Declared before the peer: the handler goes back only after the peer thread has ended.
    IgnoredXErrors ignored;
    ClipboardPeer peer(true, 1000, 3, PeerEnding::kStalls);
    ASSERT_TRUE(peer.Start());
    CountdownAllocator::Install();
    // The header is one 32-bit item, read as a long.
    CountdownAllocator::refusedSize = sizeof(long);
    ClipboardBytes bytes;
    bool read = true;
    bool failed = false;
    {
        MemoryFailureScope scope;
        read = clipboard->ReadFormat("image/svg+xml", 40000, SIZE_MAX, &bytes);
        failed = scope.Failed();
    }
    CountdownAllocator::Uninstall();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(read);
    EXPECT_TRUE(bytes.empty()) << bytes.size();
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!peer.requestorGone && Clock::now() < deadline) usleep(1000);
    EXPECT_TRUE(peer.requestorGone);
    EXPECT_LE(peer.chunksSent, 1);
}

std::vector<uint8_t> Bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// An owner that ends (its connection closed, as when it is killed) or stalls after three chunks of its
// INCR transfer: the read fails with nothing and says the owner stopped sending; an owner that ends
// is seen at once, long before the deadline. The next read is not disturbed.
TEST_F(ClipboardXvfb, AnOwnerThatEndsOrStallsMidTransferStoppedSending)
{
    // Declared before the peers: the handler goes back only after the peer threads have ended.
    IgnoredXErrors ignored;
    struct Case
    {
        const char *name;
        PeerEnding ending;
        uint32_t timeLimit;
    };
    const Case cases[] = {{"ends", PeerEnding::kDies, 60000}, {"stalls", PeerEnding::kStalls, 1500}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            ClipboardPeer peer(true, 1000, 3, c.ending);
            ASSERT_TRUE(peer.Start());
            ClipboardBytes bytes;
            auto start = Clock::now();
            EXPECT_FALSE(clipboard->ReadFormat("image/svg+xml", c.timeLimit, SIZE_MAX, &bytes));
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
            EXPECT_EQ(clipboard->GetReadFailure(), ClipboardReadFailure::kOwnerStopped);
            EXPECT_TRUE(bytes.empty()) << bytes.size();
            EXPECT_EQ(peer.chunksSent, 3);
        }
        ExpectTheNextReadWhole();
    }
}

// The program's own X error handlers while they live; the ones before come back after.
struct ProgramXErrorHandlers
{
    XErrorHandler previous = XSetErrorHandler(nullptr);
    XIOErrorHandler previousIO = XSetIOErrorHandler(nullptr);
    ProgramXErrorHandlers() { InstallXErrorHandlers(); }
    ProgramXErrorHandlers(const ProgramXErrorHandlers &) = delete;
    ProgramXErrorHandlers &operator=(const ProgramXErrorHandlers &) = delete;
    ~ProgramXErrorHandlers()
    {
        XSetErrorHandler(previous);
        XSetIOErrorHandler(previousIO);
    }
};

// The server ends the reading connection in the middle of a read (the owner kills its requestor's
// client): under the program's own handlers the process goes on, the read fails and says the
// connection was lost, the serving connection still serves, and the next read opens a new connection
// and reads.
TEST_F(ClipboardXvfb, LossOfTheReadingConnectionFailsTheReadAndTheNextOneReads)
{
    // Declared before the peers: the handlers go back only after the peer threads have ended.
    ProgramXErrorHandlers handlers;
    {
        ClipboardPeer killer(false, 100, 1, PeerEnding::kEnds, true);
        ASSERT_TRUE(killer.Start());
        ClipboardBytes bytes;
        EXPECT_FALSE(clipboard->ReadFormat("image/svg+xml", 20000, SIZE_MAX, &bytes));
        EXPECT_EQ(clipboard->GetReadFailure(), ClipboardReadFailure::kConnectionLost);
        EXPECT_TRUE(bytes.empty());
    }
    ASSERT_FALSE(SetClipboardText(clipboard, "kept", 4).Failed());
    EXPECT_EQ(XclipOut("UTF8_STRING"), "kept");
    ExpectTheNextReadWhole();
}

// The reading connection is lost between reads (the server ends its client): a copy made meanwhile
// (which asks the server's time on it) meets the loss, and the next read opens a new connection
// and reads.
TEST_F(ClipboardXvfb, AReadingConnectionLostBetweenReadsIsOpenedAgain)
{
    // Declared before the peers: the handlers go back only after the peer threads have ended.
    ProgramXErrorHandlers handlers;
    // As in the program: a write to the lost connection fails instead.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    Window reading = None;
    {
        ClipboardPeer peer(false, 100, 1);
        ASSERT_TRUE(peer.Start());
        ClipboardBytes bytes;
        ASSERT_TRUE(clipboard->ReadFormat("image/svg+xml", 20000, SIZE_MAX, &bytes));
        reading = peer.lastRequestor;
    }
    ASSERT_NE(reading, None);
    XKillClient(connection, reading);
    XSync(connection, False);
    EXPECT_FALSE(SetClipboardText(clipboard, "kept", 4).Failed());
    ExpectTheNextReadWhole();
    sigaction(SIGPIPE, &previous, nullptr);
}

// The peer program owning CLIPBOARD with its options, stopped at the end.
struct OwnerProgram
{
    OwnerProgram(Display *connection, std::vector<std::string> options)
    {
        options.insert(options.begin(), BuildPath("tests/incr_clipboard_owner"));
        pid = SpawnClipboardOwner(options, connection);
    }
    OwnerProgram(const OwnerProgram &) = delete;
    OwnerProgram &operator=(const OwnerProgram &) = delete;
    ~OwnerProgram() { Stop(pid); }

    pid_t pid = 0;
};

// The text the peer program sends: "a+b=" repeated to the size.
std::string OwnerText(size_t size)
{
    std::string text;
    while (text.size() < size) text += "a+b=";
    text.resize(size);
    return text;
}

// An owner across a slow display: 900 KB in pieces of 4 KiB, each 15 ms after the request for it,
// longer in all than the time limit: every byte arrives, since the owner never leaves the reader
// waiting for the limit.
TEST_F(ClipboardXvfb, AnOwnerThatKeepsSendingIsReadToTheEnd)
{
    OwnerProgram owner(connection, {"--size", "921600", "--piece", "4096", "--delay", "15"});
    ASSERT_NE(owner.pid, 0);
    ClipboardBytes bytes;
    EXPECT_TRUE(clipboard->ReadFormat(kClipboardTextFormat, 2000, size_t(1) << 20, &bytes));
    EXPECT_EQ(clipboard->GetReadFailure(), ClipboardReadFailure::kNone);
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == OwnerText(921600)) << bytes.size();
    EXPECT_EQ(clipboard->incrTransfersRead, 1);
}

// Owners that list many targets before their text: 2,000 are read whole; a list longer than any owner
// offers (70,000) is not kept, and the text is asked for as from an owner without a list.
TEST_F(ClipboardXvfb, TextAfterAnyNumberOfTargetsIsRead)
{
    for (const char *count : {"2000", "70000"})
    {
        SCOPED_TRACE(count);
        OwnerProgram owner(connection, {"--targets", count, "--size", "8", "--piece", "0"});
        ASSERT_NE(owner.pid, 0);
        EXPECT_EQ(ReadClipboardText(clipboard, 2000, 256), "a+b=a+b=");
        EXPECT_EQ(clipboard->GetReadFailure(), ClipboardReadFailure::kNone);
    }
}

// Reads a large property of the owner program with the address space limited a little above the
// process's size, in steps up to the first whole read; the exit code: 0 when every read was whole,
// failed as memory (its scope marked) or said the connection was lost, and some failed as memory; else
// 1 (a read failed untold, or its bytes were wrong), 2 (none failed as memory) or 3 (no setup).
int ReadLargePropertyUnderLimits(Display *connection, Clipboard *clipboard)
{
    ProgramXErrorHandlers handlers;
    constexpr size_t kSize = 256 * 1024;
    OwnerProgram owner(connection, {"--size", std::to_string(kSize), "--piece", "0"});
    const std::string text = OwnerText(kSize);
    // As in the program: a failed block of the read's own comes from the reserve and marks the scope.
    SetMemoryReserve(size_t(1) << 20);
    // Blocks of 16 KiB and more each in a mapping of their own, and the heap grown by no more than
    // asked, so the limit alone decides which allocation fails.
    if (owner.pid == 0 || mallopt(M_MMAP_THRESHOLD, 16 * 1024) != 1 || mallopt(M_TOP_PAD, 0) != 1) return 3;
    int memory = 0;
    for (int64_t kib = 0; kib <= 512; kib += 4)
    {
        ClipboardBytes bytes;
        // The reading connection is open (again) before the limit.
        if (!clipboard->ReadFormat(kClipboardTextFormat, 2000, SIZE_MAX, &bytes)) return 3;
        ClipboardBytes().swap(bytes);
        bool read = false;
        bool failed = false;
        {
            MemoryFailureScope scope;
            malloc_trim(0);
            if (!LimitOwnAddressSpaceBytes(kib << 10)) return 3;
            read = clipboard->ReadFormat(kClipboardTextFormat, 2000, SIZE_MAX, &bytes);
            if (!LiftOwnAddressSpaceLimit()) return 3;
            failed = scope.Failed();
        }
        const ClipboardReadFailure failure = clipboard->GetReadFailure();
        std::fprintf(stderr, "%d KiB more: read %d, failed as memory %d, told %d\n", int(kib), read, failed, int(failure));
        if (read) return !failed && std::string(bytes.begin(), bytes.end()) == text ? (memory > 0 ? 0 : 2) : 1;
        bool told = failed ? failure == ClipboardReadFailure::kNone : failure == ClipboardReadFailure::kConnectionLost;
        if (!bytes.empty() || !told) return 1;
        memory += failed ? 1 : 0;
    }
    return 2;
}

// A large property read with too little memory for a piece of it, where the X library cannot copy the
// piece's reply (BadAlloc) or the connection cannot hold it (it is lost): every read is whole, fails as
// memory or says the connection was lost; none fails untold. In a process of its own, whose heap holds
// no free blocks of earlier tests.
TEST_F(ClipboardXvfb, AReadWithoutMemoryForAPieceIsTold)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process where a mapping fails";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ReadLargePropertyUnderLimits(connection, clipboard)), ::testing::ExitedWithCode(0), "");
    ExpectTheNextReadWhole();
}

TEST_F(ClipboardXvfb, TargetsListExactlyWhatIsOffered)
{
    ASSERT_TRUE(clipboard->SetFormats({{"application/orlendo-quist+kettric", Held(Bytes("{}"))},
                                       {"image/svg+xml", Held(Bytes("<svg/>"))},
                                       {"image/emf", {1, 0, 0, 0}},
                                       {"image/x-emf", {1, 0, 0, 0}},
                                       {kClipboardTextFormat, Held(Bytes("x"))}}));
    std::vector<std::string> expected = {"MULTIPLE", "TARGETS", "TIMESTAMP", "UTF8_STRING",
                                         "application/orlendo-quist+kettric", "image/emf", "image/svg+xml",
                                         "image/x-emf", "text/plain;charset=utf-8"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedLines(XclipOut("TARGETS")), expected);

    // Without text there is no UTF8_STRING either.
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(Bytes("<svg/>"))}}));
    EXPECT_EQ(SortedLines(XclipOut("TARGETS")),
              (std::vector<std::string>{"MULTIPLE", "TARGETS", "TIMESTAMP", "image/svg+xml"}));
}

TEST_F(ClipboardXvfb, MultipleServesEachPairAsOneRequest)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(Bytes(svg))}, {kClipboardTextFormat, Held(Bytes("a+b"))}}));
    Requestor requestor;
    ASSERT_NE(requestor.connection, nullptr);
    requestor.SetPairs("PAIRS", {"image/svg+xml", "P_SVG", "UTF8_STRING", "P_TEXT", "image/png", "P_PNG",
                                 "TIMESTAMP", nullptr, "MULTIPLE", "P_NESTED"});
    requestor.Ask("MULTIPLE", "PAIRS");
    std::vector<XSelectionEvent> answers = requestor.Answers([&] { Pump(10); }, 300);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].property, requestor.Name("PAIRS"));
    EXPECT_EQ(requestor.Text("P_SVG"), svg);
    EXPECT_EQ(requestor.Text("P_TEXT"), "a+b");
    // The refused pairs (an unknown target, no property, MULTIPLE inside MULTIPLE) say None.
    std::vector<Atom> expected = {requestor.Name("image/svg+xml"), requestor.Name("P_SVG"),
                                  requestor.Name("UTF8_STRING"),   requestor.Name("P_TEXT"),
                                  requestor.Name("image/png"),     None,
                                  requestor.Name("TIMESTAMP"),     None,
                                  requestor.Name("MULTIPLE"),      None};
    EXPECT_EQ(PropertyAtoms(requestor.connection, requestor.window, requestor.Name("PAIRS")), expected);

    // Large targets inside MULTIPLE go by INCR as well.
    clipboard->incrThreshold = 16;
    requestor.SetPairs("PAIRS", {"image/svg+xml", "P_SVG"});
    requestor.Ask("MULTIPLE", "PAIRS");
    ASSERT_EQ(requestor.Answers([&] { Pump(10); }, 300).size(), 1u);
    Atom type = None;
    PropertyBytes(requestor.connection, requestor.window, requestor.Name("P_SVG"), &type);
    EXPECT_EQ(type, requestor.Name("INCR"));
    EXPECT_EQ(clipboard->GetTransferCount(), 1u);
}

// Requests and the property of their one answer (null: None). The pair lists: "PAIRS" holds two
// targets, "EMPTY" nothing.
struct OneAnswerCase
{
    const char *target;
    const char *property;
    const char *answer;
};
const OneAnswerCase kOneAnswerCases[] = {
    {"TARGETS", "DATA", "DATA"},
    {"TIMESTAMP", "DATA", "DATA"},
    {"UTF8_STRING", "DATA", "DATA"},
    {"UTF8_STRING", nullptr, "UTF8_STRING"},  // an old client's request names no property
    {"image/svg+xml", "DATA", "DATA"},        // by INCR
    {"image/png", "DATA", nullptr},
    {"MULTIPLE", "PAIRS", "PAIRS"},
    {"MULTIPLE", nullptr, nullptr},
    {"MULTIPLE", "EMPTY", nullptr},
};

template <typename Pump>
void ExpectOneAnswerEach(Clipboard *clipboard, Pump pump)
{
    ASSERT_TRUE(clipboard->SetFormats({{kClipboardTextFormat, Held(Bytes("one"))}, {"image/svg+xml", Held(Pattern(1 << 20))}}));
    for (const OneAnswerCase &c : kOneAnswerCases)
    {
        SCOPED_TRACE(std::string(c.target) + " into " + (c.property ? c.property : "no property"));
        Requestor requestor;
        ASSERT_NE(requestor.connection, nullptr);
        requestor.SetPairs("PAIRS", {"UTF8_STRING", "P1", "TARGETS", "P2"});
        requestor.Ask(c.target, c.property);
        std::vector<XSelectionEvent> answers = requestor.Answers(pump, 300);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].property, c.answer ? requestor.Name(c.answer) : None);
        EXPECT_EQ(answers[0].target, requestor.Name(c.target));
    }
}

TEST_F(ClipboardXvfb, EachRequestGetsOneAnswer)
{
    clipboard->incrThreshold = 64 * 1024;
    ExpectOneAnswerEach(clipboard, [&] { Pump(10); });
}

TEST_F(ClipboardXvfb, StalledIncrTransferIsDropped)
{
    struct Case
    {
        const char *name;
        bool onEvent;  // else when new contents are taken
    };
    for (const Case &c : {Case{"checked on an event", true}, Case{"checked on new contents", false}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(Pattern(300000))}}));
        clipboard->incrThreshold = 4096;
        clipboard->incrStallLimit = std::chrono::milliseconds(1000);
        // The requestor reads the INCR announcement and stops.
        Requestor requestor;
        ASSERT_NE(requestor.connection, nullptr);
        requestor.Ask("image/svg+xml", "DATA");
        ASSERT_EQ(requestor.Answers([&] { Pump(10); }, 100).size(), 1u);
        Atom type = None;
        PropertyBytes(requestor.connection, requestor.window, requestor.Name("DATA"), &type);
        EXPECT_EQ(type, requestor.Name("INCR"));
        ASSERT_EQ(clipboard->GetTransferCount(), 1u);
        usleep(1200000);
        if (c.onEvent)
        {
            XEvent unrelated;
            std::memset(&unrelated, 0, sizeof(unrelated));
            unrelated.type = MotionNotify;
            EXPECT_FALSE(clipboard->HandleEvent(unrelated));
        }
        else
            ASSERT_TRUE(SetClipboardText(clipboard, "new", 3));
        EXPECT_EQ(clipboard->GetTransferCount(), 0u);
    }
}

TEST_F(ClipboardXvfb, SlowIncrTransferThatProgressesIsKept)
{
    std::vector<uint8_t> payload = Pattern(40000);
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(payload)}}));
    clipboard->incrThreshold = 4096;
    clipboard->incrStallLimit = std::chrono::milliseconds(300);
    Requestor requestor;
    ASSERT_NE(requestor.connection, nullptr);
    Atom data = requestor.Name("DATA");
    requestor.Ask("image/svg+xml", "DATA");
    ASSERT_EQ(requestor.Answers([&] { Pump(10); }, 100).size(), 1u);
    // Each chunk is taken 100 ms after it arrived: the whole transfer lasts longer than the limit.
    std::vector<uint8_t> received;
    auto end = Clock::now() + std::chrono::seconds(10);
    bool finished = false;
    XDeleteProperty(requestor.connection, requestor.window, data);
    XFlush(requestor.connection);
    while (!finished && Clock::now() < end)
    {
        Pump(10);
        while (XPending(requestor.connection) > 0)
        {
            XEvent event;
            XNextEvent(requestor.connection, &event);
            if (event.type != PropertyNotify || event.xproperty.atom != data || event.xproperty.state != PropertyNewValue)
                continue;
            usleep(100000);
            std::vector<uint8_t> chunk = PropertyBytes(requestor.connection, requestor.window, data);
            received.insert(received.end(), chunk.begin(), chunk.end());
            finished = chunk.empty();
            XDeleteProperty(requestor.connection, requestor.window, data);
            XFlush(requestor.connection);
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(received == payload) << received.size();
}

TEST_F(ClipboardXvfb, HandOverToAClipboardManager)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    ASSERT_TRUE(clipboard->SetFormats({{"image/svg+xml", Held(Bytes(svg))}, {kClipboardTextFormat, Held(Bytes("saved"))}}));
    FakeClipboardManager manager;
    ASSERT_TRUE(manager.Start());
    EXPECT_TRUE(clipboard->HandOver(2000));
    ASSERT_EQ(manager.saveRequests, 1);
    EXPECT_EQ(manager.multipleRequests, 1);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"image/svg+xml", svg}, {"UTF8_STRING", "saved"}, {kClipboardTextFormat, "saved"}};
    EXPECT_EQ(manager.saved, expected);
    // The manager took the selection meanwhile.
    EXPECT_FALSE(clipboard->HoldsData());

    // At exit our window goes; the copy lives on with the manager.
    delete clipboard;
    clipboard = nullptr;
    EXPECT_EQ(XclipOut("UTF8_STRING"), "saved");
    EXPECT_EQ(XclipOut("image/svg+xml"), svg);
}

TEST_F(ClipboardXvfb, HandOverDoesNotWaitWithoutAManager)
{
    ASSERT_TRUE(SetClipboardText(clipboard, "kept", 4));
    auto start = Clock::now();
    EXPECT_FALSE(clipboard->HandOver(10000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(clipboard->HoldsData());

    // A manager that never answers costs the time limit, no more.
    FakeClipboardManager silent(true);
    ASSERT_TRUE(silent.Start());
    start = Clock::now();
    EXPECT_FALSE(clipboard->HandOver(300));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    // Contents we no longer own are not handed over, though a manager runs.
    pid_t pid = XclipIn("UTF8_STRING", Bytes("theirs"));
    ASSERT_NE(pid, 0);
    for (int i = 0; i < 500 && clipboard->HoldsData(); ++i) Pump(10);
    start = Clock::now();
    EXPECT_FALSE(clipboard->HandOver(10000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    Stop(pid);
}

// The editor's own loop on the x11 driver: Ctrl+C in an edit box of a real dialog puts its text on
// the X11 clipboard, served through SDL's events; Ctrl+V pastes what xclip holds.
class EditBoxXvfb : public SdlDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XvfbServer::Get().Start()) << XvfbServer::Get().error;
        StartDriver("x11");
    }

    void Command(WindowHandle window, SDL_Keycode key)
    {
        SDL_SetModState(KMOD_LCTRL);
        Push(KeyDownEvent(window, key, KMOD_LCTRL));
        Turn();
        SDL_SetModState(KMOD_NONE);
    }

    TempDirectory folder;
};

TEST_F(EditBoxXvfb, CopyAndPasteThroughTheX11Clipboard)
{
    ASSERT_NE(dynamic_cast<X11Clipboard *>(GetClipboard()), nullptr);
    Font *font = LoadTestFont(SdlDialogProcess::Get().renderer, folder, "label.vorl", MakeSquareFontFile(0.7F));
    ASSERT_NE(font, nullptr);
    TextLayoutState style;
    ResetTextLayoutState(&style);
    style.size = 10;
    auto *dialog = new DialogWindow(windows.GetMainWindow(), "Edit", 300, 150);
    auto *box = new EditBox(font, &style, "12.5", Point2D(20, 40), 200, 10, dialog->GetPointsPerPixel());
    dialog->AppendSubnode(box);
    dialog->SetFocus(box);
    popups.SetActivePopup(dialog);
    WindowHandle window = dialog->GetWindow();
    Turn();

    Command(window, SDLK_c);
    std::string path = folder.File("out");
    pid_t reader = Spawn({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}, {}, path);
    ASSERT_NE(reader, 0);
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(reader, &status, WNOHANG) != reader; ++i)
    {
        Turn(1);
        SDL_Delay(5);
    }
    std::vector<uint8_t> copied = ReadFile(path);
    EXPECT_EQ(std::string(copied.begin(), copied.end()), "12.5");

    std::string input = folder.File("in");
    WriteFile(input, {'7', '5'});
    pid_t owner = Spawn({"xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"}, input);
    ASSERT_NE(owner, 0);
    // Our owner window lets go once xclip has the selection.
    auto *clipboard = dynamic_cast<X11Clipboard *>(GetClipboard());
    for (int i = 0; i < 1000 && clipboard->HoldsData(); ++i)
    {
        Turn(1);
        SDL_Delay(5);
    }
    EXPECT_FALSE(clipboard->HoldsData());
    Command(window, SDLK_v);
    EXPECT_EQ(std::string(box->text.GetText()), "75");
    Stop(owner);
    delete dialog;
    popups.SetActivePopup(nullptr);
    font->Release();
}


TEST_F(EditBoxXvfb, EachRequestGetsOneAnswer)
{
    // The owner window lives on SDL's connection: SDL must not answer its requests as well.
    auto *clipboard = dynamic_cast<X11Clipboard *>(GetClipboard());
    ASSERT_NE(clipboard, nullptr);
    clipboard->incrThreshold = 64 * 1024;
    ExpectOneAnswerEach(clipboard, [&] {
        Turn(1);
        SDL_Delay(5);
    });
}

TEST_F(EditBoxXvfb, HandOverTakesOnlyTheClipboardsEvents)
{
    auto *clipboard = dynamic_cast<X11Clipboard *>(GetClipboard());
    ASSERT_NE(clipboard, nullptr);
    ASSERT_TRUE(SetClipboardText(clipboard, "kept", 4));
    FakeClipboardManager manager;
    ASSERT_TRUE(manager.Start());
    // An event for the program's window waits in SDL's connection meanwhile.
    Requestor sender;
    ASSERT_NE(sender.connection, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(windows.GetGLWindow(windows.GetMainWindow())->window, &info));
    XEvent message;
    std::memset(&message, 0, sizeof(message));
    message.xclient.type = ClientMessage;
    message.xclient.window = info.info.x11.window;
    message.xclient.message_type = sender.Name("OQ_TEST_MESSAGE");
    message.xclient.format = 32;
    XSendEvent(sender.connection, info.info.x11.window, False, 0, &message);
    XSync(sender.connection, False);

    EXPECT_TRUE(HandOverSystemClipboard(kClipboardHandOverTime));
    ASSERT_EQ(manager.saveRequests, 1);
    EXPECT_EQ(manager.saved,
              (std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "kept"}, {kClipboardTextFormat, "kept"}}));
    EXPECT_FALSE(clipboard->HoldsData());

    SDL_PumpEvents();
    SDL_Event events[64];
    int count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    bool kept = false;
    for (int i = 0; i < count; ++i)
    {
        const XEvent &x = events[i].syswm.msg->msg.x11.event;
        if (x.type == ClientMessage && x.xclient.message_type == sender.Name("OQ_TEST_MESSAGE")) kept = true;
    }
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace oq::test
