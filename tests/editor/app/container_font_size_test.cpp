// A container's font size taken as the base font size: scaled, rounded, clamped, and refused when
// it is not finite.
#include "editor/app/ContainerFontSize.h"
#include "editor/editing/EditorHarness.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace oq {
namespace {

// Each case starts from a fresh editor, sets the external font scale in group 0's slot, then
// applies the points; an applied size must land as expected, and a refused one must leave both the
// size and the layout flag as they were.
TEST(ContainerFontSize, ScaledRoundedAndClampedOrRefused)
{
    struct Case
    {
        float points;
        float scale;
        bool applied;
        float size;
    };
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    // Worked cases: 11 at scale 1.5 lands on 16.5, 10.04 rounds to 10.0, 0.4 is raised to 1.0 and
    // 2400 is cut to 1800, while NaN and both infinities are refused.
    const Case cases[] = {
        {11.0F, 1.0F, true, 11.0F},  {0.4F, 1.0F, true, 1.0F},        {2400.0F, 1.0F, true, 1800.0F},
        {11.0F, 1.5F, true, 16.5F},  {10.04F, 1.0F, true, 10.0F},     {kNan, 1.0F, false, 0.0F},
        {kInfinity, 1.0F, false, 0.0F}, {-kInfinity, 1.0F, false, 0.0F},
    };
    RegisterStructureKinds();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.points);
        test::ResetTheEditor();
        Editor *editor = TheEditor;
        editor->document.design.GetGroupSlots(0)[kExternalFontScaleSlot] = c.scale;
        float before = editor->document.design.GetBaseFontSize();
        // Cleared first, so the check below sees only what the apply itself set.
        editor->settings.layoutDue = false;
        EXPECT_EQ(ApplyContainerFontSize(*editor, c.points), c.applied);
        float after = editor->document.design.GetBaseFontSize();
        EXPECT_FLOAT_EQ(after, c.applied ? c.size : before);
        EXPECT_EQ(editor->settings.layoutDue, c.applied);
        // Holds for refused cases too, since they keep the size they started with.
        EXPECT_TRUE(std::isfinite(after));
        test::DestroyTheEditor();
    }
}

}  // namespace
}  // namespace oq
