#pragma once

namespace oq {

// Presses of the pointer's buttons anywhere on the screen, seen through XInput 2's raw events on a
// connection of its own: a window manager that keeps a click on a blocked window from reaching it
// (it focuses the modal window instead) still lets the program know the user turned to that window.

// Opens the connection (DISPLAY) and asks for the raw presses; false when the server has no
// XInput 2.2 (then no press is ever seen).
bool StartPointerPressWatch();
void StopPointerPressWatch();

// Whether a button (left, middle or right) was pressed since the last call; then the pointer's
// place on the screen now.
bool TakePointerPress(int *x, int *y);

}  // namespace oq
