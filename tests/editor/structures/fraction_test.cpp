// Fractions: reading and writing the Kettric form, variants, navigation, and the layout of the three
// forms with the factory design (bar, slash, slot places, items).
#include "support/DocumentTestKinds.h"
#include "support/MathMLValidator.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DisplayItems.h"
#include "editor/structures/FractionNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace oq {
namespace {

using test::ResultText;

class FractionTestDocument : public test::MathTestDocument
{
public:
    KettricStructure *MakeStructure(const TextString &identifier) override
    {
        // Only the "Fr" tag is handled here, and every other tag goes to the base document. The
        // constructor's vertical, non-small values are only a starting point: the first test shows
        // the property list read afterwards setting the type and the flags.
        if (std::strcmp(identifier, "Fr") == 0) return new FractionNode(kFractionVertical, false, false);
        return MathTestDocument::MakeStructure(identifier);
    }
};

std::string Fraction(const char *properties, const char *numerator = "Fx (w=6,t=9,b=-1) {}",
                     const char *denominator = "Fx (w=5,t=8,b=-2) {}")
{
    // Builds a root group that opens with a row begin and holds one fraction. The $f, $n and $d
    // tags let Find reach the fraction and its two slots. The default fixed boxes give the
    // numerator width 6 and the denominator width 5, so the two slots differ in width, top and
    // depth.
    return std::string("Gr { Bg {} Fr $f ") + properties + " { Gr $n (t='numr') { Bg {} " + numerator +
           " } Gr $d (t='dnom') { Bg {} " + denominator + " } } }";
}

TEST(Fraction, ReadsAndWritesItsProperties)
{
    const struct
    {
        const char *properties;
        // When this is empty, the expected head is "Fr" followed straight by a newline.
        const char *written;  // the property list written back; "" for none
        uint32_t type;
        bool small;
    } cases[] = {
        {"", "", kFractionVertical, false},
        {"(t='horz',sm)", "(t='horz')", kFractionHorizontal, false},
        {"(t='xxxx')", "", kFractionVertical, false},
        {"(t='diag',sm,at,ns)", "(t='diag',sm,at,ns)", kFractionDiagonal, true},
        {"(sm,at)", "(sm,at)", kFractionVertical, true},
    };
    for (const auto &c : cases)
    {
        FractionTestDocument document;
        std::string text = Fraction(c.properties);
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0") << text;
        auto *fraction = document.Find<FractionNode>("f");
        ASSERT_NE(fraction, nullptr);
        EXPECT_EQ(fraction->fractionType, c.type) << c.properties;
        EXPECT_EQ(fraction->small, c.small) << c.properties;
        std::string written = document.WriteText();
        // The trailing newline makes the match cover the whole property list, so a written
        // "(t='horz',sm)" would not match "(t='horz')".
        std::string head = c.written[0] != 0 ? std::string("Fr ") + c.written + "\n" : std::string("Fr\n");
        EXPECT_NE(written.find(head), std::string::npos) << written;

        // Read, write, read, write: both writes the same.
        FractionTestDocument again;
        ASSERT_EQ(ResultText(again.ParseAndResolve(written.c_str())), "0") << written;
        // Reading the written text and writing it again must give the same text, so the written
        // form has to be stable and not only readable.
        EXPECT_EQ(again.WriteText(), written);
    }
}

TEST(Fraction, RefusesMissingOrDoubledSlots)
{
    const struct
    {
        const char *text;
        const char *result;
    } cases[] = {
        {"Fr { Gr (t='numr') { Bg {} } }", "MSSB"},
        {"Fr { Gr (t='dnom') { Bg {} } }", "MSSB"},
        {"Fr { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } Gr (t='numr') { Bg {} } }", "EXSB"},
        {"Fr { Gr { Bg {} } Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } }", "0"},
        {"Fr { Fx {} }", "IVST"},
    };
    for (const auto &c : cases)
    {
        FractionTestDocument document;
        EXPECT_EQ(ResultText(document.ParseAndResolve(c.text)), c.result) << c.text;
    }
}

TEST(Fraction, VariantsAndNavigation)
{
    FractionNode stacked(kFractionVertical, false, false);
    // For the vertical form, the variant is the small flag, and two cycles bring it back to where
    // it started.
    EXPECT_TRUE(stacked.HasVariant());
    stacked.CycleVariant();
    EXPECT_TRUE(stacked.small);
    stacked.CycleVariant();
    EXPECT_FALSE(stacked.small);

    FractionNode inline_(kFractionHorizontal, false, false);
    // The horizontal form has no variant, and CycleVariant leaves its small flag alone.
    EXPECT_FALSE(inline_.HasVariant());
    inline_.CycleVariant();
    EXPECT_FALSE(inline_.small);

    // The denominator is made before the numerator, yet the numerator still comes first in the
    // navigation below. Group order therefore follows the role, not the order of creation.
    GroupNode *denominator = stacked.GetOrCreateDenominator();
    GroupNode *numerator = stacked.GetOrCreateNumerator();
    // A second call returns the slot that already exists instead of adding another.
    EXPECT_EQ(stacked.GetOrCreateNumerator(), numerator);
    EXPECT_EQ(numerator->role, kNumeratorRole);
    EXPECT_EQ(denominator->role, kDenominatorRole);
    EXPECT_EQ(stacked.GetFirstGroup(), numerator);
    EXPECT_EQ(stacked.GetLastGroup(), denominator);
    EXPECT_EQ(stacked.GetNextGroup(numerator), denominator);
    EXPECT_EQ(stacked.GetPreviousGroup(denominator), numerator);
    EXPECT_EQ(stacked.GetPreviousGroup(numerator), nullptr);
    EXPECT_EQ(stacked.GetGroupAbove(denominator), numerator);
    EXPECT_EQ(stacked.GetGroupAbove(numerator), nullptr);
    EXPECT_EQ(stacked.GetGroupBelow(numerator), denominator);
    EXPECT_EQ(stacked.GetGroupBelow(denominator), nullptr);
}

// The layout values below are checked against constants rounded to about five places, so a tighter
// tolerance would fail on rounding alone.
constexpr float kTolerance = 2e-4f;

TEST(Fraction, StackedLayoutWithTheFactoryDesign)
{
    const struct
    {
        const char *properties;
        const char *numerator;
        float numeratorX, numeratorY;
    } cases[] = {
        {"", "Fx (w=6,t=9,b=-1) {}", 2.44444f, 6.78327f},
        {"(at)", "Fx (w=6,t=9,b=-1) {}", 2.44444f, 6.78327f},
        {"", "Fx (w=6,t=9,b=-5) {}", 2.44444f, 9.29376f},
    };
    for (const auto &c : cases)
    {
        FractionTestDocument document;
        std::string text = Fraction(c.properties, c.numerator);
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        Design design;
        document.LayoutAll(&design);
        auto *fraction = document.Find<FractionNode>("f");
        auto *numerator = document.Find<GroupNode>("n");
        auto *denominator = document.Find<GroupNode>("d");
        EXPECT_NEAR(fraction->leftSpacing, 1.83333f, kTolerance);
        EXPECT_NEAR(fraction->rightSpacing, 1.83333f, kTolerance);
        // The width is the two spacings plus 7.22222 of content. That is 0.61111 more than the
        // 6-wide numerator on each side, so the numerator's x is 1.83333 + 0.61111 = 2.44444. For
        // the 5-wide denominator the margin is (7.22222 − 5) / 2 = 1.11111, which gives an x of
        // 2.94444.
        EXPECT_NEAR(fraction->width, 10.88889f, kTolerance);
        EXPECT_NEAR(numerator->position.x, c.numeratorX, kTolerance);
        // In the first case the numerator's bottom (6.78327 − 1) is 2.71173 above the bar's top,
        // 3.07154. With b=-5 the numerator rises to 9.29376, and the gap to the bar becomes
        // 4.29376 − 3.07154 = 1.22222.
        EXPECT_NEAR(numerator->position.y, c.numeratorY, kTolerance);
        EXPECT_NEAR(denominator->position.x, 2.94444f, kTolerance);
        EXPECT_NEAR(denominator->position.y, -8.44427f, kTolerance);
        EXPECT_NEAR(fraction->top, c.numeratorY + 9.0f, kTolerance);
        // The denominator is 5 wide with its baseline at −8.44427 and depth 2, so the box bottom
        // is −10.44427.
        EXPECT_NEAR(fraction->bottom, -10.44427f, kTolerance);
        // The vertical bar's outline is four curves, and the loop reads only each curve's start
        // point, which is one corner of the rectangle.
        ASSERT_EQ(fraction->outlineCount, 4);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const QuadraticBezier2D &curve : fraction->outline)
        {
            minX = std::fmin(minX, curve.p0.x);
            maxX = std::fmax(maxX, curve.p0.x);
            minY = std::fmin(minY, curve.p0.y);
            maxY = std::fmax(maxY, curve.p0.y);
        }
        EXPECT_NEAR(minX, 1.83333f, kTolerance);
        EXPECT_NEAR(maxX, 9.05556f, kTolerance);
        EXPECT_NEAR(minY, 2.55056f, kTolerance);
        // The corners run from the content start 1.83333 to 1.83333 + 7.22222. The bar is
        // therefore as wide as the content and 0.52098 thick.
        EXPECT_NEAR(maxY, 3.07154f, kTolerance);

        // The bar is drawn unless "at"; the two fixed boxes draw nothing.
        DisplayList exported;
        fraction->BuildExportItems(&design, &exported);
        DisplayList paths;
        fraction->BuildPathItems(&design, &paths);
        // An atop fraction draws no bar. The export list and the path list must then both be
        // empty, while a normal fraction gives one item in each.
        int32_t expected = fraction->atop ? 0 : 1;
        EXPECT_EQ(exported.GetListElementCount(), expected);
        EXPECT_EQ(paths.GetListElementCount(), expected);
        // Both lists are purged before they leave scope, once their counts have been read.
        exported.Purge();
        paths.Purge();
    }
}

// The slash's centre line (bottom end, top end) from the parallelogram around it.
void SlashCentreLine(const FractionNode *fraction, Point2D *low, Point2D *high)
{
    // Corners 0 and 3 make the slash's bottom end and corners 1 and 2 its top end. The midpoint of
    // each short side is a point on the centre line.
    const QuadraticBezier2D *c = fraction->outline;
    *low = Point2D((c[0].p0.x + c[3].p0.x) * 0.5f, (c[0].p0.y + c[3].p0.y) * 0.5f);
    *high = Point2D((c[1].p0.x + c[2].p0.x) * 0.5f, (c[1].p0.y + c[2].p0.y) * 0.5f);
}

// The inline form: numerator and denominator on the baseline, the slash at slope 2.5 between them
// 2 mu from each, from 2 mu below the baseline (or 1 mu below the deeper slot) to 2 mu above the
// capital height (or 1 mu above the taller slot).
TEST(Fraction, InlineSlashStandsBetweenItsSlots)
{
    const struct
    {
        const char *numerator;
        const char *denominator;
        bool slotsReachPastTheLeast;
    } cases[] = {
        {"Fx (w=6,t=3,b=0) {}", "Fx (w=5,t=2,b=0) {}", false},
        {"Fx (w=6,t=12,b=-1) {}", "Fx (w=5,t=8,b=-5) {}", true},
        {"Fx (w=2,t=3,b=-4) {}", "Fx (w=9,t=14,b=0) {}", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.numerator) + " / " + c.denominator);
        FractionTestDocument document;
        std::string text = Fraction("(t='horz')", c.numerator, c.denominator);
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        Design design;
        document.LayoutAll(&design);
        auto *fraction = document.Find<FractionNode>("f");
        auto *numerator = document.Find<GroupNode>("n");
        auto *denominator = document.Find<GroupNode>("d");
        ASSERT_EQ(fraction->outlineCount, 4);
        float em = design.GetBaseFontSize();
        float mu = em / 18.0f;
        // The capital height is a font parameter scaled by the base size, like the axis height in
        // the bevelled test.
        float capital = em * GetGeneralParam(&design, 'cptl');
        float top = std::fmax(numerator->top, denominator->top);
        float bottom = std::fmin(numerator->bottom, denominator->bottom);
        float expectedTop = std::fmax(capital + 2.0f * mu, top + mu);
        float expectedBottom = std::fmin(-2.0f * mu, bottom - mu);
        // The flag records which bound decides the top. When it is false, the fixed capital height
        // plus 2 mu lies above the taller slot plus 1 mu.
        EXPECT_EQ(expectedTop == top + mu, c.slotsReachPastTheLeast);
        Point2D low;
        Point2D high;
        SlashCentreLine(fraction, &low, &high);
        EXPECT_NEAR(low.y, expectedBottom, kTolerance);
        EXPECT_NEAR(high.y, expectedTop, kTolerance);
        // The slope is measured on the centre line, so the slash's thickness plays no part in it.
        EXPECT_NEAR((high.y - low.y) / (high.x - low.x), 2.5f, 1e-4f);
        EXPECT_NEAR(numerator->position.x, fraction->leftSpacing, kTolerance);
        // Both slots sit exactly on the fraction's baseline, which is why an exact comparison is
        // used.
        EXPECT_EQ(numerator->position.y, 0.0f);
        EXPECT_EQ(denominator->position.y, 0.0f);
        // The gap runs from the numerator's right edge to the slash's centre line at its bottom
        // end, not to its outline.
        EXPECT_NEAR(low.x - (numerator->position.x + numerator->width), 2.0f * mu, kTolerance);
        // On the other side, the gap runs from the centre line's top end to the denominator's left
        // edge.
        EXPECT_NEAR(denominator->position.x - high.x, 2.0f * mu, kTolerance);
        EXPECT_NEAR(fraction->width, denominator->position.x + denominator->width + fraction->rightSpacing, kTolerance);
        // The box takes in the slash's thickness at both ends.
        float rise = mu * 0.8525f * 0.5f * (high.x - low.x) / std::hypot(high.x - low.x, high.y - low.y);
        EXPECT_NEAR(fraction->top, expectedTop + rise, kTolerance);
        EXPECT_NEAR(fraction->bottom, expectedBottom - rise, kTolerance);
    }
}

// The bevelled form: the numerator's last row on the math axis, the denominator's cap height
// reaching down from it, the slash at slope 1.5 through the axis midway between them.
TEST(Fraction, BevelledSlashCrossesTheAxisBetweenItsSlots)
{
    const struct
    {
        const char *properties;
        const char *numerator;
        const char *denominator;
    } cases[] = {
        {"(t='diag')", "Fx (w=6,t=3,b=0) {}", "Fx (w=5,t=2,b=0) {}"},
        {"(t='diag')", "Fx (w=6,t=12,b=-1) {}", "Fx (w=5,t=8,b=-7) {}"},
        {"(t='diag',sm)", "Fx (w=6,t=9,b=-1) {}", "Fx (w=5,t=8,b=-2) {}"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.properties) + " " + c.numerator + " / " + c.denominator);
        FractionTestDocument document;
        std::string text = Fraction(c.properties, c.numerator, c.denominator);
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        Design design;
        document.LayoutAll(&design);
        auto *fraction = document.Find<FractionNode>("f");
        auto *numerator = document.Find<GroupNode>("n");
        auto *denominator = document.Find<GroupNode>("d");
        ASSERT_EQ(fraction->outlineCount, 4);
        bool small = fraction->small;
        float em = design.GetBaseFontSize();
        float mu = em / 18.0f;
        // The axis height is read from the design as a font parameter scaled by the base size.
        float axis = em * GetGeneralParam(&design, 'axis');
        float capital = em * GetGeneralParam(&design, 'cptl');
        float spacing = mu * (small ? 1.5f : 2.0f);  // 'dgs1', 'dgs0'
        float inner = mu * (small ? 0.5f : 2.0f);    // 'sie1', 'sie0'
        float outer = mu * (small ? 0.0f : 1.0f);    // 'soe1', 'soe0'
        float factor = small ? GetGroupParam(&design, 'frac', 'scal') : 1.0f;
        // The size factor is compared exactly, since the slot should hold the design's scale value
        // itself.
        EXPECT_EQ(numerator->sizeFactor, factor);
        // The slash's middle lies one spacing past the numerator's right edge. The denominator
        // starts a second spacing beyond it.
        float middle = numerator->position.x + numerator->width + spacing;
        EXPECT_NEAR(numerator->position.x, fraction->leftSpacing, kTolerance);
        // The numerator's last row, not its first, sits on the axis, so a taller numerator only
        // grows upward.
        EXPECT_NEAR(numerator->position.y + numerator->GetLastRowBaseline(), axis, kTolerance);
        EXPECT_NEAR(denominator->position.x, middle + spacing, kTolerance);
        EXPECT_NEAR(denominator->position.y, axis - factor * capital, kTolerance);
        Point2D low;
        Point2D high;
        SlashCentreLine(fraction, &low, &high);
        EXPECT_NEAR((high.y - low.y) / (high.x - low.x), 1.5f, 1e-4f);
        // This is where the centre line crosses the axis: low.x plus the rise from low.y up to the
        // axis, divided by the slope of 1.5. It must land on the middle between the slots.
        EXPECT_NEAR(low.x + (axis - low.y) / 1.5f, middle, kTolerance);
        float y = denominator->position.y;
        // The bottom end goes to whichever is lower: the inner extent below the denominator's
        // baseline, or the outer extent below its depth.
        EXPECT_NEAR(low.y, std::fmin(y - inner, y + denominator->bottom - outer), kTolerance);
        y = numerator->position.y;
        // The top end is found the same way, from the numerator's scaled capital height plus the
        // inner extent, or from its top plus the outer extent.
        EXPECT_NEAR(high.y, std::fmax(y + factor * capital + inner, y + numerator->top + outer), kTolerance);
        EXPECT_NEAR(fraction->width, denominator->position.x + denominator->width + fraction->rightSpacing, kTolerance);
    }
}

TEST(Fraction, RowsAndAlignmentPlaceTheSlots)
{
    FractionTestDocument document;
    std::string text = Fraction("", "Fx (w=6,t=9,b=-1) {}");
    // A left-aligned two-row numerator over a two-row denominator.
    text = "Gr { Bg {} Fr $f { Gr $n (t='numr',al='left') { Bg {} Fx (w=2,t=9,b=-1) {} Bg {} Fx (w=6,t=9,b=-1) {} }"
           " Gr $d (t='dnom') { Bg {} Fx (w=5,t=8,b=-2) {} Bg {} Fx (w=5,t=8,b=-2) {} } } }";
    ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
    Design design;
    document.LayoutAll(&design);
    auto *numerator = document.Find<GroupNode>("n");
    auto *denominator = document.Find<GroupNode>("d");
    // The numerator must have two rows. Otherwise the last-row check below would say nothing about
    // rows.
    ASSERT_EQ(numerator->GetRowCount(), 2);
    // Its last row's baseline where a one-row numerator's would be; the denominator by its first row.
    EXPECT_NEAR(numerator->position.y + numerator->GetLastRowBaseline(), 6.78327f, kTolerance);
    EXPECT_NEAR(denominator->position.y, -8.44427f, kTolerance);
    float mu = design.GetBaseFontSize() / 18.0f;
    // Left alignment puts the numerator's left edge 1 mu inside the start of the bar, at 1.83333,
    // instead of centring it.
    EXPECT_NEAR(numerator->position.x, 1.83333f + mu, kTolerance);
}

TEST(Fraction, SlashFormsAreParallelogramsAcrossTheirCentreLine)
{
    for (const char *properties : {"(t='horz')", "(t='diag')", "(t='diag',sm)"})
    {
        FractionTestDocument document;
        std::string text = Fraction(properties);
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        Design design;
        document.LayoutAll(&design);
        auto *fraction = document.Find<FractionNode>("f");
        ASSERT_EQ(fraction->outlineCount, 4) << properties;
        const QuadraticBezier2D *c = fraction->outline;
        // Opposite sides are parallel and as long; the short sides are the slash's thickness.
        EXPECT_NEAR(c[0].p2.x - c[0].p0.x, c[2].p0.x - c[3].p0.x, kTolerance);
        EXPECT_NEAR(c[0].p2.y - c[0].p0.y, c[2].p0.y - c[3].p0.y, kTolerance);
        float mu = design.GetBaseFontSize() / 18.0f;
        // c[1] is the short side at the top end, and its length is the slash's thickness.
        float side = std::hypot(c[1].p2.x - c[1].p0.x, c[1].p2.y - c[1].p0.y);
        EXPECT_NEAR(side, mu * 0.8525f, kTolerance) << properties;
        // Counter-clockwise, and inside the node's box vertically.
        float area = 0.0f;
        for (int32_t i = 0; i < 4; ++i)
        {
            // This is the shoelace sum over the four sides. A positive total means the corners run
            // counter-clockwise.
            area += c[i].p0.x * c[i].p2.y - c[i].p2.x * c[i].p0.y;
            EXPECT_GE(c[i].p0.y, fraction->bottom - kTolerance);
            EXPECT_LE(c[i].p0.y, fraction->top + kTolerance);
            // The control point equals the end point, so each quadratic curve is drawn as a
            // straight segment.
            EXPECT_EQ(c[i].p1.x, c[i].p2.x);
            EXPECT_EQ(c[i].p1.y, c[i].p2.y);
        }
        EXPECT_GT(area, 0.0f) << properties;
    }
}

std::string Text(const TextString &text)
{
    // A text with no length gives an empty std::string, without going through the conversion.
    return text.GetLength() > 0 ? std::string(text) : std::string();
}

TEST(Fraction, WritesLatexAndMathML)
{
    const struct
    {
        const char *properties;
        uint8_t display;
        const char *latex;
        const char *mathml;
    } cases[] = {
        {"", 1, "\\dfrac{x}{x}", "<mfrac><mrow><mi>x</mi></mrow>\n<mrow><mi>x</mi></mrow>\n</mfrac>"},
        {"(sm)", 1, "\\tfrac{x}{x}",
         "<mfrac displaystyle=\"false\"><mrow><mi>x</mi></mrow>\n<mrow><mi>x</mi></mrow>\n</mfrac>"},
        {"(at)", 0, "\\displaystyle{x \\atop x}",
         "<mfrac displaystyle=\"true\" linethickness=\"0\"><mrow><mi>x</mi></mrow>\n<mrow><mi>x</mi></mrow>\n</mfrac>"},
        {"(t='horz')", 1, "{x}/{x}", "<mrow><mi>x</mi></mrow>\n<mo>/</mo><mrow><mi>x</mi></mrow>\n"},
        {"(t='diag')", 1, "{x}/{x}",
         "<mfrac bevelled=\"true\"><mrow><mi>x</mi></mrow>\n<mrow><mi>x</mi></mrow>\n</mfrac>"},
    };
    for (const auto &c : cases)
    {
        FractionTestDocument document;
        std::string text = Fraction(c.properties);
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        auto *fraction = document.Find<FractionNode>("f");
        MathWriterState state;
        // The caller's display style decides which form is written. For example, the atop case
        // with style 0 has to switch to \displaystyle, and the small case with style 1 writes
        // \tfrac and displaystyle="false".
        state.displayStyle = c.display;
        TextString latex;
        fraction->WriteLatex(&state, &latex);
        EXPECT_EQ(Text(latex), c.latex) << c.properties;
        // The style is set again before the MathML write, so that write starts from the same state
        // as the LaTeX one.
        state.displayStyle = c.display;
        TextString mathml;
        fraction->WriteMathML(&state, &mathml);
        EXPECT_EQ(Text(mathml), c.mathml) << c.properties;
        // The plain DTD refuses displaystyle on mfrac: the subset declares it.
        EXPECT_EQ(test::ValidateMathML("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mrow>" + Text(mathml) +
                                           "</mrow></math>",
                                       "<!ATTLIST mfrac displaystyle (true|false) #IMPLIED>"),
                  "")
            << c.properties;
        // Both writers must hand the state back as it was given, or siblings written afterwards
        // would inherit a switch.
        EXPECT_EQ(state.displayStyle, c.display) << c.properties;
    }
}

// A display-style switch written inside a slot ends with the slot, as TeX's group ends it.
TEST(Fraction, StyleSwitchesEndWithTheirSlot)
{
    const struct
    {
        const char *text;
        const char *latex;
    } cases[] = {
        {"Gr { Bg {} Fr (at) { Gr (t='numr') { Bg {} Fr (at,sm) { Gr (t='numr') { Bg {} Fx {} } Gr (t='dnom') { Bg {} Fx {} } } }"
         " Gr (t='dnom') { Bg {} Fx {} } } Fr (at,sm) { Gr (t='numr') { Bg {} Fx {} } Gr (t='dnom') { Bg {} Fx {} } } }",
         "\\displaystyle{\\textstyle{x \\atop x} \\atop x}\\textstyle{x \\atop x}"},
        {"Gr { Bg {} Fr (at) { Gr (t='numr') { Bg {} Fx {} } Gr (t='dnom') { Bg {} Fx {} } }"
         " Fr { Gr (t='numr') { Bg {} Fr (at) { Gr (t='numr') { Bg {} Fx {} } Gr (t='dnom') { Bg {} Fx {} } } }"
         " Gr (t='dnom') { Bg {} Fx {} } } }",
         "\\displaystyle{x \\atop x}\\dfrac{\\displaystyle{x \\atop x}}{x}"},
    };
    for (const auto &c : cases)
    {
        FractionTestDocument document;
        ASSERT_EQ(ResultText(document.ParseAndResolve(c.text)), "0") << c.text;
        // The root's first subnode must be the row group that holds the fractions, and the cast
        // gives null if it is not.
        auto *group = dynamic_cast<GroupNode *>(MathNode::FromStructure(document.GetRootStructure()->GetFirstSubnodeStructure()));
        ASSERT_NE(group, nullptr);
        MathWriterState state;
        state.displayStyle = 0;
        TextString latex;
        // All the top-level nodes share one state. In the first case, the inner \textstyle ends
        // with the numerator's braces, and the sibling small atop therefore writes \textstyle
        // again. In the second case, the atop inside \dfrac's numerator writes \displaystyle
        // again.
        for (MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
            node->WriteLatex(&state, &latex);
        // The whole row is compared as one string, so a switch that leaks into a sibling or drops
        // out shows up here.
        EXPECT_EQ(Text(latex), c.latex);
    }
}

}  // namespace
}  // namespace oq
