#pragma once

// The order of accents stacked over a letter in pdflatex's picture: the bands of ink that blank rows part,
// from the letter up, each matched to the accent whose ink alone over x is the nearest in size.

#include "editor/document/EquationDocument.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "support/InkBands.h"
#include "support/LatexOracles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace oq::test {

// The accent commands the pictures tell apart, each alone over x, and their marks.
inline const std::pair<const char *, uint32_t> kSingleAccents[] = {
    {"\\hat{x}", 0x0302}, {"\\dot{x}", 0x0307},  {"\\bar{x}", 0x0304},  {"\\tilde{x}", 0x0303}, {"\\vec{x}", 0x20D7},
    {"\\ddot{x}", 0x0308}, {"\\acute{x}", 0x0301}, {"\\breve{x}", 0x0306}, {"\\check{x}", 0x030C},
};

// The bands of rows with ink that blank rows part, from the bottom of the page up.
inline std::vector<InkBand> FindInkBands(const LatexPageImage &image)
{
    const auto dark = [&image](int32_t x, int32_t y) { return image.Dark(x, y); };
    std::vector<InkBand> bands = FindInkBands(InkArea{0, image.width, 0, image.height}, true, 0, dark);
    std::reverse(bands.begin(), bands.end());
    return bands;
}

// The mark whose single accent's ink is the nearest in size to the band's.
inline uint32_t MatchAccent(const InkBand &band, const std::map<uint32_t, InkBand> &singles)
{
    uint32_t best = 0;
    double nearest = std::numeric_limits<double>::max();
    for (const auto &[mark, single] : singles)
    {
        const double distance = std::hypot(band.Width() - single.Width(), band.Height() - single.Height());
        if (distance < nearest) nearest = distance, best = mark;
    }
    return best;
}

// The accents over the letter in pdflatex's picture of each formula, from the letter up (one stack alone
// in each); empty with what went wrong when pdflatex or pdftoppm fails or a single accent's picture is not
// a letter and an accent.
inline std::vector<std::vector<uint32_t>> FindPdflatexAccentOrders(const std::vector<std::string> &stacks, std::string *error)
{
    std::vector<std::string> formulas;
    for (const auto &[latex, mark] : kSingleAccents) formulas.push_back(latex);
    formulas.insert(formulas.end(), stacks.begin(), stacks.end());
    const std::vector<LatexPageImage> pages = RenderEachWithPdflatex(formulas, LatexOracleOptions(), 300, error);
    std::vector<std::vector<uint32_t>> orders;
    if (pages.size() != formulas.size()) return orders;
    std::map<uint32_t, InkBand> singles;
    for (size_t i = 0; i < std::size(kSingleAccents); ++i)
    {
        const std::vector<InkBand> bands = FindInkBands(pages[i]);
        if (bands.size() != 2)
        {
            *error = std::string("not a letter and an accent: ") + kSingleAccents[i].first;
            return orders;
        }
        singles[kSingleAccents[i].second] = bands[1];
    }
    for (size_t k = std::size(kSingleAccents); k < pages.size(); ++k)
    {
        const std::vector<InkBand> bands = FindInkBands(pages[k]);
        orders.emplace_back();
        for (size_t b = 1; b < bands.size(); ++b) orders.back().push_back(MatchAccent(bands[b], singles));
    }
    return orders;
}

// The marks of the document's first symbol run as the layout stacks them, from the lowest up.
inline std::vector<uint32_t> FindLaidOutMarks(Editor *editor)
{
    std::vector<std::pair<float, uint32_t>> placed;
    if (!LayoutTestDocument(editor)) return {};
    const MathNode *run = editor->document.GetMainGroup()->GetFirstMathSubnode();
    while (run != nullptr && dynamic_cast<const SymbolRunNode *>(run) == nullptr) run = run->GetNextMathNode();
    for (const MathNode *node = run != nullptr ? run->GetFirstMathSubnode() : nullptr; node != nullptr;
         node = node->GetNextMathNode())
    {
        if (const auto *mark = dynamic_cast<const MarkNode *>(node)) placed.emplace_back(mark->position.y, mark->codePoint);
    }
    std::sort(placed.begin(), placed.end());
    std::vector<uint32_t> marks;
    for (const auto &entry : placed) marks.push_back(entry.second);
    return marks;
}

}  // namespace oq::test
