#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void DrawPartSize(const RowSample &, RowPicture *row, const MarkPlan &, PictureDraft *draft)
{
    DesignPicture &picture = draft->picture;
    if (row->markKind == PictureMarkKind::kPart && !IsDistanceRow(*row->row))
    {
        std::string label = row->row->label;
        for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
        const InkBox &z = row->zone;
        constexpr float kInside = 1.1F;  // within the zone's padding
        if (label.find("height") != std::string::npos)
            picture.shapes.push_back(DimensionLine(Point2D(z.maxX - kInside, z.minY + kZonePadding), Point2D(z.maxX - kInside, z.maxY - kZonePadding)));
        else if (label.find("length") != std::string::npos || label.find("width") != std::string::npos)
            picture.shapes.push_back(DimensionLine(Point2D(z.minX + kZonePadding, z.minY + kInside), Point2D(z.maxX - kZonePadding, z.minY + kInside)));
    }
}

}  // namespace oq
