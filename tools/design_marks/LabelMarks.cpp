#include "tools/design_marks/Marks.h"

#include <cmath>

namespace oq {

namespace {

float Width(const InkBox &b) { return b.maxX - b.minX; }

// The contour no letter's, but the shaft (the widest), that holds the level within its box.
const InkContour *HeadAt(const RowSample &s, float x)
{
    const InkContour *shaft = nullptr, *head = nullptr;
    for (size_t i = 0; i < s.ink.size(); ++i)
        if (!s.isLetter[i] && (shaft == nullptr || Width(s.ink[i].box) > Width(shaft->box))) shaft = &s.ink[i];
    for (size_t i = 0; i < s.ink.size(); ++i)
    {
        const InkBox &b = s.ink[i].box;
        if (!s.isLetter[i] && &s.ink[i] != shaft && b.minX <= x && x <= b.maxX) head = &s.ink[i];
    }
    return head;
}

}  // namespace

void MarkCentreLabelSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    // The value is in ems of the arrow (the sample's full size) and spaces the label's box from
    // the width the charms at each end take, which the head's barbs may overrun a little.
    const size_t k = c.highest;
    if (k >= row->places.size() || k >= sample.letters.size()) return;
    const float spacing = row->changed * 18.0F * c.mu;
    InkBox line;
    for (size_t i = 0; i < sample.ink.size(); ++i)
        if (!sample.isLetter[i]) line.Add(sample.ink[i].box);
    const InkBox &label = sample.letters[k];
    const float left = row->places[k].origin.x, right = line.minX + line.maxX - left;
    const InkContour *leftHead = HeadAt(sample, left - spacing), *rightHead = HeadAt(sample, right + spacing);
    if (line.IsEmpty() || leftHead == nullptr || rightHead == nullptr || leftHead == rightHead) return;
    const float y = (label.minY + label.maxY) / 2.0F;
    plan->guides = {{Point2D(right + spacing, rightHead->box.maxY), Point2D(right + spacing, y + 0.6F)},
                    {Point2D(left - spacing, leftHead->box.maxY), Point2D(left - spacing, y + 0.6F)}};
    plan->spans = {{Point2D(right, y), Point2D(right + spacing, y)}, {Point2D(left - spacing, y), Point2D(left, y)}};
    // Each side's zone holds its head, its guide and its line up to the label's box.
    plan->spanOwn = rightHead->box;
    plan->spanOwn.Add(Point2D(right, y + 0.6F));
    plan->spanOther = leftHead->box;
    plan->spanOther.Add(Point2D(left, y + 0.6F));
}

}  // namespace oq
