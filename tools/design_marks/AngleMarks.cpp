/*
 * Draws the angle marks of a row's picture, in picture units through the row's frame. DrawAngleArc
 * looks for a reshaped part's factory line and current line, and arcs from one to the other about
 * the pair of ends that lie closest together, setting draft->arced. DrawSlantAngle must run after
 * it: only when no arc was drawn does it build a slant diagram at the base of the letter the mark
 * hangs on. The diagram has a vertical reference, a line at the row's changed angle and an arc
 * between them, with its own pale zone added to otherZones and to the picture.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void DrawAngleArc(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const auto &forced = plan.forced;
    const auto &factoryOutline = plan.factoryOutline;
    const PictureFrame &frame = row->frame;
    PictureShape &marks = draft->marks;
    bool &arced = draft->arced;
    if (!factoryOutline.empty())
    {
        std::vector<Point2D> now;
        // Only the start point of each curve of the forced contours that are not letters is
        // sampled for the current line.
        for (size_t i : forced)
        {
            if (!isLetter[i])
            {
                for (const QuadraticBezier2D &c : ink[i].curves) now.push_back(c.p0);
            }
        }
        std::vector<Point2D> before;
        for (const QuadraticBezier2D &c : factoryOutline) before.push_back(c.p0);
        Point2D nowEnds[2], beforeEnds[2];
        // Nothing is drawn unless both the current and the factory points yield two line ends.
        if (LineEnds(now, nowEnds) && LineEnds(before, beforeEnds))
        {
            // The pivot: the ends of the two lines that lie nearest each other.
            int32_t bestI = 0, bestJ = 0;
            float nearest = 1e30F;
            for (int32_t i = 0; i < 2; ++i)
            {
                for (int32_t j = 0; j < 2; ++j)
                {
                    const float dx = nowEnds[i].x - beforeEnds[j].x, dy = nowEnds[i].y - beforeEnds[j].y;
                    if (dx * dx + dy * dy < nearest)
                    {
                        nearest = dx * dx + dy * dy;
                        bestI = i;
                        bestJ = j;
                    }
                }
            }
            const Point2D pivot((nowEnds[bestI].x + beforeEnds[bestJ].x) / 2.0F, (nowEnds[bestI].y + beforeEnds[bestJ].y) / 2.0F);
            const Point2D &a = beforeEnds[1 - bestJ], &b = nowEnds[1 - bestI];
            const float from = std::atan2(a.y - pivot.y, a.x - pivot.x);
            float to = std::atan2(b.y - pivot.y, b.x - pivot.x);
            constexpr float kPi = 3.14159265F;
            // The arc takes the shorter way round: from 3.0 to -3.0 differs by 6, more than pi, so
            // to becomes about 3.28 and the arc spans 0.28 rad.
            if (to - from > kPi) to -= 2.0F * kPi;
            if (from - to > kPi) to += 2.0F * kPi;
            // The radius is 60% of the shorter arm, so the arc stays within both lines.
            const float radius = 0.6F * std::min(std::hypot(a.x - pivot.x, a.y - pivot.y), std::hypot(b.x - pivot.x, b.y - pivot.y));
            // Turns under 0.02 rad, about 1.1 degrees, draw no arc and leave arced false, so the
            // slant diagram may draw instead.
            if (std::fabs(to - from) > 0.02F && radius > 0.0F)
            {
                AppendArc(frame, pivot, radius, from, to, &marks);
                arced = true;
            }
        }
    }
}

void DrawSlantAngle(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const Ink &ink = s.ink;
    const std::vector<InkBox> &letters = s.letters;
    const auto &mark = plan.mark;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    std::vector<InkBox> &otherZones = draft->otherZones;
    PictureShape &marks = draft->marks;
    bool &arced = draft->arced;
    if (!arced && row->markKind != PictureMarkKind::kWhole)
    {
        const InkBox *base = nullptr;
        // The italic letter the mark's script hangs on: the nearest one starting before the mark and
        // standing above its bottom (its slanted top may reach over the script).
        for (const InkBox &letter : letters)
        {
            // Among qualifying letters, the one starting furthest right wins.
            if (letter.minX < mark.minX - 1e-3F && letter.maxY > mark.minY && letter.maxY > mark.maxY &&
                (base == nullptr || letter.minX > base->minX))
                base = &letter;
        }
        const InkBox whole = BoxOfInk(ink);
        // With no such letter, the diagram stands on the whole sample's box.
        const InkBox &at = base != nullptr ? *base : whole;
        const float height = at.maxY - at.minY;
        constexpr float kPi = 3.14159265F;
        // The row's changed value is read in degrees.
        const float slant = row->changed * kPi / 180.0F;
        // The pivot sits a quarter of the way across the base; with height 10 at 15 degrees, the
        // top lies about 2.68 right of it.
        const Point2D pivot(at.minX + 0.25F * (at.maxX - at.minX), at.minY);
        const Point2D top(pivot.x + height * std::tan(slant), pivot.y + height);
        AppendSegment(frame.Place(pivot), frame.Place(top), kPictureMarkWidth, &marks);
        AppendSegment(frame.Place(pivot), frame.Place(Point2D(pivot.x, pivot.y + height)), kPictureFactoryWidth, &marks);
        AppendArc(frame, pivot, 0.6F * height, kPi / 2.0F, kPi / 2.0F - slant, &marks);
        InkBox angle;
        angle.Add(frame.Place(pivot));
        angle.Add(frame.Place(top));
        angle.Add(frame.Place(Point2D(pivot.x, pivot.y + height)));
        // The zone is built from already placed points, so the padding is in picture units.
        angle.minX -= kZonePadding;
        angle.minY -= kZonePadding;
        angle.maxX += kZonePadding;
        angle.maxY += kZonePadding;
        otherZones.push_back(angle);
        // Inserting at index 1 draws the zone under every later shape; the picture must already
        // hold at least one shape.
        picture.shapes.insert(picture.shapes.begin() + 1, PictureShape{kPictureZone, {}, angle, PictureShapeKind::kZone});
    }
}

}  // namespace oq
