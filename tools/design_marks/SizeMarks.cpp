/*
 * Draws one dimension line inside a part-marked row's zone: a vertical one near the zone's right
 * edge when the plan asks for height, otherwise a horizontal one near its bottom for length.
 * Height wins when both flags are set.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void DrawPartSize(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    if (row->markKind != PictureMarkKind::kPart) return;
    const InkBox &z = row->zone;
    constexpr float kInside = 1.1F;  // within the zone's padding
    if (plan.extras & kExtraHeight)
        draft->picture.shapes.push_back(DimensionLine(Point2D(z.maxX - kInside, z.minY + kZonePadding), Point2D(z.maxX - kInside, z.maxY - kZonePadding)));
    else if (plan.extras & kExtraLength)
        draft->picture.shapes.push_back(DimensionLine(Point2D(z.minX + kZonePadding, z.minY + kInside), Point2D(z.maxX - kZonePadding, z.minY + kInside)));
}

}  // namespace oq
