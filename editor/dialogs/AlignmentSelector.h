#pragma once

#include "editor/dialogs/SegmentedSelector.h"

namespace oq {

// Left, centre and right alignment ('left', 'cent', 'rght') as one strip of picture buttons. The
// latch form always holds one value once one is pressed; the toggle form returns to 0 (inherit)
// when the pressed button is pressed again.
class AlignmentSelector : public SegmentedSelector
{
public:
    AlignmentSelector(Widget *parent, const Point2D &position, uint32_t initialValue, bool toggle);

protected:
    // 'wgda' (toggle form): the value becomes 0 and the notice is sent.
    void HandleWidgetEvent(EventLink *sender, uint32_t event) override;
};

}  // namespace oq
