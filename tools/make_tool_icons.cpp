// Writes the build's "Tools" icon drawing: the source drawing with the pictures of the line and shape
// tools (glyph codes 2..20) replaced by the objects those tools draw, made by the same code and
// scaled into the 72-unit square, so a tool's picture always shows what the tool draws.
// Usage: make_tool_icons <source Tools.ambrel> <output Tools.ambrel>
#include "base/ScalarMath.h"
#include "editor/drawing/ToolObjects.h"
#include "editor/drawing/ToolPictures.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DisplayItems.h"
#include "tools/IconText.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace oq {
namespace {

// The Ambrel layer of one tool's picture: one filled Path per item, in the item's colour.
std::string ToolLayer(int32_t code)
{
    const Design design;
    std::unique_ptr<DrawingObject> object(MakeToolPictureObject(code));
    if (object == nullptr) return "";
    Point2D start(0.0F, 0.0F), finish(0.0F, 0.0F);
    GetToolPictureEnds(code, object->GetStrokeWidth(&design), &start, &finish);
    object->RebuildGeometry(&design, start, finish);
    DisplayList list;
    object->BuildPathItems(&design, &list);
    float box[4] = {1e30F, 1e30F, -1e30F, -1e30F};
    for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        const auto *item = static_cast<const FillPathItem *>(e);
        for (int32_t i = 0; i < item->curveCount; ++i)
        {
            for (const Point2D &p : {item->curves[i].p0, item->curves[i].p1, item->curves[i].p2})
            {
                box[0] = std::fmin(box[0], p.x);
                box[1] = std::fmin(box[1], p.y);
                box[2] = std::fmax(box[2], p.x);
                box[3] = std::fmax(box[3], p.y);
            }
        }
    }
    if (!(box[2] > box[0]) && !(box[3] > box[1])) return "";
    // The items are y up already; the larger side spans the picture's 56 units, centred.
    const float scale = kToolPictureSpan / std::fmax(box[2] - box[0], box[3] - box[1]);
    const Point2D centre((box[0] + box[2]) * 0.5F, (box[1] + box[3]) * 0.5F);
    const auto place = [&](const Point2D &p) {
        return Point2D(36.0F + (p.x - centre.x) * scale, 36.0F + (p.y - centre.y) * scale);
    };
    std::string layer;
    for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        const auto *item = static_cast<const FillPathItem *>(e);
        if (item->curveCount == 0) continue;
        // One float[2]* list per contour: a new one wherever a curve does not start at the last end.
        std::string contours;
        for (int32_t i = 0; i < item->curveCount; ++i)
        {
            const QuadraticBezier2D &curve = item->curves[i];
            if (i == 0 || !SameIconPoint(item->curves[i - 1].p2, curve.p0))
            {
                contours += i == 0 ? "float[2]* {M" : "} float[2]* {M";
                AppendIconPoint(&contours, place(curve.p0));
            }
            contours += ", Q";
            AppendIconPoint(&contours, place(curve.p1));
            contours += ", ";
            AppendIconPoint(&contours, place(curve.p2));
        }
        const uint32_t c = item->color;
        layer += std::string(layer.empty() ? "" : " ") + "Path {Fill {Color {float[3] {{" +
                 IconNumber(float(c & 0xFF) / 255.0F) + ", " + IconNumber(float((c >> 8) & 0xFF) / 255.0F) + ", " +
                 IconNumber(float((c >> 16) & 0xFF) / 255.0F) + "}}}} " + contours + "}}";
    }
    return layer;
}

int Run(int argc, char **argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "Usage: make_tool_icons <source Tools.ambrel> <output Tools.ambrel>\n");
        return 1;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::fprintf(stderr, "Error: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream out;
    std::string line;
    int32_t layer = 0;
    int32_t replaced = 0;
    while (std::getline(in, line))
    {
        if (line.rfind("Layer {", 0) == 0)
        {
            if (layer >= kFirstToolPictureCode && layer <= kLastToolPictureCode)
            {
                const std::string drawn = ToolLayer(layer);
                if (drawn.empty())
                {
                    std::fprintf(stderr, "Error: the tool of glyph %d draws nothing\n", int(layer));
                    return 1;
                }
                line = "Layer {" + drawn + "}  // " + std::to_string(layer) + " drawn by its tool";
                ++replaced;
            }
            ++layer;
        }
        out << line << "\n";
    }
    if (replaced != kLastToolPictureCode - kFirstToolPictureCode + 1)
    {
        std::fprintf(stderr, "Error: %s holds %d layers, too few for the tool pictures\n", argv[1], int(layer));
        return 1;
    }
    return WriteIconDrawing(argv[2], out.str()) ? 0 : 1;
}

}  // namespace
}  // namespace oq

int main(int argc, char **argv) { return oq::Run(argc, argv); }
