// Accented and Vietnamese letters in every math style: a letter the style's font lacks draws from its base
// letter in the style with its marks, in the places pdflatex inks them, and its copy compiles in pdflatex
// (display math, amsmath, amssymb, T5 fonts) and MathJax's default page and reads back to the same equation.
#include "LatexPasteFixture.h"

#include "base/Bezier.h"
#include "base/Matrix2D.h"
#include "base/TextUtils.h"
#include "editor/document/CharacterStyleMapping.h"
#include "editor/document/GlyphLayout.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/FactoryFonts.h"
#include "editor/editing/AlignedRowChecks.h"
#include "editor/editing/FindNode.h"
#include "editor/fonts/MasterFontTable.h"
#include "vorl/text/FontDataAccess.h"
#include "support/InkBands.h"
#include "support/LatexOracles.h"
#include "vorl/geometry/GlyphList.h"
#include "vorl/geometry/RunGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// pdflatex as a Vietnamese document runs it: display math, T5 fonts.
LatexOracleOptions VietnameseOptions()
{
    LatexOracleOptions options;
    options.display = true;
    options.preamble = "\\usepackage[T5]{fontenc}\n";
    return options;
}

// The ink of a laid-out glyph or a band of ink, in ems, y up.
struct InkSpan
{
    float left = 0.0F;
    float bottom = 0.0F;
    float right = 0.0F;
    float top = 0.0F;
};

// Curves in ems (y up) filled by the nonzero rule at the resolution, over their ink box: a page of one byte
// a pixel (0 black), as pdftoppm renders.
LatexPageImage FillCurves(const std::vector<QuadraticBezier2D> &curves, float pixelsPerEm = 200.0F)
{
    LatexPageImage image;
    if (curves.empty()) return image;
    std::vector<std::pair<Point2D, Point2D>> lines;
    float left = 1e9F, bottom = 1e9F, right = -1e9F, top = -1e9F;
    for (const QuadraticBezier2D &q : curves)
    {
        const auto at = [&q](float t) {
            const float u = 1.0F - t;
            return Point2D(u * u * q.p0.x + 2 * u * t * q.p1.x + t * t * q.p2.x, u * u * q.p0.y + 2 * u * t * q.p1.y + t * t * q.p2.y);
        };
        for (int32_t k = 0; k < 8; ++k) lines.emplace_back(at(float(k) / 8.0F), at(float(k + 1) / 8.0F));
        for (const Point2D &p : {q.p0, q.p1, q.p2})
            left = std::min(left, p.x), bottom = std::min(bottom, p.y), right = std::max(right, p.x), top = std::max(top, p.y);
    }
    image.width = int32_t((right - left) * pixelsPerEm) + 3;
    image.height = int32_t((top - bottom) * pixelsPerEm) + 3;
    image.pixels.assign(size_t(image.width) * size_t(image.height), 255);
    for (int32_t row = 0; row < image.height; ++row)
    {
        const float y = top - (float(row) - 0.5F) / pixelsPerEm;
        std::vector<std::pair<float, int32_t>> crossings;
        for (const auto &[a, b] : lines)
        {
            if ((a.y <= y) == (b.y <= y)) continue;
            crossings.emplace_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), b.y > a.y ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int32_t winding = 0;
        size_t next = 0;
        for (int32_t column = 0; column < image.width; ++column)
        {
            const float x = left + (float(column) - 0.5F) / pixelsPerEm;
            while (next < crossings.size() && crossings[next].first < x) winding += crossings[next++].second;
            if (winding != 0) image.pixels[size_t(row) * size_t(image.width) + size_t(column)] = 0;
        }
    }
    return image;
}

// Which cells of a grid over a picture's ink hold ink: rows of an eighth of an em from the ink's bottom up,
// columns a quarter of the ink's width from its left. A cell with a tenth of its pixels dark holds ink.
constexpr int32_t kGridRows = 10;
constexpr int32_t kGridColumns = 4;
using InkGrid = std::array<std::array<bool, kGridColumns>, kGridRows>;

// pdflatex's \Huge (24.88 pt) at 300 pixels an inch.
constexpr float kPagePixelsPerEm = 24.88F / 72.27F * 300.0F;

InkGrid GetInkGrid(const LatexPageImage &image, float pixelsPerEm)
{
    InkGrid grid{};
    int32_t left = image.width, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.Dark(x, y)) left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
    if (right < 0) return grid;
    std::array<std::array<int32_t, kGridColumns>, kGridRows> dark{};
    std::array<std::array<int32_t, kGridColumns>, kGridRows> all{};
    for (int32_t y = 0; y <= bottom; ++y)
    {
        const auto row = size_t(float(bottom - y) / pixelsPerEm * 8.0F);
        if (row >= size_t(kGridRows)) continue;
        for (int32_t x = left; x <= right; ++x)
        {
            const size_t column = size_t((x - left) * kGridColumns / (right - left + 1));
            ++all[row][column];
            if (image.Dark(x, y)) ++dark[row][column];
        }
    }
    for (size_t row = 0; row < size_t(kGridRows); ++row)
        for (size_t column = 0; column < size_t(kGridColumns); ++column)
            grid[row][column] = all[row][column] > 0 && dark[row][column] * 10 >= all[row][column];
    return grid;
}

// The height of a picture's ink in ems.
float GetInkHeight(const LatexPageImage &image, float pixelsPerEm)
{
    int32_t top = image.height, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.Dark(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    return bottom < top ? 0.0F : float(bottom - top + 1) / pixelsPerEm;
}

// The share of the first grid's ink cells that the second grid inks within one cell of them.
float GetCoveredShare(const InkGrid &ink, const InkGrid &cover)
{
    int32_t cells = 0;
    int32_t covered = 0;
    for (int32_t row = 0; row < kGridRows; ++row)
    {
        for (int32_t column = 0; column < kGridColumns; ++column)
        {
            if (!ink[size_t(row)][size_t(column)]) continue;
            ++cells;
            bool near = false;
            for (int32_t r = std::max(row - 1, 0); r <= std::min(row + 1, kGridRows - 1); ++r)
                for (int32_t c = std::max(column - 1, 0); c <= std::min(column + 1, kGridColumns - 1); ++c)
                    near = near || cover[size_t(r)][size_t(c)];
            covered += near ? 1 : 0;
        }
    }
    return cells > 0 ? float(covered) / float(cells) : 0.0F;
}

std::string DescribeGrid(const InkGrid &grid)
{
    std::string text;
    for (const auto &row : grid)
    {
        text += '|';
        for (bool ink : row) text += ink ? '#' : '.';
    }
    return text;
}

// The factory fonts with their curve textures, to read glyph outlines.
class OutlinedFonts
{
public:
    explicit OutlinedFonts(const FactoryFonts &fonts)
    {
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
        {
            const char *name = GetFactoryFontName(slot);
            const int32_t row = name != nullptr && name[0] != 0 ? FindMasterFontRow(name) : -1;
            if (row < 0 || MasterFontTable[row].fileNumber < 0 || fonts.fonts[slot].fontRecord == nullptr) continue;
            files_[slot] = ReadDataFile(MasterFontTable[row].fileNumber);
            if (files_[slot].empty()) continue;
            const auto *header = reinterpret_cast<const VorlFileHeader *>(files_[slot].data());
            texels_[slot].resize(GetCurveTextureDataSize(header));
            if (!CopyCurveTextureData(header, texels_[slot].data(), uint32_t(texels_[slot].size()))) texels_[slot].clear();
            records_[slot] = GetVorlFontRecord(header, MasterFontTable[row].faceIndex);
        }
    }

    // The boxes of the glyph's contours in ems, moved by the position (y up); none for a slot without outlines.
    std::vector<InkSpan> GetContours(int32_t slot, uint32_t glyph, float x, float y,
                                     std::vector<QuadraticBezier2D> *all = nullptr) const
    {
        std::vector<InkSpan> contours;
        const VorlFontRecord *font = records_[slot];
        if (font == nullptr || texels_[slot].empty() || glyph >= font->glyphCount) return contours;
        std::vector<QuadraticBezier2D> curves(font->GetGlyphRecords()[glyph].curveCount);
        if (curves.empty()) return contours;
        ExtractGlyphCurves(font, glyph, reinterpret_cast<const VorlFileHeader *>(files_[slot].data()), texels_[slot].data(),
                           curves.data());
        if (all != nullptr)
            for (const QuadraticBezier2D &q : curves)
                all->push_back(QuadraticBezier2D(Point2D(q.p0.x + x, q.p0.y + y), Point2D(q.p1.x + x, q.p1.y + y), Point2D(q.p2.x + x, q.p2.y + y)));
        for (size_t i = 0; i < curves.size(); ++i)
        {
            const bool starts = i == 0 || curves[i - 1].p2.x != curves[i].p0.x || curves[i - 1].p2.y != curves[i].p0.y;
            if (starts) contours.push_back({1e9F, 1e9F, -1e9F, -1e9F});
            InkSpan &box = contours.back();
            for (const Point2D &p : {curves[i].p0, curves[i].p1, curves[i].p2})
                box = {std::min(box.left, x + p.x), std::min(box.bottom, y + p.y), std::max(box.right, x + p.x), std::max(box.top, y + p.y)};
        }
        return contours;
    }

private:
    std::vector<uint32_t> files_[kDesignFontSlotCount];
    std::vector<uint8_t> texels_[kDesignFontSlotCount];
    const VorlFontRecord *records_[kDesignFontSlotCount] = {};
};

class LatexStyledLettersTest : public LatexPasteFixture
{
protected:
    void SetUp() override
    {
        LatexPasteFixture::SetUp();
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot) design.fonts.textFonts[slot] = fonts.fonts[slot];
    }

    // The first symbol run of the pasted document.
    const SymbolRunNode *FirstRun()
    {
        return static_cast<const SymbolRunNode *>(
            FindNodeWhere(editor, [](const MathNode &node) { return node.GetKind() == kSymbolRunKind; }));
    }

    // A glyph of a run as it draws: its slot, glyph index and the boxes of its contours in ems.
    struct DrawnGlyph
    {
        uint8_t slot;
        uint32_t glyph;
        std::vector<InkSpan> contours;
    };

    // The text laid out in the run's style as the run draws it, over the factory design's fonts and the
    // build's Data files: its glyphs with ink.
    std::vector<DrawnGlyph> DrawRun(const SymbolRunNode &run, const std::string &text,
                                    std::vector<QuadraticBezier2D> *curves = nullptr)
    {
        uint32_t selector = 0;
        const uint32_t mask = run.GetAlternateFeatures(&selector);
        return Draw({run.style, 1.0F, 1.0F, kSymbolRunOptionFlags, mask, selector}, text, curves);
    }

    std::vector<DrawnGlyph> Draw(const GlyphLayoutRequest &request, const std::string &text,
                                 std::vector<QuadraticBezier2D> *curves = nullptr)
    {
        std::vector<DrawnGlyph> drawn;
        const TextRun *laidOut = LayoutGlyphText(&design, request, 0xFF000000, text.c_str(), int32_t(text.size()));
        if (laidOut == nullptr) return drawn;
        constexpr int32_t kSlots = DocumentFontSet::kSlotCount;
        int32_t vertices[kSlots] = {};
        int32_t triangles[kSlots] = {};
        const int32_t count = CountRunGeometry(laidOut, nullptr, kSlots, design.fonts.textFonts, vertices, triangles, nullptr);
        std::vector<uint8_t> slots(size_t(std::max(count, 1)));
        std::vector<uint32_t> glyphs(slots.size());
        std::vector<float> positions(2 * slots.size());
        std::vector<Matrix2D> matrices(slots.size());
        const float pen[2] = {0.0F, 0.0F};
        float endPen[2] = {0.0F, 0.0F};
        const int32_t listed = GetRunGlyphList(laidOut, nullptr, kSlots, design.fonts.textFonts, pen, slots.data(),
                                               glyphs.data(), positions.data(), matrices.data(), nullptr, nullptr, endPen);
        for (size_t i = 0; i < size_t(std::max(listed, 0)); ++i)
        {
            std::vector<InkSpan> contours = outlines.GetContours(slots[i], glyphs[i], positions[2 * i], -positions[2 * i + 1], curves);
            if (!contours.empty()) drawn.push_back({slots[i], glyphs[i], contours});
        }
        return drawn;
    }

    FactoryFonts fonts;
    OutlinedFonts outlines{fonts};
    Design design;
};

// The letters of the table: Vietnamese ones of one and two accents, of the horn, and of the dot below, and
// letters of Latin-1 and Latin Extended-A.
struct StyledLetter
{
    const char *letter;
    char base;
};

constexpr StyledLetter kLetters[] = {{"\u1EC5", 'e'}, {"\u1EDF", 'o'}, {"\u1EA5", 'a'}, {"\u1EC7", 'e'}, {"\u01B0", 'u'},
                                     {"\u00E9", 'e'}, {"\u0103", 'a'}, {"\u1EDB", 'o'}, {"\u1EA0", 'A'}};

// The styles, each as the command the user writes, and the text font pdflatex's T5 encoding draws its
// Vietnamese letters in (the alphabets have none: upright).
struct StyleCommand
{
    const char *command;
    const char *textFont;
};

constexpr StyleCommand kStyleCommands[] = {
    {"mathrm", "\\textrm{"}, {"mathit", "\\textit{"},  {"mathbf", "\\textbf{"}, {"mathsf", "\\textsf{"},
    {"mathtt", "\\texttt{"}, {"mathcal", "\\textrm{"}, {"mathfrak", "\\textrm{"}, {"mathbb", "\\textrm{"},
    {"boldsymbol", "\\textbf{\\textit{"},
};

// Every letter in every style has ink where pdflatex's picture of it (its T5 text font, 300 dpi) has ink, cell by
// cell over rows of an eighth of an em up from the ink's bottom and four columns across it: every inked cell of
// pdflatex's has the editor's ink within a cell, three quarters of the editor's have pdflatex's, and the ink is as
// tall within 0.2 em (a letter drawn without its marks above is 0.13 em or more short). A style that styles its
// letters draws the letter's base as it draws that letter alone.
TEST_F(LatexStyledLettersTest, EveryLetterDrawsInEveryStyleWherePdflatexInksIt)
{
    ASSERT_TRUE(fonts.Loaded()) << "the build compiles " + DataFolder() + "/0.vorl";
    struct Cell
    {
        std::string latex;
        std::string reference;
        InkGrid grid;
        float height = 0.0F;
    };
    std::vector<Cell> cells;
    for (const StyleCommand &style : kStyleCommands)
    {
        const std::string command = style.command;
        for (const StyledLetter &letter : kLetters)
        {
            Cell cell;
            cell.latex = "\\" + command + "{" + letter.letter + "}";
            cell.reference = std::string(style.textFont) + letter.letter + (command == "boldsymbol" ? "}}" : "}");
            SCOPED_TRACE(cell.latex);
            (void)Paste(cell.latex);
            const SymbolRunNode *run = FirstRun();
            ASSERT_NE(run, nullptr);
            const std::string text = run->GetRunText().GetText();
            std::vector<QuadraticBezier2D> curves;
            const std::vector<DrawnGlyph> drawn = DrawRun(*run, text, &curves);
            const LatexPageImage picture = FillCurves(curves);
            cell.grid = GetInkGrid(picture, 200.0F);
            cell.height = GetInkHeight(picture, 200.0F);
            ASSERT_FALSE(drawn.empty()) << "nothing drawn";
            // The base as the style draws the plain letter alone.
            if (run->style != 'uprt')
            {
                char encoded[4];
                const uint32_t styled = MapCodePointBetweenStyles('uprt', uint32_t(letter.base), run->style);
                const std::vector<DrawnGlyph> alone = DrawRun(*run, std::string(encoded, size_t(EncodeUtf8(encoded, styled))));
                ASSERT_FALSE(alone.empty());
                EXPECT_EQ(drawn[0].slot, alone[0].slot);
                EXPECT_EQ(drawn[0].glyph, alone[0].glyph) << "the letter's base is not the style's";
            }
            cells.push_back(cell);
        }
    }
    std::vector<std::string> references;
    for (const Cell &cell : cells) references.push_back(cell.reference);
    std::string error;
    const std::vector<LatexPageImage> pages = RenderEachWithPdflatex(references, VietnameseOptions(), 300, &error);
    ASSERT_EQ(pages.size(), cells.size()) << error;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        SCOPED_TRACE(cells[i].latex + " against " + cells[i].reference);
        const InkGrid expected = GetInkGrid(pages[i], kPagePixelsPerEm);
        const float recall = GetCoveredShare(expected, cells[i].grid);
        const float precision = GetCoveredShare(cells[i].grid, expected);
        EXPECT_GE(recall, 0.9F) << "drawn " << DescribeGrid(cells[i].grid) << " pdflatex " << DescribeGrid(expected);
        EXPECT_GE(precision, 0.75F) << "drawn " << DescribeGrid(cells[i].grid) << " pdflatex " << DescribeGrid(expected);
        EXPECT_NEAR(cells[i].height, GetInkHeight(pages[i], kPagePixelsPerEm), 0.2F);
    }
}

// i and j under a mark above keep their style: italic ones draw the italic dotless letter (one contour, not the
// upright dotless letter), the styles without dotless letters their own i and j.
TEST_F(LatexStyledLettersTest, LettersIAndJUnderMarksKeepTheirStyle)
{
    ASSERT_TRUE(fonts.Loaded()) << "the build compiles " + DataFolder() + "/0.vorl";
    const std::vector<DrawnGlyph> upright = Draw({'uprt', 1.0F, 1.0F, kSymbolRunOptionFlags, 0, 0}, "\u0131");
    ASSERT_FALSE(upright.empty());
    for (const char *latex : {"\\mathit{\u00ED}", "\\mathit{\u0135}", "\\mathbf{\u00EC}", "\\boldsymbol{\u1EC9}", "\\mathtt{\u0129}"})
    {
        SCOPED_TRACE(latex);
        (void)Paste(latex);
        const SymbolRunNode *run = FirstRun();
        ASSERT_NE(run, nullptr);
        const std::vector<DrawnGlyph> drawn = DrawRun(*run, run->GetRunText().GetText());
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_FALSE(drawn[0].slot == upright[0].slot && drawn[0].glyph == upright[0].glyph);
        if (run->style == 'ital')
        {
            EXPECT_EQ(drawn[0].contours.size(), 1u);
            continue;
        }
        const std::vector<DrawnGlyph> alone = DrawRun(*run, "i");
        ASSERT_FALSE(alone.empty());
        EXPECT_EQ(drawn[0].glyph, alone[0].glyph);
    }
}

// Each input's copy is the one expected; a second paste of the copy gives the first paste's equation and writes
// the copy again; pdflatex (display math, T5 fonts) and MathJax's default page set every copy. A letter an accent
// composes ends a stretch of text font letters (đ then ễ); a math accent over a letter of one accent (ê under a
// tilde) is the letter of two, as its copy reads back; \mathit over a word is that word in the text italic font.
TEST_F(LatexStyledLettersTest, LettersOfEveryStyleCopyToThemselves)
{
    const LatexOutCase cases[] = {
        {"\\mathsf{Nguy\u1EC5n}", "\\mathsf{Nguy}\\tilde{\\mathsf{\\textsf{\u00EA}}}\\mathsf{n}"},
        {"\\mathsf{\u1EDF}", "\\mathsf{\\textsf{\u1EDF}}"},
        {"\\mathcal{\u1EC5}", "\\tilde{\\mathcal{\\textrm{\u00EA}}}"},
        {"\\mathfrak{\u1EC5}", "\\tilde{\\mathfrak{\\textrm{\u00EA}}}"},
        {"\\mathbb{\u1EC5}", "\\tilde{\\mathbb{\\textrm{\u00EA}}}"},
        {"\\mathit{\u1EC5}", "\\tilde{\\textit{\u00EA}}"},
        {"\\mathbf{\u1EC5}", "\\tilde{\\mathbf{\\textbf{\u00EA}}}"},
        {"\\mathit{Vi\u1EC7t}", "\\mathit{Vi}\\underset{.}{\\textit{\u00EA}}\\mathit{t}"},
        {"\\tilde{\\mathsf{\u00EA}}", "\\tilde{\\mathsf{\\textsf{\u00EA}}}"},
        {"\\mathsf{\u1EA5}", "\\acute{\\mathsf{\\textsf{\u00E2}}}"},
        {"\\mathrm{\u0111\u1EC5}", "\\mathrm{\\textrm{\u0111}}\\tilde{\\mathrm{\\textrm{\u00EA}}}"},
    };
    std::vector<std::string> copies;
    for (const LatexOutCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(copies.back(), c.written);
        EXPECT_EQ(Paste(copies.back()), content);
        EXPECT_EQ(WriteDocumentLatex(), copies.back());
    }
    ExpectEachCopyRenders(copies, VietnameseOptions());
    // The same equation whichever way the letter of two accents was written.
    EXPECT_EQ(Paste("\\tilde{\\mathsf{\u00EA}}"), Paste("\\mathsf{\u1EC5}"));
}

// Letters no 8-bit font encoding of pdflatex prints (neither OT1, T1 nor T5 has them, and LaTeX declares no
// command for them) copy as their UTF-8 in the style's text font command, as docs/decisions.md lists them: every
// such copy fails in pdflatex with T1 and with T5 fonts, MathJax's default page draws it, and it reads back.
TEST_F(LatexStyledLettersTest, LettersNoEightBitEncodingPrintsStayUtf8)
{
    const char *letters[] = {"\u0127", "\u0167", "\u01E5", "\u0138", "\u0149", "\u017F", "\u0247", "\u023C", "\u01B5", "\u01C0"};
    std::vector<std::string> copies;
    for (const char *letter : letters)
    {
        const std::string latex = std::string("\\mathrm{") + letter + "}";
        SCOPED_TRACE(latex);
        const std::string content = Paste(latex);
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(copies.back(), std::string("\\mathrm{\\textrm{") + letter + "}}");
        EXPECT_EQ(Paste(copies.back()), content);
    }
    for (const char *encoding : {"T1", "T5"})
    {
        LatexOracleOptions options;
        options.display = true;
        options.preamble = std::string("\\usepackage[") + encoding + "]{fontenc}\n";
        EXPECT_EQ(CompileEachWithPdflatex(copies, options).size(), copies.size()) << encoding;
    }
    for (const auto &[index, error] : ConvertEachWithMathJax(copies, LatexOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < copies.size() ? copies[index] : "the run") << "\n" << error;
}

// A letter drawn as its base and marks is one letter to the caret: the carets before it, after it and after the
// next letter stand in order, a hit on its ink gives an offset at one of its edges, and the run's box holds its marks.
TEST_F(LatexStyledLettersTest, LettersDrawnFromTheirBaseAreOneLetterToTheCaret)
{
    (void)Paste("\\mathsf{\u1EC5a}");
    SetLayoutTestFace(ReadFontFile(DataFolder() + "/0.vorl"));
    ASSERT_TRUE(LayoutTestDocument(editor));
    const SymbolRunNode *run = FirstRun();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->GetRunText().GetLength(), 7);  // ễ and the sans-serif a
    const Design *laidOut = &editor->document.design;
    const int32_t offsets[3] = {0, 3, 7};
    float xs[3] = {};
    ASSERT_TRUE(run->GetCaretPositions(laidOut, 3, offsets, xs));
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(xs[1], xs[2]);
    for (float x : {xs[0] + (xs[1] - xs[0]) * 0.25F, xs[0] + (xs[1] - xs[0]) * 0.75F})
    {
        const int32_t hit = run->GetCharIndexAtX(laidOut, x);
        EXPECT_TRUE(hit == 0 || hit == 3) << hit;
    }
    // Its marks reach above the plain letters' height: the run's box holds them.
    const float marked = run->highestExtent;
    (void)Paste("\\mathsf{ea}");
    ASSERT_TRUE(LayoutTestDocument(editor));
    ASSERT_NE(FirstRun(), nullptr);
    EXPECT_GT(marked, 1.4F * FirstRun()->highestExtent);
}

// The box of all the glyph's contours.
InkSpan GetInk(const std::vector<InkSpan> &contours)
{
    InkSpan box{1e9F, 1e9F, -1e9F, -1e9F};
    for (const InkSpan &c : contours)
        box = {std::min(box.left, c.left), std::min(box.bottom, c.bottom), std::max(box.right, c.right), std::max(box.top, c.top)};
    return box;
}

// Marks placed without anchors: an over-mark whose own height clears its letter keeps it (it never moves down onto
// the letter), an over-mark after a mark below stands over the letter, and a double mark (U+035C to U+0362) is
// centred where the next letter starts.
TEST_F(LatexStyledLettersTest, UnanchoredMarksStandWhereTheirLetterLeavesRoom)
{
    ASSERT_TRUE(fonts.Loaded()) << "the build compiles " + DataFolder() + "/0.vorl";
    // Upright math letters with their marks placed, as a text run places them.
    const GlyphLayoutRequest request{'uprt', 1.0F, 1.0F, 0, 0, 0};
    const VorlFontRecord *builtin = fonts.fonts[0].fontRecord;

    // x, then a circumflex whose own bottom stands over x's top and the gap.
    const std::vector<DrawnGlyph> hat = Draw(request, "x\u0302");
    ASSERT_EQ(hat.size(), 2u);
    const float ownBottom = builtin->GetGlyphRecords()[hat[1].glyph].box[1];
    EXPECT_GT(ownBottom, GetInk(hat[0].contours).top + 0.08F);
    EXPECT_NEAR(GetInk(hat[1].contours).bottom, ownBottom, 1e-3F);

    // E, a dot below, then a circumflex: over the E, not on the dot (where it would stay at its own height, in the E).
    const std::vector<DrawnGlyph> stacked = Draw(request, "E\u0323\u0302");
    ASSERT_EQ(stacked.size(), 3u);
    const InkSpan letter = GetInk(stacked[0].contours);
    EXPECT_LT(GetInk(stacked[1].contours).top, letter.bottom);
    EXPECT_GT(GetInk(stacked[2].contours).bottom, letter.top);

    // Each double mark between two letters is centred on the first letter's end, past its ink's middle.
    for (uint32_t mark : {0x035CU, 0x0361U})
    {
        SCOPED_TRACE(mark);
        char encoded[4];
        const std::string text = "o" + std::string(encoded, size_t(EncodeUtf8(encoded, mark))) + "o";
        const std::vector<DrawnGlyph> tied = Draw(request, text);
        ASSERT_EQ(tied.size(), 3u);
        const InkSpan first = GetInk(tied[0].contours);
        const InkSpan second = GetInk(tied[2].contours);
        const InkSpan drawnMark = GetInk(tied[1].contours);
        const float middle = (drawnMark.left + drawnMark.right) * 0.5F;
        EXPECT_GT(middle, first.right - 0.05F);
        EXPECT_LT(middle, second.left + 0.05F);
    }
}

}  // namespace
}  // namespace oq::test
