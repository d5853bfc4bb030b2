#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkClearance(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const InkContour *sign = c.sign;
    const size_t highest = c.highest;
    const float spacing = c.spacing;
    const std::vector<InkBox> &letters = sample.letters;
    const std::vector<Ink> &letterInk = sample.letterInk;
    const uint32_t groupKey = kDesignGroupTables[row->group].key;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &levelled = plan->levelled;
    auto &guides = plan->guides;
    // Their least gaps: the clearance from the sign's top (a display limit's) or from the tick's
    // upper joint (a degree's) to the letter's ink, where the letter was pushed up to it (its
    // descender is the box the rule keeps clear), hatched between those levels.
    if (sign != nullptr && !row->places.empty() && (groupKey != 'rdcl' || sign->curves.size() == 11))
    {
        const InkBox &l = letters[highest];
        const float from = groupKey == 'rdcl' ? sign->curves[10].p0.y : sign->box.maxY;
        if (std::fabs(l.minY - (from + spacing)) <= kLevelFits)
        {
            // The line stands under the letter's lowest ink.
            Point2D bottom(l.minX, l.maxY);
            for (const InkContour &contour : letterInk[highest])
            {
                for (const QuadraticBezier2D &c : contour.curves)
                {
                    for (int32_t k = 0; k <= 64; ++k)
                    {
                        const float t = float(k) / 64.0F, u = 1.0F - t;
                        const Point2D p(u * u * c.p0.x + 2.0F * u * t * c.p1.x + t * t * c.p2.x, u * u * c.p0.y + 2.0F * u * t * c.p1.y + t * t * c.p2.y);
                        if (p.y < bottom.y) bottom = p;
                    }
                }
            }
            const float reachLeft = groupKey == 'rdcl' ? std::min(l.minX, sign->curves[10].p0.x) : std::min(l.minX, sign->box.minX);
            const float reachRight = groupKey == 'rdcl' ? std::max(l.maxX, sign->curves[10].p0.x) : std::max(l.maxX, sign->box.maxX);
            guides = {{Point2D(reachLeft, from), Point2D(reachRight, from)}};
            row->markKind = PictureMarkKind::kDistance;
            levelled = true;
            plan->ForgetParts();
            gap.found = true;
            gap.from = Point2D(bottom.x, from);
            gap.to = Point2D(bottom.x, bottom.y);
            mark = InkBox();
            mark.Add(Point2D(l.minX, from));
            mark.Add(Point2D(l.maxX, l.minY));
            mark.Add(guides[0].first);
            mark.Add(guides[0].second);
        }
    }
}

void DrawClearanceHatch(const RowSample &, RowPicture *row, const MarkPlan &, PictureDraft *draft)
{
    DesignPicture &picture = draft->picture;
    // A least gap is the clearance its inks are pushed to: the space hatched across.
    if (row->markKind == PictureMarkKind::kDistance && IsCollisionRow(*row->row))
    {
        PictureShape hatch{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        const InkBox &z = row->zone;
        const float step = 1.6F;
        const float h = z.maxY - z.minY;
        for (float x = z.minX - h; x < z.maxX; x += step)
        {
            // The stroke from (x, minY) to (x + h, maxY), cut to the zone.
            const float x0 = std::max(x, z.minX), x1 = std::min(x + h, z.maxX);
            if (x1 - x0 < 0.2F) continue;
            AppendSegment(Point2D(x0, z.minY + (x0 - x)), Point2D(x1, z.minY + (x1 - x)), kPictureFactoryWidth, &hatch);
        }
        picture.shapes.push_back(hatch);
    }
}

}  // namespace oq
