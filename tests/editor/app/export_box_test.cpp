// The rules the SVG, PDF and EMF exports share: the box from the origin, the items they leave out,
// the clamped coordinates, rectangles reshaped under 'drct', and the contour split.
#include "editor/app/ExportBox.h"
#include "editor/app/ExportContour.h"
#include "ExportTestItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace oq {
namespace {

using test::Curves;
using test::Line;
using test::Rectangle;

// Appends an item with the given curves at the origin to the list and returns it, so a test can
// corrupt its fields afterwards.
ExportCurveItem *Add(DisplayList &list, const Curves &curves, Point2D origin = Point2D(0.0F, 0.0F))
{
    return test::AddExportItem(list, curves, 0xff000000U, origin);
}

// Compares each bound with exact float equality, since the box is built only from the given
// coordinates, the origin and the limit.
void ExpectBox(const ExportBox &box, float minX, float minY, float maxX, float maxY)
{
    EXPECT_EQ(box.minX, minX);
    EXPECT_EQ(box.minY, minY);
    EXPECT_EQ(box.maxX, maxX);
    EXPECT_EQ(box.maxY, maxY);
}

// The origin always widens the box. The rectangle (1,2)-(5,8) yields (0,0)-(5,8), and
// (−6,−4)-(−1,−0.5) yields (−6,−4)-(0,0).
TEST(ExportBoxTest, UnionAlwaysHoldsTheOrigin)
{
    struct Case
    {
        const char *name;
        std::vector<Curves> items;
        float minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {"empty list", {}, 0.0F, 0.0F, 0.0F, 0.0F},
        {"glyphs above the baseline", {Rectangle(1.0F, 2.0F, 5.0F, 8.0F)}, 0.0F, 0.0F, 5.0F, 8.0F},
        {"below and left", {Rectangle(-6.0F, -4.0F, -1.0F, -0.5F)}, -6.0F, -4.0F, 0.0F, 0.0F},
        {"two items", {Rectangle(1.0F, 1.0F, 2.0F, 2.0F), Rectangle(-3.0F, -2.0F, -1.0F, 7.0F)}, -3.0F, -2.0F, 2.0F, 7.0F},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DisplayList list;
        for (const Curves &curves : c.items) Add(list, curves);
        ExpectBox(ComputeExportBox(&list, false), c.minX, c.minY, c.maxX, c.maxY);
        list.Purge();
    }
}

// A curveless item at (3,4) still stretches the box to (3,4) and passes the finite check, but it
// is not drawn.
TEST(ExportBoxTest, ItemWithoutCurvesCountsButIsNotDrawn)
{
    DisplayList list;
    ExportCurveItem *empty = Add(list, {}, Point2D(3.0F, 4.0F));
    ExpectBox(ComputeExportBox(&list, false), 0.0F, 0.0F, 3.0F, 4.0F);
    EXPECT_EQ(GetFiniteExportItem(empty), empty);
    EXPECT_EQ(GetDrawnExportItem(empty), nullptr);
    list.Purge();
}

// A NaN control point or an infinite box entry drops an item. A finite but huge one is kept and
// clamped instead.
TEST(ExportBoxTest, NonFiniteItemsAreLeftOutAndFiniteOnesClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DisplayList list;
    ExportCurveItem *kept = Add(list, Rectangle(1.0F, 1.0F, 2.0F, 2.0F));
    ExportCurveItem *badControl = Add(list, Rectangle(-50.0F, -50.0F, 50.0F, 50.0F));
    badControl->curves[2].p1.x = nan;
    ExportCurveItem *badBox = Add(list, Rectangle(-60.0F, -60.0F, 60.0F, 60.0F));
    badBox->box[3] = inf;
    ExportCurveItem *huge = Add(list, Rectangle(-3.0e9F, 0.0F, 1.0F, 4.0e12F));

    EXPECT_EQ(GetDrawnExportItem(kept), kept);
    EXPECT_EQ(GetFiniteExportItem(badControl), nullptr);
    EXPECT_EQ(GetFiniteExportItem(badBox), nullptr);
    EXPECT_EQ(GetDrawnExportItem(huge), huge);
    // −3e9 and 4e12 clamp to ∓kExportCoordinateLimit. The ±50 and ±60 items are left out, so maxX
    // 2 comes from the kept item, above the huge item's 1.
    ExpectBox(ComputeExportBox(&list, false), -kExportCoordinateLimit, 0.0F, 2.0F, kExportCoordinateLimit);
    // The floor and ceiling of the clamped box fit 32 bits.
    EXPECT_LT(std::ceil(double(kExportCoordinateLimit)), 2147483647.0);
    list.Purge();

    struct Case
    {
        float value, clamped;
    };
    // Values inside ±1e7 pass unchanged, and anything beyond is cut to the bound of its sign.
    for (const Case &c : {Case{0.0F, 0.0F}, Case{-2.5F, -2.5F}, Case{1.0e7F, 1.0e7F}, Case{1.5e7F, 1.0e7F},
                          Case{-3.0e38F, -1.0e7F}})
        EXPECT_EQ(ClampExportCoordinate(c.value), c.clamped) << c.value;
}

// With the option on, the plain rectangle grows from 4 to 8 curves while box[2] stays 9, so its
// box is taken before reshaping. The triangle keeps 3 curves, and the NaN item keeps 4 because it
// is left out. Expected box: rectangle gives minY −2 and maxX 9, triangle gives maxY 4, and the
// origin gives minX 0.
TEST(ExportBoxTest, RectanglesAreReshapedOnlyUnderTheOptionAfterTheirBoxCounts)
{
    for (bool reshape : {false, true})
    {
        SCOPED_TRACE(reshape);
        DisplayList list;
        ExportCurveItem *rectangle = Add(list, Rectangle(1.0F, -2.0F, 9.0F, 3.0F));
        ExportCurveItem *triangle = Add(list, {Line(0, 0, 4, 0), Line(4, 0, 0, 4), Line(0, 4, 0, 0)});
        ExportCurveItem *broken = Add(list, Rectangle(0.0F, 0.0F, 2.0F, 2.0F));
        broken->curves[0].p0.y = std::numeric_limits<float>::quiet_NaN();
        ExpectBox(ComputeExportBox(&list, reshape), 0.0F, -2.0F, 9.0F, 4.0F);
        EXPECT_EQ(rectangle->curveCount, reshape ? 8 : 4);
        EXPECT_EQ(rectangle->box[2], 9.0F);
        EXPECT_EQ(triangle->curveCount, 3);
        EXPECT_EQ(broken->curveCount, 4);  // left out, so not touched
        list.Purge();
    }
}

// A contour ends after the first curve whose end equals the contour's start exactly; otherwise it
// ends at the last curve.
TEST(ExportContourTest, ContoursEndWhereTheyReturnExactlyOrAtTheLastCurve)
{
    struct Case
    {
        const char *name;
        Curves curves;
        std::vector<int32_t> ends;
    };
    Curves twoSquares = Rectangle(0, 0, 4, 4);
    for (const QuadraticBezier2D &c : Rectangle(1, 1, 2, 2)) twoSquares.push_back(c);
    Curves closedThenOpen = Rectangle(0, 0, 4, 4);
    closedThenOpen.push_back(Line(5, 5, 6, 5));
    closedThenOpen.push_back(Line(6, 5, 6, 6));
    Curves nearlyClosed = Rectangle(0, 0, 4, 4);
    // The last curve ends at (0,1e-7), so the square never closes exactly and still runs to the
    // last curve.
    nearlyClosed[3].p2.y = 1.0e-7F;
    nearlyClosed[3].p1 = nearlyClosed[3].p2;
    const Case cases[] = {
        {"one closed contour", Rectangle(0, 0, 1, 1), {4}},
        {"two closed contours", twoSquares, {4, 8}},
        {"an open contour after a closed one", closedThenOpen, {4, 6}},
        {"a single open curve", {Line(0, 0, 3, 1)}, {1}},
        {"a near miss does not close", nearlyClosed, {4}},
        {"a curve returning to its own start", {QuadraticBezier2D(Point2D(0, 0), Point2D(2, 2), Point2D(0, 0)), Line(0, 0, 1, 0)}, {1, 2}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ExportCurveItem item(Point2D(0.0F, 0.0F), int32_t(c.curves.size()), c.curves.data(), 0xff000000U);
        std::vector<int32_t> ends;
        // Each call returns one past its contour's last curve, which becomes the start of the next
        // contour, so the ends accumulate like {4, 8}.
        for (int32_t first = 0; first < item.curveCount; first = ends.back())
            ends.push_back(FindExportContourEnd(item, first));
        EXPECT_EQ(ends, c.ends);
    }
    // With no curves, the end is the start itself.
    ExportCurveItem empty(Point2D(0.0F, 0.0F), 0, nullptr, 0xff000000U);
    EXPECT_EQ(FindExportContourEnd(empty, 0), 0);
}

}  // namespace
}  // namespace oq
