#pragma once

// A grid palette for the drop-down tests: cells listed as holes hold no item, choices go to a log,
// and its destruction is reported, so tests can tell that nothing touched it afterwards.
#include "editor/editing/PopupPalette.h"

#include <algorithm>
#include <vector>

namespace oq::test {

class ProbePalette : public GridPalette
{
public:
    ProbePalette(float cell, int32_t columns, int32_t rows, std::vector<int32_t> holeCells = {},
                 float footerHeight = 0.0F)
        : GridPalette(cell, columns, rows, footerHeight), holes(std::move(holeCells))
    {
    }
    ~ProbePalette() override
    {
        if (destroyed != nullptr) *destroyed = true;
    }

    bool HoldsItem(int32_t index) const override { return std::find(holes.begin(), holes.end(), index) == holes.end(); }
    void ItemChosen(int32_t index) override
    {
        if (chosen != nullptr) chosen->push_back(index);
        if (deleteOnChoice) delete this;
    }

    const Widget *GetHighlight() const { return highlight; }

    std::vector<int32_t> holes;
    std::vector<int32_t> *chosen = nullptr;  // outlive the palette
    bool *destroyed = nullptr;
    // Set: the choice destroys the palette itself, as a command that closes the drop-down would.
    bool deleteOnChoice = false;
};

// A pointer event at a point in palette coordinates.
inline UIEvent PaletteEvent(uint32_t type, float x, float y)
{
    UIEvent event;
    event.type = type;
    event.position = Point2D(x, y);
    return event;
}

}  // namespace oq::test
