#pragma once

#include "editor/editing/IconPicker.h"

namespace oq {

// The arrow dialog's three charm tables, in the pickers' cell order: the left-end and right-end
// charms fill 31 of the 32 cells of an 8 x 4 grid, the middle charms all 21 cells of a 7 x 3 grid.
extern const PickerTable kLeftEndCharms;
extern const PickerTable kRightEndCharms;
extern const PickerTable kMiddleCharms;

// The arrow dialog's picker of a charm, over one of the charm tables and the "Charms" icons.
class CharmsPicker : public IconPicker
{
public:
    CharmsPicker(const PickerTable &charms, const Point2D &position, float footerTextSize, int32_t columns,
                 int32_t rows);
};

}  // namespace oq
