#pragma once

#include "editor/platform/Clipboard.h"

#include <cstddef>

namespace oq {

class Editor;

// A paste's watch over its clipboard reads: once a read has waited on the clipboard's owner a moment,
// the status band tells how much has come and the windows draw on; Escape, or the session end, stops
// the read. Watches the clipboard's reads while it lives.
class PasteWait : public ClipboardReadWatcher
{
public:
    PasteWait(Editor &editor, Clipboard *clipboard);
    ~PasteWait() override;
    PasteWait(const PasteWait &) = delete;
    PasteWait &operator=(const PasteWait &) = delete;

    [[nodiscard]] bool KeepReading(size_t bytesSoFar) override;
    // A read ended: the band's word goes at once (the main window draws without it), before anything
    // is told. A later read shows it again.
    void EndRead();

private:
    Editor &editor;
    Clipboard *clipboard;
    ClipboardReadWatcher *previous;
    bool shown = false;
};

}  // namespace oq
