#pragma once

// Xlib's Display, without Xlib's macros.
struct _XDisplay;

namespace oq {

// Writes a window's title from UTF-8 whatever the process's locale: _NET_WM_NAME as UTF8_STRING, and
// WM_NAME as Latin-1 STRING where every character fits, else as UTF8_STRING (never mojibake).
void SetXWindowTitle(_XDisplay *display, unsigned long window, const char *title);

// The Latin-1 bytes of a UTF-8 text; false where a character lies outside Latin-1 or the text is no
// UTF-8 (then the output is unspecified).
[[nodiscard]] bool Utf8ToLatin1(const char *text, char *out, unsigned long outBytes);

}  // namespace oq
