// Stands in for another program's clipboard owner in the paste tests: owns CLIPBOARD, lists its
// targets and serves UTF8_STRING, a text of "a+b=" repeated. Options, each with its value:
//   --size BYTES        the text's length (12288)
//   --piece BYTES       sent by INCR in pieces of this size (4096); 0 sends it in one property
//   --delay MS          waits this long before each piece (0)
//   --nul 1             a NUL byte in the middle of the text
//   --nul-end 1         a NUL byte after the text, as a C string ends
//   --targets COUNT     the TARGETS list's length: TARGETS, made-up targets, UTF8_STRING last (2)
//   --stop-after COUNT  stops after this many pieces: "--end stall" sends nothing more, "--end die"
//                       kills itself when the requestor asks for the next piece
//   --silent 1          answers no request at all
// It serves every request anew and gives up after 60 s.
#include "editor/platform/ClipboardPeers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using oq::test::AnswerRequest;
using Clock = std::chrono::steady_clock;

namespace {

struct Options
{
    size_t size = 12288;
    size_t piece = 4096;
    int delay = 0;
    bool nul = false;
    bool nulEnd = false;
    size_t targets = 2;
    int stopAfter = -1;
    bool dies = false;
    bool silent = false;
};

// The options, or false when one is unknown or lacks its value.
bool ReadOptions(int argc, char **argv, Options *options)
{
    std::map<std::string, std::string> given;
    for (int i = 1; i + 1 < argc; i += 2) given[argv[i]] = argv[i + 1];
    if (argc % 2 == 0) return false;
    for (const auto &[name, value] : given)
    {
        const unsigned long number = std::strtoul(value.c_str(), nullptr, 10);
        if (name == "--size") options->size = number;
        else if (name == "--piece") options->piece = number;
        else if (name == "--delay") options->delay = int(number);
        else if (name == "--nul") options->nul = number != 0;
        else if (name == "--nul-end") options->nulEnd = number != 0;
        else if (name == "--targets") options->targets = std::max<size_t>(number, 2);
        else if (name == "--stop-after") options->stopAfter = int(number);
        else if (name == "--end") options->dies = value == "die";
        else if (name == "--silent") options->silent = number != 0;
        else return false;
    }
    return true;
}

std::string MakeText(const Options &options)
{
    std::string text;
    text.reserve(options.size + 1);
    while (text.size() < options.size) text += "a+b=";
    text.resize(options.size);
    if (options.nul) text.insert(text.size() / 8 * 4, 1, '\0');
    if (options.nulEnd) text.push_back('\0');
    return text;
}

// TARGETS first and UTF8_STRING last, made-up targets between.
std::vector<Atom> MakeTargets(Display *connection, size_t count)
{
    std::vector<std::string> names = {"TARGETS"};
    while (names.size() + 1 < count) names.push_back("OQ_PEER_TARGET_" + std::to_string(names.size()));
    names.push_back("UTF8_STRING");
    std::vector<char *> pointers;
    for (std::string &name : names) pointers.push_back(name.data());
    std::vector<Atom> atoms(names.size());
    XInternAtoms(connection, pointers.data(), int(pointers.size()), False, atoms.data());
    return atoms;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!ReadOptions(argc, argv, &options)) return 2;
    Display *connection = XOpenDisplay(nullptr);
    if (connection == nullptr) return 1;
    // Errors about a requestor that went are not the test's concern.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(connection, "CLIPBOARD", False);
    const Atom targets = XInternAtom(connection, "TARGETS", False);
    const Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
    const Atom incr = XInternAtom(connection, "INCR", False);
    const std::vector<Atom> list = MakeTargets(connection, options.targets);
    const std::string text = MakeText(options);
    XSetSelectionOwner(connection, clipboard, window, CurrentTime);
    XFlush(connection);
    Window requestor = None;
    Atom property = None;
    size_t offset = 0;
    int sent = 0;
    bool due = false;
    Clock::time_point dueAt;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end)
    {
        int wait = 100;
        if (due) wait = int(std::clamp<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(dueAt - Clock::now()).count(), 0, 100));
        pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
        poll(&descriptor, 1, wait);
        if (due && Clock::now() >= dueAt)
        {
            due = false;
            const size_t size = std::min(options.piece, text.size() - offset);
            XChangeProperty(connection, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text.data() + offset), int(size));
            XFlush(connection);
            offset += size;
            ++sent;
            // The empty piece ends the transfer.
            if (size == 0) requestor = None;
        }
        while (XPending(connection) > 0)
        {
            XEvent event;
            XNextEvent(connection, &event);
            if (event.type == SelectionRequest && !options.silent)
            {
                const XSelectionRequestEvent &request = event.xselectionrequest;
                if (request.target == targets)
                {
                    XChangeProperty(connection, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
                    AnswerRequest(connection, request, request.property);
                    continue;
                }
                if (request.target != utf8)
                {
                    AnswerRequest(connection, request, None);
                    continue;
                }
                if (options.piece == 0)
                {
                    XChangeProperty(connection, request.requestor, request.property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
                    AnswerRequest(connection, request, request.property);
                    continue;
                }
                requestor = request.requestor;
                property = request.property;
                offset = 0;
                sent = 0;
                due = false;
                XSelectInput(connection, requestor, PropertyChangeMask);
                long size = long(text.size());
                XChangeProperty(connection, requestor, property, incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&size), 1);
                AnswerRequest(connection, request, property);
            }
            else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                     event.xproperty.atom == property && event.xproperty.state == PropertyDelete)
            {
                if (sent == options.stopAfter)
                {
                    if (options.dies) raise(SIGKILL);
                    continue;
                }
                due = true;
                dueAt = Clock::now() + std::chrono::milliseconds(options.delay);
            }
        }
    }
    XCloseDisplay(connection);
    return 0;
}
