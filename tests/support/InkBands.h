#pragma once

// Bands of ink in a picture (a screenshot, a rendered page), found along its rows or its columns.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace oq::test {

// A band of lines with ink: the rows and the columns its ink spans.
struct InkBand
{
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
};

// The part of a picture scanned: columns [left, right), rows [top, bottom).
struct InkArea
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// The bands of ink in the area in scan order: along the rows (top down) when rows is set, else along the
// columns (left to right). Blank lines part bands; up to `blanks` blank lines in a row inside one do not (a thin
// stroke may leave a line of a glyph without dark pixels). dark(x, y) tells whether a pixel holds ink.
template <typename Dark>
std::vector<InkBand> FindInkBands(const InkArea &area, bool rows, int32_t blanks, const Dark &dark)
{
    std::vector<InkBand> bands;
    const int32_t outerEnd = rows ? area.bottom : area.right;
    const int32_t innerBegin = rows ? area.left : area.top;
    const int32_t innerEnd = rows ? area.right : area.bottom;
    int32_t lastInk = 0;
    for (int32_t line = rows ? area.top : area.left; line < outerEnd; ++line)
    {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t i = innerBegin; i < innerEnd; ++i)
        {
            if (!(rows ? dark(i, line) : dark(line, i))) continue;
            if (first < 0) first = i;
            last = i;
        }
        if (first < 0) continue;
        if (bands.empty() || line - lastInk > blanks + 1)
            bands.push_back(rows ? InkBand{line, line, first, first} : InkBand{first, first, line, line});
        InkBand &band = bands.back();
        int32_t &end = rows ? band.bottom : band.right;
        int32_t &low = rows ? band.left : band.top;
        int32_t &high = rows ? band.right : band.bottom;
        end = line;
        low = std::min(low, first);
        high = std::max(high, last);
        lastInk = line;
    }
    return bands;
}

}  // namespace oq::test
