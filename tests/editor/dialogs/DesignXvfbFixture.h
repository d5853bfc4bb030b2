#pragma once

// The design dialogs' tests under X: the dialog fixture with a dialog opened by its menu command.

#include "DialogXvfbFixture.h"

namespace oq::test {

class DesignXvfbTest : public DialogXvfbTest
{
protected:
    // Routes the command and turns until a dialog of the kind is active and drawn; null when none.
    template <class Dialog>
    Dialog *OpenByCommand(int32_t command)
    {
        static_cast<void>(TheEditor->RouteCommand(command));
        Dialog *dialog = nullptr;
        bool shown = TurnUntil([&] {
            dialog = dynamic_cast<Dialog *>(ActivePopup());
            return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
        });
        return shown ? dialog : nullptr;
    }
};

}  // namespace oq::test
