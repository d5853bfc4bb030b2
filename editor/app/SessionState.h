#pragma once

namespace oq {

// Whether the main window closes without asking: the session ends, or the save prompt's
// "Don't Save" chose it. Process-wide, like QuitRequested.
bool SessionEnding();
void SetSessionEnding(bool ending);

}  // namespace oq
