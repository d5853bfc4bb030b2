/*
 * Translates one platform window input into the main window's messages, the way a window procedure
 * would receive them. TranslateMainWindowInput switches on the input kind and appends each message
 * through Add, which advances the count. Mouse positions are floored and clamped by ToPixel, then
 * moved up by the menu strip's height, and MouseKind maps mouse event codes to button, move, wheel
 * or leave kinds. Text code points are split into UTF-16 units, so one code point can make two
 * char messages, and inputs with no mapping give an empty list.
 */
#include "editor/app/MainWindowInput.h"

#include <cmath>

namespace oq {

namespace {

// Callers keep within kCapacity: the text case adds at most two messages for each of at most
// kWindowInputTextSize code points, which is exactly the capacity.
MainWindowMessage &Add(MainWindowMessages &out, MainWindowMessageKind kind)
{
    MainWindowMessage &message = out.messages[out.count++];
    message.kind = kind;
    return message;
}

// Pixels as the window's messages carry them: whole, clamped to 16 bits.
int32_t ToPixel(float value)
{
    // The negated tests send NaN to -32768 as well; inside the range the value is floored, so 12.7
    // gives 12 and -0.5 gives -1.
    if (!(value > -32768.0f)) return -32768;
    if (!(value < 32767.0f)) return 32767;
    return int32_t(std::floor(value));
}

MainWindowMessageKind MouseKind(UIEventType type, bool doubleClick)
{
    switch (type)
    {
    // A nonzero event key marks a double click; releases never become double clicks, and unmapped
    // types give kMessageNone, which the caller drops.
    case 'lmdn': return doubleClick ? kMessageLeftDoubleClick : kMessageLeftDown;
    case 'lmup': return kMessageLeftUp;
    case 'rmdn': return doubleClick ? kMessageRightDoubleClick : kMessageRightDown;
    case 'rmup': return kMessageRightUp;
    case 'mmdn': return doubleClick ? kMessageMiddleDoubleClick : kMessageMiddleDown;
    case 'mmup': return kMessageMiddleUp;
    case 'msmv': return kMessageMouseMove;
    case 'mwhl': return kMessageMouseWheel;
    case 'mlev': return kMessageMouseLeave;
    default: return kMessageNone;
    }
}

}  // namespace

MainWindowMessages TranslateMainWindowInput(const WindowInput &input, int32_t menuStripHeight)
{
    MainWindowMessages out;
    switch (input.kind)
    {
    case kInputMouse:
    {
        MainWindowMessageKind kind = MouseKind(input.event.type, input.event.key != 0);
        if (kind == kMessageNone) break;
        MainWindowMessage &message = Add(out, kind);
        message.x = ToPixel(input.event.position.x);
        // A point at y 30 under a 20-pixel strip becomes 10; points on the strip come out
        // negative.
        message.y = ToPixel(input.event.position.y) - menuStripHeight;
        message.keyState = input.event.modifiers;
        // Only the wheel's vertical part is carried.
        message.wheel = input.event.wheel.y;
        break;
    }
    case kInputKey:
    {
        // A key with no virtual key makes no message.
        if (input.virtualKey == 0) break;
        MainWindowMessage &message = Add(out, kMessageKeyDown);
        message.key = input.virtualKey;
        // The key modifiers are masked to the Shift bit, so every other modifier is dropped here.
        message.keyState = input.keyModifiers & kKeyStateShift;
        break;
    }
    case kInputText:
        for (int32_t i = 0; i < input.codePointCount && i < kWindowInputTextSize; ++i)
        {
            uint32_t codePoint = input.codePoints[i];
            // U+1F600 less 0x10000 is 0xF600, which gives the high unit 0xD800 + 0x3D = 0xD83D and
            // the low unit 0xDC00 + 0x200 = 0xDE00; values above 0x10FFFF make nothing.
            if (codePoint >= 0x10000 && codePoint <= 0x10FFFF)
            {
                Add(out, kMessageChar).key = int32_t(0xD800 + ((codePoint - 0x10000) >> 10));
                Add(out, kMessageChar).key = int32_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            }
            else if (codePoint < 0x10000)
                Add(out, kMessageChar).key = int32_t(codePoint);
        }
        break;
    case kInputClose: Add(out, kMessageClose); break;
    case kInputExpose: Add(out, kMessagePaint); break;
    case kInputSize:
    {
        MainWindowMessage &message = Add(out, kMessageSize);
        message.width = input.width;
        message.height = input.height - menuStripHeight;
        break;
    }
    // The flag says the session really ends, which MainWindowProc requires before it ends the
    // session.
    case kInputSessionEnd: Add(out, kMessageEndSession).flag = true; break;
    case kInputDropFile: Add(out, kMessageDropFiles).path = input.path.GetText(); break;
    default: break;
    }
    return out;
}

}  // namespace oq
