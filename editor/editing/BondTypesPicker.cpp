// The bond dialog's line-type picker and its fixed table.
#include "editor/editing/BondTypesPicker.h"

namespace oq {

namespace {

// Sixteen cells in the picker's order: single kinds, wedges, doubles with one empty cell, then
// triples. A cell's first field is not its position. The empty cell holds -1, no code and no name.
constexpr PickerEntry kBondTypeCells[16] = {
    {0, 'sing', "Single"},
    {3, 'part', "Partial single"},
    {9, 'hevy', "Heavy single"},
    {10, 'wavy', "Wavy single"},
    {11, 'swgo', "Solid wedge outward"},
    {12, 'swgi', "Solid wedge inward"},
    {13, 'dwgo', "Dashed wedge outward"},
    {14, 'dwgi', "Dashed wedge inward"},
    {1, 'doub', "Double"},
    {4, 'prd1', "Partial double 1"},
    {5, 'prd2', "Partial double 2"},
    {-1, 0, nullptr},  // empty
    {2, 'trip', "Triple"},
    {6, 'prt1', "Partial triple 1"},
    {7, 'prt2', "Partial triple 2"},
    {8, 'prt3', "Partial triple 3"},
};

}  // namespace

// The count 16 matches the array's bound and the 4 by 4 grid that the constructor asks for.
const PickerTable kBondTypes = {kBondTypeCells, 16};

BondTypesPicker::BondTypesPicker(const Point2D &position, float footerTextSize)
    : IconPicker(kBondTypes, GetBondTypeIcons(), position, footerTextSize, 4, 4)
{
}

}  // namespace oq
