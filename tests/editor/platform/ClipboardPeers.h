#pragma once

// Peers of the X11 clipboard tests, each on a connection and thread of its own: the thread that
// runs a peer, a small clipboard manager, and property helpers. Include after the test framework
// (Xlib's macros).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace oq::test {

// Sends the requestor the one answer to its request: the property that holds the data, or None.
inline void AnswerRequest(Display *connection, const XSelectionRequestEvent &request, Atom property)
{
    XEvent reply;
    std::memset(&reply, 0, sizeof(reply));
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(connection, request.requestor, False, 0, &reply);
    XFlush(connection);
}

// A peer client served by a thread of its own, which takes its selection and serves until stopped.
class PeerThread
{
public:
    virtual ~PeerThread() = default;

    // Starts serving; false when the peer could not take its selection.
    bool Start()
    {
        thread = std::thread([this] { Run(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready && !failed && std::chrono::steady_clock::now() < deadline) usleep(1000);
        return ready;
    }

protected:
    // Derived destructors call it first, while their members live.
    void Join()
    {
        stop = true;
        if (thread.joinable()) thread.join();
    }

    virtual void Run() = 0;

    std::thread thread;
    std::atomic<bool> stop = false;
    std::atomic<bool> ready = false;
    std::atomic<bool> failed = false;
};

// A property's items, at most 4 MiB of them (format 32 items as longs); empty when it is missing.
inline std::vector<uint8_t> PropertyBytes(Display *connection, Window window, Atom property, Atom *type = nullptr)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<uint8_t> bytes;
    if (XGetWindowProperty(connection, window, property, 0, 1 << 20, False, AnyPropertyType, &actualType, &format,
                           &count, &after, &data) != Success)
        return bytes;
    size_t itemSize = format == 32 ? sizeof(long) : size_t(format / 8);
    if (data != nullptr) bytes.assign(data, data + count * itemSize);
    if (data != nullptr) XFree(data);
    if (type != nullptr) *type = actualType;
    return bytes;
}

inline std::vector<Atom> PropertyAtoms(Display *connection, Window window, Atom property)
{
    std::vector<uint8_t> bytes = PropertyBytes(connection, window, property);
    std::vector<Atom> atoms(bytes.size() / sizeof(Atom));
    if (!atoms.empty()) std::memcpy(atoms.data(), bytes.data(), atoms.size() * sizeof(Atom));
    return atoms;
}

// A small clipboard manager on a connection and thread of its own. It owns CLIPBOARD_MANAGER; on
// SAVE_TARGETS it fetches the listed targets from the CLIPBOARD owner with one MULTIPLE
// conversion, takes CLIPBOARD, holds them (served whole) and answers with the request's property.
// A silent manager never answers.
class FakeClipboardManager : public PeerThread
{
public:
    explicit FakeClipboardManager(bool silent = false) : silent(silent) {}

    ~FakeClipboardManager() override { Join(); }

    std::atomic<int32_t> saveRequests = 0;
    std::atomic<int32_t> multipleRequests = 0;
    // The saved targets, by name; complete once saveRequests counts the request.
    std::vector<std::pair<std::string, std::string>> saved;

private:
    Atom Name(const char *name) { return XInternAtom(connection, name, False); }

    // Waits up to 5 s for the answer to our own conversion; false when none came.
    bool WaitForAnswer(XSelectionEvent *answer)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            while (XPending(connection) > 0)
            {
                XEvent event;
                XNextEvent(connection, &event);
                if (event.type != SelectionNotify || event.xselection.requestor != window) continue;
                *answer = event.xselection;
                return true;
            }
            pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
            poll(&descriptor, 1, 10);
        }
        return false;
    }

    // Fetches the targets the owner asked us to save, with one MULTIPLE; false when refused.
    bool Save(const XSelectionRequestEvent &request)
    {
        std::vector<Atom> targets = PropertyAtoms(connection, request.requestor, request.property);
        std::vector<Atom> pairs;
        for (size_t i = 0; i < targets.size(); ++i)
        {
            pairs.push_back(targets[i]);
            pairs.push_back(Name(("SAVED_" + std::to_string(i)).c_str()));
        }
        Atom list = Name("SAVE_LIST");
        XChangeProperty(connection, window, list, Name("ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(pairs.data()), int(pairs.size()));
        XConvertSelection(connection, Name("CLIPBOARD"), Name("MULTIPLE"), list, window, CurrentTime);
        XFlush(connection);
        ++multipleRequests;
        XSelectionEvent answer;
        if (pairs.empty() || !WaitForAnswer(&answer) || answer.property != list) return false;
        std::vector<Atom> served = PropertyAtoms(connection, window, list);
        for (size_t i = 0; i + 1 < served.size(); i += 2)
        {
            if (served[i + 1] == None) continue;
            char *name = XGetAtomName(connection, served[i]);
            std::vector<uint8_t> bytes = PropertyBytes(connection, window, served[i + 1]);
            saved.emplace_back(name, std::string(bytes.begin(), bytes.end()));
            XFree(name);
        }
        XSetSelectionOwner(connection, Name("CLIPBOARD"), window, CurrentTime);
        return XGetSelectionOwner(connection, Name("CLIPBOARD")) == window;
    }

    // Serves what we saved, each target in one property.
    bool Serve(const XSelectionRequestEvent &request)
    {
        if (request.property == None) return false;
        for (const auto &[name, bytes] : saved)
        {
            if (Name(name.c_str()) != request.target) continue;
            XChangeProperty(connection, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(bytes.data()), int(bytes.size()));
            return true;
        }
        return false;
    }

    void Answer(const XSelectionRequestEvent &request, bool done)
    {
        AnswerRequest(connection, request, done ? request.property : None);
    }

    void Run() override
    {
        connection = XOpenDisplay(nullptr);
        if (connection == nullptr)
        {
            failed = true;
            return;
        }
        window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
        Atom manager = Name("CLIPBOARD_MANAGER");
        XSetSelectionOwner(connection, manager, window, CurrentTime);
        XSync(connection, False);
        if (XGetSelectionOwner(connection, manager) != window) failed = true;
        else ready = true;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop && ready && std::chrono::steady_clock::now() < end)
        {
            pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
            poll(&descriptor, 1, 10);
            while (XPending(connection) > 0)
            {
                XEvent event;
                XNextEvent(connection, &event);
                if (event.type != SelectionRequest) continue;
                const XSelectionRequestEvent &request = event.xselectionrequest;
                if (request.selection == manager && request.target == Name("SAVE_TARGETS"))
                {
                    if (silent) continue;
                    bool done = Save(request);
                    ++saveRequests;
                    Answer(request, done);
                }
                else
                    Answer(request, Serve(request));
            }
        }
        XCloseDisplay(connection);
    }

    bool silent;
    Display *connection = nullptr;
    Window window = 0;
};

}  // namespace oq::test
