#pragma once

// Helpers of the structure dialogs' tests: the structures of the editor's document and a widget's state.
#include "editor/editing/FindNode.h"
#include "editor/platform/Widget.h"

namespace oq::test {

inline bool IsEnabled(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetDisabled) == 0; }

}  // namespace oq::test
