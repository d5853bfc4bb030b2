// The arrow dialog's charm picker and its three charm tables.
#include "editor/editing/CharmsPicker.h"

#include <iterator>

namespace oq {

namespace {

// Holds the arrow dialog's three charm tables, for an arrow's left end, right end and middle, and
// a picker that shows one table over the charm icons. Each table opens with a "None" entry of 0
// and no code. After it, the first fields run on across the tables, 1 to 30, 31 to 60 and 61 to
// 80, so no two charms share a number. The same four-character code recurs in several tables, so
// only the number tells them apart.
constexpr PickerEntry kLeftEnd[] = {
    {0, 0, "None"},
    {1, 'larw', "Left arrow"},
    {2, 'rarw', "Right arrow"},
    {3, 'labr', "Left arrow bar"},
    {4, 'luhp', "Left upward harpoon"},
    {5, 'ldhp', "Left downward harpoon"},
    {6, 'luhb', "Left upward harpoon bar"},
    {7, 'ldhb', "Left downward harpoon bar"},
    {8, 'barr', "Bar"},
    {9, 'line', "Line"},
    {10, 'dbln', "Double line"},
    {11, 'slsh', "Slash"},
    {12, 'dbsl', "Double slash"},
    {13, 'back', "Backslash"},
    {14, 'dbbk', "Double backslash"},
    {15, 'exxx', "Ex"},
    {16, 'circ', "Circle"},
    {17, 'sdcr', "Solid circle"},
    {18, 'squa', "Square"},
    {19, 'sdsq', "Solid square"},
    {20, 'diam', "Diamond"},
    {21, 'sddm', "Solid diamond"},
    {22, 'ltri', "Left triangle"},
    {23, 'sdlt', "Solid left triangle"},
    {24, 'rtri', "Right triangle"},
    {25, 'sdrt', "Solid right triangle"},
    {26, 'luhk', "Left upward hook"},
    {27, 'ldhk', "Left downward hook"},
    {28, 'lfsh', "Left fish tail"},
    {29, 'lulp', "Left upward loop"},
    {30, 'ldlp', "Left downward loop"},
};

// Mirrors the left end's 30 charms in the same order, swapping left and right codes where a charm
// has a side. The triangles keep the same codes in both tables.
constexpr PickerEntry kRightEnd[] = {
    {0, 0, "None"},
    {31, 'rarw', "Right arrow"},
    {32, 'larw', "Left arrow"},
    {33, 'rabr', "Right arrow bar"},
    {34, 'ruhp', "Right upward harpoon"},
    {35, 'rdhp', "Right downward harpoon"},
    {36, 'ruhb', "Right upward harpoon bar"},
    {37, 'rdhb', "Right downward harpoon bar"},
    {38, 'barr', "Bar"},
    {39, 'line', "Line"},
    {40, 'dbln', "Double line"},
    {41, 'slsh', "Slash"},
    {42, 'dbsl', "Double slash"},
    {43, 'back', "Backslash"},
    {44, 'dbbk', "Double backslash"},
    {45, 'exxx', "Ex"},
    {46, 'circ', "Circle"},
    {47, 'sdcr', "Solid circle"},
    {48, 'squa', "Square"},
    {49, 'sdsq', "Solid square"},
    {50, 'diam', "Diamond"},
    {51, 'sddm', "Solid diamond"},
    {52, 'ltri', "Left triangle"},
    {53, 'sdlt', "Solid left triangle"},
    {54, 'rtri', "Right triangle"},
    {55, 'sdrt', "Solid right triangle"},
    {56, 'ruhk', "Right upward hook"},
    {57, 'rdhk', "Right downward hook"},
    {58, 'rfsh', "Right fish tail"},
    {59, 'rulp', "Right upward loop"},
    {60, 'rdlp', "Right downward loop"},
};

// The middle holds 20 charms: the two arrows plus the bar, line, slash, ex and shape charms. It
// has none of the arrow bars, harpoons, hooks, fish tails or loops of the ends.
constexpr PickerEntry kMiddle[] = {
    {0, 0, "None"},
    {61, 'larw', "Left arrow"},
    {62, 'rarw', "Right arrow"},
    {63, 'barr', "Bar"},
    {64, 'line', "Line"},
    {65, 'dbln', "Double line"},
    {66, 'slsh', "Slash"},
    {67, 'dbsl', "Double slash"},
    {68, 'back', "Backslash"},
    {69, 'dbbk', "Double backslash"},
    {70, 'exxx', "Ex"},
    {71, 'circ', "Circle"},
    {72, 'sdcr', "Solid circle"},
    {73, 'squa', "Square"},
    {74, 'sdsq', "Solid square"},
    {75, 'diam', "Diamond"},
    {76, 'sddm', "Solid diamond"},
    {77, 'ltri', "Left triangle"},
    {78, 'sdlt', "Solid left triangle"},
    {79, 'rtri', "Right triangle"},
    {80, 'sdrt', "Solid right triangle"},
};

}  // namespace

// Counts come from the arrays themselves: 31, 31 and 21 entries, each including its "None" entry.
const PickerTable kLeftEndCharms = {kLeftEnd, int32_t(std::size(kLeftEnd))};
const PickerTable kRightEndCharms = {kRightEnd, int32_t(std::size(kRightEnd))};
const PickerTable kMiddleCharms = {kMiddle, int32_t(std::size(kMiddle))};

// Unlike the bond picker, the grid's columns and rows come from the caller, to suit the chosen
// table.
CharmsPicker::CharmsPicker(const PickerTable &charms, const Point2D &position, float footerTextSize, int32_t columns,
                           int32_t rows)
    : IconPicker(charms, GetCharmIcons(), position, footerTextSize, columns, rows)
{
}

}  // namespace oq
