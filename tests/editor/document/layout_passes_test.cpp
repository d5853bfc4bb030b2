// The math node layout passes, the spacing-neighbour search, colours and the box and centre anchors.
#include "support/DocumentTestKinds.h"

#include "editor/document/SpacingNeighbors.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace oq {
namespace {

using test::FixedBoxNode;
using test::MathTestDocument;
using test::ResultText;

// The factory design: base size 11 pt, so one mu is 11/18 pt; anchors padded by 2 mu, the outer
// anchor points 0.36 em further out.
constexpr float kEm = 11.0f;
// Spacing expectations below are written in mu. The anchor padding of 2 mu is 2 × 11/18 ≈ 1.22 pt,
// and the space request of -3 mu is -3 × 11/18 ≈ -1.83 pt.
constexpr float kMu = 11.0f / 18.0f;

// A document read from the text and laid out with the factory design.
class LaidOutDocument
{
public:
    // Layout runs only after a parse that returned 0. A text that fails leaves the nodes unplaced,
    // which is why every test asserts on result before it reads any position.
    explicit LaidOutDocument(const std::string &text)
    {
        result = document.ParseAndResolve(text.c_str());
        if (result == 0) document.LayoutAll(&design);
    }

    // Looks a node up by the name written after $ in the text, given without the $ itself.
    MathNode *operator[](const char *name) { return document.Find(name); }

    // Declared before document, so it is built first and is still alive while the document is torn
    // down. Tests pass this same design to later relayouts and to GetEm.
    Design design;
    MathTestDocument document;
    // The ParseAndResolve result: the tests treat 0 as success, which ResultText shows as "0".
    KettricResult result;
};

// Node a sits in a structure whose sf=0.7 gives it an effective scale of 0.7. Yet ax=18 moves it
// by 18 mu = 18 × 11/18 = 11 pt, a full kEm, and not 0.7 × 11 = 7.7 pt, so the offset is taken at
// the base size. Only ax differs between the two texts, so the vertical positions must match.
TEST(LayoutPasses, OffsetsUseTheBaseSizeWhateverTheScale)
{
    const char *text = "Gr { Bg {} St (sf=0.7) { Gr { Bg {} Fx $a (w=2,ax=%s) {} } } }";
    // The template is far shorter than 128 bytes, even with the two-digit value filled in.
    char shifted[128], plain[128];
    std::snprintf(shifted, sizeof(shifted), text, "18");
    std::snprintf(plain, sizeof(plain), text, "0");
    LaidOutDocument a(shifted), b(plain);
    ASSERT_EQ(ResultText(a.result), "0");
    ASSERT_EQ(ResultText(b.result), "0");
    EXPECT_FLOAT_EQ(a["a"]->effectiveScale, 0.7f);
    EXPECT_FLOAT_EQ(a["a"]->absolutePosition.x - b["a"]->absolutePosition.x, kEm);
    EXPECT_FLOAT_EQ(a["a"]->absolutePosition.y, b["a"]->absolutePosition.y);
}

TEST(LayoutPasses, ScriptDepthSaturates)
{
    // 300 nested structures, each giving its contents one script step.
    std::string text;
    // Only the hundredth structure (i == 99) is named m, and the 99 structures around it give it
    // depth 99. The leaf z lies under all 300, so its depth would be 300 but stops at 255.
    for (int i = 0; i < 300; ++i) text += (i == 99) ? "St $m (ss=1) { " : "St (ss=1) { ";
    text += "Fx $z {}";
    for (int i = 0; i < 300; ++i) text += " }";
    LaidOutDocument document(text);
    ASSERT_EQ(ResultText(document.result), "0");
    EXPECT_EQ(document["m"]->scriptDepth, 99);
    EXPECT_EQ(document["z"]->scriptDepth, 255);
}

TEST(LayoutPasses, EffectiveScaleIsTheProductOfTheScales)
{
    LaidOutDocument document("St (as=2,sf=0.5) { St $b (as=3,sf=0.25) { Fx $c (as=1.5) {} } }");
    ASSERT_EQ(ResultText(document.result), "0");
    // The effective scale is the node's own as, times the enclosing structure's sf, times the
    // enclosing node's effective scale. For b that is 3 × 0.5 × 2 = 3. For c it is 1.5 × 0.25 × 3
    // = 1.125, so c's em is 11 × 1.125 = 12.375 pt.
    EXPECT_FLOAT_EQ(document["b"]->effectiveScale, 3.0f * 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(document["c"]->effectiveScale, 1.5f * 0.25f * 3.0f);
    EXPECT_FLOAT_EQ(document["c"]->GetEm(&document.design), kEm * 1.125f);
}

// Nested scales multiply up to the largest scale of one node and down to the least layout scale;
// the neighbours keep their finite places.
TEST(LayoutPasses, NestedScalesStayInTheLayoutRange)
{
    const struct
    {
        const char *scale;
        float expected;
    } cases[] = {{"64", kMaxLayoutScale}, {"0.015625", kMinLayoutScale}};
    for (const auto &c : cases)
    {
        std::string text = "Gr { Bg {} Fx $a (w=2) {} ";
        // Twenty-five levels of 64 would give 2^150 and of 1/64 would give 2^-150, both past what
        // a float holds. The product is expected to stop at kMaxLayoutScale or kMinLayoutScale
        // instead of becoming infinite or zero.
        for (int i = 0; i < 25; ++i) text += std::string("St (as=") + c.scale + ") { ";
        text += "Fx $x (w=2,t=1,b=-1) {}";
        for (int i = 0; i < 25; ++i) text += " }";
        text += " Fx $y (w=2) {} }";
        LaidOutDocument document(text);
        ASSERT_EQ(ResultText(document.result), "0") << c.scale;
        EXPECT_FLOAT_EQ(document["x"]->effectiveScale, c.expected) << c.scale;
        // y follows the scaled run in the same row, so after the extreme scale its place must stay
        // finite and to the right of a.
        EXPECT_TRUE(std::isfinite(document["y"]->absolutePosition.x)) << c.scale;
        EXPECT_GT(document["y"]->absolutePosition.x, document["a"]->absolutePosition.x) << c.scale;
    }
}

TEST(LayoutPasses, RowNodesFollowEachOtherOnTheBaseline)
{
    LaidOutDocument document("Gr { Bg {} Fx $a (w=3,t=5) {} Fx $b (w=4,b=-2) {} Fx $c (w=5) {} }");
    ASSERT_EQ(ResultText(document.result), "0");
    struct Case
    {
        const char *name;
        float x;
    } cases[] = {{"a", 0.0f}, {"b", 3.0f}, {"c", 7.0f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(document[c.name]->position.x, c.x);
        EXPECT_FLOAT_EQ(document[c.name]->absolutePosition.x, c.x);
        EXPECT_FLOAT_EQ(document[c.name]->absolutePosition.y, 0.0f);
    }
}

// A node that is not laid out keeps its last layout; a second layout gives the same positions.
TEST(LayoutPasses, RelayoutIsStable)
{
    LaidOutDocument document("Gr { Bg {} Fx $a (w=3) {} Fx $b (w=4) {} Bg {} Fx $c (w=1) {} }");
    ASSERT_EQ(ResultText(document.result), "0");
    Point2D before = document["c"]->absolutePosition;
    // A second full layout with the same design must put c exactly where the first one did.
    document.document.LayoutAll(&document.design);
    EXPECT_FLOAT_EQ(document["c"]->absolutePosition.x, before.x);
    EXPECT_FLOAT_EQ(document["c"]->absolutePosition.y, before.y);
}

// Every rule of the search and of the outer spaces; "-" is no neighbour, "" the row begin named r.
TEST(SpacingNeighbors, SearchAndOuterSpaces)
{
    struct Case
    {
        const char *what;
        const char *text;
        // The space asked for. In the first case the previous node's rs=2 takes 2 of the 5,
        // leaving 3 before n, while q's ls=1 leaves the 5 after n untouched. In the second case, 1
        // asked against rs=2 gives 0, not -1.
        float wanted;
        // Whether the structure allows spaces at a row's edge; when it is false, the edge cases
        // give 0 on both sides.
        bool allow;
        const char *previous;
        const char *next;
        // Expected GetSpaceBefore and GetSpaceAfter results for node n. In the last case a request
        // of -3 mu is kept after n, where the next node is a negative space node, but gives 0
        // before n.
        float before;
        float after;
    } cases[] = {
        {"plain neighbours: the previous one's right spacing counts", "Gr { Bg {} Fx $p (rs=2) {} Fx $n {} Fx $q (ls=1) {} }",
         5.0f, true, "p", "q", 3.0f, 5.0f},
        {"a right spacing above the wanted space leaves none", "Gr { Bg {} Fx $p (rs=2) {} Fx $n {} Fx $q {} }", 1.0f,
         true, "p", "q", 0.0f, 1.0f},
        {"looks into pass-through nodes through their main slot group",
         "Gr { Bg {} St (pt) { Gr { Bg {} Fx {} Fx $p (rs=1) {} } } Fx $n {} St (pt) { Gr { Bg {} Fx $q {} Fx {} } } }",
         5.0f, true, "p", "q", 4.0f, 5.0f},
        {"looks into pass-through nodes whose contents are a row",
         "Gr { Bg {} St (pt) { Bg {} Fx $p {} } Fx $n {} St (pt) { Bg {} Fx $q {} } }", 5.0f, true, "p", "q", 5.0f, 5.0f},
        {"not into structures that do not pass spacing through",
         "Gr { Bg {} St $p { Gr { Bg {} Fx {} } } Fx $n {} St $q { Gr { Bg {} Fx {} } } }", 5.0f, true, "p", "q", 5.0f,
         5.0f},
        {"past nodes that take no part in spacing", "Gr { Bg {} Fx $p (rs=1) {} Al {} Fx $n {} Al {} Fx $q {} }", 5.0f,
         true, "p", "q", 4.0f, 5.0f},
        {"stops at row begins; a top-level group asks for row-edge spaces",
         "Gr { Bg {} Fx {} Bg $p {} Fx $n {} Bg $q {} Fx {} }", 5.0f, true, "p", "q", 5.0f, 5.0f},
        {"row-edge spaces only where the structure allows them", "Gr { Bg {} Fx {} Bg $p {} Fx $n {} Bg $q {} }", 5.0f,
         false, "p", "q", 0.0f, 0.0f},
        {"no row-edge spaces in a slot group", "Gr { Bg {} St { Gr (t='numr') { Bg $p {} Fx $n {} } } }", 5.0f, true,
         "p", "-", 0.0f, 0.0f},
        {"from a role-0 slot group out through its pass-through structure",
         "Gr { Bg {} Fx $p (rs=1) {} St (pt) { Gr { Bg {} Fx $n {} } } Fx $q {} }", 5.0f, true, "p", "q", 4.0f, 5.0f},
        {"an empty pass-through structure ends the search before it",
         "Gr { Bg {} St (pt) { Gr { Bg $p {} } } Fx $n {} }", 5.0f, true, "p", "-", 5.0f, 5.0f},
        {"no neighbour at all counts as the row's edge", "Gr { Bg {} St (pt) {} Fx $n {} St (pt) {} }", 5.0f, true,
         "-", "-", 5.0f, 5.0f},
        {"symbol runs ending and beginning with a blank", "Gr { Bg {} Sy $p (s=\"a \") {} Fx $n {} Sy $q (s=\" b\") {} }",
         5.0f, true, "p", "q", 0.0f, 0.0f},
        {"symbol runs without blanks at the edge", "Gr { Bg {} Sy $p (s=\"a\",rs=2) {} Fx $n {} Sy $q (s=\"b \") {} }",
         5.0f, true, "p", "q", 3.0f, 5.0f},
        {"empty symbol runs", "Gr { Bg {} Sy $p {} Fx $n {} Sy $q {} }", 5.0f, true, "p", "q", 5.0f, 5.0f},
        {"space nodes: no positive space", "Gr { Bg {} Sp $p {} Fx $n {} Sp $q (w=-1.8) {} }", 5.0f, true, "p", "q",
         0.0f, 0.0f},
        {"space nodes: a negative space survives before one", "Gr { Bg {} Sp $p {} Fx $n {} Sp $q (w=-1.8) {} }",
         -3.0f * kMu, true, "p", "q", 0.0f, -3.0f * kMu},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LaidOutDocument document(c.text);
        ASSERT_EQ(ResultText(document.result), "0");
        const MathNode *node = document["n"];
        ASSERT_NE(node, nullptr);
        // Only the first character is checked: a name starting with '-' stands for no neighbour
        // and is compared as null.
        const MathNode *previous = (c.previous[0] == '-') ? nullptr : document[c.previous];
        const MathNode *next = (c.next[0] == '-') ? nullptr : document[c.next];
        // All four functions run on the same node n, so each case pins down both the neighbour
        // search and the spaces that follow from it.
        EXPECT_EQ(FindPrevSpacingNeighbor(node), previous);
        EXPECT_EQ(FindNextSpacingNeighbor(node), next);
        EXPECT_FLOAT_EQ(GetSpaceBefore(node, c.wanted, c.allow), c.before);
        EXPECT_FLOAT_EQ(GetSpaceAfter(node, c.wanted, c.allow), c.after);
    }
}

TEST(ColoredMathNode, LaterOfPaletteIndexAndColourDecides)
{
    // Whichever of pi and co comes later wins. With pi=3 then co, the palette index is -1 and the
    // colour is kept. With co then pi, the index is 3 and the value 0xFF00FF00 stays in place,
    // though only pi is written. pi=20 reads as index 0 with 0xFF000000 and writes nothing, while
    // pi=15 is kept.
    struct Case
    {
        const char *properties;
        int32_t paletteIndex;
        uint32_t colorValue;
        // The whole text written back. The name $a is not written, and a co of 0xFF000000 is still
        // written when co was the later property. The as=2 case shows the scale written back as
        // 2.0.
        const char *written;
    } cases[] = {
        {"pi=3,co=0xFF00FF00", -1, 0xFF00FF00, "Fx (co=0xFF00FF00) {}\n"},
        {"co=0xFF00FF00,pi=3", 3, 0xFF00FF00, "Fx (pi=3) {}\n"},
        {"pi=20", 0, 0xFF000000, "Fx {}\n"},
        {"pi=15", 15, 0xFF000000, "Fx (pi=15) {}\n"},
        {"as=2,co=0xFF000000", -1, 0xFF000000, "Fx (as=2.0,co=0xFF000000) {}\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.properties);
        MathTestDocument document;
        std::string text = std::string("Fx $a (") + c.properties + ") {}";
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        NodeColor color;
        // Every case expects GetColor to report a colour, even when only the default is left.
        ASSERT_TRUE(document.Find("a")->GetColor(&color));
        EXPECT_EQ(color.paletteIndex, c.paletteIndex);
        EXPECT_EQ(color.colorValue, c.colorValue);
        EXPECT_EQ(document.WriteText(), c.written);
    }
}

// Out-of-range and non-finite floats read as their defaults.
TEST(MathNode, FloatsReadOnlyWhenUsable)
{
    // Accepted scales run from 1/64 to 64 inclusive: 0.015625 and 64 are kept, while 0, -2, 0.01
    // and 65 fall back to 1. Offsets may be negative. 1e39 is beyond the float range and also
    // falls back, the scale to 1 and the offset to 0.
    struct Case
    {
        const char *properties;
        float scale;
        float offsetX;
        float offsetY;
    } cases[] = {
        {"as=0.5,ax=-3,ay=2.5", 0.5f, -3.0f, 2.5f},
        {"as=0.015625", 1.0f / 64.0f, 0.0f, 0.0f},
        {"as=64", 64.0f, 0.0f, 0.0f},
        {"as=0", 1.0f, 0.0f, 0.0f},
        {"as=-2", 1.0f, 0.0f, 0.0f},
        {"as=0.01", 1.0f, 0.0f, 0.0f},
        {"as=65", 1.0f, 0.0f, 0.0f},
        {"as=0x7FC00000,ax=0x7F800000,ay=0xFF800000", 1.0f, 0.0f, 0.0f},
        {"as=1e39,ax=1e39", 1.0f, 0.0f, 0.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.properties);
        MathTestDocument document;
        std::string text = std::string("Fx $a (") + c.properties + ") {}";
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0");
        const MathNode *node = document.Find("a");
        // Exact equality is intended, since the defaults and the accepted values are exactly
        // representable.
        EXPECT_EQ(node->scale, c.scale);
        EXPECT_EQ(node->offsetX, c.offsetX);
        EXPECT_EQ(node->offsetY, c.offsetY);
    }
}

TEST(ColoredMathNode, AnchorsSpanTheRow)
{
    // a ends at x = 10 with its bottom at -2, so the row's box runs from -2 up to the computed
    // top. The box anchors add 2 mu of padding above and below, and the outer points reach a
    // further 0.36 em = 3.96 pt.
    LaidOutDocument document(
        "Gr { Bg {} Fx $a (w=10,b=-2,t=5,rs=1) {} Fx $b (w=4,ls=3) {} St { Gr (t='numr') { Bg {} Fx $c (w=6) {} } } }");
    ASSERT_EQ(ResultText(document.result), "0");
    const Point2D *points = nullptr;

    // Top level: right of a, in the middle of the 1 + 3 points of white space between a and b.
    ASSERT_EQ(document["a"]->GetAnchorPoints(0, &points), 4);
    float rowBottom = -2.0f;
    float rowTop = 0.875f * kMu + kEm * 0.6621f;
    float low = rowBottom - 2.0f * kMu, high = rowTop + 2.0f * kMu;
    float outer = 0.36f * kEm;
    // The four points, in order: padded bottom, padded top, outer bottom, outer top, all on one
    // vertical line.
    const Point2D expectedBox[4] = {{11.0f, low}, {11.0f, high}, {11.0f, low - outer}, {11.0f, high + outer}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(points[i].x, expectedBox[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, expectedBox[i].y, 1e-4f) << i;
    }
    // The centre anchor also gives four points, and it shares the outer top with the box anchor.
    ASSERT_EQ(document["a"]->GetAnchorPoints(kCentreAnchorKind, &points), 4);
    EXPECT_FLOAT_EQ(points[0].x, 4.5f);
    EXPECT_FLOAT_EQ(points[3].y, high + outer);
    // A kind the node does not offer yields no points.
    EXPECT_EQ(document["a"]->GetAnchorPoints('axis', &points), 0);

    // Nested: two points; at the row's end the gap is the anchor padding.
    const MathNode *c = document["c"];
    // The expected x is c's left edge, plus its width 6, plus 2 mu ≈ 1.22 pt of padding, because
    // no following node adds spacing.
    ASSERT_EQ(c->GetAnchorPoints(0, &points), 2);
    EXPECT_NEAR(points[0].x, c->absolutePosition.x + 6.0f + 2.0f * kMu, 1e-4f);

    const uint32_t *kinds = nullptr;
    // The kinds come in the order 0 then kCentreAnchorKind, the same kinds GetAnchorPoints answers
    // above.
    ASSERT_EQ(c->GetAnchorKinds(&kinds), 2);
    EXPECT_EQ(kinds[0], 0u);
    EXPECT_EQ(kinds[1], kCentreAnchorKind);
}

TEST(ColoredMathNode, ReparentKeepsTheLowBitOfLinkIndexes)
{
    MathTestDocument document;
    // Drawing d holds four links. Three go to a, with kinds 0, 'cent' and 'axis' and indexes 3, 2
    // and 3. One goes to b, with kind 0 and index 3.
    ASSERT_EQ(ResultText(document.ParseAndResolve("Gr { Bg {} Fx $a {} Fx $b {} St { Gr $g (t='numr') { Bg {} } } }"
                                                  "Dr $d { X { ref{$a,$a,$a,$b} u32{0,'cent','axis',0} i32{3,2,3,3} } }")),
              "0");
    MathNode *a = document.Find("a");
    MathNode *b = document.Find("b");
    // In a top-level group nothing changes.
    b->OnReparented();
    // Moving a into slot group g and calling OnReparented turns a's kind-0 index 3 into 1 and its
    // 'cent' index 2 into 0, the low bit of each. The 'axis' link keeps 3. b's link also keeps 3,
    // since b never left the top-level group.
    document.Find("g")->AppendSubnode(a);
    a->OnReparented();
    std::string indexes;
    // Reads the indexes in the order of d's outgoing links.
    for (NodeLink *link = document.Find<DocumentNode>("d")->GetFirstOutgoingLink(); link != nullptr; link = link->GetNextOutgoingLink())
        indexes += std::to_string(link->anchorIndex);
    EXPECT_EQ(indexes, "1033");
}

// A node the group does not number may keep the index of an earlier place: the row read is clamped.
TEST(ColoredMathNode, StaleRowIndexIsClamped)
{
    // a lies directly in a structure with no slot group, so nothing numbers its rowIndex and
    // whatever value it holds survives layout.
    LaidOutDocument document("Gr { Bg {} St { Fx $a (w=1) {} } Fx $b (w=1) {} }");
    ASSERT_EQ(ResultText(document.result), "0");
    MathNode *a = document["a"];
    const Point2D *points = nullptr;
    ASSERT_EQ(a->GetAnchorPoints(0, &points), 4);
    const Point2D expected = points[0];
    // Values past the end, negative, and the largest int: each must give the same anchor as the
    // valid layout.
    for (int32_t stale : {7, -5, INT32_MAX})
    {
        a->rowIndex = stale;
        document.document.LayoutAll(&document.design);
        ASSERT_EQ(a->GetAnchorPoints(0, &points), 4);
        EXPECT_FLOAT_EQ(points[0].x, expected.x) << stale;
        EXPECT_FLOAT_EQ(points[0].y, expected.y) << stale;
    }
}

TEST(ColoredMathNode, AnchorHandlesUseTheEquationAnchorColour)
{
    Preferences preferences;
    // A distinctive value, so a match can only come from this preference entry.
    preferences.colors[kColorEquationAnchor] = 0xFF123456;
    FixedBoxNode *node = new FixedBoxNode;
    // Asked of a fresh node that is in no document; the second argument is 0 here.
    const uint32_t *color = node->GetAnchorHandleColor(&preferences, 0);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(*color, 0xFF123456u);
    // The default differs from the value set above, so the earlier match is not the default
    // showing through.
    EXPECT_EQ(Preferences().colors[kColorEquationAnchor], 0xFFFF8000u);
    delete node;
}

}  // namespace
}  // namespace oq
