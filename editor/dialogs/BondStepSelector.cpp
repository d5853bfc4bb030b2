#include "editor/dialogs/BondStepSelector.h"

#include "editor/platform/PictureButton.h"

namespace oq {

namespace {

const uint32_t kBondStepValues[3] = {'step', 0, 'shal'};
// The icons of each variant; variant 1 is the mirrored set.
const int32_t kBondStepIcons[2][3] = {{34, 32, 36}, {35, 33, 37}};

}  // namespace

BondStepSelector::BondStepSelector(Widget *parent, const Point2D &position, uint32_t initialValue, int32_t variant)
    : SegmentedSelector(parent, position, initialValue,
                        kBondStepIcons[variant == 1 ? 1 : 0],
                        kBondStepValues, kPictureLatch)
{
}

}  // namespace oq
