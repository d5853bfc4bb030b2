#pragma once

#include "editor/platform/Clipboard.h"
#include "editor/platform/Outcome.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace oq {

// The X11 CLIPBOARD selection: an unmapped window of ours on the given connection owns it and
// serves TARGETS, TIMESTAMP, MULTIPLE and each format (text as UTF8_STRING and
// text/plain;charset=utf-8), by INCR above the largest request; a format with a source is made on
// its first request. Requests reach it through HandleEvent from the caller's event
// loop. Reading runs on a private connection of its own; the time limit bounds each wait for the
// owner (its answer, each INCR piece), so an owner that keeps sending is read to the end, and the
// caller's byte limit stops an INCR transfer, so no owner can hold the reader. No event of the caller's
// connection is handled while waiting, but the read's watcher (SetReadWatcher) is called while it
// waits on another program, and may stop it. Properties are read in pieces, each under the read's memory
// check; the private connection's loss fails the read (it is opened again for the next), and an owner
// that never answers, or ends or stalls mid-transfer, is told apart.
class X11Clipboard : public Clipboard
{
public:
    using Clock = std::chrono::steady_clock;

    // A property's type and item format.
    struct PropertyKind
    {
        Atom type = None;
        int format = 0;
    };

    // The connection is not owned and must outlive the clipboard.
    explicit X11Clipboard(Display *display);
    ~X11Clipboard() override;

    // Makes the owner window; a failure when the window or the private connection cannot be made.
    Outcome Start();

    Outcome SetFormats(std::vector<ClipboardFormat> formats) override;
    [[nodiscard]] bool ReadFormat(const char *name, uint32_t timeLimit, size_t maxBytes,
                                  ClipboardBytes *bytes) override;
    ClipboardReadFailure GetReadFailure() const override { return readFailure; }
    // When we own CLIPBOARD and a clipboard manager runs.
    void MakeFormatsForHandOver() override;

    // Serves selection requests, drops the data on SelectionClear, sends INCR chunks and forgets the
    // transfers of requestors that are destroyed or stalled; true when the event was the clipboard's.
    bool HandleEvent(const XEvent &event);

    // Before the connection closes: when we own CLIPBOARD and a clipboard manager runs, asks it to
    // save our targets (SAVE_TARGETS) and serves its requests, taking only the clipboard's own
    // events from the connection, until it answers or the time limit (milliseconds) passes; formats
    // not made yet are withdrawn first. True
    // when the manager reported the contents saved; false at once without a manager.
    [[nodiscard]] bool HandOver(uint32_t timeLimit);

    Window GetOwnerWindow() const { return owner; }
    bool HoldsData() const { return holding; }
    size_t GetTransferCount() const { return transfers.size(); }

    // Largest property written in one piece; larger data goes by INCR. Set from the server's
    // largest request at Start; tests may lower it.
    size_t incrThreshold = 0;
    // INCR transfers served so far.
    int32_t incrTransfersServed = 0;
    // INCR transfers read so far.
    int32_t incrTransfersRead = 0;
    // An INCR transfer whose requestor has taken no chunk for this long is dropped with its data.
    std::chrono::milliseconds incrStallLimit{10000};

private:
    struct Transfer
    {
        Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const ClipboardBytes> bytes;
        size_t offset;
        // When the requestor last took a chunk (or asked).
        Clock::time_point progress;
    };

    Atom Intern(Display *connection, const char *name);
    // The format's bytes for a requested target; null when it is none of ours.
    const ClipboardFormat *FindFormat(Atom target, Atom *type);
    // The targets offered besides TARGETS, TIMESTAMP and MULTIPLE, each once.
    std::vector<Atom> OfferedTargets();
    void ServeRequest(const XSelectionRequestEvent &request);
    // Writes one target into the requestor's property (or starts its INCR transfer); false when
    // it is refused.
    bool ServeTarget(Window requestor, Atom target, Atom property);
    // Serves each (target, property) pair that the requestor's property lists as one request and
    // writes the list back with None for the refused ones; false when the list is unreadable.
    bool ServeMultiple(Window requestor, Atom property);
    void DropStalledTransfers();
    // Whether a queued event is one HandOver takes from the shared connection.
    static Bool IsOwnEvent(Display *connection, XEvent *event, XPointer clipboard);
    void SendNextChunk(size_t index);
    // Opens the private connection, or opens it again after its loss; a failure when it cannot.
    Outcome OpenReader();
    void CloseReader();
    // Waits on the private connection for an event of the type on the reader window (a new value of
    // the property for PropertyNotify): 'done', 'time' when the limit passes first, 'gone' when the
    // watched owner window is destroyed, 'lost' when the connection is lost, 'user' when the read's
    // watcher stopped it.
    uint32_t WaitForReply(int type, Atom property, std::chrono::milliseconds limit, XEvent *event);
    // Takes the owner window's destruction as an event of the private connection (0: none).
    void WatchOwner(Window window);
    // The format's bytes from another program's CLIPBOARD, as ReadTarget answers.
    uint32_t ReadFromOwner(const char *name, std::chrono::milliseconds limit, size_t maxBytes, ClipboardBytes *bytes);
    // Closes the lost private connection; 'fail' when the X library ran out of memory (the read's
    // scope is marked), else 'lost'.
    uint32_t EndLostRead();
    // One target read on the private connection, at most maxBytes of it, each wait for the owner at
    // most the limit: 'done' (the data's kind stored when kind is not null), 'rfsd' when the owner
    // refused it, 'mute' when the owner did not answer, 'stop' when the owner ended before its answer or
    // stalled after it began, 'fail' when the memory ran out, 'lost' when the connection was lost,
    // 'user' when the watcher stopped it.
    uint32_t ReadTarget(Atom target, std::chrono::milliseconds limit, size_t maxBytes, ClipboardBytes *bytes,
                        PropertyKind *kind = nullptr);
    // The chunks of an INCR transfer after its header, as ReadTarget answers.
    uint32_t ReadIncrChunks(Atom property, std::chrono::milliseconds limit, size_t maxBytes, ClipboardBytes *bytes,
                            PropertyKind *kind);
    // The targets the owner lists, as longs: 'done', 'none' when it gives no usable list (none, not
    // atoms, or longer than any owner offers), else as ReadTarget answers.
    uint32_t ReadOfferedTargets(std::chrono::milliseconds limit, ClipboardBytes *targets);
    // Whether the list of ReadOfferedTargets holds the target.
    static bool ListsTarget(const ClipboardBytes &targets, Atom target);
    // Ends a transfer before its end: deletes the property and replaces the reader window.
    void AbandonTransfer(Atom property);
    // The server time now, from a property change on the private connection; 0 when none arrives.
    Time GetServerTime();

    Display *display;
    Display *reader = nullptr;
    Window owner = 0;
    Window readerWindow = 0;
    // Set by the X library's handler when the private connection is lost.
    std::atomic<bool> readerLost{false};
    // The owner whose destruction the private connection watches.
    Window watchedOwner = 0;
    // While a read from another program runs: when its watcher is called next, and the data read so
    // far (null while the targets are read).
    bool watchStarted = false;
    Clock::time_point nextWatch;
    const ClipboardBytes *watchedBytes = nullptr;
    ClipboardReadFailure readFailure = ClipboardReadFailure::kNone;
    bool holding = false;
    Time ownedSince = 0;
    std::vector<ClipboardFormat> formats;
    // One copy per format that goes by INCR, by index, shared by all its transfers.
    std::vector<std::shared_ptr<const ClipboardBytes>> incrCopies;
    std::vector<Transfer> transfers;
};

}  // namespace oq
