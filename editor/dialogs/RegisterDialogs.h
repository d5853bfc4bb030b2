#pragma once

namespace oq {

// Fills this library's entries of the dialog factory with its construction functions. The program
// calls it before RunEditor and tests in their set-up; nothing registers itself.
void RegisterDialogs();

}  // namespace oq
