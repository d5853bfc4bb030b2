#pragma once

#include "editor/platform/Outcome.h"

namespace oq {

// The desktop's shell requests the dialogs make: opening a web page in the default browser.
class Shell
{
public:
    virtual ~Shell() = default;
    // Starts the opening and returns at once; a failure only when the request could not be started.
    virtual Outcome OpenWebPage(const char *address) = 0;
};

// Opens pages through xdg-open, a child process in its own session that the loop reaps later.
class DesktopShell : public Shell
{
public:
    Outcome OpenWebPage(const char *address) override;
};

// The shell the dialogs use: the desktop's unless a test set another (null restores it).
Shell *GetShell();
void SetShell(Shell *shell);

}  // namespace oq
