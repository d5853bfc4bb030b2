/*
 * For rows not marked whole, MarkRing widens the mark to the whole ring. It marks the ring contour
 * and every non-letter contour inside the ring's box, forces them all, sets the mark to the ring's
 * box and adds a spoke from the centre out to a middle radius. DrawSpokes then draws each spoke as
 * a dimension line in picture units.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkRing(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    auto &marked = plan->marked;
    auto &forced = plan->forced;
    auto &outline = plan->outline;
    auto &mark = plan->mark;
    auto &extraRed = plan->extraRed;
    auto &spokes = plan->spokes;
    if (row->markKind != PictureMarkKind::kWhole)
    {
        // The ring: the first part the row reshapes (the circle of the sample, its outer outline
        // traced by the radius rule above), else the first marked.
        const InkContour *ring = nullptr;
        // forced is searched before marked, and the first non-letter contour found is the ring.
        for (const std::vector<size_t> *list : {&forced, &marked})
        {
            for (size_t i : *list)
                if (ring == nullptr && !isLetter[i]) ring = &ink[i];
        }
        if (ring != nullptr)
        {
            const InkBox outer = ring->box;
            const Point2D centre((outer.minX + outer.maxX) / 2.0F, (outer.minY + outer.maxY) / 2.0F);
            // The inner outline: the widest other contour inside the ring, not a letter.
            float inner = 0.0F;
            std::vector<size_t> ringParts;
            for (size_t i = 0; i < ink.size(); ++i)
            {
                const InkBox &b = ink[i].box;
                // The ring itself passes this test, because its box contains itself, so it is
                // listed in ringParts.
                if (isLetter[i] || !outer.Contains(b, 1e-3F)) continue;
                ringParts.push_back(i);
                // inner becomes half the width of the widest contour other than the ring.
                if (&ink[i] != ring) inner = std::max(inner, (b.maxX - b.minX) / 2.0F);
            }
            const float outerRadius = (outer.maxX - outer.minX) / 2.0F;
            // The spoke ends midway between the two outlines. For example, an outer radius of 10
            // and an inner one of 8 give 9. Without an inner contour the outer radius is used.
            const float radius = inner > 0.0F ? (outerRadius + inner) / 2.0F : outerRadius;
            marked = ringParts;
            outline.clear();
            // Ring parts are now marked, so they are taken out of extraRed.
            extraRed.erase(std::remove_if(extraRed.begin(), extraRed.end(),
                                          [&](size_t i) { return std::find(ringParts.begin(), ringParts.end(), i) != ringParts.end(); }),
                           extraRed.end());
            for (size_t i : ringParts)
                if (std::find(forced.begin(), forced.end(), i) == forced.end()) forced.push_back(i);
            mark = outer;
            // The spoke runs level from the centre towards larger x.
            spokes.emplace_back(centre, Point2D(centre.x + radius, centre.y));
        }
    }
}

void DrawSpokes(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const auto &spokes = plan.spokes;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    for (const auto &[p, q] : spokes) picture.shapes.push_back(DimensionLine(frame.Place(p), frame.Place(q)));
}

}  // namespace oq
