/*
 * Watches for presses of the pointer's buttons anywhere on the screen through XInput 2 raw events,
 * on a connection of its own kept in this file's state. StartPointerPressWatch opens it once and
 * selects raw presses on the root window. TakePointerPress then drains what has queued and reports
 * where the pointer is now. StopPointerPressWatch closes the connection, after which a later start
 * opens a new one.
 */
#include "editor/platform/linux/PointerPressWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace oq {

namespace {

Display *watch = nullptr;
int inputOpcode = 0;

}  // namespace

bool StartPointerPressWatch()
{
    // Already started: a second call opens no second connection.
    if (watch != nullptr) return true;
    watch = XOpenDisplay(nullptr);
    if (watch == nullptr) return false;
    int event = 0;
    int error = 0;
    // From 2.1 on raw events come during other clients' grabs too.
    int major = 2;
    // The query sends 2.2 and gets back the server's version in these two, which the check below
    // compares.
    int minor = 2;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask = {XIAllMasterDevices, int(sizeof(bits)), bits};
    XISetMask(bits, XI_RawButtonPress);
    if (!XQueryExtension(watch, "XInputExtension", &inputOpcode, &event, &error) ||
        XIQueryVersion(watch, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2) ||
        XISelectEvents(watch, DefaultRootWindow(watch), &mask, 1) != Success)
    {
        // Closes the half-set-up connection and resets watch, so a later start tries from scratch.
        StopPointerPressWatch();
        return false;
    }
    XFlush(watch);
    return true;
}

void StopPointerPressWatch()
{
    if (watch != nullptr) XCloseDisplay(watch);
    watch = nullptr;
}

bool TakePointerPress(int *x, int *y)
{
    if (watch == nullptr) return false;
    bool pressed = false;
    // Drains every queued event: several presses since the last call still give one true.
    while (XPending(watch) > 0)
    {
        XEvent event;
        XNextEvent(watch, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != inputOpcode || !XGetEventData(watch, cookie)) continue;
        // Buttons 4 and up are the wheel's.
        if (cookie->evtype == XI_RawButtonPress)
        {
            int button = static_cast<XIRawEvent *>(cookie->data)->detail;
            pressed = pressed || (button >= 1 && button <= 3);
        }
        // Reached only when XGetEventData succeeded; the continue above frees nothing.
        XFreeEventData(watch, cookie);
    }
    if (!pressed) return false;
    Window root = 0;
    Window child = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    // The place is where the pointer is at this call, not where the press happened.
    return XQueryPointer(watch, DefaultRootWindow(watch), &root, &child, x, y, &windowX, &windowY, &buttons) != 0;
}

}  // namespace oq
