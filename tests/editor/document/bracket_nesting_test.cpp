// A bracket against the delimiter of the bracket around it (|x|) or (|x|..): the two delimiters keep the gap
// pdflatex leaves between their glyphs, never drawn touching.
#include "support/DocumentTestKinds.h"
#include "support/InkBands.h"
#include "support/LatexOracles.h"

#include "editor/document/BracketNode.h"
#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DisplayItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::ResultText;

class NestingTestDocument : public test::MathTestDocument
{
public:
    KettricStructure *MakeStructure(const TextString &identifier) override
    {
        if (std::strcmp(identifier, "Br") == 0) return new BracketNode;
        return MathTestDocument::MakeStructure(identifier);
    }
};

// The x extents of the items the bracket draws (its delimiters and those of brackets inside it: the factory design
// without fonts builds their outlines), left to right.
std::vector<std::pair<float, float>> DelimiterExtents(const BracketNode &bracket, const Design &design)
{
    DisplayList items;
    bracket.BuildExportItems(&design, &items);
    std::vector<std::pair<float, float>> extents;
    for (ListElement *e = items.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        const auto *item = static_cast<const ExportCurveItem *>(e);
        extents.emplace_back(item->box[0], item->box[2]);
    }
    items.Purge();
    std::sort(extents.begin(), extents.end());
    return extents;
}

// One nesting: the outer and inner delimiters, the LaTeX pdflatex sets, and whether the inner bracket stands
// at the end of the outer body (its right delimiter against the outer one) or at its start.
struct NestingCase
{
    const char *outer;
    const char *inner;
    const char *latex;
    bool atEnd;
};

const NestingCase kNestings[] = {
    {"", "u32{0x7C,0x7C}", "\\left(x\\left|x\\right|\\right)", true},
    {"", "u32{0x7C,0x7C}", "\\left(\\left|x\\right|x\\right)", false},
    {"", "", "\\left(x\\left(x\\right)\\right)", true},
    {"u32{0x5B,0x5D}", "u32{0x7C,0x7C}", "\\left[x\\left|x\\right|\\right]", true},
};

// The gap between the two delimiters' ink, in mu, as the editor draws it and as pdflatex sets the LaTeX (its
// picture's first or last two bands of ink, at \Huge). Drawn touching, the editor's gap was 1 mu; pdflatex
// leaves 2.3 to 3.1 mu; the editor's uniform exterior space keeps within 0.75 mu of it.
TEST(BracketNesting, DelimitersMeetWithTheGapPdflatexLeaves)
{
    std::vector<std::string> formulas;
    for (const NestingCase &c : kNestings) formulas.push_back(c.latex);
    constexpr int32_t kResolution = 600;
    std::string error;
    const std::vector<test::LatexPageImage> pages = test::RenderEachWithPdflatex(formulas, {}, kResolution, &error);
    ASSERT_EQ(pages.size(), formulas.size()) << error;
    const double pixelsPerMu = kResolution / 72.27 * 24.88 / 18.0;
    for (size_t k = 0; k < formulas.size(); ++k)
    {
        const NestingCase &c = kNestings[k];
        SCOPED_TRACE(c.latex);
        const test::LatexPageImage &page = pages[k];
        const std::vector<test::InkBand> bands = test::FindInkBands(
            {0, page.width, 0, page.height}, false, 0, [&page](int32_t x, int32_t y) { return page.Dark(x, y); });
        ASSERT_GE(bands.size(), 4u);
        const test::InkBand &first = c.atEnd ? bands[bands.size() - 2] : bands[0];
        const test::InkBand &second = c.atEnd ? bands[bands.size() - 1] : bands[1];
        const double pdflatexGap = (second.left - first.right - 1) / pixelsPerMu;

        const std::string inner = "Br $i { " + std::string(c.inner) + " Gr { Bg {} Fx (w=6,t=8,b=-2) {} } }";
        const std::string letter = "Fx (w=6,t=8,b=-2) {}";
        const std::string body = c.atEnd ? letter + " " + inner : inner + " " + letter;
        const std::string text = "Gr { Bg {} Br $o { " + std::string(c.outer) + " Gr { Bg {} " + body + " } } }";
        NestingTestDocument document;
        ASSERT_EQ(ResultText(document.ParseAndResolve(text.c_str())), "0") << text;
        Design design;
        document.LayoutAll(&design);
        const auto *outer = document.Find<BracketNode>("o");
        const auto *innerBracket = document.Find<BracketNode>("i");
        ASSERT_NE(outer, nullptr);
        ASSERT_NE(innerBracket, nullptr);
        const auto outerExtents = DelimiterExtents(*outer, design);
        const auto innerExtents = DelimiterExtents(*innerBracket, design);
        ASSERT_EQ(outerExtents.size(), 4u);
        ASSERT_EQ(innerExtents.size(), 2u);
        const float mu = design.GetBaseFontSize() / 18.0F;
        const float editorGap = c.atEnd ? (outerExtents.back().first - innerExtents.back().second) / mu
                                        : (innerExtents.front().first - outerExtents.front().second) / mu;
        std::printf("%s: pdflatex %.2f mu, the editor %.2f mu\n", c.latex, pdflatexGap, double(editorGap));
        EXPECT_NEAR(editorGap, pdflatexGap, 0.75);
    }
}

}  // namespace
}  // namespace oq
