#pragma once

#include "base/MemoryBlockAllocator.h"
#include "editor/platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace oq {

// The MIME name under which text travels (UTF-8).
inline constexpr const char *kClipboardTextFormat = "text/plain;charset=utf-8";
// Latin-1 text of older X clients, read when no UTF-8 text is offered.
inline constexpr const char *kClipboardLatin1Format = "STRING";

struct ClipboardFormat;

// A format's bytes, and text read from the clipboard: their growth fails into the
// MemoryFailureScope of the work that makes or reads them.
using ClipboardBytes = std::vector<uint8_t, MemoryBlockAllocator<uint8_t>>;
using ClipboardText = std::basic_string<char, std::char_traits<char>, MemoryBlockAllocator<char>>;

// Makes a format's bytes when a program first asks for them (a picture of what was copied), from
// the other formats of the same contents. Runs on the thread that serves the clipboard.
class ClipboardFormatSource
{
public:
    virtual ~ClipboardFormatSource() = default;

    // The format's bytes into bytes; false when they cannot be made (the format is then withdrawn).
    [[nodiscard]] virtual bool MakeBytes(const std::vector<ClipboardFormat> &contents, ClipboardBytes *bytes) = 0;
};

// One format offered on the clipboard: its MIME name and its bytes, or the source that makes them
// on the first request.
struct ClipboardFormat
{
    std::string name;
    ClipboardBytes bytes;
    std::shared_ptr<ClipboardFormatSource> source = nullptr;
    // Its source failed: no longer offered.
    bool withdrawn = false;
};

// Why a read of the clipboard broke off, which a paste tells; a read that ran out of memory marks its
// MemoryFailureScope instead.
enum class ClipboardReadFailure
{
    // None broke off: no such format, or no owner at all.
    kNone,
    // The owner did not answer within the time limit.
    kOwnerSilent,
    // The owner began to answer and ended or stalled before the data was whole.
    kOwnerStopped,
    // The connection the clipboard is read on was lost.
    kConnectionLost,
    // The read's watcher stopped it (the user asked to).
    kStoppedByWatcher,
};

// Watches the reads of a clipboard that wait on another program: once a read has waited a moment it
// is called again and again while it waits (every kClipboardWatchInterval at least), with the bytes
// that have come so far, and may stop it.
class ClipboardReadWatcher
{
public:
    virtual ~ClipboardReadWatcher() = default;

    // Whether the read goes on; false stops it (kStoppedByWatcher).
    [[nodiscard]] virtual bool KeepReading(size_t bytesSoFar) = 0;
};

// How long a read waits before its watcher is first called, and how often it is called after that.
inline constexpr uint32_t kClipboardWatchDelay = 250;
inline constexpr uint32_t kClipboardWatchInterval = 100;

// Makes the bytes of a format of the contents that has a source (once: the source is dropped); false
// when the format is withdrawn.
[[nodiscard]] bool MakeClipboardFormatBytes(std::vector<ClipboardFormat> &contents, size_t index);

// The system clipboard as the editor uses it: replace the whole contents with a set of formats,
// read one format back.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Replaces the contents with the formats. A failure when the clipboard refused them; the old
    // contents then stay.
    virtual Outcome SetFormats(std::vector<ClipboardFormat> formats) = 0;
    // The bytes of one format, at most maxBytes of them: a longer format is cut there and the rest
    // is not transferred. False when the clipboard holds no such format or its owner did not
    // answer or send on within the time limit (milliseconds the owner may take for its answer and for
    // each piece after it: a transfer that goes on may take longer).
    [[nodiscard]] virtual bool ReadFormat(const char *name, uint32_t timeLimit, size_t maxBytes,
                                          ClipboardBytes *bytes) = 0;
    // Why the last ReadFormat gave nothing.
    virtual ClipboardReadFailure GetReadFailure() const { return ClipboardReadFailure::kNone; }
    // Before the program's data goes: makes the formats still to be made when the contents will
    // outlive the program (a clipboard manager takes them at exit); nothing by default.
    virtual void MakeFormatsForHandOver() {}
    // The watcher of the reads that wait on another program (null: none); not owned.
    void SetReadWatcher(ClipboardReadWatcher *watcher) { readWatcher = watcher; }
    ClipboardReadWatcher *GetReadWatcher() const { return readWatcher; }

private:
    ClipboardReadWatcher *readWatcher = nullptr;
};

// A clipboard that lives inside the process: the offscreen driver's, and the tests'. It can be
// told to refuse every new contents.
class InProcessClipboard : public Clipboard
{
public:
    Outcome SetFormats(std::vector<ClipboardFormat> formats) override;
    [[nodiscard]] bool ReadFormat(const char *name, uint32_t timeLimit, size_t maxBytes,
                                  ClipboardBytes *bytes) override;

    std::vector<ClipboardFormat> formats;
    bool refuse = false;
};

// The process-wide clipboard: none until the program or a test sets one.
Clipboard *GetClipboard();
void SetClipboard(Clipboard *clipboard);

// Puts the UTF-8 text on the clipboard as its text format; a failure when refused or there is none.
Outcome SetClipboardText(Clipboard *clipboard, const char *text, size_t length);

// Outside bytes as checked UTF-8 of at most maxBytes bytes: every invalid sequence (overlong,
// surrogate, beyond U+10FFFF, cut short) and every NUL, which no text holds, becomes U+FFFD, and the
// cut falls before a character that would not fit.
std::string SanitizeUtf8Text(const uint8_t *bytes, size_t size, size_t maxBytes);
// The same into a text of the program's allocator.
void SanitizeUtf8Text(const uint8_t *bytes, size_t size, size_t maxBytes, ClipboardText *text);

// Reads the clipboard's text format (else its Latin-1 text, converted), no more of it than maxBytes
// of text can take, and sanitizes it; empty when there is none. The NULs that end a text (as C
// strings do) are no part of it and dropped.
std::string ReadClipboardText(Clipboard *clipboard, uint32_t timeLimit, size_t maxBytes);

// Reads the whole text as ReadClipboardText does, but never cuts it: false, with text untouched,
// when there is none or it holds more than maxBytes bytes (then tooLong, when not null, is set).
// A read that broke off (GetReadFailure) or ran out of memory ends it. heldNul, when not null, tells
// whether a NUL before the text's end became U+FFFD.
[[nodiscard]] bool ReadWholeClipboardText(Clipboard *clipboard, uint32_t timeLimit, size_t maxBytes,
                                          ClipboardText *text, bool *tooLong = nullptr, bool *heldNul = nullptr);

}  // namespace oq
