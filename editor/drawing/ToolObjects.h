#pragma once

#include "editor/drawing/DrawingObject.h"
#include "editor/fonts/EditorState.h"

namespace oq {

// The object the panel's line tool (glyph code 2..11) draws with the panel's width, dash, end and
// colour choices; null for another code.
DrawingObject *MakeLineToolDrawing(const ToolPanelState &tools);
// The object the panel's shape tool (glyph code 12..20) draws: rectangle, rounded rectangle or
// ellipse, each filled, stroked or both; null for another code.
DrawingObject *MakeShapeToolDrawing(const ToolPanelState &tools);

}  // namespace oq
