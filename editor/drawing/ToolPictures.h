#pragma once

#include "editor/drawing/DrawingObject.h"

#include <cstdint>

namespace oq {

// The "Tools" icons of the line and shape tools are drawings of the objects those tools make
// (tools/make_tool_icons.cpp writes them at build time from these objects).
constexpr int32_t kFirstToolPictureCode = 2;
constexpr int32_t kLastToolPictureCode = 20;
// The larger side of a tool's picture in the 72-unit square, centred.
constexpr float kToolPictureSpan = 56.0F;

// The object of a tool's picture: what the tool of the glyph code draws with the panel's first
// width, solid, without end decorations or length changes, a grey fill and a black stroke; null
// outside kFirstToolPictureCode..kLastToolPictureCode.
DrawingObject *MakeToolPictureObject(int32_t code);
// The drag a picture shows, sized to the stroke width so that the stroke keeps its weight in the
// picture: lines rise to the right, brackets stand upright, shapes are wider than high.
void GetToolPictureEnds(int32_t code, float strokeWidth, Point2D *start, Point2D *finish);

}  // namespace oq
