#include "editor/document/FrameWindow.h"

#include "editor/document/MathNode.h"

#include <algorithm>
#include <cmath>

namespace oq {

namespace {

FrameWindow *activeWindow = nullptr;

// Ink stays within this many ems of a node's box.
constexpr float kInkReachEms = 4.0F;

}  // namespace

FrameWindow::FrameWindow(const Box2D &windowBox) : box(windowBox), outer(activeWindow) { activeWindow = this; }

FrameWindow::~FrameWindow() { activeWindow = outer; }

bool FrameWindow::Reaches(const MathNode *node, const Design *design)
{
    if (activeWindow == nullptr) return true;
    const Box2D &window = activeWindow->box;
    float pad = kInkReachEms * node->GetEm(design);
    const Point2D &at = node->absolutePosition;
    float left = at.x + std::min(node->inkLeft, 0.0F) - pad;
    float right = at.x + node->width + node->overhang + std::max(node->inkRight, 0.0F) + pad;
    float low = at.y + node->bottom - pad;
    float high = at.y + node->top + pad;
    // A node with a box that is not a number is drawn (nothing is lost by drawing it).
    if (std::isnan(left) || std::isnan(right) || std::isnan(low) || std::isnan(high)) return true;
    return right >= window.min.x && left <= window.max.x && high >= window.min.y && low <= window.max.y;
}

}  // namespace oq
