#pragma once

// The parts of a sample's ink a row's picture works with: what a change did to each contour
// (moved whole, reshaped), clusters of contours, boxes, and the pieces of an outline (a bend, the
// head of an arrow, the ends of a line).

#include "editor/fonts/DesignTables.h"
#include "tools/DesignSampleInk.h"

#include <vector>

namespace oq {

// How near two contours lie to count as one part (document points).
constexpr float kPartReach = 2.0F;
// How near two contours that moved alike lie to count as one part (document points).
constexpr float kMovedReach = 3.0F * kPartReach;

// The changed sample's contours sorted by what the change did to them.
struct ChangedParts
{
    std::vector<size_t> reshaped;           // indexes into the changed ink
    std::vector<InkContour> changedCurves;  // of each reshaped one: the curves that moved, when it kept its curve count
    std::vector<Vector2D> shifts;           // of each reshaped one: how far those curves' points went on average
    std::vector<size_t> factoryOf;          // of each reshaped one: its factory form in the contours left, or none
    // Of each reshaped one that kept its curve count: the curves that changed shape, not only moved
    // with the rest (a stroke made thicker, not the strokes it pushed along), and their factory forms.
    std::vector<std::vector<QuadraticBezier2D>> shaped, shapedBefore;
    std::vector<size_t> moved;              // moved whole
    std::vector<Vector2D> offsets;          // of the moved ones
};

// The offset that carries one contour onto another of the same colour and shape; false when none does.
bool CongruentOffset(const InkContour &from, const InkContour &to, Vector2D *offset);
bool SamePoint(const Point2D &a, const Point2D &b);
// The same contour at the same place.
bool SameContourAt(const InkContour &a, const InkContour &b);

// Which contours of the changed ink are new, and of those which moved whole.
ChangedParts SortChange(const Ink &changed, const InkChange &change);
// Keeps of the changed parts those the parameter itself moves (own, by contour).
void KeepOwnParts(const std::vector<bool> &own, ChangedParts *parts);

// The boxes overlap or lie within the reach of each other.
bool Near(const InkBox &a, const InkBox &b, float reach);
// The contours of the list that touch the first one, directly or through each other (document points).
std::vector<size_t> FirstCluster(const Ink &ink, const std::vector<size_t> &list, float reach);
InkBox BoxOf(const Ink &ink, const std::vector<size_t> &list);
InkBox BoxOfCurves(const std::vector<QuadraticBezier2D> &curves);
// The longer side of the box.
float SideOf(const InkBox &box);

// True for the rows of an arrowhead, whose outline is one with its shaft.
bool IsHeadRow(const DesignParamRow &row);
// The curves but the shaft's: the head's end of an arrow's outline.
std::vector<QuadraticBezier2D> WithoutShaft(const std::vector<QuadraticBezier2D> &curves, const InkBox &outline);
// The first run of curved pieces among the curves (a rounded corner among the straight sides).
std::vector<QuadraticBezier2D> FirstBend(const std::vector<QuadraticBezier2D> &curves);
// The two ends of points that lie along a line; false when they do not.
bool LineEnds(const std::vector<Point2D> &points, Point2D ends[2]);

// The lowest point of the contours' curves (sampled), starting from the given point.
Point2D LowestPoint(const Ink &contours, Point2D start);

// The tallest contour that is no letter's (a sign, a slash); null when there is none.
const InkContour *TallestSign(const Ink &ink, const std::vector<bool> &isLetter);

}  // namespace oq
