/*
 * Builds the stroke that negates the symbol run owning it: a slash, a backslash or a vertical bar,
 * as a closed four-line outline. The outline is placed around the run's first glyph box and
 * reaches beyond it vertically by a design parameter. All of the work is done in Measure, which
 * clears the old outline first, so a node outside a run keeps none.
 */
#include "editor/document/NegationNode.h"

#include "editor/document/MathDesign.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/DisplayItems.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace oq {

namespace {

constexpr int32_t kMarkGroup = 2;

}  // namespace

DocumentNode *NegationNode::Clone() const
{
    return new NegationNode(*this);
}

void NegationNode::Measure(const Design *design)
{
    ClearOutline();
    const SymbolRunNode *run = GetOwningRun();
    if (run == nullptr) return;
    float em = GetEm(design);
    float mu = em / 18.0F;
    GlyphBounds box;
    run->GetFirstGlyphBox(design, &box);  // an empty box without a glyph
    // Bottom and top reach 'ngve' mu beyond the glyph's ink, and become the node's own extents.
    float b = em * box.yMin - mu * GetDesignParam(design, kMarkGroup, 'ngve');
    float t = em * box.yMax + mu * GetDesignParam(design, kMarkGroup, 'ngve');
    bottom = b;
    top = t;
    float xm = em * (box.xMin + box.xMax) / 2.0F;
    float e = mu * GetDesignParam(design, kMarkGroup, 'ngth') / 2.0F;
    Point2D corners[4];
    bool slanted = false;
    if (type != 'vert')
    {
        float slope = GetDesignParam(design, kMarkGroup, 'ngsl');
        // Half the stroke's horizontal run comes from the design slope; a slope of 0 or less gives
        // none and falls back to a vertical bar.
        float h = slope > 0.0F ? (t - b) / 2.0F / slope : 0.0F;
        float p = mu * GetDesignParam(design, kMarkGroup, 'ngis');
        // Both ends are kept at least 'ngis' mu inside the glyph's ink edges.
        float xr = std::min(xm + h, em * box.xMax - p);
        float xl = std::max(xm - h, em * box.xMin + p);
        // xr > xl needs h > 0, so the stroke has a height here.
        if (xr > xl && t > b)
        {
            // m is half the stroke's horizontal width, which keeps its thickness across the slant
            // at 2e; e 1, run 3 and height 4 give m = 5/4.
            float m = e * std::sqrt((xr - xl) * (xr - xl) + (t - b) * (t - b)) / (t - b);
            // 'bkwd' swaps the ends, so the stroke rises from right to left.
            if (type == 'bkwd') std::swap(xl, xr);
            corners[0] = Point2D(xl - m, b);
            corners[1] = Point2D(xl + m, b);
            corners[2] = Point2D(xr + m, t);
            corners[3] = Point2D(xr - m, t);
            slanted = true;
        }
    }
    if (!slanted)
    {
        corners[0] = Point2D(xm - e, b);
        corners[1] = Point2D(xm + e, b);
        corners[2] = Point2D(xm + e, t);
        corners[3] = Point2D(xm - e, t);
    }
    for (int32_t i = 0; i < 4; ++i) outline[i] = MakeLineCurve(corners[i], corners[(i + 1) % 4]);
    outlineCount = 4;
}

}  // namespace oq
