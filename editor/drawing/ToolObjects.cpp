// The objects of the tool panel's line and shape tools.
#include "editor/drawing/ToolObjects.h"

#include "editor/drawing/BracketObject.h"
#include "editor/drawing/CornerLineObject.h"
#include "editor/drawing/EllipseObject.h"
#include "editor/drawing/LineObject.h"
#include "editor/drawing/QuarterLineObject.h"
#include "editor/drawing/RectangleObject.h"
#include "editor/drawing/RoundedRectangleObject.h"
#include "editor/drawing/ZigzagLineObject.h"

namespace oq {

namespace {

// Builds a new drawing object from the tool panel's state for its line or shape tool. Each maker
// picks the object type from the tool code, then copies in the panel's width, dash, end and colour
// choices. The helpers below turn a button code into an index or table value, falling back to 0.
// This table gives the decoration values in button order, 0 for the first button.
constexpr uint32_t kEndDecorations[] = {0, kLineEndRoundDot, kLineEndSquareDot, kLineEndWedge, kLineEndArrow1,
                                        kLineEndArrow2};
// Length values in button order, used both as bracket length styles and as line end offsets; the
// first button gives 0.
constexpr uint32_t kEndLengths[] = {0, kLineEndLong, kLineEndShort};

// The table entry of a choice counted from the first button; 0 outside the table.
template <size_t N>
uint32_t TableEntry(const uint32_t (&table)[N], int32_t choice, int32_t first)
{
    // Example: choice 49 with first 47 gives i = 2 and kLineEndSquareDot; choice 46 gives i = -1
    // and 0. The signed test runs first, so the cast to size_t never sees a negative.
    int32_t i = choice - first;
    return i >= 0 && size_t(i) < N ? table[i] : 0;
}

// A choice counted from the first button, kept within [0, count).
uint8_t ChoiceIndex(int32_t choice, int32_t first, int32_t count)
{
    // Yields an index rather than a table value: choice 44 with first 43 gives 1, and any choice
    // outside the range gives 0.
    int32_t i = choice - first;
    return uint8_t(i >= 0 && i < count ? i : 0);
}

void SetColors(DrawingObject *object, const ToolPanelState &tools, bool fill)
{
    object->strokePaletteIndex = tools.strokeColor.paletteIndex;
    object->strokeColor = tools.strokeColor.color;
    // The stroke colour is always copied; the fill colour only when asked, which only the shape
    // maker does.
    if (fill)
    {
        object->fillPaletteIndex = tools.fillColor.paletteIndex;
        object->fillColor = tools.fillColor.color;
    }
}

}  // namespace

DrawingObject *MakeLineToolDrawing(const ToolPanelState &tools)
{
    int32_t tool = tools.lineTool;
    // Codes 9, 10 and 11 give the square, brace and shell outlines in that order; brackets take
    // only the two length styles and the stroke colour.
    if (tool >= 9 && tool <= 11)
    {
        static constexpr BracketOutlineType kShapes[] = {kBracketOutlineSquare, kBracketOutlineBrace,
                                                         kBracketOutlineShell};
        auto *bracket = new BracketObject(kShapes[tool - 9]);
        bracket->startLengthStyle = TableEntry(kEndLengths, tools.startLengthChoice, 59);
        bracket->finishLengthStyle = TableEntry(kEndLengths, tools.finishLengthChoice, 62);
        SetColors(bracket, tools, false);
        return bracket;
    }
    // Codes 2 to 8 share LineObject's fields; each paired code passes true to its constructor for
    // its even member. Any other code returns null before allocating.
    LineObject *line = nullptr;
    switch (tool)
    {
    case 2: line = new LineObject; break;
    case 3:
    case 4: line = new CornerLineObject(tool == 4); break;
    case 5:
    case 6: line = new ZigzagLineObject(tool == 6); break;
    case 7:
    case 8: line = new QuarterLineObject(tool == 8); break;
    default: return nullptr;
    }
    line->widthIndex = ChoiceIndex(tools.widthChoice, 38, 5);
    line->dashIndex = ChoiceIndex(tools.dashChoice, 43, 4);
    // Six decoration buttons each, from 47 for the start and from 53 for the finish; three length
    // buttons each, from 59 and from 62.
    line->startDecoration = TableEntry(kEndDecorations, tools.startDecorationChoice, 47);
    line->finishDecoration = TableEntry(kEndDecorations, tools.finishDecorationChoice, 53);
    line->startOffset = TableEntry(kEndLengths, tools.startLengthChoice, 59);
    line->finishOffset = TableEntry(kEndLengths, tools.finishLengthChoice, 62);
    SetColors(line, tools, false);
    return line;
}

DrawingObject *MakeShapeToolDrawing(const ToolPanelState &tools)
{
    int32_t tool = tools.shapeTool;
    // Codes 12 to 20 are three shapes with three styles each: style 0 fills only, 1 strokes only,
    // 2 does both. Example: code 16 gives style 1, an unfilled stroked rounded rectangle.
    if (tool < 12 || tool > 20) return nullptr;
    int32_t style = (tool - 12) % 3;
    bool fill = style != 1;
    bool stroke = style != 0;
    DrawingObject *object = nullptr;
    if (tool <= 14)
        object = new RectangleObject(fill, stroke);
    else if (tool <= 17)
    {
        auto *rounded = new RoundedRectangleObject(fill, stroke);
        // Only the rounded rectangle reads the corner radius choice, three buttons from 65.
        rounded->radiusIndex = ChoiceIndex(tools.cornerRadiusChoice, 65, 3);
        object = rounded;
    }
    else
        object = new EllipseObject(fill, stroke);
    object->widthIndex = ChoiceIndex(tools.widthChoice, 38, 5);
    object->dashIndex = ChoiceIndex(tools.dashChoice, 43, 4);
    SetColors(object, tools, true);
    return object;
}

}  // namespace oq
