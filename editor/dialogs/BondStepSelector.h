#pragma once

#include "editor/dialogs/SegmentedSelector.h"

namespace oq {

// A bond's angle step ('step', 0 or 'shal') as one strip of latching picture buttons; variant 1
// takes the mirrored icons.
class BondStepSelector : public SegmentedSelector
{
public:
    BondStepSelector(Widget *parent, const Point2D &position, uint32_t initialValue, int32_t variant);
};

}  // namespace oq
