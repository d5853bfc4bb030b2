#include "editor/platform/linux/X11Clipboard.h"

#include "base/Memory.h"
#include "editor/platform/linux/XErrorHandlers.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>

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

// Properties are read in pieces of this many 32-bit units (64 KiB): the X library holds a reply whole,
// twice, before the read's own memory check sees its bytes.
constexpr long kPieceUnits = 16384;

// Reads at most maxBytes of the property (the rest is dropped) in pieces, the room for all of it taken
// first, and deletes it: 'done', 'none' when it is missing, 'fail' when a request failed (the
// connection may be lost) or the read's memory ran out (its scope is marked). Its kind is stored.
uint32_t TakeProperty(Display *connection, Window window, Atom property, size_t maxBytes,
                      X11Clipboard::PropertyKind *kind, ClipboardBytes *bytes)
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
        long units = long(std::min<size_t>(room / 4 + 1, size_t(kPieceUnits)));
        int status = XGetWindowProperty(connection, window, property, offset, units, False, AnyPropertyType,
                                        &actualType, &format, &count, &after, &data);
        // The X library found no memory for the piece: it dropped the reply, the connection lives.
        if (status == BadAlloc) static_cast<void>(MemoryFailureScope::MarkFailed());
        if (status != Success) return 'fail';
        if (actualType == None)
        {
            if (data) XFree(data);
            return 'none';
        }
        *kind = {actualType, format};
        // Items of format 32 arrive as longs.
        size_t wireItem = size_t(format / 8);
        size_t itemSize = format == 32 ? sizeof(long) : wireItem;
        size_t size = std::min(size_t(count) * itemSize, room);
        // The whole property's room at once: a read the memory cannot hold stops before its next piece.
        if (offset == 0 && wireItem != 0) bytes->reserve(std::min(size_t(count + after / wireItem) * itemSize, maxBytes));
        if (data != nullptr && size > 0) bytes->insert(bytes->end(), data, data + size);
        if (data) XFree(data);
        // Out of memory (or the session ends): the read stops, the caller's work gives up.
        if (MemoryFailureScope::HasFailed()) return 'fail';
        size_t wireSize = size_t(count) * wireItem;
        offset += long(wireSize / 4);
        if (after == 0 || wireSize == 0 || bytes->size() == maxBytes) break;
    }
    XDeleteProperty(connection, window, property);
    XFlush(connection);
    return 'done';
}

}  // namespace

X11Clipboard::X11Clipboard(Display *connection) : display(connection) {}

X11Clipboard::~X11Clipboard()
{
    if (owner != 0) XDestroyWindow(display, owner);
    if (display) XFlush(display);
    CloseReader();
}

Atom X11Clipboard::Intern(Display *connection, const char *name) { return XInternAtom(connection, name, False); }

Outcome X11Clipboard::Start()
{
    if (display == nullptr || owner != 0) return Outcome::From(owner != 0);
    if (OpenReader().Failed()) return Outcome::Failure();
    Window root = DefaultRootWindow(display);
    owner = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    // Room for the request's own header.
    incrThreshold = size_t(units) * 4 - 1024;
    XFlush(display);
    return Outcome::Ok();
}

Outcome X11Clipboard::OpenReader()
{
    if (reader != nullptr && !readerLost.load()) return Outcome::Ok();
    CloseReader();
    reader = XOpenDisplay(DisplayString(display));
    if (reader == nullptr) return Outcome::Failure();
    if (!KeepOnConnectionLoss(reader, &readerLost))
    {
        XCloseDisplay(reader);
        reader = nullptr;
        return Outcome::Failure();
    }
    readerWindow = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(reader, readerWindow, PropertyChangeMask);
    XFlush(reader);
    return Outcome::Ok();
}

void X11Clipboard::CloseReader()
{
    if (reader == nullptr) return;
    // Forgotten only once closed: closing a lost connection must not end the process.
    XCloseDisplay(reader);
    ForgetConnection(reader);
    reader = nullptr;
    readerWindow = 0;
    readerLost.store(false);
}

uint32_t X11Clipboard::WaitForReply(int type, Atom property, std::chrono::milliseconds limit, XEvent *event)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;)
    {
        while (!readerLost.load() && XPending(reader) > 0)
        {
            XNextEvent(reader, event);
            if (event->type == DestroyNotify && watchedOwner != 0 && event->xdestroywindow.window == watchedOwner)
                return 'gone';
            if (event->type != type || event->xany.window != readerWindow) continue;
            if (type == PropertyNotify &&
                (event->xproperty.atom != property || event->xproperty.state != PropertyNewValue))
                continue;
            return 'done';
        }
        if (readerLost.load()) return 'lost';
        ClipboardReadWatcher *watcher = watchStarted ? GetReadWatcher() : nullptr;
        if (watcher != nullptr && Clock::now() >= nextWatch)
        {
            if (!watcher->KeepReading(watchedBytes != nullptr ? watchedBytes->size() : 0)) return 'user';
            nextWatch = Clock::now() + std::chrono::milliseconds(kClipboardWatchInterval);
            // What arrived meanwhile is taken before the time limit is looked at.
            continue;
        }
        Clock::time_point now = Clock::now();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (left <= 0) return 'time';
        if (watcher != nullptr)
            left = std::min<int64_t>(left, std::chrono::ceil<std::chrono::milliseconds>(nextWatch - now).count());
        pollfd descriptor = {ConnectionNumber(reader), POLLIN, 0};
        if (poll(&descriptor, 1, int(std::max<int64_t>(left, 0))) < 0) return 'time';
    }
}

void X11Clipboard::WatchOwner(Window window)
{
    // The owner's window may be gone already: its error is ignored, and waited for here.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    if (watchedOwner != 0) XSelectInput(reader, watchedOwner, NoEventMask);
    watchedOwner = window;
    if (window != 0) XSelectInput(reader, window, StructureNotifyMask);
    XSync(reader, False);
    XSetErrorHandler(previous);
}

Time X11Clipboard::GetServerTime()
{
    if (OpenReader().Failed()) return CurrentTime;
    Atom property = Intern(reader, "OQ_TIMESTAMP");
    unsigned char none = 0;
    XChangeProperty(reader, readerWindow, property, XA_STRING, 8, PropModeAppend, &none, 0);
    XFlush(reader);
    XEvent event;
    if (WaitForReply(PropertyNotify, property, std::chrono::seconds(1), &event) != 'done')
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
    readFailure = ClipboardReadFailure::kNone;
    if (owner == 0 || MemoryFailureScope::HasFailed()) return false;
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
    // A connection lost by an earlier read is opened again.
    if (OpenReader().Failed())
    {
        readFailure = ClipboardReadFailure::kConnectionLost;
        return false;
    }
    watchStarted = true;
    nextWatch = Clock::now() + std::chrono::milliseconds(kClipboardWatchDelay);
    uint32_t result = ReadFromOwner(name, std::chrono::milliseconds(timeLimit), maxBytes, bytes);
    watchStarted = false;
    watchedBytes = nullptr;
    if (reader != nullptr && !readerLost.load()) WatchOwner(0);
    if (readerLost.load()) result = EndLostRead();
    if (result == 'stop') readFailure = ClipboardReadFailure::kOwnerStopped;
    if (result == 'mute') readFailure = ClipboardReadFailure::kOwnerSilent;
    if (result == 'lost') readFailure = ClipboardReadFailure::kConnectionLost;
    if (result == 'user') readFailure = ClipboardReadFailure::kStoppedByWatcher;
    if (result != 'done') ClipboardBytes().swap(*bytes);
    return result == 'done';
}

uint32_t X11Clipboard::ReadFromOwner(const char *name, std::chrono::milliseconds limit, size_t maxBytes,
                                     ClipboardBytes *bytes)
{
    // The owner's end (its window destroyed) breaks a transfer off at once.
    WatchOwner(XGetSelectionOwner(reader, Intern(reader, "CLIPBOARD")));
    // Some owners (xclip) answer any target with their one format: a target their list leaves out
    // is absent. Without a list every target is asked for.
    ClipboardBytes offered;
    uint32_t listed = ReadOfferedTargets(limit, &offered);
    if (listed != 'done' && listed != 'none') return listed;
    auto read = [&](Atom target) -> uint32_t {
        if (listed == 'done' && !ListsTarget(offered, target)) return 'rfsd';
        watchedBytes = bytes;
        return ReadTarget(target, limit, maxBytes, bytes);
    };
    bool text = std::strcmp(name, kClipboardTextFormat) == 0;
    uint32_t result = read(text ? Intern(reader, "UTF8_STRING") : Intern(reader, name));
    // Text offered only under its MIME name.
    if (result == 'rfsd' && text) result = read(Intern(reader, name));
    return result;
}

uint32_t X11Clipboard::EndLostRead()
{
    // The X library could not hold a reply: the read ran out of memory, and its scope tells so.
    bool memory = xcb_connection_has_error(XGetXCBConnection(reader)) == XCB_CONN_CLOSED_MEM_INSUFFICIENT;
    CloseReader();
    watchedOwner = 0;
    return memory && MemoryFailureScope::MarkFailed() ? 'fail' : 'lost';
}

uint32_t X11Clipboard::ReadOfferedTargets(std::chrono::milliseconds limit, ClipboardBytes *targets)
{
    // A longer list than any owner offers is not kept: every target is then asked for.
    constexpr size_t kMaxListBytes = size_t(65536) * sizeof(long);
    PropertyKind kind;
    uint32_t result = ReadTarget(Intern(reader, "TARGETS"), limit, kMaxListBytes + 1, targets, &kind);
    if (result == 'rfsd') return 'none';
    if (result != 'done') return result;
    bool atoms = kind.format == 32 && (kind.type == XA_ATOM || kind.type == Intern(reader, "TARGETS"));
    if (!atoms || targets->empty() || targets->size() > kMaxListBytes) return 'none';
    return 'done';
}

bool X11Clipboard::ListsTarget(const ClipboardBytes &targets, Atom target)
{
    // Items of format 32 arrive as longs.
    for (size_t at = 0; at + sizeof(long) <= targets.size(); at += sizeof(long))
    {
        unsigned long item = 0;
        std::memcpy(&item, targets.data() + at, sizeof(item));
        if (item == target) return true;
    }
    return false;
}

void X11Clipboard::AbandonTransfer(Atom property)
{
    // The owner ends an INCR transfer when its requestor window goes away; a fresh window keeps
    // what a late or unstopped owner still sends out of the next read.
    if (readerLost.load()) return;
    XDeleteProperty(reader, readerWindow, property);
    XDestroyWindow(reader, readerWindow);
    readerWindow = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(reader, readerWindow, PropertyChangeMask);
    XFlush(reader);
}

uint32_t X11Clipboard::ReadTarget(Atom target, std::chrono::milliseconds limit, size_t maxBytes,
                                  ClipboardBytes *bytes, PropertyKind *kind)
{
    bytes->clear();
    Atom clipboard = Intern(reader, "CLIPBOARD");
    Atom property = Intern(reader, "OQ_SELECTION");
    // Stale events of an earlier, abandoned transfer are dropped.
    XDeleteProperty(reader, readerWindow, property);
    XSync(reader, True);
    XConvertSelection(reader, clipboard, target, property, readerWindow, CurrentTime);
    XFlush(reader);
    XEvent event;
    // An owner that answers after the time limit writes to a window that is gone by then; one that
    // ends before it answers stopped sending.
    uint32_t answer = WaitForReply(SelectionNotify, None, limit, &event);
    if (answer != 'done')
    {
        AbandonTransfer(property);
        if (answer == 'lost' || answer == 'user') return answer;
        return answer == 'gone' ? 'stop' : 'mute';
    }
    if (event.xselection.property == None) return 'rfsd';
    PropertyKind header;
    ClipboardBytes piece;
    // The INCR header is one 32-bit item.
    if (TakeProperty(reader, readerWindow, property, std::max<size_t>(maxBytes, sizeof(long)), &header, &piece) !=
        'done')
    {
        AbandonTransfer(property);
        return 'fail';
    }
    if (header.type != Intern(reader, "INCR"))
    {
        if (piece.size() > maxBytes) piece.resize(maxBytes);
        *bytes = std::move(piece);
        if (kind != nullptr) *kind = header;
        return 'done';
    }
    ++incrTransfersRead;
    uint32_t result = ReadIncrChunks(property, limit, maxBytes, bytes, kind);
    if (result != 'done' || bytes->size() >= maxBytes) AbandonTransfer(property);
    return result;
}

uint32_t X11Clipboard::ReadIncrChunks(Atom property, std::chrono::milliseconds limit, size_t maxBytes,
                                      ClipboardBytes *bytes, PropertyKind *kind)
{
    // Every chunk arrives as a new value of the property; an empty one ends the transfer.
    ClipboardBytes piece;
    while (bytes->size() < maxBytes)
    {
        XEvent event;
        // An owner that ends, or sends nothing more within the time limit, stopped sending.
        uint32_t arrived = WaitForReply(PropertyNotify, property, limit, &event);
        if (arrived != 'done') return arrived == 'lost' || arrived == 'user' ? arrived : 'stop';
        PropertyKind chunk;
        if (TakeProperty(reader, readerWindow, property, maxBytes - bytes->size(), &chunk, &piece) != 'done')
            return 'fail';
        if (piece.empty()) return 'done';
        if (kind != nullptr && bytes->empty()) *kind = chunk;
        bytes->insert(bytes->end(), piece.begin(), piece.end());
        if (MemoryFailureScope::HasFailed()) return 'fail';
    }
    return 'done';
}

}  // namespace oq
