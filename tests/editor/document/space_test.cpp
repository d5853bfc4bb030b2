// Space nodes: fixed spaces and tab stops in a row, their anchors, editing aids, node text, LaTeX and
// MathML.
#include "support/DocumentTestKinds.h"
#include "support/LatexOracles.h"
#include "support/MathMLValidator.h"

#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/DisplayItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::ResultText;
using test::SpaceTestDocument;

// Factory design: em 11 pt.
constexpr float kEm = 11.0f;
// Space sizes are in mu, a mu being an eighteenth of an em: with the 11 pt em, s=18 gives 11 pt
// and s=9 gives 5.5 pt.
constexpr float kMu = kEm / 18.0f;

// Returns "" when the string holds no text, so an output nothing was written to compares equal to
// "".
std::string Text(const TextString &text)
{
    return text.GetText() != nullptr ? text.GetText() : "";
}

// Each size is laid out between a node of width 5 and one of width 1. The test checks the width,
// the anchors, the LaTeX for both flag values and the MathML. It then compiles all the LaTeX
// formulas in one pdflatex run.
TEST(SpaceNode, FixedSpaces)
{
    struct Case
    {
        float size;
        const char *latex;
        bool setsControlWord;
        const char *mathml;
    } cases[] = {
        {-3.0f, "\\!", false, "<mspace width=\"-0.16666667em\"/>"},
        {0.0f, "\\mkern0mu", true, "<mspace width=\"0em\"/>"},
        {3.0f, "\\,", false, "<mspace width=\"0.16666667em\"/>"},
        {4.0f, "\\>", false, "<mspace width=\"0.22222222em\"/>"},
        {5.0f, "\\;", false, "<mspace width=\"0.2777778em\"/>"},
        {7.0f, "\\mkern7mu", true, "<mspace width=\"0.3888889em\"/>"},
        {2.5f, "\\mkern2.5mu", true, "<mspace width=\"0.1388889em\"/>"},
        {18.0f, "\\quad", true, "<mspace width=\"1em\"/>"},
        {36.0f, "\\qquad", true, "<mspace width=\"2em\"/>"},
        // No exponents: TeX and MathML lengths take none; TeX lengths as typed, to a thousandth at most.
        {0.00001f, "\\mkern0mu", true, "<mspace width=\"0.000000556em\"/>"},
        {51.215f, "\\mkern51.215mu", true, "<mspace width=\"2.8452777em\"/>"},
        {1.23456f, "\\mkern1.235mu", true, "<mspace width=\"0.06858667em\"/>"},
        {-1.5f, "\\mkern-1.5mu", true, "<mspace width=\"-0.083333336em\"/>"},
    };
    Design design;
    std::vector<std::string> formulas;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.size);
        SpaceTestDocument document;
        // std::to_string writes six decimals, so 1.23456 reaches the reader as "1.234560". The
        // case still expects \mkern1.235mu, rounded to a thousandth.
        std::string text = "Gr { Bg {} Fx $a (w=5) {} Sp $s (s=" + std::to_string(c.size) + ") {} Fx $n (w=1) {} }";
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        document.LayoutAll(&design);
        const SpaceNode *space = document.Find<SpaceNode>("s");
        ASSERT_NE(space, nullptr);

        // A negative space moves the next node left.
        EXPECT_NEAR(space->width, c.size * kMu, 1e-5f);
        // The node "a" spans 0 to 5, so "n" starts at 5 plus the space's width: size -3 puts it at
        // 5 - 1.8333 = 3.1667.
        EXPECT_NEAR(document.Find("n")->position.x, 5.0f + c.size * kMu, 1e-5f);

        // Anchors right of the space and in its middle, spanning the row; none without a width.
        const uint32_t *kinds = nullptr;
        // Every size reports two anchor kinds, box (0) and centre, even when it then returns no
        // points for them.
        ASSERT_EQ(space->GetAnchorKinds(&kinds), 2);
        EXPECT_EQ(kinds[1], kCentreAnchorKind);
        const Point2D *box = nullptr;
        const Point2D *centre = nullptr;
        int32_t boxCount = space->GetAnchorPoints(0, &box);
        int32_t centreCount = space->GetAnchorPoints(kCentreAnchorKind, &centre);
        // Kinds the space does not list return no points.
        EXPECT_EQ(space->GetAnchorPoints('axis', &box), 0);
        // Only a width above zero gets points: the 0.00001 case has anchors, while 0 and the
        // negative sizes have none.
        if (c.size <= 0.0f)
        {
            EXPECT_EQ(boxCount, 0);
            EXPECT_EQ(centreCount, 0);
        }
        else
        {
            // The top-level group adds the outer pair.
            ASSERT_EQ(boxCount, 4);
            ASSERT_EQ(centreCount, 4);
            space->GetAnchorPoints(0, &box);
            EXPECT_NEAR(box[0].x, 5.0f + c.size * kMu, 1e-5f);
            // The centre anchor sits in the middle of the space: size 18 gives 5 + 11 / 2 = 10.5.
            EXPECT_NEAR(centre[0].x, 5.0f + c.size * kMu / 2.0f, 1e-5f);
            // The inner pair runs from below the baseline to above 0.6621 em, and the outer pair
            // lies beyond it on both sides.
            EXPECT_LT(box[0].y, 0.0f);
            EXPECT_GT(box[1].y, 0.6621f * kEm);
            EXPECT_LT(box[2].y, box[0].y);
            EXPECT_GT(box[3].y, box[1].y);
        }

        // A control symbol such as \, must hand back the flag it received, while a command ending
        // in a letter must set it whatever it received.
        for (uint8_t before : {0, 1})
        {
            MathWriterState state;
            state.controlWord = before;
            TextString latex;
            space->WriteLatex(&state, &latex);
            EXPECT_EQ(Text(latex), c.latex);
            EXPECT_EQ(state.controlWord, c.setsControlWord ? 1 : before);
            if (before == 0)
            {
                // A following math run "plus ..." gets its blank from the flag.
                formulas.push_back("x" + Text(latex) + (state.controlWord ? " " : "") + "plus y");
            }
        }
        MathWriterState state;
        TextString mathml;
        // The MathML is validated inside a math element in the MathML namespace, and the validator
        // must return "" for no errors.
        space->WriteMathML(&state, &mathml);
        EXPECT_EQ(Text(mathml), c.mathml);
        EXPECT_EQ(test::ValidateMathML("<math xmlns=\"http://www.w3.org/1998/Math/MathML\">" + Text(mathml) + "</math>", ""),
                  "");
    }
    // "plus" after \mskip7mu would be read as the glue's stretch; after \mkern it stays text.
    EXPECT_EQ(test::CompileWithPdflatex(formulas), "");
}

TEST(SpaceNode, TabStops)
{
    // The factory design's tab advance is read in em and turned into points.
    float tabAdvance = 0.0f;
    {
        Design design;
        tabAdvance = kEm * GetGeneralParam(&design, 'tabb');
    }
    ASSERT_GT(tabAdvance, 0.0f);
    // The cases expect the distance to the next multiple of the tab size. For example, 1.5 × 11 =
    // 16.5 reaches the stop at 22, giving 5.5.
    const float tabSize = 18.0f * kMu;  // "s=18": a tab width of one em
    struct Case
    {
        const char *what;
        const char *size;   // the tab's "s"
        float before;       // the width in front of the tab
        float tabb;         // the design's tab advance in em; negative keeps the factory value
        float width;
    } cases[] = {
        {"at 1.5 tab widths: half a tab width", "18", 1.5f * tabSize, -1.0f, 0.5f * tabSize},
        {"at 2 tab widths: a full tab width", "18", 2.0f * tabSize, -1.0f, tabSize},
        {"at 0: a full tab width", "18", 0.0f, -1.0f, tabSize},
        {"just past a stop", "18", tabSize + 0.01f, -1.0f, tabSize - 0.01f},
        {"\"s\" 0 takes the design's tab advance", "0", 0.25f * tabAdvance, -1.0f, 0.75f * tabAdvance},
        {"a negative \"s\" takes it too", "-5", 0.25f * tabAdvance, -1.0f, 0.75f * tabAdvance},
        {"a tab advance of 0 gives width 0", "0", 3.0f, 0.0f, 0.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Design design;
        // This writes slot 24 / 4 = 6 of group 0. The assertion below checks that this is the
        // value GetGeneralParam reads for 'tabb'.
        if (c.tabb >= 0.0f) design.GetGroupSlots(0)[24 / 4] = c.tabb;
        ASSERT_EQ(GetGeneralParam(&design, 'tabb'), c.tabb >= 0.0f ? c.tabb : tabAdvance / kEm);
        SpaceTestDocument document;
        std::string text = "Gr { Bg {} Fx (w=" + std::to_string(c.before) + ") {} Sp $t (t,s=" + c.size + ") {} }";
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        document.LayoutAll(&design);
        const SpaceNode *tab = document.Find<SpaceNode>("t");
        EXPECT_NEAR(tab->width, c.width, 1e-4f);
        // With a tab advance of 0 the width must stay finite as well as zero.
        EXPECT_TRUE(std::isfinite(tab->width));
        // A tab offers box anchors only, and none without a width.
        const uint32_t *kinds = nullptr;
        EXPECT_EQ(tab->GetAnchorKinds(&kinds), 1);
        const Point2D *points = nullptr;
        EXPECT_EQ(tab->GetAnchorPoints(0, &points), c.width > 0.0f ? 4 : 0);
        EXPECT_EQ(tab->GetAnchorPoints(kCentreAnchorKind, &points), 0);
        // It writes nothing.
        MathWriterState state;
        TextString output;
        tab->WriteLatex(&state, &output);
        tab->WriteMathML(&state, &output);
        EXPECT_EQ(Text(output), "");
        EXPECT_EQ(state.controlWord, 0);
    }
}

TEST(SpaceNode, EditingAids)
{
    Design design;
    Preferences preferences;
    // The expected shape extents reach this far past the space's edges: 0.0125 em, which is 0.1375
    // pt.
    const float h = 0.0125f * kEm;
    struct Case
    {
        const char *what;
        const char *space;
        int32_t curves;
        float left, right, low, high;  // the extent of the shape in node coordinates (y up)
    } cases[] = {
        {"a space: a cup under it", "Sp $s (s=9) {}", 8, -h, 9.0f * kMu + h, -0.2f * kEm, -0.0625f * kEm},
        {"a negative space: an inverted cup", "Sp $s (s=-9) {}", 8, -9.0f * kMu - h, h, -0.2f * kEm, -0.0625f * kEm},
        {"an empty space: a bar", "Sp $s {}", 4, -h, h, -0.3125f * kEm, -0.0625f * kEm},
        {"a tab: an arrow on the axis", "Sp $s (t) {}", 10, 0.0f, 0.3f * kEm, 0.25555f * kEm - 0.08f * kEm - h,
         0.25555f * kEm + 0.08f * kEm + h},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SpaceTestDocument document;
        std::string text = std::string("Gr { Bg {} Fx (w=3) {} ") + c.space + " }";
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        document.LayoutAll(&design);
        const SpaceNode *space = document.Find<SpaceNode>("s");
        List list;
        // Only flag 2 yields an item, a single fill path in the preferences' math-space colour.
        // The other flags together yield nothing.
        space->BuildEditingAidItems(1 | 4 | 8, &preferences, &design, &list);
        EXPECT_EQ(list.GetListElementCount(), 0);
        space->BuildEditingAidItems(2, &preferences, &design, &list);
        ASSERT_EQ(list.GetListElementCount(), 1);
        const FillPathItem *item = static_cast<const FillPathItem *>(list.GetFirstListElement());
        EXPECT_EQ(item->color, preferences.colors[kColorMathSpace]);
        // The cup takes 8 curves, the bar 4 and the tab's arrow 10. The count of 10 is also what
        // marks the arrow case below.
        ASSERT_EQ(item->curveCount, c.curves);
        // The item turns y down and moves the shape to the node.
        float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
        for (int32_t i = 0; i < item->curveCount; ++i)
        {
            for (const Point2D &p : {item->curves[i].p0, item->curves[i].p1, item->curves[i].p2})
            {
                float x = p.x - space->absolutePosition.x;
                // The item's y points down, so y is negated, and the node's absolute position is
                // subtracted to get node coordinates.
                float y = -p.y - space->absolutePosition.y;
                left = std::min(left, x);
                right = std::max(right, x);
                low = std::min(low, y);
                high = std::max(high, y);
            }
            // The cups and bars are one closed contour each.
            if (c.curves != 10)
            {
                EXPECT_TRUE(item->curves[i].p2 == item->curves[(i + 1) % item->curveCount].p0);
            }
        }
        EXPECT_NEAR(left, c.left, 1e-4f);
        EXPECT_NEAR(right, c.right, 1e-4f);
        // The arrow's vertical extent is only required to lie strictly inside the axis band of
        // ±(0.08 em + h).
        if (c.curves != 10)
        {
            EXPECT_NEAR(low, c.low, 1e-4f);
            EXPECT_NEAR(high, c.high, 1e-4f);
        }
        else
        {
            EXPECT_GT(low, c.low);
            EXPECT_LT(high, c.high);
        }
        list.Purge();
    }
}

// Each text is read and written back. The cases show that s is written with one decimal and that a
// t of 0 writes no t. They also show that either hex value of s is written back with no s, and
// that any subnode fails with IVST.
TEST(SpaceNode, NodeText)
{
    struct Case
    {
        const char *text;
        const char *written;  // "" when it fails to read
        const char *result;
    } cases[] = {
        {"Sp {}", "Sp {}\n", "0"},
        {"Sp (s=7) {}", "Sp (s=7.0) {}\n", "0"},
        {"Sp (s=-2.5,t) {}", "Sp (s=-2.5,t) {}\n", "0"},
        {"Sp (t,as=2) {}", "Sp (as=2.0,t) {}\n", "0"},
        {"Sp (s=0x7FC00000) {}", "Sp {}\n", "0"},
        {"Sp (s=0x7F800000,t) {}", "Sp (t) {}\n", "0"},
        {"Sp (t=0) {}", "Sp {}\n", "0"},
        {"Sp { Fx {} }", "", "IVST"},
        {"Sp { Bg {} }", "", "IVST"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        SpaceTestDocument document;
        EXPECT_EQ(ResultText(document.ParseAndResolve(c.text)), c.result);
        // An empty expected text marks a case that fails to read, so it is neither written nor
        // cloned.
        if (c.written[0] == 0) continue;
        EXPECT_EQ(document.WriteText(), c.written);
        // The clone keeps "s" and "t".
        auto *space = dynamic_cast<SpaceNode *>(document.GetRootStructure()->GetFirstSubnodeStructure());
        ASSERT_NE(space, nullptr);
        DocumentNode *copy = space->Clone();
        auto *spaceCopy = static_cast<SpaceNode *>(copy);
        EXPECT_EQ(spaceCopy->size, space->size);
        EXPECT_EQ(spaceCopy->isTab, space->isTab);
        EXPECT_EQ(spaceCopy->scale, space->scale);
        // Clone returns a new node that this test owns and deletes itself.
        delete copy;
    }
}

}  // namespace
}  // namespace oq
