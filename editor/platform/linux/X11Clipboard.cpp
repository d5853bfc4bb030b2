#include "editor/platform/linux/X11Clipboard.h"

#include "base/Memory.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace oq {

namespace {

using Clock = X11Clipboard::Clock;

// Errors of requests about windows that vanished meanwhile are ignored while it is installed.
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

// Waits for an event of the kind on the window; false when the deadline passes first.
bool WaitForEvent(Display *connection, Window window, int type, Atom property, Clock::time_point deadline,
                  XEvent *event)
{
    for (;;)
    {
        while (XPending(connection) > 0)
        {
            XNextEvent(connection, event);
            if (event->type != type || event->xany.window != window) continue;
            if (type == PropertyNotify &&
                (event->xproperty.atom != property || event->xproperty.state != PropertyNewValue))
                continue;
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
        if (poll(&descriptor, 1, int(left)) < 0) return false;
    }
}

// Reads at most maxBytes of the property (the rest is dropped) and deletes it; false when it is
// missing. The type is stored.
bool TakeProperty(Display *connection, Window window, Atom property, size_t maxBytes, Atom *type,
                  ClipboardBytes *bytes)
{
    bytes->clear();
    long offset = 0;
    for (;;)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // In 32-bit units; one more than the room left, so a property that fills it shows whether
        // anything follows.
        size_t room = maxBytes - bytes->size();
        long units = long(std::min<size_t>(room / 4 + 1, size_t(1) << 20));
        if (XGetWindowProperty(connection, window, property, offset, units, False, AnyPropertyType, &actualType,
                               &format, &count, &after, &data) != Success)
            return false;
        if (actualType == None)
        {
            if (data) XFree(data);
            return false;
        }
        *type = actualType;
        // Items of format 32 arrive as longs.
        size_t itemSize = format == 32 ? sizeof(long) : size_t(format / 8);
        size_t size = std::min(size_t(count) * itemSize, room);
        if (data != nullptr && size > 0) bytes->insert(bytes->end(), data, data + size);
        if (data) XFree(data);
        // Out of memory (or the session ends): the read stops, the caller's work gives up.
        if (MemoryFailureScope::HasFailed()) return false;
        size_t wireSize = size_t(count) * size_t(format / 8);
        offset += long(wireSize / 4);
        if (after == 0 || wireSize == 0 || bytes->size() == maxBytes) break;
    }
    XDeleteProperty(connection, window, property);
    XFlush(connection);
    return true;
}

}  // namespace

X11Clipboard::X11Clipboard(Display *connection) : display(connection) {}

X11Clipboard::~X11Clipboard()
{
    if (owner != 0) XDestroyWindow(display, owner);
    if (display) XFlush(display);
    if (reader != nullptr) XCloseDisplay(reader);
}

Atom X11Clipboard::Intern(Display *connection, const char *name) { return XInternAtom(connection, name, False); }

Outcome X11Clipboard::Start()
{
    if (display == nullptr || owner != 0) return Outcome::From(owner != 0);
    reader = XOpenDisplay(DisplayString(display));
    if (reader == nullptr) return Outcome::Failure();
    Window root = DefaultRootWindow(display);
    owner = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    readerWindow = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(reader, readerWindow, PropertyChangeMask);
    XFlush(reader);
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    // Room for the request's own header.
    incrThreshold = size_t(units) * 4 - 1024;
    XFlush(display);
    return Outcome::Ok();
}

Time X11Clipboard::GetServerTime()
{
    Atom property = Intern(reader, "OQ_TIMESTAMP");
    unsigned char none = 0;
    XChangeProperty(reader, readerWindow, property, XA_STRING, 8, PropModeAppend, &none, 0);
    XFlush(reader);
    XEvent event;
    if (!WaitForEvent(reader, readerWindow, PropertyNotify, property, Clock::now() + std::chrono::seconds(1), &event))
        return CurrentTime;
    return event.xproperty.time;
}

Outcome X11Clipboard::SetFormats(std::vector<ClipboardFormat> newFormats)
{
    if (owner == 0) return Outcome::Failure();
    DropStalledTransfers();
    Atom clipboard = Intern(display, "CLIPBOARD");
    Time now = GetServerTime();
    XSetSelectionOwner(display, clipboard, owner, now);
    if (XGetSelectionOwner(display, clipboard) != owner) return Outcome::Failure();
    formats = std::move(newFormats);
    incrCopies.clear();
    holding = true;
    ownedSince = now;
    return Outcome::Ok();
}

const ClipboardFormat *X11Clipboard::FindFormat(Atom target, Atom *type)
{
    bool utf8 = target == Intern(display, "UTF8_STRING");
    for (size_t i = 0; i < formats.size(); ++i)
    {
        const ClipboardFormat &format = formats[i];
        if (format.withdrawn) continue;
        Atom named = Intern(display, format.name.c_str());
        if (target == named || (utf8 && format.name == kClipboardTextFormat))
        {
            // A format made on request is made now, once; one that cannot be made is refused.
            if (!MakeClipboardFormatBytes(formats, i)) return nullptr;
            *type = target;
            return &formats[i];
        }
    }
    return nullptr;
}

std::vector<Atom> X11Clipboard::OfferedTargets()
{
    std::vector<Atom> list;
    auto add = [&](Atom atom) {
        if (std::find(list.begin(), list.end(), atom) == list.end()) list.push_back(atom);
    };
    for (const ClipboardFormat &format : formats)
    {
        if (format.withdrawn) continue;
        if (format.name == kClipboardTextFormat) add(Intern(display, "UTF8_STRING"));
        add(Intern(display, format.name.c_str()));
    }
    return list;
}

bool X11Clipboard::ServeTarget(Window requestor, Atom target, Atom property)
{
    Atom targets = Intern(display, "TARGETS");
    Atom timestamp = Intern(display, "TIMESTAMP");
    Atom multiple = Intern(display, "MULTIPLE");
    if (target == targets)
    {
        std::vector<Atom> list = {targets, timestamp, multiple};
        for (Atom offered : OfferedTargets())
        {
            if (std::find(list.begin(), list.end(), offered) == list.end()) list.push_back(offered);
        }
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
        return true;
    }
    if (target == timestamp)
    {
        long time = long(ownedSince);
        XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&time), 1);
        return true;
    }
    Atom type = None;
    const ClipboardFormat *format = target == multiple ? nullptr : FindFormat(target, &type);
    if (format == nullptr) return false;
    // A new request on the same property replaces an unfinished transfer there.
    std::erase_if(transfers, [&](const Transfer &t) { return t.requestor == requestor && t.property == property; });
    if (format->bytes.size() > incrThreshold)
    {
        long size = long(format->bytes.size());
        // Deletions drive the chunks; the requestor's destruction ends its transfer.
        XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
        XChangeProperty(display, requestor, property, Intern(display, "INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&size), 1);
        size_t index = size_t(format - formats.data());
        incrCopies.resize(formats.size());
        if (!incrCopies[index]) incrCopies[index] = std::make_shared<const ClipboardBytes>(format->bytes);
        transfers.push_back({requestor, property, type, incrCopies[index], 0, Clock::now()});
        ++incrTransfersServed;
    }
    else
        XChangeProperty(display, requestor, property, type, 8, PropModeReplace, format->bytes.data(),
                        int(format->bytes.size()));
    return true;
}

bool X11Clipboard::ServeMultiple(Window requestor, Atom property)
{
    // More pairs than any clipboard manager asks for refuse the request.
    constexpr long kMaxPairs = 256;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, requestor, property, 0, kMaxPairs * 2, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    std::vector<Atom> pairs;
    // Items of format 32 arrive as longs.
    if (data != nullptr && format == 32 && after == 0 &&
        (type == Intern(display, "ATOM_PAIR") || type == XA_ATOM))
        pairs.assign(reinterpret_cast<const unsigned long *>(data),
                     reinterpret_cast<const unsigned long *>(data) + (count & ~1UL));
    if (data != nullptr) XFree(data);
    if (pairs.empty()) return false;
    for (size_t i = 0; i < pairs.size(); i += 2)
    {
        if (pairs[i + 1] == None || !ServeTarget(requestor, pairs[i], pairs[i + 1])) pairs[i + 1] = None;
    }
    XChangeProperty(display, requestor, property, Intern(display, "ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(pairs.data()), int(pairs.size()));
    return true;
}

void X11Clipboard::ServeRequest(const XSelectionRequestEvent &request)
{
    Atom property = request.property != None ? request.property : request.target;
    bool served = holding && request.selection == Intern(display, "CLIPBOARD");
    // MULTIPLE names its pairs in the property, which it must give.
    if (served && request.target == Intern(display, "MULTIPLE"))
        served = request.property != None && ServeMultiple(request.requestor, request.property);
    else if (served)
        served = ServeTarget(request.requestor, request.target, property);
    if (!served) property = None;

    XEvent reply;
    std::memset(&reply, 0, sizeof(reply));
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, 0, &reply);
}

void X11Clipboard::SendNextChunk(size_t index)
{
    Transfer &transfer = transfers[index];
    size_t chunk = std::min(incrThreshold, transfer.bytes->size() - transfer.offset);
    XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                    transfer.bytes->data() + transfer.offset, int(chunk));
    transfer.offset += chunk;
    transfer.progress = Clock::now();
    // The empty chunk that ends the transfer has gone out.
    if (chunk == 0) transfers.erase(transfers.begin() + ptrdiff_t(index));
}

void X11Clipboard::DropStalledTransfers()
{
    Clock::time_point now = Clock::now();
    std::erase_if(transfers, [&](const Transfer &t) { return now - t.progress >= incrStallLimit; });
}

bool X11Clipboard::HandleEvent(const XEvent &event)
{
    if (owner == 0) return false;
    DropStalledTransfers();
    if (event.type == SelectionClear && event.xselectionclear.window == owner)
    {
        formats.clear();
        incrCopies.clear();
        holding = false;
        return true;
    }
    if (event.type == DestroyNotify)
    {
        size_t before = transfers.size();
        std::erase_if(transfers, [&](const Transfer &t) { return t.requestor == event.xdestroywindow.window; });
        return transfers.size() != before;
    }
    size_t transfer = transfers.size();
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
    {
        for (size_t i = 0; i < transfers.size() && transfer == transfers.size(); ++i)
        {
            if (transfers[i].requestor == event.xproperty.window && transfers[i].property == event.xproperty.atom)
                transfer = i;
        }
    }
    bool request = event.type == SelectionRequest && event.xselectionrequest.owner == owner;
    if (!request && transfer == transfers.size()) return false;
    // A requestor may vanish meanwhile: its window errors are ignored, and waited for here.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    if (request)
        ServeRequest(event.xselectionrequest);
    else
        SendNextChunk(transfer);
    XSync(display, False);
    XSetErrorHandler(previous);
    return true;
}

Bool X11Clipboard::IsOwnEvent(Display *, XEvent *event, XPointer pointer)
{
    // Called inside Xlib: compares only, no requests.
    const auto *clipboard = reinterpret_cast<const X11Clipboard *>(pointer);
    auto transferOf = [&](Window window, Atom property, bool anyProperty) {
        return std::any_of(clipboard->transfers.begin(), clipboard->transfers.end(), [&](const Transfer &t) {
            return t.requestor == window && (anyProperty || t.property == property);
        });
    };
    switch (event->type)
    {
    case SelectionRequest: return event->xselectionrequest.owner == clipboard->owner;
    case SelectionNotify: return event->xselection.requestor == clipboard->owner;
    case SelectionClear: return event->xselectionclear.window == clipboard->owner;
    case PropertyNotify:
        return event->xproperty.state == PropertyDelete &&
               transferOf(event->xproperty.window, event->xproperty.atom, false);
    case DestroyNotify: return transferOf(event->xdestroywindow.window, None, true);
    default: return False;
    }
}

bool X11Clipboard::HandOver(uint32_t timeLimit)
{
    if (owner == 0 || !holding) return false;
    Atom manager = Intern(display, "CLIPBOARD_MANAGER");
    if (XGetSelectionOwner(display, Intern(display, "CLIPBOARD")) != owner ||
        XGetSelectionOwner(display, manager) == None)
        return false;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimit);
    // The property names the targets to save.
    Atom property = Intern(display, "OQ_SAVE_TARGETS");
    // Formats not made yet stay behind: at exit nothing is left to make them from.
    for (ClipboardFormat &format : formats)
    {
        if (format.source == nullptr) continue;
        format.source = nullptr;
        format.withdrawn = true;
    }
    std::vector<Atom> list = OfferedTargets();
    XChangeProperty(display, owner, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
    XConvertSelection(display, manager, Intern(display, "SAVE_TARGETS"), property, owner, GetServerTime());
    XFlush(display);
    bool answered = false;
    bool saved = false;
    while (!answered)
    {
        XEvent event;
        XEventsQueued(display, QueuedAfterReading);
        while (!answered && XCheckIfEvent(display, &event, IsOwnEvent, reinterpret_cast<XPointer>(this)))
        {
            if (event.type == SelectionNotify)
            {
                answered = true;
                saved = event.xselection.property != None;
            }
            else
                HandleEvent(event);
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (answered || left <= 0) break;
        // Every event that arrived is in the queue now: only new data needs the wait.
        pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&descriptor, 1, int(std::min<int64_t>(left, 50))) < 0) break;
    }
    XDeleteProperty(display, owner, property);
    XFlush(display);
    return saved;
}

void X11Clipboard::MakeFormatsForHandOver()
{
    if (owner == 0 || !holding || XGetSelectionOwner(display, Intern(display, "CLIPBOARD")) != owner ||
        XGetSelectionOwner(display, Intern(display, "CLIPBOARD_MANAGER")) == None)
        return;
    // A format that cannot be made is withdrawn and not handed over.
    for (size_t i = 0; i < formats.size(); ++i) static_cast<void>(MakeClipboardFormatBytes(formats, i));
}

bool X11Clipboard::ReadFormat(const char *name, uint32_t timeLimit, size_t maxBytes, ClipboardBytes *bytes)
{
    bytes->clear();
    if (owner == 0 || reader == nullptr) return false;
    Atom clipboard = Intern(display, "CLIPBOARD");
    // Our own contents are read in place: only our caller's loop could serve them.
    if (XGetSelectionOwner(display, clipboard) == owner)
    {
        if (!holding) return false;
        for (size_t i = 0; i < formats.size(); ++i)
        {
            const ClipboardFormat &format = formats[i];
            if (format.name == name)
            {
                if (!MakeClipboardFormatBytes(formats, i)) return false;
                bytes->assign(format.bytes.begin(),
                              format.bytes.begin() + ptrdiff_t(std::min(maxBytes, format.bytes.size())));
                return true;
            }
        }
        return false;
    }

    // One deadline for the whole read, however the owner paces its replies and chunks.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimit);
    // Some owners (xclip) answer any target with their one format: a target their list leaves out
    // is absent. Without a list every target is asked for.
    std::vector<Atom> offered;
    uint32_t listed = ReadOfferedTargets(deadline, &offered);
    if (listed == 'fail') return false;
    auto read = [&](Atom target) -> uint32_t {
        if (listed == 'done' && std::find(offered.begin(), offered.end(), target) == offered.end()) return 'rfsd';
        return ReadTarget(target, deadline, maxBytes, bytes);
    };
    bool text = std::strcmp(name, kClipboardTextFormat) == 0;
    uint32_t result = read(text ? Intern(reader, "UTF8_STRING") : Intern(reader, name));
    // Text offered only under its MIME name.
    if (result == 'rfsd' && text) result = read(Intern(reader, name));
    return result == 'done';
}

uint32_t X11Clipboard::ReadOfferedTargets(Clock::time_point deadline, std::vector<Atom> *targets)
{
    // More targets than any owner offers are not read.
    constexpr long kMaxTargets = 1024;
    targets->clear();
    Atom property = Intern(reader, "OQ_SELECTION");
    Atom list = Intern(reader, "TARGETS");
    XDeleteProperty(reader, readerWindow, property);
    XSync(reader, True);
    XConvertSelection(reader, Intern(reader, "CLIPBOARD"), list, property, readerWindow, CurrentTime);
    XFlush(reader);
    XEvent event;
    if (!WaitForEvent(reader, readerWindow, SelectionNotify, None, deadline, &event))
    {
        AbandonTransfer(property);
        return 'fail';
    }
    if (event.xselection.property == None) return 'none';
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(reader, readerWindow, property, 0, kMaxTargets, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        data = nullptr;
    // Items of format 32 arrive as longs.
    if (data != nullptr && format == 32 && (type == XA_ATOM || type == list))
        targets->assign(reinterpret_cast<const unsigned long *>(data),
                        reinterpret_cast<const unsigned long *>(data) + count);
    if (data != nullptr) XFree(data);
    // A list sent by INCR, which no owner should do, is ended.
    if (type == Intern(reader, "INCR"))
        AbandonTransfer(property);
    else
        XDeleteProperty(reader, readerWindow, property);
    return targets->empty() ? 'none' : 'done';
}

void X11Clipboard::AbandonTransfer(Atom property)
{
    // The owner ends an INCR transfer when its requestor window goes away; a fresh window keeps
    // what a late or unstopped owner still sends out of the next read.
    XDeleteProperty(reader, readerWindow, property);
    XDestroyWindow(reader, readerWindow);
    readerWindow = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(reader, readerWindow, PropertyChangeMask);
    XFlush(reader);
}

uint32_t X11Clipboard::ReadTarget(Atom target, Clock::time_point deadline, size_t maxBytes,
                                  ClipboardBytes *bytes)
{
    bytes->clear();
    Atom clipboard = Intern(reader, "CLIPBOARD");
    Atom property = Intern(reader, "OQ_SELECTION");
    Atom incr = Intern(reader, "INCR");
    // Stale events of an earlier, abandoned transfer are dropped.
    XDeleteProperty(reader, readerWindow, property);
    XSync(reader, True);
    XConvertSelection(reader, clipboard, target, property, readerWindow, CurrentTime);
    XFlush(reader);
    XEvent event;
    // An owner that answers after the deadline writes to a window that is gone by then.
    if (!WaitForEvent(reader, readerWindow, SelectionNotify, None, deadline, &event))
    {
        AbandonTransfer(property);
        return 'fail';
    }
    if (event.xselection.property == None) return 'rfsd';
    Atom type = None;
    ClipboardBytes piece;
    // The INCR header is one 32-bit item.
    if (!TakeProperty(reader, readerWindow, property, std::max<size_t>(maxBytes, sizeof(long)), &type, &piece))
    {
        AbandonTransfer(property);
        return 'fail';
    }
    if (type != incr)
    {
        if (piece.size() > maxBytes) piece.resize(maxBytes);
        *bytes = std::move(piece);
        return 'done';
    }
    ++incrTransfersRead;
    // INCR: every chunk arrives as a new value of the property; an empty one ends the transfer.
    for (;;)
    {
        if (bytes->size() >= maxBytes)
        {
            AbandonTransfer(property);
            return 'done';
        }
        if (!WaitForEvent(reader, readerWindow, PropertyNotify, property, deadline, &event) ||
            !TakeProperty(reader, readerWindow, property, maxBytes - bytes->size(), &type, &piece))
        {
            AbandonTransfer(property);
            ClipboardBytes().swap(*bytes);
            return 'fail';
        }
        if (piece.empty()) return 'done';
        bytes->insert(bytes->end(), piece.begin(), piece.end());
        if (MemoryFailureScope::HasFailed())
        {
            AbandonTransfer(property);
            ClipboardBytes().swap(*bytes);
            return 'fail';
        }
    }
}

}  // namespace oq
