#pragma once

#include <cstddef>
#include <cstdint>

struct _XDisplay;

namespace oq {

// The X side of modal windows: a modal window's owner hints, and the window a modal child process
// shows over one of ours, found by its owner and brought to the front.

// Marks the unmapped window as modal for its owner: WM_TRANSIENT_FOR, _NET_WM_STATE_MODAL and the
// dialog window type. A window manager then keeps it above the owner and gives it the focus for
// a click on the owner.
void MarkModalWindow(_XDisplay *display, unsigned long window, unsigned long owner);

// The client window a child shows for the owner: among the window manager's clients
// (_NET_CLIENT_LIST), or the root's children without one, the last viewable window whose
// WM_TRANSIENT_FOR is the owner; 0 when none.
unsigned long FindTransientWindow(_XDisplay *display, unsigned long owner);

// The viewable client window of the process (_NET_WM_PID); 0 when none.
unsigned long FindProcessWindow(_XDisplay *display, long process);

// Whether the window exists (hidden or not): false once it was destroyed.
bool WindowExists(_XDisplay *display, unsigned long window);

// Makes a mapped window of another program modal for the owner, unless it is already owned by it:
// WM_TRANSIENT_FOR and, through the window manager, _NET_WM_STATE_MODAL.
void AdoptModalWindow(_XDisplay *display, unsigned long window, unsigned long owner);

// Whether a window manager runs: its check window is named on the root (_NET_SUPPORTING_WM_CHECK).
bool HasWindowManager(_XDisplay *display);

// Whether the keyboard's focus is on no other program's window: on none, the root, or one of the
// windows given.
bool KeyboardFocusAmong(_XDisplay *display, const unsigned long *windows, size_t count);

// Brings the window to the front with the keyboard: through the window manager's
// _NET_ACTIVE_WINDOW (as a pager asks, which it obeys), else raised and focused directly.
void ActivateWindow(_XDisplay *display, unsigned long window);

}  // namespace oq
