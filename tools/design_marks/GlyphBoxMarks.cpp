/*
 * Draws a box around the tallest contour of the row's sample that is not a letter's. The box is
 * placed through the row's frame and added to the draft picture as one factory-kind shape.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void DrawGlyphBox(const RowSample &s, RowPicture *row, const MarkPlan &, PictureDraft *draft)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    {
        const InkContour *sign = TallestSign(ink, isLetter);
        // TallestSign gives null when every contour is a letter's, and then nothing is drawn.
        if (sign != nullptr)
        {
            const InkBox box = frame.Place(sign->box);
            const Point2D corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
            PictureShape glyphBox{kPictureFrame, {}, {}, PictureShapeKind::kFactory};
            // Corner k joins corner (k + 1) % 4, so the fourth bar closes the loop back to the
            // first corner.
            for (int32_t k = 0; k < 4; ++k) AppendBar(corners[k], corners[(k + 1) % 4], kPictureFactoryWidth, &glyphBox);
            picture.shapes.push_back(glyphBox);
        }
    }
}

}  // namespace oq
