#pragma once

namespace oq {

class OleClipboard;

// The OLE clipboard Paste looks at first for a container's equation object; none by default (this
// system has no OLE runtime), set by tests.
void SetOleClipboard(OleClipboard *clipboard);
OleClipboard *GetOleClipboard();

}  // namespace oq
