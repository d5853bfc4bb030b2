/*
 * Specialises the segmented selector with three alignment buttons whose icons and values pair by
 * index, in toggle or latch form. A 'wgda' event from one of its own buttons sets the value to 0
 * and sends kCompositeChanged. The base handling is skipped for that event.
 */
#include "editor/dialogs/AlignmentSelector.h"

#include "editor/platform/PictureButton.h"

namespace oq {

namespace {

const int32_t kAlignmentIcons[3] = {29, 31, 30};
const uint32_t kAlignmentValues[3] = {'left', 'cent', 'rght'};

}  // namespace

AlignmentSelector::AlignmentSelector(Widget *parent, const Point2D &position, uint32_t initialValue, bool toggle)
    : SegmentedSelector(parent, position, initialValue, kAlignmentIcons, kAlignmentValues,
                        toggle ? kPictureToggle : kPictureLatch)
{
}

void AlignmentSelector::HandleWidgetEvent(EventLink *sender, uint32_t event)
{
    if (event == 'wgda' && FindButton(sender) >= 0)
    {
        value = 0;
        Send(kCompositeChanged);
        return;
    }
    SegmentedSelector::HandleWidgetEvent(sender, event);
}

}  // namespace oq
