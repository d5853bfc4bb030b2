// Marks and signs of pasted LaTeX drawn where the layout puts them.
#include "LatexPasteFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/editing/AlignedRowChecks.h"
#include "support/BuildFolders.h"
#include "editor/platform/DisplayItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// The ink box of one glyph the equation exports: min x, min y, max x, max y from its curves.
struct InkBox
{
    float box[4];
};

class LatexTextMarksTest : public LatexPasteFixture
{
protected:
    std::vector<InkBox> PasteInk(const std::string &latex)
    {
        (void)Paste(latex);
        SetLayoutTestFace(ReadFontFile(DataFolder() + "/0.vorl"));
        std::vector<InkBox> inks;
        if (!LayoutTestDocument(editor)) return inks;
        List list;
        editor->document.GetMainGroup()->BuildExportItems(&editor->document.design, &list);
        for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
        {
            const auto *item = dynamic_cast<const ExportCurveItem *>(e);
            if (item == nullptr || item->curveCount == 0) continue;
            InkBox ink{{1e9F, 1e9F, -1e9F, -1e9F}};
            for (int32_t c = 0; c < item->curveCount; ++c)
            {
                for (const Point2D &p : {item->curves[c].p0, item->curves[c].p1, item->curves[c].p2})
                {
                    ink.box[0] = std::min(ink.box[0], p.x);
                    ink.box[1] = std::min(ink.box[1], p.y);
                    ink.box[2] = std::max(ink.box[2], p.x);
                    ink.box[3] = std::max(ink.box[3], p.y);
                }
            }
            inks.push_back(ink);
        }
        list.Purge();
        return inks;
    }
};

// A text accent over a sign of the text fonts (™ № ℃), which has no anchor for it, stands above the sign's
// ink, centred on it, as over a letter; drawn by the build's math font.
TEST_F(LatexTextMarksTest, TextAccentsOverTextFontSignsStandAboveThem)
{
    for (const char *latex : {"\\text{a\\^{\xE2\x84\xA2}b}", "\\text{\\~{\xE2\x84\x96}}", "\\text{\\^{x}}"})
    {
        SCOPED_TRACE(latex);
        const std::vector<InkBox> inks = PasteInk(latex);
        // The sign (or letter) and the mark after it: the glyph whose ink is over the others'.
        const auto mark = std::max_element(inks.begin(), inks.end(),
                                           [](const InkBox &a, const InkBox &b) { return a.box[1] < b.box[1]; });
        ASSERT_TRUE(mark != inks.end() && mark != inks.begin());
        const InkBox &base = *(mark - 1);
        EXPECT_GT(mark->box[1], base.box[3]);
        const float middle = (mark->box[0] + mark->box[2]) * 0.5F;
        EXPECT_NEAR(middle, (base.box[0] + base.box[2]) * 0.5F, (base.box[2] - base.box[0]) * 0.25F);
    }
}

// The marks the math font lacks (the tie, the cedilla) draw: a tie spans both letters above them, a cedilla
// hangs from the baseline under its letter, centred on it.
TEST_F(LatexTextMarksTest, TiesAndCedillasDrawOnTheirLetters)
{
    auto middle = [](const InkBox &ink) { return (ink.box[0] + ink.box[2]) * 0.5F; };
    for (const char *latex : {"\\text{\\t{oo}}", "\\text{x\\t{ts}}"})
    {
        SCOPED_TRACE(latex);
        const std::vector<InkBox> inks = PasteInk(latex);
        ASSERT_GE(inks.size(), 3u);
        const InkBox &first = inks[inks.size() - 3];
        const InkBox &tie = inks[inks.size() - 2];
        const InkBox &second = inks.back();
        EXPECT_GT(tie.box[1], std::max(first.box[3], second.box[3]));
        EXPECT_LT(tie.box[0], middle(first));
        EXPECT_GT(tie.box[2], middle(second));
    }
    // In math the cedilla is a mark of the run, stacked under the letter as every mark below is.
    const struct
    {
        const char *latex;
        bool hangs;
    } cedillas[] = {{"\\text{\\c{a}}", true}, {"\\text{b\\c{u}}", true}, {"y_{\\c{a}}", false}};
    for (const auto &c : cedillas)
    {
        SCOPED_TRACE(c.latex);
        std::vector<InkBox> inks = PasteInk(c.latex);
        // The cedilla is the glyph whose ink reaches lowest; its letter comes before it.
        const auto cedilla = std::min_element(inks.begin(), inks.end(),
                                              [](const InkBox &a, const InkBox &b) { return a.box[1] < b.box[1]; });
        ASSERT_TRUE(cedilla != inks.end() && cedilla != inks.begin());
        const InkBox &letter = *(cedilla - 1);
        const float height = letter.box[3] - letter.box[1];
        if (c.hangs) { EXPECT_NEAR(cedilla->box[3], letter.box[1], 0.06F * height); }
        EXPECT_LE(cedilla->box[3], letter.box[1] + 0.06F * height);
        EXPECT_LT(cedilla->box[1], letter.box[1] - 0.2F * height);
        EXPECT_NEAR(middle(*cedilla), middle(letter), (letter.box[2] - letter.box[0]) * 0.25F);
    }
}

}  // namespace
}  // namespace oq::test
