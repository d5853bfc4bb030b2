// Marks, negations, slashes and enclosures: their Kettric forms and reading errors, bold marks,
// the decoration outlines over a purpose-built font, and the winding of the enclosure rings.
#include "DecorationTesting.h"
#include "OneFontTest.h"
#include "support/SvgRaster.h"

#include "editor/document/DecorationNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/DisplayItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace oq {
namespace {

using test::DecorationTestDocument;
using test::ResultText;
using test::SetDesignParam;

// Texts that read and then write as given.
TEST(DecorationText, KettricRoundTrip)
{
    // Each case pairs a trace label and a Kettric input with the one decoration line the writer
    // should give back, tab-indented as it sits inside the Sb block.
    struct Case
    {
        const char *what;
        const char *input;
        const char *output;
    } cases[] = {
        {"a hat keeps four digits", "Sb { s{\"x\"} Mk {u32{0x302}} }", "\tMk {u32{0x0302}}\n"},
        {"an under-mark in its own colour", "Sb { s{\"x\"} Mk (co=0xFF0000FF,un) {u32{0x20EF}} }",
         "\tMk (co=0xFF0000FF,un) {u32{0x20EF}}\n"},
        {"a code point past U+FFFF", "Sb { s{\"x\"} Mk {u32{0x1D15F}} }", "\tMk {u32{0x01D15F}}\n"},
        {"a surrogate reads as U+FFFD", "Sb { s{\"x\"} Mk {u32{0xD800}} }", "\tMk {u32{0xFFFD}}\n"},
        {"0 reads as U+FFFD", "Sb { s{\"x\"} Mk {u32{0}} }", "\tMk {u32{0xFFFD}}\n"},
        {"a value past U+10FFFF reads as U+FFFD", "Sb { s{\"x\"} Mk {u32{0x110000}} }", "\tMk {u32{0xFFFD}}\n"},
        {"default types are not written", "Sb { s{\"x\"} Ng (t='frwd') {} Sl (t='frwd') {} En (t='circ') {} }",
         "\tNg {}\n\tSl {}\n\tEn {}\n"},
        {"other types are", "Sb { s{\"x\"} Ng (t='vert') {} Sl (t='bkwd') {} En (t='rdsq',pi=3) {} }",
         "\tNg (t='vert') {}\n\tSl (t='bkwd') {}\n\tEn (pi=3,t='rdsq') {}\n"},
        {"an unknown type reads as the default", "Sb { s{\"x\"} Ng (t='xxxx') {} Sl (t='vert') {} En (t=7) {} }",
         "\tNg {}\n\tSl {}\n\tEn {}\n"},
        {"a palette index past 15 reads as 0", "Sb { s{\"x\"} Ng (pi=16) {} }", "\tNg {}\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        DecorationTestDocument document;
        // A result text of "0" means the read succeeded; the error cases in ReadingErrors expect
        // four-letter codes instead.
        ASSERT_EQ(ResultText(document.ParseAndResolve(c.input)), "0");
        std::string written = document.WriteText();
        // The writer puts the run's name, its brace and its string field each on their own line,
        // so only the decoration line differs from case to case.
        std::string expected = std::string("Sb\n{\n\ts{\"x\"}\n") + c.output + "}\n";
        EXPECT_EQ(written, expected);
        // Reading the written text again and writing it once more must give the same text, so the
        // output form is a fixed point and not just one step that happens to look right.
        DecorationTestDocument reread;
        ASSERT_EQ(ResultText(reread.ParseAndResolve(written.c_str())), "0");
        EXPECT_EQ(reread.WriteText(), written);
    }
}

TEST(DecorationText, ReadingErrors)
{
    // The cases cover a mark with no value, with two values or with a value list of other than one
    // element, a value of another type, and decorations nested in a decoration or placed outside a
    // symbol run; each expects its own code.
    struct Case
    {
        const char *input;
        const char *result;
    } cases[] = {
        {"Sb { s{\"x\"} Mk {} }", "MSSB"},
        {"Sb { s{\"x\"} Mk {u32{0x302} u32{0x303}} }", "EXSB"},
        {"Sb { s{\"x\"} Mk {u32{0x302,0x303}} }", "IVDF"},
        {"Sb { s{\"x\"} Mk {u32{}} }", "IVDF"},
        {"Sb { s{\"x\"} Mk {i32{1}} }", "IVST"},
        {"Sb { s{\"x\"} Ng { Mk {u32{0x302}} } }", "IVST"},
        {"Sb { s{\"x\"} En { s{\"y\"} } }", "IVST"},
        {"Gr { Bg {} Mk {u32{0x302}} }", "IVST"},
        {"Gr { Bg {} Ph { Bg {} Mk {u32{0x302}} } }", "IVST"},
        {"Gr { Bg {} Sl {} }", "IVST"},
    };
    for (const Case &c : cases)
    {
        DecorationTestDocument document;
        EXPECT_EQ(ResultText(document.ParseAndResolve(c.input)), c.result) << c.input;
    }
}

TEST(DecorationText, ClonesKeepTheirProperties)
{
    // The document is read and resolved but never laid out, so no outline has been built yet.
    DecorationTestDocument document;
    ASSERT_EQ(ResultText(document.ParseAndResolve(
                  "Sb { s{\"x\"} Mk $m (un,pi=2) {u32{0x303}} En $e (t='squa',co=0x80FF0000) {} }")),
              "0");
    // Clone returns a new node that the test owns, so both clones are deleted at the end.
    auto *mark = static_cast<MarkNode *>(document.Find<MarkNode>("m")->Clone());
    EXPECT_EQ(mark->codePoint, 0x303u);
    EXPECT_TRUE(mark->under);
    EXPECT_EQ(mark->paletteIndex, 2);
    auto *enclosure = static_cast<DecorationNode *>(document.Find<DecorationNode>("e")->Clone());
    EXPECT_EQ(enclosure->type, uint32_t('squa'));
    EXPECT_EQ(enclosure->colorValue, 0x80FF0000u);
    // The enclosure had no outline before cloning, and the clone is expected to have none either.
    EXPECT_EQ(enclosure->outlineCount, 0);
    delete mark;
    delete enclosure;
}

// These are glyph indices in the test font. MakeDecorationFont adds one glyph per kShapes entry in
// this order, so each enumerator is also the index of its shape, and kGlyphCount sizes the table.
enum : uint32_t
{
    kMissing,
    kX,        // 'x', box 0.1..0.5 x 0..0.5
    kNarrow,   // '|', 0.04 em wide
    kHat,      // U+0302; bold alternate kHatBold
    kHatBold,
    kGlyphCount
};

struct GlyphShape
{
    // The ink box in em, from (x0, y0) to (x1, y1), and the advance in em.
    float x0, y0, x1, y1, advance;
};
const GlyphShape kShapes[kGlyphCount] = {
    {0, 0, 0.5F, 0.5F, 0.6F}, {0.1F, 0, 0.5F, 0.5F, 0.6F}, {0.2F, -0.1F, 0.24F, 0.7F, 0.44F},
    {0, 0.6F, 0.3F, 0.75F, 0}, {0, 0.6F, 0.4F, 0.8F, 0},
};

std::vector<uint8_t> MakeDecorationFont()
{
    test::VorlFontBuilder builder;
    builder.curveFormat = kTexelFormatFloat4;
    builder.curveWidth = 64;
    builder.bandWidth = 64;
    test::VorlFontDescription &font = builder.AddFont();
    font.AddFloats('AXIS', {0.25F});
    font.AddFloats('HITE', {0.7F, 0.5F});
    // Only 'x', '|' and U+0302 are mapped; every other code point falls to glyph 0.
    font.Map('x', kX);
    font.Map('|', kNarrow);
    font.Map(0x302, kHat);
    // The glyphs are added in enum order, so glyph index i gets the box of kShapes[i].
    for (const GlyphShape &s : kShapes) builder.AddBoxGlyph(s.advance, s.x0, s.y0, s.x1, s.y1);
    // This registers kHatBold as an alternate of kHat under the given key.
    // MarksAreBoldOverBoldRuns expects layout to pick it over bold runs.
    builder.SetAlternates(kHat, {{0x800 | 2u << 24, kHatBold}});
    return builder.Build();
}

// The factory design: em 11 pt, mu 11/18 pt.
constexpr float kEm = 11.0F;
constexpr float kMu = 11.0F / 18.0F;

// Twice the signed area of the closed curve list (positive counter-clockwise, y up), by Green's
// theorem over each quadratic: the integral of x dy - y dx is (2 p0xp1 + 2 p1xp2 + p0xp2) / 3.
double SignedArea(const QuadraticBezier2D *curves, int32_t count)
{
    double sum = 0.0;
    // This is the z part of the 2D cross product, computed in double so that sums over many curves
    // keep their precision.
    auto cross = [](const Point2D &a, const Point2D &b) { return double(a.x) * b.y - double(a.y) * b.x; };
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2D &c = curves[i];
        sum += (2.0 * cross(c.p0, c.p1) + 2.0 * cross(c.p1, c.p2) + cross(c.p0, c.p2)) / 3.0;
    }
    // Halving the summed line integrals gives the area itself. For example, a counter-clockwise
    // unit square of four straight curves has p0×p2 terms 0, 1, 1 and 0, which sum to 2 and return
    // 1.
    return sum / 2.0;
}

bool IsFinite(const QuadraticBezier2D *curves, int32_t count)
{
    // All three points of every curve are checked. A count of zero returns true.
    for (int32_t i = 0; i < count; ++i)
    {
        for (const Point2D &p : {curves[i].p0, curves[i].p1, curves[i].p2})
        {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        }
    }
    return true;
}

class DecorationFontTest : public test::OneFontTest
{
protected:
    void SetUp() override { StartWithFont(MakeDecorationFont(), "decorations.vorl"); }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also holds for a test that never called
        // Lay.
        delete document;
        OneFontTest::TearDown();
    }

    void Lay(const std::string &row)
    {
        // Each call replaces the whole document, so any node pointer found in the previous one is
        // invalid after the next Lay.
        delete document;
        document = new DecorationTestDocument;
        // The row is wrapped in a group with an empty Bg, the form the reading tests accept for
        // group content.
        std::string text = "Gr { Bg {} " + row + " }";
        ASSERT_EQ(ResultText(document->ParseAndResolve(text.c_str())), "0") << text;
        document->LayoutAll(&design);
    }

    DecorationTestDocument *document = nullptr;
};

TEST_F(DecorationFontTest, MarksAreBoldOverBoldRuns)
{
    const struct
    {
        const char *run;
        uint32_t glyph;
    } cases[] = {
        {"(st='bold')", kHatBold}, {"(st='bisn')", kHatBold}, {"(st='bold',nb)", kHat},
        {"(st='uprt')", kHat},     {"", kHat},                 {"(st='sans')", kHat},
    };
    for (const auto &c : cases)
    {
        Lay(std::string("Sb ") + c.run + " { s{\"x\"} Mk $m {u32{0x302}} }");
        const auto *mark = document->Find<MarkNode>("m");
        ASSERT_TRUE(mark->glyph.present) << c.run;
        EXPECT_EQ(mark->glyph.glyphIndex, c.glyph) << c.run;
        // The mark's box is its ink box moved down to a bottom of 0, with glyphOffsetY carrying
        // the ink's height above the baseline. For kHatBold this gives width 4.4, top 2.2 and
        // offset 6.6; for kHat it gives width 3.3, top 1.65 and offset 6.6.
        const GlyphShape &s = kShapes[c.glyph];
        EXPECT_NEAR(mark->width, kEm * (s.x1 - s.x0), 1e-4F) << c.run;
        EXPECT_EQ(mark->bottom, 0.0F);
        EXPECT_NEAR(mark->top, kEm * (s.y1 - s.y0), 1e-4F) << c.run;
        EXPECT_NEAR(mark->glyphOffsetY, kEm * s.y0, 1e-4F) << c.run;
    }
}

// Decorations outside a symbol run (a stand-in structure passes them through) lay out empty.
TEST_F(DecorationFontTest, DecorationsOutsideARunAreEmpty)
{
    Lay("St { Mk $m {u32{0x302}} Ng $n {} Sl $s {} En $e {} }");
    // Outside a symbol run the mark finds no glyph, and every other decoration gets an empty
    // outline and a zero box.
    EXPECT_FALSE(document->Find<MarkNode>("m")->glyph.present);
    for (const char *name : {"n", "s", "e"})
    {
        const auto *node = document->Find<DecorationNode>(name);
        EXPECT_EQ(node->outlineCount, 0) << name;
        EXPECT_EQ(node->width, 0.0F) << name;
        EXPECT_EQ(node->top, 0.0F) << name;
    }
}

TEST_F(DecorationFontTest, Outlines)
{
    // kAnyShape skips the position checks; the other two values test where the stroke's first four
    // points lie.
    enum Shape
    {
        kAnyShape,
        kUpright,  // x only at the centre of the glyph's box plus or minus the half thickness
        kSlanted,
    };
    struct Case
    {
        const char *what;
        std::vector<std::pair<uint32_t, float>> params;  // 'mark' group, 'cptl' in the general group
        const char *text;
        const char *decoration;
        int32_t curves;
        Shape shape;
    } cases[] = {
        {"a negation over a wide glyph slants", {}, "x", "Ng", 4, kSlanted},
        {"a negation over a narrow glyph with a large padding is upright", {{'ngis', 18.0F}}, "|", "Ng", 4, kUpright},
        {"'vert' is upright", {}, "x", "Ng (t='vert')", 4, kUpright},
        {"a negation of no extent stays finite", {{'ngve', 0.0F}}, "", "Ng", 0, kAnyShape},
        {"a slash", {}, "x", "Sl", 4, kAnyShape},
        {"a slash without height is finite", {{'slas', 0.0F}, {'slds', 0.0F}, {'cptl', 0.0F}}, "x", "Sl", 4, kAnyShape},
        {"a circle", {}, "x", "En", 24, kAnyShape},
        {"a square", {}, "x", "En (t='squa')", 8, kAnyShape},
        {"a rounded square", {}, "x", "En (t='rdsq')", 32, kAnyShape},
        {"a rounded square with inner corners square", {{'enrr', 0.01F}, {'enth', 1.0F}}, "x", "En (t='rdsq')", 20,
         kAnyShape},
        {"a thickness past twice the radius makes a disc", {{'enth', 18.0F}, {'encr', 0.01F}}, "x", "En", 12, kAnyShape},
        {"... or a filled square", {{'enth', 18.0F}, {'encr', 0.01F}}, "x", "En (t='rdsq')", 16, kAnyShape},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<uint32_t, float>> factory;
        // Each override first saves the factory value and then sets the new one, so the design can
        // be put back after layout.
        for (const auto &[key, value] : c.params)
        {
            // 'cptl' is read from group 0; all the other keys belong to the 'mark' group.
            uint32_t group = key == 'cptl' ? 0 : 'mark';
            factory.emplace_back(key, GetGroupParam(&design, group, key));
            SetDesignParam(&design, group, key, value);
        }
        // The name goes after the two-letter kind, so "Ng (t='vert')" becomes "Ng $d (t='vert')".
        std::string decoration = std::string(c.decoration).insert(2, " $d");
        Lay(std::string("Sb (st='uprt') { s{\"") + c.text + "\"} " + decoration + " {} }");
        // Restoring right after layout is enough, because the checks below read the outline stored
        // in the node and not the design.
        for (const auto &[key, value] : factory) SetDesignParam(&design, key == 'cptl' ? 0 : 'mark', key, value);
        const auto *node = document->Find<DecorationNode>("d");
        if (c.curves == 0)
        {
            EXPECT_TRUE(IsFinite(node->outline, node->outlineCount));
            continue;
        }
        ASSERT_EQ(node->outlineCount, c.curves);
        EXPECT_TRUE(IsFinite(node->outline, node->outlineCount));
        // A positive area means the outline winds counter-clockwise with y up.
        EXPECT_GT(SignedArea(node->outline, node->outlineCount), 0.0);
        EXPECT_TRUE(std::isfinite(node->bottom) && std::isfinite(node->top));
        if (c.shape == kAnyShape) continue;
        // Only the "x" and "|" cases reach this point; the empty text case has already continued
        // above.
        const GlyphShape &s = kShapes[c.text[0] == 'x' ? kX : kNarrow];
        float xm = kEm * (s.x0 + s.x1) / 2.0F;
        // e is half of a 0.75 mu stroke, 11/18 × 0.375 ≈ 0.229 pt.
        float e = kMu * 0.75F / 2.0F;
        bool upright = true;
        // The shape counts as upright only if each of the first four start points lies exactly e
        // left or right of the ink centre, which is 3.3 pt for 'x'.
        for (int32_t i = 0; i < 4; ++i)
        {
            float x = node->outline[i].p0.x;
            if (std::fabs(std::fabs(x - xm) - e) > 1e-4F) upright = false;
        }
        EXPECT_EQ(upright, c.shape == kUpright);
        // The vertical extent is the glyph's ink box grown by 2.52 mu at each end. For 'x' that is
        // about -1.54 to 7.04 pt, and for '|' about -2.64 to 9.24 pt.
        EXPECT_NEAR(node->bottom, kEm * s.y0 - kMu * 2.52F, 1e-4F);
        EXPECT_NEAR(node->top, kEm * s.y1 + kMu * 2.52F, 1e-4F);
    }
}

// The points of an outline mirrored about x = axis, sorted.
std::vector<std::pair<float, float>> MirroredPoints(const DecorationNode *node, float axis)
{
    std::vector<std::pair<float, float>> points;
    // Only the start point of each curve is used. x is reflected to 2·axis − x, and sorting makes
    // the comparison independent of where each outline starts.
    for (int32_t i = 0; i < node->outlineCount; ++i) points.emplace_back(2.0F * axis - node->outline[i].p0.x, node->outline[i].p0.y);
    std::sort(points.begin(), points.end());
    return points;
}

TEST_F(DecorationFontTest, BackwardMirrorsForward)
{
    float xm = kEm * (kShapes[kX].x0 + kShapes[kX].x1) / 2.0F;
    for (const auto &[kind, axis] : {std::pair<std::string, float>{"Ng", xm}, {"Sl", 0.0F}})
    {
        Lay("Sb (st='uprt') { s{\"x\"} " + kind + " $f {} " + kind + " $b (t='bkwd') {} }");
        const auto *forward = document->Find<DecorationNode>("f");
        const auto *backward = document->Find<DecorationNode>("b");
        ASSERT_EQ(forward->outlineCount, 4);
        ASSERT_EQ(backward->outlineCount, 4);
        std::vector<std::pair<float, float>> mirrored = MirroredPoints(forward, axis);
        // Mirroring about 0 and then negating x gives back the backward outline's own points,
        // sorted. These are compared with the forward points mirrored about the kind's axis: the
        // glyph centre for a negation, and the origin for a slash.
        std::vector<std::pair<float, float>> own = MirroredPoints(backward, 0.0F);
        for (auto &p : own) p.first = -p.first;
        std::sort(own.begin(), own.end());
        for (size_t i = 0; i < own.size(); ++i)
        {
            EXPECT_NEAR(own[i].first, mirrored[i].first, 1e-4F) << kind;
            EXPECT_NEAR(own[i].second, mirrored[i].second, 1e-4F) << kind;
        }
        // This keeps the test from passing on an outline that is already symmetric and so equal to
        // its own mirror.
        EXPECT_NE(forward->outline[0].p0.x, backward->outline[0].p0.x) << kind;
        // A plain mirror would reverse the winding and flip the area's sign, so equal signed areas
        // show that the backward outline is wound counter-clockwise as well.
        EXPECT_NEAR(SignedArea(forward->outline, 4), SignedArea(backward->outline, 4), 1e-3) << kind;
        EXPECT_EQ(forward->bottom, backward->bottom);
        EXPECT_EQ(forward->top, backward->top);
    }
}

// The slash crosses x = 0 at the math axis; the run places it at the glyph's centre.
TEST_F(DecorationFontTest, SlashCrossesTheAxisAtTheGlyphCentre)
{
    Lay("Sb $r (st='uprt') { s{\"x\"} Sl $s {} }");
    const auto *slash = document->Find<DecorationNode>("s");
    const auto *run = document->Find<SymbolRunNode>("r");
    const QuadraticBezier2D *o = slash->outline;
    // The midpoints of the first two start points and of the last two give the stroke's bottom and
    // top centre points.
    Point2D bottom((o[0].p0.x + o[1].p0.x) / 2.0F, (o[0].p0.y + o[1].p0.y) / 2.0F);
    Point2D top((o[2].p0.x + o[3].p0.x) / 2.0F, (o[2].p0.y + o[3].p0.y) / 2.0F);
    float axis = kEm * 0.25555F;
    // This interpolates along the centre line to the axis height of 0.25555 em, where the line's x
    // must be 0.
    float t = (axis - bottom.y) / (top.y - bottom.y);
    EXPECT_NEAR(bottom.x + t * (top.x - bottom.x), 0.0F, 1e-4F);
    // The centre of 'x''s ink box is 0.3 em, or 3.3 pt, past the glyph's position.
    EXPECT_NEAR(slash->position.x, run->GetGlyphPositions()[0] + kEm * 0.3F, 1e-4F);
}

// An enclosure moves a narrow glyph to the middle of its ring; every other decoration follows the
// moved glyph, whichever order the subnodes come in: marks centre over its ink, negations and
// slashes cross it at its centre.
TEST_F(DecorationFontTest, DecorationsFollowAnEnclosedGlyph)
{
    const GlyphShape &s = kShapes[kNarrow];
    const struct
    {
        const char *decoration;
        bool enclosureFirst;
    } cases[] = {
        {"Mk $d {u32{0x302}}", true},    {"Mk $d (un) {u32{0x302}}", true}, {"Mk $d {u32{0x302}}", false},
        {"Ng $d (t='vert') {}", true},   {"Ng $d {}", true},                 {"Ng $d (t='vert') {}", false},
        {"Sl $d {}", true},              {"Sl $d (t='bkwd') {}", false},
    };
    // The empty properties give the default circle; the other two give a square and a rounded
    // square.
    for (const char *ring : {"", "(t='squa')", "(t='rdsq')"})
    {
        for (const auto &c : cases)
        {
            SCOPED_TRACE(std::string(c.decoration) + " " + ring + (c.enclosureFirst ? " first" : " last"));
            std::string enclosure = std::string("En $e ") + ring + " {}";
            // The enclosure goes either before or after the decoration, so following the glyph
            // must not depend on layout order.
            Lay(std::string("Sb $r (st='uprt') { s{\"|\"} ") + (c.enclosureFirst ? enclosure + " " : "") +
                c.decoration + (c.enclosureFirst ? "" : " " + enclosure) + " }");
            const auto *run = document->Find<SymbolRunNode>("r");
            const auto *e = document->Find<DecorationNode>("e");
            const MathNode *d = document->Find("d");
            // The narrow bar's ink centre is 0.22 em, or 2.42 pt, past its glyph position.
            float inkCentre = run->GetGlyphPositions()[0] + kEm * (s.x0 + s.x1) / 2.0F;
            // The ring must be wider than the 0.44 pt ink, so centring it on the ink is a real
            // move.
            ASSERT_GT(e->width, kEm * (s.x1 - s.x0));
            EXPECT_NEAR(e->position.x + e->width / 2.0F, inkCentre, 1e-3F);
            float centre = 0.0F;
            if (d->GetKind() == kMarkKind)
            {
                centre = d->position.x + d->width / 2.0F;
            }
            else
            {
                // Where the stroke's middle line crosses the height of the glyph's middle.
                const auto *stroke = static_cast<const DecorationNode *>(d);
                ASSERT_EQ(stroke->outlineCount, 4);
                const QuadraticBezier2D *o = stroke->outline;
                Point2D low((o[0].p0.x + o[1].p0.x) / 2.0F, (o[0].p0.y + o[1].p0.y) / 2.0F);
                Point2D high((o[2].p0.x + o[3].p0.x) / 2.0F, (o[2].p0.y + o[3].p0.y) / 2.0F);
                // This is the glyph's middle height of 3.3 pt, taken in the stroke's own
                // coordinates by subtracting its y position.
                float y = kEm * (s.y0 + s.y1) / 2.0F - d->position.y;
                float t = (y - low.y) / (high.y - low.y);
                float x = low.x + t * (high.x - low.x);
                if (d->GetKind() == kSlashKind)  // a slash crosses its origin at the axis
                {
                    float axis = kEm * 0.25555F;
                    // A slash is measured where its centre line meets the axis height, in its own
                    // coordinates, rather than at the glyph's middle.
                    x = low.x + (axis - low.y) / (high.y - low.y) * (high.x - low.x);
                }
                centre = d->position.x + x;
            }
            EXPECT_NEAR(centre, inkCentre, 1e-3F);
        }
    }
}

TEST_F(DecorationFontTest, RingAreas)
{
    struct Case
    {
        const char *type;
        // The three fields are the overrides for 'enth', 'encr' and 'enrr', in the units given.
        float enth;  // mu
        float encr;  // em
        float enrr;  // em
    } cases[] = {
        {"circ", 1.0F, 0.8525F, 0.16F}, {"circ", 4.0F, 0.3F, 0.16F},  {"squa", 1.0F, 0.8525F, 0.16F},
        {"rdsq", 1.0F, 0.8525F, 0.16F}, {"rdsq", 3.0F, 0.5F, 0.01F},  {"circ", 18.0F, 0.01F, 0.16F},
        {"squa", 18.0F, 0.01F, 0.16F},
    };
    const double pi = 3.14159265358979;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.enth) + " " + std::to_string(c.encr));
        SetDesignParam(&design, 'mark', 'enth', c.enth);
        SetDesignParam(&design, 'mark', 'encr', c.encr);
        SetDesignParam(&design, 'mark', 'enrr', c.enrr);
        Lay(std::string("Sb { s{\"x\"} En $e (t='") + c.type + "') {} }");
        const auto *ring = document->Find<DecorationNode>("e");
        // k is the stroke thickness in pt and r is the radius of its centre line. The inner radius
        // is clamped at 0, so a stroke thicker than twice r fills a disc or a square.
        double k = kMu * c.enth;
        double r = kEm * c.encr;
        double outer = r + k / 2.0;
        double inner = std::max(0.0, r - k / 2.0);
        double expected = 0.0;
        if (std::string(c.type) == "circ")
        {
            // For the first case, π(outer² − inner²) = 2πrk = π × 18.755 × 0.611 ≈ 36.0 pt².
            expected = pi * (outer * outer - inner * inner);
        }
        else
        {
            // A side of 2a with corners of radius ρ leaves 4a² − (4 − π)ρ². The plain square has ρ
            // = 0, and the inner corner radius is ρ − k, clamped at 0.
            double rho = std::string(c.type) == "rdsq" ? kEm * c.enrr + k / 2.0 : 0.0;
            double innerRho = std::max(0.0, rho - k);
            expected = 4.0 * outer * outer - (4.0 - pi) * rho * rho - (4.0 * inner * inner - (4.0 - pi) * innerRho * innerRho);
        }
        // The tolerance of 0.2% allows for quadratic curves only approximating round arcs.
        EXPECT_NEAR(SignedArea(ring->outline, ring->outlineCount) / expected, 1.0, 0.002);
        // The width is the outer diameter.
        EXPECT_NEAR(ring->width, 2.0 * outer, 1e-4);
    }
}

// The outline as one SVG path in a picture of the given fill rule: y turned downward, the
// picture spanning x from 0 to 2R and y from -R to R.
std::string RingPicture(const DecorationNode *ring, const char *rule)
{
    // The picture is 2R wide and tall, with R taken from the ring's top.
    float r = ring->top;
    std::string d;
    char text[160];
    for (int32_t i = 0; i < ring->outlineCount; ++i)
    {
        const QuadraticBezier2D &c = ring->outline[i];
        // A start point that does not match the previous end exactly closes the subpath and opens
        // a new one.
        if (i == 0 || !(c.p0 == ring->outline[i - 1].p2))
        {
            std::snprintf(text, sizeof(text), "%sM%.5f %.5f", i == 0 ? "" : "Z", c.p0.x, -c.p0.y);
            d += text;
        }
        std::snprintf(text, sizeof(text), "Q%.5f %.5f %.5f %.5f", c.p1.x, -c.p1.y, c.p2.x, -c.p2.y);
        d += text;
    }
    // The 64-pixel picture maps 2R onto 64 columns. For the 1 mu circle, one pixel is about 0.3
    // pt, so column 1 falls inside the 0.61 pt stroke.
    std::snprintf(text, sizeof(text), "viewBox=\"0 %.5f %.5f %.5f\"", -r, 2.0F * r, 2.0F * r);
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" ") + text +
           "><path fill=\"#000000\" fill-rule=\"" + rule + "\" d=\"" + d + "Z\"/></svg>";
}

// Inner contours wind against the outer ones: the non-zero and even-odd pictures are the same, and
// a ring is empty at its centre while a disc is not.
TEST_F(DecorationFontTest, RingsRasterizeAlikeUnderBothFillRules)
{
    struct Case
    {
        const char *type;
        float enth;  // mu
        float encr;  // em
        bool hole;
    } cases[] = {
        {"circ", 1.0F, 0.8525F, true},  {"squa", 1.0F, 0.8525F, true}, {"rdsq", 3.0F, 0.4F, true},
        {"rdsq", 1.0F, 0.05F, true},    {"circ", 18.0F, 0.01F, false}, {"rdsq", 18.0F, 0.01F, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.enth) + " " + std::to_string(c.encr));
        SetDesignParam(&design, 'mark', 'enth', c.enth);
        SetDesignParam(&design, 'mark', 'encr', c.encr);
        Lay(std::string("Sb { s{\"x\"} En $e (t='") + c.type + "') {} }");
        const auto *ring = document->Find<DecorationNode>("e");
        std::string error;
        std::vector<uint8_t> nonzero = test::RasterizeSvg(RingPicture(ring, "nonzero"), 64, 64, &error);
        // The raster holds four bytes per pixel, and byte 3 of each is alpha.
        ASSERT_EQ(nonzero.size(), size_t(64 * 64 * 4)) << error;
        std::vector<uint8_t> evenodd = test::RasterizeSvg(RingPicture(ring, "evenodd"), 64, 64, &error);
        ASSERT_EQ(evenodd.size(), size_t(64 * 64 * 4)) << error;
        EXPECT_EQ(nonzero, evenodd);
        // Pixel (32, 32) is the centre of the picture: it is empty inside a ring and fully inked
        // in a disc.
        EXPECT_EQ(nonzero[(32 * 64 + 32) * 4 + 3], c.hole ? 0 : 255);
        EXPECT_EQ(nonzero[(32 * 64 + 1) * 4 + 3], 255);  // on the ring's left edge
    }
}

// The export and path items carry the same outline at the node's absolute position.
TEST_F(DecorationFontTest, ExportAndPathItems)
{
    Lay("Sb { s{\"x\"} En $e (co=0xFF00FF00) {} }");
    const auto *ring = document->Find<DecorationNode>("e");
    DisplayList exports;
    DisplayList paths;
    ring->BuildExportItems(&design, &exports);
    ring->BuildPathItems(&design, &paths);
    // dynamic_cast gives null unless the first item has the expected type, so a wrong item kind
    // fails the assertions below.
    const auto *exported = dynamic_cast<const ExportCurveItem *>(exports.GetFirstListElement());
    const auto *path = dynamic_cast<const FillPathItem *>(paths.GetFirstListElement());
    ASSERT_NE(exported, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(exported->color, 0xFF00FF00u);
    EXPECT_EQ(path->color, 0xFF00FF00u);
    // The default circle has 24 curves, matching the count in Outlines.
    ASSERT_EQ(exported->curveCount, 24);
    ASSERT_EQ(path->curveCount, 24);
    // The export item shifts the curves by the node's absolute position. The path item does the
    // same but also negates y, so its y runs downward.
    EXPECT_FLOAT_EQ(exported->curves[5].p1.x, ring->outline[5].p1.x + ring->absolutePosition.x);
    EXPECT_FLOAT_EQ(path->curves[5].p1.y, -(ring->outline[5].p1.y + ring->absolutePosition.y));
}

}  // namespace
}  // namespace oq
