#pragma once

#include <cstdint>

namespace oq {

// The main window's messages, as the window procedure knows them (4CCs).
enum MainWindowMessageKind : uint32_t
{
    kMessageNone = 0,
    kMessageDestroy = 'dsty',        // the window is gone: the loop ends
    kMessageSize = 'size',           // width, height: the new client size in pixels
    kMessagePaint = 'pant',          // the contents were lost
    kMessageClose = 'clos',          // the close box: the close rule
    kMessageEndSession = 'ends',     // flag: the session really ends
    kMessageActivateApp = 'actv',    // flag: the application became active
    kMessageGetMinMaxInfo = 'mnmx',  // the answer holds the smallest client size
    kMessageKeyDown = 'kydn',        // key: virtual key
    kMessageChar = 'char',           // key: one UTF-16 unit
    kMessageCommand = 'cmnd',        // key: command id
    kMessageMouseMove = 'mmov',
    kMessageLeftDown = 'lbdn',
    kMessageLeftDoubleClick = 'lbdc',
    kMessageLeftUp = 'lbup',
    kMessageRightDown = 'rbdn',
    kMessageRightDoubleClick = 'rbdc',
    kMessageRightUp = 'rbup',
    kMessageMiddleDown = 'mbdn',
    kMessageMiddleDoubleClick = 'mbdc',
    kMessageMiddleUp = 'mbup',
    kMessageMouseWheel = 'whel',     // wheel: notches
    kMessageMouseLeave = 'mlev',
    kMessageDropFiles = 'drop',      // path: one dropped file
};

// Key-state bits of the mouse messages: the buttons held and the modifier keys.
constexpr uint32_t kKeyStateLeft = 1;
constexpr uint32_t kKeyStateRight = 2;
constexpr uint32_t kKeyStateShift = 4;
constexpr uint32_t kKeyStateControl = 8;
constexpr uint32_t kKeyStateMiddle = 16;

// One message to the main window: mouse positions in client pixels (y down, below the menu strip).
struct MainWindowMessage
{
    MainWindowMessageKind kind = kMessageNone;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t keyState = 0;  // kKeyState... bits (key down: kKeyStateShift only)
    int32_t key = 0;
    float wheel = 0.0f;
    bool flag = false;
    const char *path = nullptr;  // UTF-8, valid during the call
};

// What the window procedure answers: its result, whether the platform's default handling applies,
// whether a frame is due, and the smallest client size (kMessageGetMinMaxInfo).
struct MainWindowResult
{
    int64_t value = 0;
    bool defaultProcessing = false;
    bool redraw = false;
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
};

}  // namespace oq
