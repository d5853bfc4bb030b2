/*
 * Sets a window's title from UTF-8: SetXWindowTitle writes _NET_WM_NAME as UTF8_STRING, then
 * writes WM_NAME as Latin-1 STRING when Utf8ToLatin1 converts every code point, else as
 * UTF8_STRING.
 */
#include "editor/platform/linux/X11WindowTitle.h"

#include "base/TextUtils.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace oq {

// Keeps one byte for the terminator, so outBytes must exceed the number of code points; "é" (two
// bytes) becomes the single byte 0xE9.
bool Utf8ToLatin1(const char *text, char *out, unsigned long outBytes)
{
    unsigned long written = 0;
    for (int32_t size = 0; *text != '\0'; text += size)
    {
        uint32_t codePoint = 0;
        size = DecodeUtf8(text, &codePoint);
        // An invalid sequence decodes as U+FFFD, outside Latin-1 too.
        if (codePoint > 0xFF || written + 1 >= outBytes) return false;
        out[written++] = static_cast<char>(codePoint);
    }
    // Guards the terminator write for empty text, where the loop's size check never ran.
    if (outBytes == 0) return false;
    out[written] = '\0';
    return true;
}

void SetXWindowTitle(_XDisplay *display, unsigned long window, const char *title)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const auto *bytes = reinterpret_cast<const unsigned char *>(title);
    const int length = static_cast<int>(std::strlen(title));
    XChangeProperty(display, window, netName, utf8, 8, PropModeReplace, bytes, length);
    // Latin-1 never needs more bytes than UTF-8, so length + 1 holds any conversion and its
    // terminator.
    std::vector<char> latin1(static_cast<size_t>(length) + 1);
    if (Utf8ToLatin1(title, latin1.data(), latin1.size()))
        XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(latin1.data()), static_cast<int>(std::strlen(latin1.data())));
    else
        XChangeProperty(display, window, XA_WM_NAME, utf8, 8, PropModeReplace, bytes, length);
    // Sends the buffered property changes to the server now.
    XFlush(display);
}

}  // namespace oq
