#pragma once

#include "editor/editing/IconPicker.h"

namespace oq {

// The bond dialog's line types in the picker's 4 x 4 cells; cell 11 is empty.
extern const PickerTable kBondTypes;

// The bond dialog's picker of a bond line type, over the "BondTypes" icons.
class BondTypesPicker : public IconPicker
{
public:
    BondTypesPicker(const Point2D &position, float footerTextSize);
};

}  // namespace oq
