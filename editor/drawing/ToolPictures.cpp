// The objects and drags of the tool pictures.
#include "editor/drawing/ToolPictures.h"

#include "editor/drawing/ToolObjects.h"

namespace oq {

namespace {

// The drag's length in stroke widths: 14 gives a stroke of 4 units in the 56-unit span.
constexpr float kDragInStrokes = 14.0F;

}  // namespace

DrawingObject *MakeToolPictureObject(int32_t code)
{
    if (code < kFirstToolPictureCode || code > kLastToolPictureCode) return nullptr;
    ToolPanelState tools;
    tools.lineTool = code;
    tools.shapeTool = code;
    tools.fillColor = {-1, 0xFF999999U};
    tools.strokeColor = {-1, 0xFF000000U};
    return code <= 11 ? MakeLineToolDrawing(tools) : MakeShapeToolDrawing(tools);
}

void GetToolPictureEnds(int32_t code, float strokeWidth, Point2D *start, Point2D *finish)
{
    const float length = kDragInStrokes * strokeWidth;
    if (code >= 9 && code <= 11)
    {
        *start = Point2D(0.0F, 0.0F);
        *finish = Point2D(0.0F, length);
    }
    else if (code <= 8)
    {
        *start = Point2D(0.0F, 0.75F * length);
        *finish = Point2D(length, 0.0F);
    }
    else
    {
        *start = Point2D(0.0F, 0.0F);
        *finish = Point2D(length, 0.7F * length);
    }
}

}  // namespace oq
