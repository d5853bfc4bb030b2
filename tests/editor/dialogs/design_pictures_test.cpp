// The design dialogs' pictures (the "Design" icon file): made again from the build's Data fonts they
// equal the build's drawing; every row's primary picture carries a mark inside the square; the rows
// of one construct share its secondary picture; rows of different parameters show different
// pictures; for rows of every page the ink that moves at another value of the parameter meets the
// row's mark; every row's sample is readable in the panel; its mark is the part the parameter sets,
// not the whole sample (a structure that moves whole is marked whole); a distance is measured
// between the two inks it separates; every picture shows its whole construct; rows of a page
// look different.
#include "tools/DesignPictureRaster.h"
#include "tools/DesignPictures.h"
#include "tools/DesignPictureSamples.h"

#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace oq {
namespace {

constexpr uint16_t kNone = 0xFFFF;

// Every row of the tables with its group.
struct TableRow
{
    int32_t group;
    const DesignParamRow *row;
};

std::vector<TableRow> AllRows()
{
    std::vector<TableRow> rows;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        for (int32_t r = 0; r < kDesignGroupTables[g].rowCount; ++r) rows.push_back({g, &kDesignGroupTables[g].rows[r]});
    }
    return rows;
}

std::string RowName(const TableRow &row)
{
    return std::to_string(row.group) + " \"" + row.row->label + "\"";
}

class DesignPicturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        layouter = new SampleLayouter(test::DataFolder());
        maker = new DesignPictureMaker(*layouter);
        made = layouter->IsReady() && maker->Make(&error);
    }
    static void TearDownTestSuite()
    {
        delete maker;
        delete layouter;
        maker = nullptr;
        layouter = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made) << error; }

    // The Layer lines of the build's drawing, by icon index.
    static std::vector<std::string> BuildLayers()
    {
        std::ifstream in(test::BuildPath("tools/icons/Design.ambrel"));
        std::vector<std::string> layers;
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("Layer {", 0) == 0) layers.push_back(line);
        }
        return layers;
    }

    static SampleLayouter *layouter;
    static DesignPictureMaker *maker;
    static bool made;
    static std::string error;
};

SampleLayouter *DesignPicturesTest::layouter = nullptr;
DesignPictureMaker *DesignPicturesTest::maker = nullptr;
bool DesignPicturesTest::made = false;
std::string DesignPicturesTest::error;

TEST_F(DesignPicturesTest, MadeAgainTheyEqualTheBuildsDrawing)
{
    std::ifstream in(test::BuildPath("tools/icons/Design.ambrel"));
    ASSERT_TRUE(in) << "the build writes " + test::BuildPath("tools/icons/Design.ambrel");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str() == WriteDesignPictures(maker->pictures))
        << "the pictures differ from " + test::BuildPath("tools/icons/Design.ambrel");
    EXPECT_EQ(BuildLayers().size(), size_t(kDesignRowCount + CountSharedConstructs()));
}

TEST_F(DesignPicturesTest, EveryRowNamesAPrimaryPictureWithAMarkInsideTheSquare)
{
    const std::vector<TableRow> rows = AllRows();
    ASSERT_EQ(rows.size(), size_t(kDesignRowCount));
    for (const TableRow &row : rows)
    {
        ASSERT_LT(row.row->picture, maker->pictures.size()) << RowName(row);
        const DesignPicture &picture = maker->pictures[row.row->picture];
        const InkBox mark = picture.MarkBox();
        ASSERT_FALSE(mark.IsEmpty()) << RowName(row);
        // The mark is no hairline: its zone is at least a mark's width across both ways.
        EXPECT_GE(mark.maxX - mark.minX, kPictureMarkWidth) << RowName(row);
        EXPECT_GE(mark.maxY - mark.minY, kPictureMarkWidth) << RowName(row);
        bool markInk = false;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.color.r == kPictureMark.r && !shape.curves.empty()) markInk = true;
            if (shape.curves.empty()) markInk = markInk || shape.zone.maxX > shape.zone.minX;
        }
        EXPECT_TRUE(markInk) << RowName(row);
        InkBox square;
        square.Add(Point2D(0.0F, 0.0F));
        square.Add(Point2D(kPictureSide, kPictureSide));
        EXPECT_TRUE(square.Contains(picture.Bounds(), 0.01F)) << RowName(row);
    }
}

TEST_F(DesignPicturesTest, RowsOfAConstructShareTheirSecondaryPicture)
{
    std::map<int32_t, std::set<uint16_t>> secondaryOfConstruct;
    std::map<uint16_t, std::set<int32_t>> constructOfSecondary;
    for (const TableRow &row : AllRows())
    {
        const int32_t construct = kDesignRowConstructs[row.row->picture];
        const uint16_t secondary = row.row->groupPicture;
        secondaryOfConstruct[construct].insert(secondary);
        constructOfSecondary[secondary].insert(construct);
        if (secondary == kNone)
        {
            // A row that stands alone draws its construct in its own picture.
            bool ink = false;
            for (const PictureShape &shape : maker->pictures[row.row->picture].shapes)
                ink = ink || (shape.color.r == kPictureInk.r && !shape.curves.empty());
            EXPECT_TRUE(ink) << RowName(row);
            continue;
        }
        ASSERT_LT(secondary, maker->pictures.size()) << RowName(row);
        ASSERT_GE(secondary, kDesignRowCount) << RowName(row);
        EXPECT_FALSE(maker->pictures[secondary].Bounds().IsEmpty()) << RowName(row);
    }
    for (const auto &[construct, secondaries] : secondaryOfConstruct)
        EXPECT_EQ(secondaries.size(), 1U) << kDesignPictureConstructs[construct];
    for (const auto &[secondary, constructs] : constructOfSecondary)
    {
        if (secondary != kNone)
        {
            EXPECT_EQ(constructs.size(), 1U) << secondary;
        }
    }
    // The six operator, relation and arrow spacing rows share one picture, each with its own primary.
    const DesignGroupTable &symbols = kDesignGroupTables[1];
    for (int32_t r = 1; r < 6; ++r)
    {
        EXPECT_EQ(symbols.rows[r].groupPicture, symbols.rows[0].groupPicture);
        EXPECT_NE(symbols.rows[r].picture, symbols.rows[0].picture);
    }
    EXPECT_EQ(kDesignGroupTables[0].rows[0].groupPicture, kNone);  // "Base font size" stands alone
}

TEST_F(DesignPicturesTest, RowsOfDifferentParametersShowDifferentPictures)
{
    const std::vector<std::string> layers = BuildLayers();
    ASSERT_EQ(layers.size(), maker->pictures.size());
    std::map<std::string, std::string> shownBy;
    for (const TableRow &row : AllRows())
    {
        const std::string parameter = RowName(row);
        auto [at, inserted] = shownBy.emplace(layers[row.row->picture], parameter);
        EXPECT_TRUE(inserted) << parameter << " shows the picture of " << at->second;
    }
}

// Rows of every page: the first, the middle and the last. Each is laid out halfway between its
// factory value and its picture's value; what moves, placed as the row's picture places it, meets
// the row's mark (the mark is the part the parameter sets, so what moves with it may reach further).
TEST_F(DesignPicturesTest, WhatMovesAtAnotherValueMeetsTheMark)
{
    int32_t moved = 0;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r : {0, table.rowCount / 2, table.rowCount - 1})
        {
            const DesignParamRow &row = table.rows[r];
            const RowPicture &made = maker->rows[row.picture];
            Design changed;
            changed.GetGroupSlots(g)[row.offset / 4] = (made.factory + made.changed) / 2.0F;
            Ink ink;
            std::string failure;
            ASSERT_TRUE(layouter->LayOut(made.sample, changed, &ink, &failure)) << failure;
            const InkChange change = CompareInk(made.factoryInk, ink);
            if (change.region.IsEmpty()) continue;
            ++moved;
            const InkBox region = made.frame.Place(change.region);
            const InkBox mark = maker->pictures[row.picture].MarkBox();
            EXPECT_TRUE(region.minX <= mark.maxX && mark.minX <= region.maxX && region.minY <= mark.maxY &&
                        mark.minY <= region.maxY)
                << RowName({g, &row}) << ": moved " << region.minX << ".." << region.maxX << " x " << region.minY
                << ".." << region.maxY << ", marked " << mark.minX << ".." << mark.maxX << " x " << mark.minY << ".."
                << mark.maxY;
        }
    }
    // Thresholds may not move halfway; most rows do.
    EXPECT_GE(moved, 50);
}

// The panel shows the 72-unit square 200 points wide: at 100 % (96 dpi) a unit is this many pixels.
constexpr float kPixelsPerUnit = 200.0F * 96.0F / 72.0F / 72.0F;

// The boxes of a picture's shapes of one kind, as drawn.
InkBox BoxOfShapes(const DesignPicture &picture, PictureShapeKind kind)
{
    InkBox box;
    for (const PictureShape &shape : picture.shapes)
    {
        if (shape.kind != kind) continue;
        if (shape.curves.empty()) box.Add(shape.zone);
        for (const QuadraticBezier2D &c : shape.curves)
        {
            box.Add(c.p0);
            box.Add(c.p2);
        }
    }
    return box;
}

// The sample as drawn: its neutral and its marked ink.
InkBox SampleBox(const DesignPicture &picture)
{
    InkBox box = BoxOfShapes(picture, PictureShapeKind::kSample);
    box.Add(BoxOfShapes(picture, PictureShapeKind::kMark));
    return box;
}

// Every row's sample spans two thirds of the panel one way, and its smallest letter stands 16
// pixels tall at 100 %.
TEST_F(DesignPicturesTest, EverySampleIsReadableAtPanelSize)
{
    int32_t narrow = 0;
    int32_t small = 0;
    int32_t lettered = 0;
    for (const TableRow &row : AllRows())
    {
        const DesignPicture &picture = maker->pictures[row.row->picture];
        const InkBox sample = SampleBox(picture);
        ASSERT_FALSE(sample.IsEmpty()) << RowName(row);
        const float span = std::max(sample.maxX - sample.minX, sample.maxY - sample.minY);
        if (span < kPictureSide * 2.0F / 3.0F) ++narrow;
        EXPECT_GE(span, kPictureSide * 2.0F / 3.0F) << RowName(row);
        float lowest = 1e30F;
        for (const InkBox &letter : maker->rows[row.row->picture].letters)
        {
            EXPECT_TRUE(sample.Contains(letter, 0.01F)) << RowName(row);
            lowest = std::min(lowest, letter.maxY - letter.minY);
        }
        if (lowest < 1e29F && lowest * kPixelsPerUnit < 16.0F) ++small;
        if (lowest < 1e29F)
        {
            ++lettered;
            EXPECT_GE(lowest * kPixelsPerUnit, 16.0F) << RowName(row);
        }
    }
    EXPECT_EQ(narrow, 0);
    EXPECT_EQ(small, 0);
    // Nearly every sample has letters (the line ends' and the rails' samples among them).
    EXPECT_GE(lettered, 350);
}

// Every row's picture draws its whole sample, the construct with all its parts (sign, limits,
// bracket, radical): each contour of the laid-out sample is among the drawn shapes, placed inside
// the square, none left out or cut by the frame.
TEST_F(DesignPicturesTest, EveryRowShowsItsConstructWhole)
{
    int32_t structured = 0;
    for (const TableRow &row : AllRows())
    {
        const RowPicture &made = maker->rows[row.row->picture];
        const DesignPicture &picture = maker->pictures[row.row->picture];
        std::vector<const QuadraticBezier2D *> drawn;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind != PictureShapeKind::kSample && shape.kind != PictureShapeKind::kMark) continue;
            for (const QuadraticBezier2D &c : shape.curves) drawn.push_back(&c);
        }
        ASSERT_FALSE(made.ink.empty()) << RowName(row);
        int32_t missing = 0;
        bool structure = false;
        for (const InkContour &contour : made.ink)
        {
            bool found = false;
            for (const QuadraticBezier2D &c : contour.curves)
            {
                const Point2D p = made.frame.Place(c.p0), q = made.frame.Place(c.p2);
                EXPECT_TRUE(p.x >= 0.0F && p.x <= kPictureSide && p.y >= 0.0F && p.y <= kPictureSide) << RowName(row);
                for (size_t d = 0; d < drawn.size() && !found; ++d)
                {
                    found = std::fabs(drawn[d]->p0.x - p.x) < 1e-3F && std::fabs(drawn[d]->p0.y - p.y) < 1e-3F &&
                            std::fabs(drawn[d]->p2.x - q.x) < 1e-3F && std::fabs(drawn[d]->p2.y - q.y) < 1e-3F;
                }
                break;
            }
            if (!found) ++missing;
        }
        for (size_t i = 0; i < made.ink.size(); ++i) structure = structure || !made.letterInk[i];
        if (structure) ++structured;
        EXPECT_EQ(missing, 0) << RowName(row) << " leaves out " << missing << " of " << made.ink.size() << " contours";
    }
    // Nearly every sample holds a structure besides letters (a sign, bar, bracket or line).
    EXPECT_GE(structured, 300);
}

// A row of a group (by key) with the reason it is listed.
struct WholeRow
{
    uint32_t group;
    uint32_t key;
    const char *why;
};

bool IsListed(const TableRow &row, const WholeRow *list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (list[i].group == kDesignGroupTables[row.group].key && list[i].key == row.row->key) return true;
    }
    return false;
}

// Rows declared to show their whole sample alike, and why: two of them on one page may look alike.
const WholeRow kDeclaredWhole[] = {
    {0, 'escl', "no layout reads it: the whole sample is framed"},
    {0, 'als1', "no layout reads it (annotations stand at depth 0): the whole sample is framed"},
    {0, 'alg1', "no layout reads it (annotations stand at depth 0): the whole sample is framed"},
};

// Two rows of a page never show pictures that look alike: drawn on the panel's pixels (twice the
// square's units), at least 10 % of the pixels either inks differ between them, unless both are
// declared whole.
TEST_F(DesignPicturesTest, RowsOfAPageShowPicturesThatDifferToTheEye)
{
    constexpr int32_t kPixels = 2 * int32_t(kPictureSide);
    constexpr float kLeastShare = 0.10F;
    int32_t pairs = 0;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        std::vector<std::vector<PicturePixel>> drawn;
        for (int32_t r = 0; r < table.rowCount; ++r)
            drawn.push_back(RasterizeDesignPicture(maker->pictures[table.rows[r].picture], kPixels));
        for (int32_t a = 0; a < table.rowCount; ++a)
        {
            for (int32_t b = a + 1; b < table.rowCount; ++b)
            {
                ++pairs;
                if (IsListed({g, &table.rows[a]}, kDeclaredWhole, std::size(kDeclaredWhole)) &&
                    IsListed({g, &table.rows[b]}, kDeclaredWhole, std::size(kDeclaredWhole)))
                    continue;
                const float share = DifferingShare(drawn[size_t(a)], drawn[size_t(b)]);
                EXPECT_GE(share, kLeastShare) << RowName({g, &table.rows[a]}) << " looks like " << table.rows[b].label
                                              << " (" << share << ")";
            }
        }
    }
    EXPECT_GT(pairs, 3000);
    // With OQ_DESIGN_SHOTS naming a folder, each page's pictures in row order, six to a line.
    if (const char *folder = std::getenv("OQ_DESIGN_SHOTS"))
    {
        for (int32_t g = 0; g < kDesignGroupCount; ++g)
        {
            const DesignGroupTable &table = kDesignGroupTables[g];
            const int32_t across = 6, cell = kPixels + 4;
            const int32_t lines = (table.rowCount + across - 1) / across;
            std::vector<uint8_t> rgb(size_t(across * cell) * size_t(lines * cell) * 3, 128);
            for (int32_t r = 0; r < table.rowCount; ++r)
            {
                const std::vector<PicturePixel> pixels = RasterizeDesignPicture(maker->pictures[table.rows[r].picture], kPixels);
                for (int32_t y = 0; y < kPixels; ++y)
                {
                    for (int32_t x = 0; x < kPixels; ++x)
                    {
                        static const uint8_t kColours[5][3] = {{255, 255, 255}, {255, 226, 226}, {60, 60, 63}, {200, 28, 28}, {38, 124, 203}};
                        const uint8_t *c = kColours[size_t(pixels[size_t(y * kPixels + x)])];
                        const size_t at = (size_t((r / across) * cell + 2 + y) * size_t(across * cell) + size_t((r % across) * cell + 2 + x)) * 3;
                        std::copy(c, c + 3, &rgb[at]);
                    }
                }
            }
            std::ofstream out(std::string(folder) + "/page" + std::to_string(g) + ".ppm", std::ios::binary);
            out << "P6 " << across * cell << ' ' << lines * cell << " 255\n";
            out.write(reinterpret_cast<const char *>(rgb.data()), std::streamsize(rgb.size()));
        }
    }
    for (const WholeRow &entry : kDeclaredWhole)
    {
        bool found = false;
        for (const TableRow &row : AllRows())
        {
            if (kDesignGroupTables[row.group].key == entry.group && row.row->key == entry.key)
            {
                found = true;
                EXPECT_EQ(maker->rows[row.row->picture].markKind, PictureMarkKind::kWhole) << RowName(row);
            }
        }
        EXPECT_TRUE(found) << entry.why;
    }
}

// The pixels of a drawn picture: the shapes' kinds where they cover, the zone frame as a stroke.
TEST_F(DesignPicturesTest, PicturesAreDrawnOnPixelsByTheirShapes)
{
    DesignPicture picture;
    PictureShape zone{kPictureZone, {}, {}, PictureShapeKind::kZone};
    zone.zone.Add(Point2D(0.0F, 0.0F));
    zone.zone.Add(Point2D(36.0F, 72.0F));
    picture.shapes.push_back(zone);
    // A square of ink (counter-clockwise) with a square hole (clockwise) over the zone's corner.
    PictureShape ink{kPictureInk, {}, {}, PictureShapeKind::kSample};
    auto square = [&](float x0, float y0, float x1, float y1, bool clockwise) {
        Point2D c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        if (clockwise) std::swap(c[1], c[3]);
        for (int32_t i = 0; i < 4; ++i) ink.curves.emplace_back(c[i], c[(i + 1) % 4], c[(i + 1) % 4]);
    };
    square(18.0F, 0.0F, 54.0F, 36.0F, false);
    square(27.0F, 9.0F, 45.0F, 27.0F, true);
    picture.shapes.push_back(ink);
    const std::vector<PicturePixel> pixels = RasterizeDesignPicture(picture, 8);
    auto at = [&](int32_t column, int32_t row) { return pixels[size_t(row) * 8 + size_t(column)]; };
    EXPECT_EQ(at(0, 0), PicturePixel::kZone);   // top left: the zone alone
    EXPECT_EQ(at(7, 0), PicturePixel::kBlank);  // top right: nothing
    EXPECT_EQ(at(2, 7), PicturePixel::kInk);    // the ink over the zone
    EXPECT_EQ(at(4, 5), PicturePixel::kBlank);  // the hole
    EXPECT_EQ(at(3, 5), PicturePixel::kZone);   // the hole over the zone
    EXPECT_EQ(at(5, 6), PicturePixel::kInk);
    EXPECT_EQ(at(6, 6), PicturePixel::kBlank);
    std::vector<PicturePixel> other = pixels;
    other[0] = PicturePixel::kBlank;
    // Pixels of 9 units: 8 x 4 of the zone and the 2 x 4 less 2 of the ink right of it, 38 inked; one differs.
    EXPECT_FLOAT_EQ(DifferingShare(pixels, other), 1.0F / 38.0F);
    EXPECT_FLOAT_EQ(DifferingShare(pixels, pixels), 0.0F);
}

std::vector<std::pair<Point2D, Point2D>> DimensionLines(const DesignPicture &picture);

// Marks that tell a row from its neighbours: the upper extent and an ascent above the part's
// middle, the lower extent and a descent below; the axis height draws a line across the sample; the column gap is measured level,
// the row spacing upright.
TEST_F(DesignPicturesTest, MarksTellARowFromItsNeighbours)
{
    auto find = [](uint32_t group, uint32_t key) -> const DesignParamRow * {
        for (int32_t g = 0; g < kDesignGroupCount; ++g)
        {
            if (kDesignGroupTables[g].key != group) continue;
            for (int32_t r = 0; r < kDesignGroupTables[g].rowCount; ++r)
                if (kDesignGroupTables[g].rows[r].key == key) return &kDesignGroupTables[g].rows[r];
        }
        return nullptr;
    };
    const DesignParamRow *upper = find('brck', 'vtex'), *lower = find('brck', 'lwex'), *gap = find('brck', 'vtgp');
    ASSERT_TRUE(upper != nullptr && lower != nullptr && gap != nullptr);
    // The bracket's whole mark is the gap row's (it marks the grown bracket whole).
    const InkBox whole = BoxOfShapes(maker->pictures[gap->picture], PictureShapeKind::kZone);
    const InkBox above = BoxOfShapes(maker->pictures[upper->picture], PictureShapeKind::kZone);
    const InkBox below = BoxOfShapes(maker->pictures[lower->picture], PictureShapeKind::kZone);
    EXPECT_GT(above.minY, (whole.minY + whole.maxY) / 2.0F - 3.0F);
    EXPECT_LT(below.maxY, (whole.minY + whole.maxY) / 2.0F + 3.0F);
    EXPECT_GT(above.minY, below.maxY - 6.0F);
    // Likewise a slash's ascent above the slash's middle, its descent below (its width marks it whole).
    const DesignParamRow *width = find('mark', 'slwd'), *ascent = find('mark', 'slas'), *descent = find('mark', 'slds');
    ASSERT_TRUE(width != nullptr && ascent != nullptr && descent != nullptr);
    const InkBox slash = BoxOfShapes(maker->pictures[width->picture], PictureShapeKind::kZone);
    EXPECT_GT(BoxOfShapes(maker->pictures[ascent->picture], PictureShapeKind::kZone).minY, (slash.minY + slash.maxY) / 2.0F - 3.0F);
    EXPECT_LT(BoxOfShapes(maker->pictures[descent->picture], PictureShapeKind::kZone).maxY, (slash.minY + slash.maxY) / 2.0F + 3.0F);

    // The axis: a mark across the sample's width.
    const DesignParamRow *axis = find(0, 'axis');
    ASSERT_NE(axis, nullptr);
    const DesignPicture &axisPicture = maker->pictures[axis->picture];
    const InkBox sample = SampleBox(axisPicture);
    bool across = false;
    for (const PictureShape &shape : axisPicture.shapes)
    {
        if (shape.kind != PictureShapeKind::kMark) continue;
        // A bar is four straight sides closing on themselves.
        for (size_t i = 0; i + 4 <= shape.curves.size(); ++i)
        {
            const QuadraticBezier2D &first = shape.curves[i], &last = shape.curves[i + 3];
            if (std::fabs(first.p0.x - last.p2.x) > 1e-4F || std::fabs(first.p0.y - last.p2.y) > 1e-4F) continue;
            InkBox bar;
            for (size_t k = i; k < i + 4; ++k) bar.Add(shape.curves[k].p0);
            across = across || (bar.maxX - bar.minX > 0.9F * (sample.maxX - sample.minX) && bar.maxY - bar.minY < 1.0F);
        }
    }
    EXPECT_TRUE(across);

    // The column gap between inks, the row spacing from baseline to baseline.
    const DesignParamRow *columns = find('mtrx', 'clgp'), *rows = find('mtrx', 'rwsp');
    ASSERT_TRUE(columns != nullptr && rows != nullptr);
    const RowPicture &made = maker->rows[columns->picture];
    ASSERT_EQ(made.markKind, PictureMarkKind::kDistance) << columns->label;
    EXPECT_GT(std::fabs(made.dimension[1].x - made.dimension[0].x), std::fabs(made.dimension[1].y - made.dimension[0].y));
    const std::vector<std::pair<Point2D, Point2D>> lines = DimensionLines(maker->pictures[rows->picture]);
    ASSERT_EQ(lines.size(), 1U) << rows->label;
    EXPECT_LT(std::fabs(lines[0].second.x - lines[0].first.x), std::fabs(lines[0].second.y - lines[0].first.y)) << rows->label;
}

// How a contour went from one layout to another: stayed, moved whole (by the offset), or reshaped.
enum class Went : uint8_t
{
    kStayed,
    kMoved,
    kReshaped,
};

Went HowItWent(const InkContour &a, const InkContour &b, Vector2D *offset)
{
    if (a.curves.size() != b.curves.size() || a.curves.empty()) return Went::kReshaped;
    *offset = Vector2D(b.curves[0].p0.x - a.curves[0].p0.x, b.curves[0].p0.y - a.curves[0].p0.y);
    for (size_t k = 0; k < a.curves.size(); ++k)
    {
        for (const auto &[p, q] : {std::pair(a.curves[k].p0, b.curves[k].p0), std::pair(a.curves[k].p1, b.curves[k].p1),
                                   std::pair(a.curves[k].p2, b.curves[k].p2)})
        {
            if (std::fabs(q.x - p.x - offset->x) > 1e-3F || std::fabs(q.y - p.y - offset->y) > 1e-3F) return Went::kReshaped;
        }
    }
    return std::fabs(offset->x) <= 1e-3F && std::fabs(offset->y) <= 1e-3F ? Went::kStayed : Went::kMoved;
}

// What the row's parameter moves in its sample, read from the layout with the collision rules at
// rest: of every contour how it went, and whether it is only carried along the line.
struct OwnMove
{
    std::vector<Went> went;
    std::vector<Vector2D> offsets;
    std::vector<bool> carried;
};

bool Overlap(const InkBox &a, const InkBox &b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// How each contour of the row's drawn sample is drawn: the kind of the shape that holds its first curve.
std::vector<PictureShapeKind> DrawnKinds(const RowPicture &made, const DesignPicture &picture)
{
    std::vector<PictureShapeKind> kinds(made.ink.size(), PictureShapeKind::kFrame);
    for (size_t i = 0; i < made.ink.size(); ++i)
    {
        if (made.ink[i].curves.empty()) continue;
        const Point2D p = made.frame.Place(made.ink[i].curves[0].p0), q = made.frame.Place(made.ink[i].curves[0].p2);
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind != PictureShapeKind::kSample && shape.kind != PictureShapeKind::kMark) continue;
            for (const QuadraticBezier2D &c : shape.curves)
            {
                if (std::fabs(c.p0.x - p.x) < 1e-3F && std::fabs(c.p0.y - p.y) < 1e-3F && std::fabs(c.p2.x - q.x) < 1e-3F &&
                    std::fabs(c.p2.y - q.y) < 1e-3F)
                    kinds[i] = shape.kind;
            }
        }
    }
    return kinds;
}

// Rows whose parameter moves the whole construct, what they set with it, and why.
const WholeRow kMovesItsConstruct[] = {
    {'intg', 'ogsh', "the lower limit hangs past the glyph: the glyph and its body move with it, the limits are the mark"},
};

// The collision rules of the layouts: least gaps and paddings, which push a neighbour aside only
// when it comes too close (each layout takes the larger of its spacing and its least gap).
const WholeRow kCollisionRules[] = {
    {0, 'lgp0', "lines"},          {0, 'lgp1', "lines"},           {0, 'alg0', "annotations"},     {0, 'alg1', "annotations"},
    {'mark', 'ngis', "negation"},  {'brck', 'vtgp', "brackets"},   {'scpt', 'vtgp', "scripts"},    {'frac', 'vtg0', "fractions"},
    {'frac', 'vtg1', "fractions"}, {'rdcl', 'vtgp', "radicals"},   {'rdcl', 'dgvg', "degrees"},    {'divs', 'vtgp', "divisions"},
    {'wide', 'vtgp', "wide marks"}, {'wide', 'lvgp', "labels"},    {'stck', 'vtgp', "stacks"},     {'stck', 'svgp', "stacks"},
    {'boxx', 'vtgp', "boxes"},     {'arrw', 'mlsp', "arrows"},     {'arrw', 'vgpe', "arrows"},     {'arrw', 'vgpc', "arrows"},
    {'iter', 'vtgp', "limits"},    {'intg', 'vtgp', "limits"},     {'mtrx', 'rwgp', "matrices"},   {'mtrx', 'clgp', "matrices"},
};

// The factory design with every collision rule but the row's own at its least: what the row's
// parameter moves in it, it moves itself.
void RestCollisionRulesBut(const TableRow &own, Design *rest)
{
    for (const TableRow &row : AllRows())
    {
        if (row.row != own.row && IsListed(row, kCollisionRules, std::size(kCollisionRules)))
            rest->GetGroupSlots(row.group)[row.row->offset / 4] = row.row->minimum;
    }
}

// Every row of every page: with the collision rules at rest, the contours the row's parameter moves
// or reshapes are its own part (what it reshapes; what it moves whole only when it reshapes nothing).
// The mark (its zones, parts in the mark colour, traced pieces) meets every one of them and draws
// none that stays in the mark colour; a dimension line runs between two inks that
// the parameter moves apart (one moved and one not, or moved differently). A neighbour pushed by a
// collision rule stays plain.
TEST_F(DesignPicturesTest, TheMarkIsOnThePartTheLayoutMovesByTheParameter)
{
    int32_t checked = 0;
    std::vector<std::string> unmatched;
    for (const TableRow &row : AllRows())
    {
        const RowPicture &made = maker->rows[row.row->picture];
        const DesignPicture &picture = maker->pictures[row.row->picture];
        if (made.markKind == PictureMarkKind::kWhole || IsListed(row, kMovesItsConstruct, std::size(kMovesItsConstruct))) continue;
        Design rest;
        RestCollisionRulesBut(row, &rest);
        Ink before, after;
        std::string failure;
        ASSERT_TRUE(layouter->LayOut(made.sample, rest, &before, &failure)) << failure;
        rest.GetGroupSlots(row.group)[row.row->offset / 4] = made.changed;
        ASSERT_TRUE(layouter->LayOut(made.sample, rest, &after, &failure)) << failure;
        if (before.size() != after.size() || after.size() != made.ink.size())
        {
            unmatched.push_back(RowName(row));
            continue;
        }
        ++checked;
        OwnMove own;
        own.went.resize(after.size());
        own.offsets.assign(after.size(), Vector2D(0.0F, 0.0F));
        own.carried.assign(after.size(), false);
        bool any = false;
        for (size_t i = 0; i < after.size(); ++i)
        {
            own.went[i] = HowItWent(before[i], after[i], &own.offsets[i]);
            any = any || own.went[i] != Went::kStayed;
        }
        EXPECT_TRUE(any) << RowName(row) << ": its sample moves nothing while no collision rule pushes";
        // Carried along the line: moved level and whole, after ink that changed (a part that grew
        // or moved pushes what follows it).
        for (size_t i = 0; i < after.size(); ++i)
        {
            if (own.went[i] != Went::kMoved || std::fabs(own.offsets[i].y) > 1e-3F) continue;
            for (size_t j = 0; j < after.size() && !own.carried[i]; ++j)
                own.carried[i] = j != i && own.went[j] != Went::kStayed && after[j].box.maxX <= after[i].box.minX + 1e-3F;
        }
        const std::vector<PictureShapeKind> drawn = DrawnKinds(made, picture);
        if (made.markKind == PictureMarkKind::kDistance)
        {
            // The inks at the two ends of the dimension line.
            std::vector<size_t> ends[2];
            for (int32_t e = 0; e < 2; ++e)
            {
                const Point2D &p = made.dimension[e], &q = made.dimension[1 - e];
                const bool across = std::fabs(q.y - p.y) > std::fabs(q.x - p.x);
                for (size_t i = 0; i < made.ink.size(); ++i)
                {
                    std::vector<QuadraticBezier2D> placed;
                    for (const QuadraticBezier2D &c : made.ink[i].curves)
                        placed.emplace_back(made.frame.Place(c.p0), made.frame.Place(c.p1), made.frame.Place(c.p2));
                    std::vector<float> crossings;
                    AppendCrossings(placed, across, across ? p.x : p.y, &crossings);
                    for (float v : crossings)
                    {
                        if (std::fabs(v - (across ? p.y : p.x)) <= 0.1F)
                        {
                            ends[e].push_back(i);
                            break;
                        }
                    }
                }
            }
            bool apart = false;
            for (size_t a : ends[0])
            {
                for (size_t b : ends[1])
                {
                    const bool differently = own.went[a] == Went::kReshaped || own.went[b] == Went::kReshaped ||
                                             std::fabs(own.offsets[a].x - own.offsets[b].x) > 1e-3F ||
                                             std::fabs(own.offsets[a].y - own.offsets[b].y) > 1e-3F;
                    apart = apart || differently;
                }
            }
            // A space with ink on one side only (a rule's reach past its content): that ink is the
            // parameter's own.
            for (int32_t e = 0; e < 2; ++e)
            {
                if (!ends[1 - e].empty()) continue;
                for (size_t a : ends[e]) apart = apart || (own.went[a] != Went::kStayed && !own.carried[a]);
            }
            EXPECT_TRUE(apart) << RowName(row) << ": the dimension line runs between inks the parameter does not move apart";
            continue;
        }
        std::vector<InkBox> zones;
        for (const PictureShape &shape : picture.shapes)
            if (shape.kind == PictureShapeKind::kZone) zones.push_back(shape.zone);
        auto inZone = [&](const InkBox &box) {
            for (const InkBox &zone : zones)
                if (Overlap(box, zone)) return true;
            return false;
        };
        // The mark colour's curves: marked parts, traced pieces, arcs and lines.
        std::vector<Point2D> red;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind != PictureShapeKind::kMark) continue;
            for (const QuadraticBezier2D &c : shape.curves) red.push_back(c.p1);
        }
        auto redOver = [&](const InkBox &box) {
            for (const Point2D &p : red)
            {
                if (p.x >= box.minX - 0.3F && p.x <= box.maxX + 0.3F && p.y >= box.minY - 0.3F && p.y <= box.maxY + 0.3F) return true;
            }
            return false;
        };
        // Parts moved whole follow a reshaped one (a grown sign moves its limits): context.
        bool reshapes = false;
        for (size_t i = 0; i < after.size(); ++i) reshapes = reshapes || own.went[i] == Went::kReshaped;
        std::string missed, wrong;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox placed = made.frame.Place(made.ink[i].box);
            // Of the parts the parameter moves, those that move in the picture's own layout too.
            Vector2D shift(0.0F, 0.0F);
            const bool shown = made.factoryInk.size() != made.ink.size() ||
                               HowItWent(made.factoryInk[i], made.ink[i], &shift) != Went::kStayed;
            const bool mine = (own.went[i] == Went::kReshaped || (own.went[i] == Went::kMoved && !reshapes)) && !own.carried[i] && shown;
            if (mine && !inZone(placed) && !redOver(placed)) missed += " " + std::to_string(i);
            if (own.went[i] == Went::kStayed && drawn[i] == PictureShapeKind::kMark) wrong += " " + std::to_string(i);
        }
        EXPECT_TRUE(missed.empty()) << RowName(row) << ": the mark leaves out contours it moves:" << missed;
        EXPECT_TRUE(wrong.empty()) << RowName(row) << ": the mark draws contours it does not move:" << wrong;
    }
    EXPECT_LE(unmatched.size(), 10U) << "rows whose layouts change their contour count: " << ::testing::PrintToString(unmatched);
    EXPECT_GT(checked, 300);
}

// Rows whose mark may cover the whole sample, and why.
const WholeRow kWholeRows[] = {
    {0, 'fsiz', "it scales every part of the sample"},
    {0, 'tabb', "the tab's advance, measured between its two letters, is most of the sample"},
    {0, 'escl', "no layout reads it: the whole sample is framed"},
    {0, 'als1', "no layout reads it (annotations stand at depth 0): the whole sample is framed"},
    {0, 'alg1', "no layout reads it (annotations stand at depth 0): the whole sample is framed"},
    {'mark', 'ensr', "no layout reads it (enclosures take the round corner radius): the whole sample is framed"},
    {'intg', 'ogsh', "it moves both limits outwards, and they and the integral sign are the whole sample"},
    {'intg', 'lgsz', "the grown sign, its limits laid out beyond it, stands over half the sample's box"},
};

bool IsWholeRow(const TableRow &row) { return IsListed(row, kWholeRows, std::size(kWholeRows)); }

// The main marked zone (the first) covers at most half of the sample's box, but for the rows that
// set the whole.
TEST_F(DesignPicturesTest, TheMarkShowsThePartTheParameterSets)
{
    int32_t whole = 0;
    for (const TableRow &row : AllRows())
    {
        const DesignPicture &picture = maker->pictures[row.row->picture];
        const InkBox sample = SampleBox(picture);
        InkBox zone;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind == PictureShapeKind::kZone)
            {
                zone = shape.zone;
                break;
            }
        }
        ASSERT_FALSE(zone.IsEmpty()) << RowName(row);
        const float w = std::min(zone.maxX, sample.maxX) - std::max(zone.minX, sample.minX);
        const float h = std::min(zone.maxY, sample.maxY) - std::max(zone.minY, sample.minY);
        const float covered = w > 0.0F && h > 0.0F ? w * h : 0.0F;
        const float area = (sample.maxX - sample.minX) * (sample.maxY - sample.minY);
        if (IsWholeRow(row))
        {
            ++whole;
            continue;
        }
        EXPECT_LE(covered, area / 2.0F) << RowName(row) << " covers " << covered / area;
    }
    EXPECT_EQ(whole, int32_t(std::size(kWholeRows)));
}

// A sign's size row shows the sign's factory outline clear of every letter: the limits are laid
// out beyond the sign drawn, not left where the factory sign ended (its outline running through them).
TEST_F(DesignPicturesTest, ASignsSizeKeepsItsLimitsBeyondTheFactorySign)
{
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (std::string(row.row->label).find("symbol size") == std::string::npos) continue;
        const RowPicture &made = maker->rows[row.row->picture];
        InkBox factory;
        for (const PictureShape &shape : maker->pictures[row.row->picture].shapes)
        {
            if (shape.kind != PictureShapeKind::kFactory) continue;
            for (const QuadraticBezier2D &c : shape.curves)
            {
                factory.Add(c.p0);
                factory.Add(c.p2);
            }
        }
        if (factory.IsEmpty()) continue;
        ++checked;
        for (const InkBox &letter : made.letters)
        {
            const bool apart = letter.maxX <= factory.minX + 0.5F || letter.minX >= factory.maxX - 0.5F ||
                               letter.maxY <= factory.minY + 0.5F || letter.minY >= factory.maxY - 0.5F;
            EXPECT_TRUE(apart) << RowName(row) << ": the factory sign runs through a letter";
        }
    }
    EXPECT_GE(checked, 3);
}

// A term's spacing is drawn as long as the row sets it, between the levels the layout measures it
// from (the axis, the capital height, the baseline), not between the nearest inks: a fraction's
// numerator and denominator spacing, a radical's, a stack's, a box's and a long division's vertical spacing,
// a division's left interior spacing (to its dividend's run), the line spacings (baseline to baseline).
TEST_F(DesignPicturesTest, ASpacingFromALevelIsDrawnAsLongAsItIs)
{
    const float mu = Design().GetBaseFontSize() / 18.0F;
    const std::pair<uint32_t, uint32_t> kLevelled[] = {
        {'frac', 'nms0'}, {'frac', 'nms1'}, {'frac', 'dns0'}, {'frac', 'dns1'}, {'rdcl', 'vtsp'}, {'stck', 'vtsp'},
        {'divs', 'vtsp'}, {'divs', 'ispl'}, {0, 'lsp0'}, {0, 'lsp1'}, {0, 'als0'}, {'mtrx', 'rwsp'}, {'boxx', 'vtsp'}};
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (std::find(std::begin(kLevelled), std::end(kLevelled),
                      std::pair(kDesignGroupTables[row.group].key, row.row->key)) == std::end(kLevelled))
            continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        float longest = 0.0F;
        for (const PictureShape &shape : maker->pictures[row.row->picture].shapes)
        {
            if (shape.kind != PictureShapeKind::kDimension || shape.curves.size() != 12) continue;  // bar, two ticks
            InkBox bar;
            for (size_t i = 0; i < 4; ++i) bar.Add(shape.curves[i].p0);
            longest = std::max(longest, std::max(bar.maxX - bar.minX, bar.maxY - bar.minY));
        }
        // A line spacing is in ems of its rows (a script's rows are smaller).
        const float unit = row.row->unit == kDesignUnitEm && !made.places.empty() ? made.places.back().em : mu;
        EXPECT_NEAR(longest, made.changed * unit * made.frame.scale, 0.15F) << RowName(row);
    }
    EXPECT_EQ(checked, 13);
}

// A matrix's vertical spacing runs from the grid's top line (its middle) down to the top row's top,
// and from the bottom line up to the bottom row's bottom: upright lines as long as the value, each
// ending on a line's middle, drawn where no letter hides them.
TEST_F(DesignPicturesTest, AMatrixsVerticalSpacingRunsFromItsLinesBesideTheLetters)
{
    const float mu = Design().GetBaseFontSize() / 18.0F;
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (kDesignGroupTables[row.group].key != 'mtrx' || row.row->key != 'vtsp') continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        // The grid's lines: the wide flat contours that are no letter, in picture units.
        std::vector<float> middles;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox b = made.frame.Place(made.ink[i].box);
            if (!made.letterInk[i] && b.maxX - b.minX > 3.0F * (b.maxY - b.minY)) middles.push_back((b.minY + b.maxY) / 2.0F);
        }
        ASSERT_EQ(middles.size(), 2U) << RowName(row);
        const float length = made.changed * mu * made.frame.scale;
        int32_t fromLines = 0;
        for (const auto &[p, q] : DimensionLines(maker->pictures[row.row->picture]))
        {
            if (std::fabs(p.x - q.x) > 1e-3F) continue;
            bool onLine = false;
            for (const float y : middles) onLine = onLine || std::fabs(p.y - y) <= 0.1F || std::fabs(q.y - y) <= 0.1F;
            if (!onLine) continue;
            ++fromLines;
            EXPECT_NEAR(q.y - p.y, length, 0.15F) << RowName(row);
            for (const InkBox &letter : made.letters)
            {
                const bool behind = p.x > letter.minX && p.x < letter.maxX && p.y < letter.maxY && q.y > letter.minY;
                EXPECT_FALSE(behind) << RowName(row) << ": the line at x " << p.x << " runs behind a letter";
            }
        }
        EXPECT_EQ(fromLines, 2) << RowName(row) << ": not a line from each of the grid's lines";
    }
    EXPECT_EQ(checked, 1);
}

// A rail row shows its rail at its place among the side's rails: its value lies between the rail
// before it (the group's edge, for the first) and its own factory place, a dimension line runs from
// the group's edge out to it, and the side's nearer rails are drawn plain at their factory distances
// in between (rail k has k - 1 of them), so that the five rails of a side read as different rows.
TEST_F(DesignPicturesTest, ARailStandsAmongTheNearerRailsOfItsSide)
{
    const Design factory;
    const float f = factory.GetBaseFontSize();
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (kDesignGroupTables[row.group].key != 'rail') continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        const DesignPicture &picture = maker->pictures[row.row->picture];
        const int32_t k = (row.row->offset / 4) % 5;
        const float *rails = factory.GetGroupSlots(row.group) + (row.row->offset / 4 - k);
        EXPECT_GT(made.changed, k == 0 ? 0.0F : rails[k - 1]) << RowName(row) << ": the rail leaves its place";
        EXPECT_LT(made.changed, rails[k]) << RowName(row) << ": the rail leaves its place";
        const uint32_t side = row.row->key >> 8;
        const bool across = side == 'lft' || side == 'rgt';
        const bool outwards = side == 'top' || side == 'rgt';  // the rails lie up or right of the edge
        const float length = made.changed * f * made.frame.scale;
        float edge = 0.0F;
        bool found = false;
        for (const auto &[p, q] : DimensionLines(picture))
        {
            const bool upright = std::fabs(p.x - q.x) < 1e-3F;
            if (upright == across || std::fabs(std::max(q.x - p.x, q.y - p.y) - length) > 0.15F) continue;
            found = true;
            edge = across ? (outwards ? p.x : q.x) : (outwards ? p.y : q.y);
        }
        ASSERT_TRUE(found) << RowName(row) << ": no line from the group's edge out to the rail";
        // The plain rails: thin level (upright for a side rail) segments of the neutral ink.
        std::vector<float> plain;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind != PictureShapeKind::kSample) continue;
            for (size_t c = 0; c + 4 <= shape.curves.size(); c += 4)
            {
                InkBox box;
                for (size_t i = c; i < c + 4; ++i) box.Add(shape.curves[i].p0);
                const float thick = across ? box.maxX - box.minX : box.maxY - box.minY;
                const float wide = across ? box.maxY - box.minY : box.maxX - box.minX;
                if (thick < kPictureMarkWidth && wide > 4.0F * thick) plain.push_back(across ? (box.minX + box.maxX) / 2.0F : (box.minY + box.maxY) / 2.0F);
            }
        }
        for (int32_t j = 0; j < k; ++j)
        {
            const float at = edge + (outwards ? 1.0F : -1.0F) * rails[j] * f * made.frame.scale;
            bool drawn = false;
            for (const float level : plain) drawn = drawn || std::fabs(level - at) < 0.1F;
            EXPECT_TRUE(drawn) << RowName(row) << ": rail " << j + 1 << " is not drawn at " << at;
        }
    }
    EXPECT_EQ(checked, 20);
}

// A corner radius marks a corner's arc, not the whole shape it rounds (no shape it reshapes is
// drawn whole in the mark colour); a slant with no line-like part draws its angle at the italic letter the marked
// script hangs on (the letter starting last before the mark), not at a letter further back.
TEST_F(DesignPicturesTest, ACornerRadiusAndASlantMarkWhereTheyAct)
{
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        const std::string label = row.row->label;
        const bool corner = label.find("corner radius") != std::string::npos;
        const bool slant = kDesignGroupTables[row.group].key == 0 && row.row->key == 'slnt';
        if (!corner && !slant) continue;
        const RowPicture &made = maker->rows[row.row->picture];
        std::vector<InkBox> zones;
        for (const PictureShape &shape : maker->pictures[row.row->picture].shapes)
            if (shape.kind == PictureShapeKind::kZone) zones.push_back(shape.zone);
        ASSERT_FALSE(zones.empty()) << RowName(row);
        ++checked;
        if (corner)
        {
            // No shape it rounds is drawn whole in the mark colour: its corner's arc is traced.
            const std::vector<PictureShapeKind> drawn = DrawnKinds(made, maker->pictures[row.row->picture]);
            int32_t rounded = 0;
            for (size_t i = 0; i < made.ink.size() && made.factoryInk.size() == made.ink.size(); ++i)
            {
                Vector2D shift(0.0F, 0.0F);
                if (made.letterInk[i] || HowItWent(made.factoryInk[i], made.ink[i], &shift) != Went::kReshaped) continue;
                ++rounded;
                EXPECT_NE(drawn[i], PictureShapeKind::kMark) << RowName(row) << " marks the whole shape " << i;
            }
            EXPECT_GT(rounded, 0) << RowName(row);
            continue;
        }
        // The slant: the zone that holds the angle meets the letter starting last before the main zone.
        const InkBox *base = nullptr;
        for (const InkBox &letter : made.letters)
            if (letter.minX < zones[0].minX && (base == nullptr || letter.minX > base->minX)) base = &letter;
        ASSERT_NE(base, nullptr) << RowName(row);
        bool met = false;
        for (size_t z = 1; z < zones.size(); ++z) met = met || Overlap(*base, zones[z]);
        EXPECT_TRUE(met) << RowName(row) << ": the angle is not drawn at the letter before the mark";
    }
    EXPECT_GE(checked, 2);
}

// A shape's round corner radius marks its corners, not the whole shape: the main zone holds one
// corner (at most 40 % of the shape's box), a dimension line as long as the radius runs from that
// corner's centre, and the middle of the shape's left side is drawn plain.
TEST_F(DesignPicturesTest, AShapesCornerRadiusMarksTheCornerAndItsRadius)
{
    const float f = Design().GetBaseFontSize();
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (kDesignGroupTables[row.group].key != 'shap' || std::string(row.row->label).find("corner radius") == std::string::npos) continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        const DesignPicture &picture = maker->pictures[row.row->picture];
        // The shape's ink, and its stroke's width (the thinnest side of a straight piece).
        InkBox shape;
        float stroke = 1e30F;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            if (made.letterInk[i]) continue;
            const InkBox b = made.frame.Place(made.ink[i].box);
            shape.Add(b);
            if (made.ink[i].curves.size() == 4) stroke = std::min({stroke, b.maxX - b.minX, b.maxY - b.minY});
        }
        ASSERT_FALSE(shape.IsEmpty()) << RowName(row);
        ASSERT_LT(stroke, 1e29F) << RowName(row);
        const float area = (shape.maxX - shape.minX) * (shape.maxY - shape.minY);
        EXPECT_LE((made.zone.maxX - made.zone.minX) * (made.zone.maxY - made.zone.minY), 0.4F * area)
            << RowName(row) << ": the zone holds the whole shape";
        // On the stroke's middle, at most half the shape's side.
        const float radius = std::min({made.changed * f * made.frame.scale, (shape.maxX - shape.minX - stroke) / 2.0F,
                                       (shape.maxY - shape.minY - stroke) / 2.0F});
        bool spoke = false;
        for (const auto &[p, q] : DimensionLines(picture))
            spoke = spoke || (std::fabs(q.x - p.x - radius) < 0.15F && std::fabs(p.x - shape.minX - stroke / 2.0F) < 0.15F);
        EXPECT_TRUE(spoke) << RowName(row) << ": no line from the corner's centre to its arc, " << radius << " long";
        constexpr int32_t kPixels = 288;
        const std::vector<PicturePixel> pixels = RasterizeDesignPicture(picture, kPixels);
        const float x = shape.minX + 0.2F, y = (shape.minY + shape.maxY) / 2.0F;
        const size_t at = size_t(int32_t((kPictureSide - y) / kPictureSide * kPixels)) * kPixels + size_t(int32_t(x / kPictureSide * kPixels));
        EXPECT_NE(pixels[at], PicturePixel::kMark) << RowName(row) << ": the shape's side is drawn in the mark colour";
    }
    EXPECT_EQ(checked, 3);
}

// A stroke width row shows the five widths a line takes side by side: its own line in the mark
// colour, the lines of the other four width indexes plain at their factory thickness, so that the
// five rows read as different widths of one set, not as one line drawn thicker or thinner.
TEST_F(DesignPicturesTest, AStrokeWidthStandsAmongTheOtherWidths)
{
    const Design factory;
    const float f = factory.GetBaseFontSize();
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        const uint32_t key = row.row->key;
        if (kDesignGroupTables[row.group].key != 'line' || (key >> 8) != 'wid') continue;
        ++checked;
        const int32_t k = int32_t(key & 0xFF) - '0';
        const RowPicture &made = maker->rows[row.row->picture];
        const std::vector<PictureShapeKind> drawn = DrawnKinds(made, maker->pictures[row.row->picture]);
        const float *widths = factory.GetGroupSlots(row.group) + (row.row->offset / 4 - k);
        std::vector<bool> plain(5, false);
        int32_t marked = 0;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox &b = made.ink[i].box;
            const float thick = std::min(b.maxX - b.minX, b.maxY - b.minY), length = std::max(b.maxX - b.minX, b.maxY - b.minY);
            if (made.letterInk[i] || made.ink[i].curves.size() != 4 || length < 4.0F * thick) continue;
            if (drawn[i] == PictureShapeKind::kMark) ++marked;
            for (int32_t j = 0; j < 5; ++j)
                if (j != k && drawn[i] == PictureShapeKind::kSample && std::fabs(thick - f * widths[j]) < 0.01F) plain[size_t(j)] = true;
        }
        EXPECT_EQ(marked, 1) << RowName(row);
        for (int32_t j = 0; j < 5; ++j)
            EXPECT_TRUE(j == k || plain[size_t(j)]) << RowName(row) << ": no plain line of width " << j + 1;
    }
    EXPECT_EQ(checked, 5);
}

// A glyph integral's limits stand off the glyph's ink box, a general one's off its drawn outline:
// the (glyph) rows frame the sign's ink box, which the (general) rows do not.
TEST_F(DesignPicturesTest, AGlyphIntegralsRowFramesTheGlyphsBox)
{
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        const std::string label = row.row->label;
        if (kDesignGroupTables[row.group].key != 'intg' || label.find("limit spacing") == std::string::npos) continue;
        const RowPicture &made = maker->rows[row.row->picture];
        InkBox sign;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox box = made.frame.Place(made.ink[i].box);
            if (!made.letterInk[i] && (sign.IsEmpty() || box.maxY - box.minY > sign.maxY - sign.minY)) sign = box;
        }
        bool framed = false;
        for (const PictureShape &shape : maker->pictures[row.row->picture].shapes)
        {
            if (shape.kind != PictureShapeKind::kFactory) continue;
            InkBox drawn;
            for (const QuadraticBezier2D &c : shape.curves) drawn.Add(c.p0);
            framed = framed || (std::fabs(drawn.minX - sign.minX) < 0.5F && std::fabs(drawn.maxX - sign.maxX) < 0.5F &&
                                std::fabs(drawn.minY - sign.minY) < 0.5F && std::fabs(drawn.maxY - sign.maxY) < 0.5F);
        }
        EXPECT_EQ(framed, label.find("(glyph") != std::string::npos) << RowName(row);
        ++checked;
    }
    EXPECT_EQ(checked, 8);
}

// The ends of a picture's dimension lines (a bar with a tick across each end: twelve curves), in
// picture units, each from its lower or left end.
std::vector<std::pair<Point2D, Point2D>> DimensionLines(const DesignPicture &picture)
{
    std::vector<std::pair<Point2D, Point2D>> lines;
    for (const PictureShape &shape : picture.shapes)
    {
        if (shape.kind != PictureShapeKind::kDimension || shape.curves.size() != 12) continue;
        InkBox bar;
        for (size_t i = 0; i < 4; ++i) bar.Add(shape.curves[i].p0);
        const float x = (bar.minX + bar.maxX) / 2.0F, y = (bar.minY + bar.maxY) / 2.0F;
        if (bar.maxX - bar.minX >= bar.maxY - bar.minY) lines.emplace_back(Point2D(bar.minX, y), Point2D(bar.maxX, y));
        else lines.emplace_back(Point2D(x, bar.minY), Point2D(x, bar.maxY));
    }
    return lines;
}

// A display limit's spacing runs from the sign's bottom to the lower limit's capital height and from
// its top to the upper limit's baseline; a degree's up to the degree's baseline; an inline limit's from
// the sign's right extent (for a drawn sign's lower limit pulled back by the slant over the sign's
// height) to the limit's run, its vertical offset from the sign's bottom or top to its baseline. Each dimension line is as long as the value sets and ends where the
// layout puts the letter: not between the nearest inks.
TEST_F(DesignPicturesTest, ALimitsAndADegreesSpacingRunFromTheSignToTheLetter)
{
    const Design factory;
    const float mu = factory.GetBaseFontSize() / 18.0F;
    constexpr float kNear = 0.1F;  // picture units
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        const uint32_t group = kDesignGroupTables[row.group].key, key = row.row->key;
        const std::string label = row.row->label;
        const bool display = (group == 'iter' || group == 'intg') && key == 'vtsp';
        const bool degree = group == 'rdcl' && key == 'dgvs';
        const bool beside = group == 'intg' && label.find("limit spacing") != std::string::npos;
        const bool offset = (group == 'iter' || group == 'intg') && (key == 'lwof' || key == 'upof');
        if (!display && !degree && !beside && !offset) continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        Design changed;
        changed.GetGroupSlots(row.group)[row.row->offset / 4] = made.changed;
        Ink ink;
        std::vector<Ink> letters;
        std::vector<LetterPlace> places;
        std::string failure;
        ASSERT_TRUE(layouter->LayOut(made.sample, changed, &ink, &failure, &letters, &places)) << failure;
        ASSERT_FALSE(places.empty()) << RowName(row);
        InkBox sign;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox &box = made.ink[i].box;
            if (!made.letterInk[i] && (sign.IsEmpty() || box.maxY - box.minY > sign.maxY - sign.minY)) sign = box;
        }
        size_t lowest = 0, highest = 0;
        for (size_t k = 1; k < places.size(); ++k)
        {
            if (places[k].origin.y < places[lowest].origin.y) lowest = k;
            if (places[k].origin.y > places[highest].origin.y) highest = k;
        }
        const PictureFrame &frame = made.frame;
        const float length = std::fabs(made.changed) * (offset ? 18.0F : 1.0F) * mu * frame.scale;
        const std::vector<std::pair<Point2D, Point2D>> lines = DimensionLines(maker->pictures[row.row->picture]);
        // A line from one level (document points) to another, upright, or level between two x.
        auto upright = [&](float from, float to) {
            const float a = frame.Place(Point2D(0.0F, std::min(from, to))).y, b = frame.Place(Point2D(0.0F, std::max(from, to))).y;
            for (const auto &[p, q] : lines)
                if (std::fabs(p.x - q.x) < 1e-3F && std::fabs(p.y - a) <= kNear && std::fabs(q.y - b) <= kNear) return true;
            return false;
        };
        auto level = [&](float from, float to) {
            const float a = frame.Place(Point2D(std::min(from, to), 0.0F)).x, b = frame.Place(Point2D(std::max(from, to), 0.0F)).x;
            for (const auto &[p, q] : lines)
                if (std::fabs(p.y - q.y) < 1e-3F && std::fabs(p.x - a) <= kNear && std::fabs(q.x - b) <= kNear) return true;
            return false;
        };
        for (const auto &[p, q] : lines)
            EXPECT_NEAR(std::max(q.x - p.x, q.y - p.y), length, 0.15F) << RowName(row);
        if (display)
        {
            const float capital = places[lowest].origin.y + GetGeneralParam(&factory, 'cptl') * places[lowest].em;
            EXPECT_TRUE(upright(sign.minY, capital)) << RowName(row) << ": no line from the sign's bottom to the lower limit's capital height";
            EXPECT_TRUE(upright(sign.maxY, places[highest].origin.y)) << RowName(row) << ": no line from the sign's top to the upper limit's baseline";
        }
        if (degree)
        {
            const float base = places[highest].origin.y;
            EXPECT_TRUE(upright(base - made.changed * mu, base)) << RowName(row) << ": no line up to the degree's baseline";
        }
        if (beside)
        {
            const bool lower = (key >> 24) == 'l';
            float from = sign.maxX;
            if (lower && label.find("(general") != std::string::npos)
                from -= std::tan(GetDesignParam(&factory, row.group, 'slnt') * 3.14159265F / 180.0F) * (sign.maxY - sign.minY);
            EXPECT_TRUE(level(from, places[lower ? lowest : highest].runStart)) << RowName(row) << ": no line from the sign's extent to the limit";
        }
        if (offset)
        {
            const bool lower = key == 'lwof';
            EXPECT_TRUE(upright(lower ? sign.minY : sign.maxY, places[lower ? lowest : highest].origin.y))
                << RowName(row) << ": no line from the sign's edge to the limit's baseline";
        }
    }
    EXPECT_EQ(checked, 15);
}

// A least gap between a sign and its limit or degree is drawn where it binds: the letter is pushed
// up to the clearance, which is as wide as the value (a descender's ink is the box the rule keeps
// clear), unlike its spacing row's line from the sign's level.
TEST_F(DesignPicturesTest, ALeastGapIsTheClearanceTheLetterIsPushedTo)
{
    const float mu = Design().GetBaseFontSize() / 18.0F;
    const std::pair<uint32_t, uint32_t> kGaps[] = {{'iter', 'vtgp'}, {'intg', 'vtgp'}, {'rdcl', 'dgvg'}};
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (std::find(std::begin(kGaps), std::end(kGaps), std::pair(kDesignGroupTables[row.group].key, row.row->key)) ==
            std::end(kGaps))
            continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        ASSERT_EQ(made.markKind, PictureMarkKind::kDistance) << RowName(row);
        const float width = std::hypot(made.dimension[1].x - made.dimension[0].x, made.dimension[1].y - made.dimension[0].y);
        EXPECT_NEAR(width, made.changed * mu * made.frame.scale, 0.15F) << RowName(row);
    }
    EXPECT_EQ(checked, 3);
}

// A circle enclosure's radius draws the ring as a stroke (its inside, the enclosed letter's place,
// not filled in the mark colour) and a dimension line from the centre to the middle of the stroke.
TEST_F(DesignPicturesTest, ACircleRadiusRunsFromTheCentreToTheRing)
{
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (kDesignGroupTables[row.group].key != 'mark' || row.row->key != 'encr') continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        // The ring: the first of the widest contours that are no letter and hold a letter (the sample's
        // square enclosures come after it).
        InkBox outer, inner;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox &b = made.ink[i].box;
            bool holds = false;
            for (size_t j = 0; j < made.ink.size(); ++j) holds = holds || (made.letterInk[j] && b.Contains(made.ink[j].box, 0.0F));
            if (!made.letterInk[i] && holds && (outer.IsEmpty() || b.maxX - b.minX > outer.maxX - outer.minX + 1e-3F)) outer = b;
        }
        ASSERT_FALSE(outer.IsEmpty()) << RowName(row);
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            const InkBox &b = made.ink[i].box;
            if (!made.letterInk[i] && outer.Contains(b, 1e-3F) && b.maxX - b.minX < outer.maxX - outer.minX - 1e-3F &&
                (inner.IsEmpty() || b.maxX - b.minX > inner.maxX - inner.minX))
                inner = b;
        }
        ASSERT_FALSE(inner.IsEmpty()) << RowName(row);
        const Point2D centre = made.frame.Place(Point2D((outer.minX + outer.maxX) / 2.0F, (outer.minY + outer.maxY) / 2.0F));
        const float radius = made.frame.scale * (outer.maxX - outer.minX + inner.maxX - inner.minX) / 4.0F;
        const float hole = made.frame.scale * (inner.maxX - inner.minX) / 2.0F;
        // Inside the inner outline, off the letter (towards a corner): not the mark's colour.
        constexpr int32_t kPixels = 288;
        const std::vector<PicturePixel> pixels = RasterizeDesignPicture(maker->pictures[row.row->picture], kPixels);
        for (const float dx : {-0.68F, 0.68F})
        {
            for (const float dy : {-0.68F, 0.68F})
            {
                const float x = centre.x + dx * hole, y = centre.y + dy * hole;
                const int32_t px = int32_t(x / kPictureSide * kPixels), py = int32_t((kPictureSide - y) / kPictureSide * kPixels);
                EXPECT_NE(pixels[size_t(py) * kPixels + size_t(px)], PicturePixel::kMark)
                    << RowName(row) << ": the ring's inside is filled at " << x << ", " << y;
            }
        }
        bool spoke = false;
        for (const auto &[p, q] : DimensionLines(maker->pictures[row.row->picture]))
        {
            const bool fromCentre = std::hypot(p.x - centre.x, p.y - centre.y) < 0.2F || std::hypot(q.x - centre.x, q.y - centre.y) < 0.2F;
            spoke = spoke || (fromCentre && std::fabs(std::hypot(q.x - p.x, q.y - p.y) - radius) < 0.2F);
        }
        EXPECT_TRUE(spoke) << RowName(row) << ": no dimension line from the centre to the ring, " << radius << " long";
    }
    EXPECT_EQ(checked, 1);
}

// Rows whose parameter moves one structure whole: the mark holds all of it, not its nearest piece.
const WholeRow kStructuresMovedWhole[] = {
    {0, 'axis', "the fraction rises with its bar: numerator, bar and denominator"},
};

TEST_F(DesignPicturesTest, AStructureMovedWholeIsMarkedWhole)
{
    for (const TableRow &row : AllRows())
    {
        if (!IsListed(row, kStructuresMovedWhole, std::size(kStructuresMovedWhole))) continue;
        const RowPicture &made = maker->rows[row.row->picture];
        const InkBox moved = made.frame.Place(BoxOfInk(made.change.arrived));
        const InkBox zone = BoxOfShapes(maker->pictures[row.row->picture], PictureShapeKind::kZone);
        EXPECT_TRUE(zone.Contains(moved, 0.01F)) << RowName(row) << ": moved " << moved.minY << ".." << moved.maxY
                                                 << ", marked " << zone.minY << ".." << zone.maxY;
    }
}

// Distance rows whose space has ink on one side only, and why.
const WholeRow kOneSidedDistances[] = {
    {'mtrx', 'rwgp', "from the first row's lowest ink to the second row's highest, which stand in different columns"},
    {'brck', 'vtgp', "a least gap that makes the bracket grow: the grown bracket is the mark"},
    {'frac', 'insp', "the bar's reach past its numerator: no ink lies beyond it"},
    {'divs', 'ispl', "measured from the curve's outer edge to the dividend's run, which starts before its ink"},
    {'divs', 'ispr', "the vinculum's reach past its content: no ink lies beyond it"},
    {'iter', 'mdof', "the modifier's height: no ink lies in line above or below it"},
    {'scpt', 'sbbo', "the subscript's drop below the bracket's end: no ink lies in line below or above it"},
    {'scpt', 'spbo', "the superscript's rise above the bracket's end: no ink lies in line above or below it"},
    {'scpt', 'prbo', "the prime's rise above the bracket's end: no ink lies in line above or below it"},
    {'intg', 'upof', "measured from the sign's top, a level, to the upper limit's baseline"},
    {'intg', 'lwof', "measured from the sign's bottom, a level, to the lower limit's baseline"},
    {'iter', 'upof', "measured from the sign's top, a level, to the upper limit's baseline"},
    {'iter', 'lwof', "measured from the sign's bottom, a level, to the lower limit's baseline"},
    {'rdcl', 'dssp', "the sign's tip below the radicand's ink, measured up to the level of that ink"},
    {'rdcl', 'vtsp', "measured from the capital height, which has no ink, to the vinculum's middle"},
    {'boxx', 'vtsp', "measured from the content's baseline and capital height, levels, to the rules"},
    {'rdcl', 'dgvs', "measured from the tick's upper end on its centre line to the degree's baseline"},
    {0, 'lsp0', "measured from a row's baseline to the next row's"},
    {'stck', 'vtsp', "measured from the base's baseline and capital height to the limits' capital height and baseline"},
    {'divs', 'vtsp', "measured from the dividend's capital height to the vinculum's middle and on to the quotient's baseline"},
    {0, 'lsp1', "measured from a row's baseline to the next row's"},
    {0, 'als0', "measured from a row's baseline to the next row's"},
    {'mtrx', 'rwsp', "measured from a row's baseline to the next row's"},
    {'mtrx', 'vtsp', "measured from a grid line's middle to the top row's top or the bottom row's bottom, which have no ink"},
    {'rdcl', 'dgvg', "measured from the tick's upper joint, a level, up to the degree's ink"},
    {'iter', 'vtgp', "measured from the sign's top, a level, up to the limit's ink"},
    {'intg', 'vtgp', "measured from the sign's top, a level, up to the limit's ink"},
    {'iter', 'vtsp', "measured from the sign's bottom and top to the limits' capital height and baseline"},
    {'intg', 'vtsp', "measured from the sign's bottom and top to the limits' capital height and baseline"},
    {'intg', 'lls0', "measured from the sign's extent, pulled back by the slant, to the limit's run"},
    {'intg', 'lls1', "measured from the sign's extent, pulled back by the slant, to the limit's run"},
    {'intg', 'uls0', "measured from the sign's extent to the limit's run"},
    {'intg', 'uls1', "measured from the sign's extent to the limit's run"},
    {'intg', 'lgs0', "measured from the glyph's ink box to the limit's run"},
    {'intg', 'lgs1', "measured from the glyph's ink box to the limit's run"},
    {'intg', 'ugs0', "measured from the glyph's ink box to the limit's run"},
    {'intg', 'ugs1', "measured from the glyph's ink box to the limit's run"},
    {'frac', 'nms0', "measured from the axis, the bar's middle, to the numerator's baseline"},
    {'frac', 'nms1', "measured from the axis, the bar's middle, to the numerator's baseline"},
    {'frac', 'dns0', "measured from the axis, the bar's middle, to the denominator's capital height"},
    {'frac', 'dns1', "measured from the axis, the bar's middle, to the denominator's capital height"},
    {'divs', 'dssp', "the curve's tip below the dividend's ink, measured up to the level of that ink"},
    {'bond', 'wgap', "the gaps between a slanted wedge's dashes lie along no line of the sample: the dashes are the mark"},
    {'bond', 'aspx', "measured from an anchor point, which has no ink"},
    {'mtrx', 'aspx', "measured from an anchor point, which has no ink"},
    {'mtrx', 'aspy', "measured from an anchor point, which has no ink"},
    {'line', 'lngo', "measured from an anchor point past the line's end, which has no ink"},
    {'line', 'shto', "measured from an anchor point short of the line's end, which has no ink"},
    {'jost', 'lngo', "measured from an anchor point past the brace's end, which has no ink"},
    {'jost', 'shto', "measured from an anchor point short of the brace's end, which has no ink"},
    {'iter', 'lmsp', "measured from the sign's right extent to the limits' runs"},
    {'anno', 'iset', "measured from the annotation group's edge, which has no ink"},
    {'rail', 'top0', "measured from the equation's box, which has no ink"},
    {'rail', 'top1', "measured from the equation's box, which has no ink"},
    {'rail', 'top2', "measured from the equation's box, which has no ink"},
    {'rail', 'top3', "measured from the equation's box, which has no ink"},
    {'rail', 'top4', "measured from the equation's box, which has no ink"},
    {'rail', 'bot0', "measured from the equation's box, which has no ink"},
    {'rail', 'bot1', "measured from the equation's box, which has no ink"},
    {'rail', 'bot2', "measured from the equation's box, which has no ink"},
    {'rail', 'bot3', "measured from the equation's box, which has no ink"},
    {'rail', 'bot4', "measured from the equation's box, which has no ink"},
    {'rail', 'lft0', "measured from the equation's box, which has no ink"},
    {'rail', 'lft1', "measured from the equation's box, which has no ink"},
    {'rail', 'lft2', "measured from the equation's box, which has no ink"},
    {'rail', 'lft3', "measured from the equation's box, which has no ink"},
    {'rail', 'lft4', "measured from the equation's box, which has no ink"},
    {'rail', 'rgt0', "measured from the equation's box, which has no ink"},
    {'rail', 'rgt1', "measured from the equation's box, which has no ink"},
    {'rail', 'rgt2', "measured from the equation's box, which has no ink"},
    {'rail', 'rgt3', "measured from the equation's box, which has no ink"},
    {'rail', 'rgt4', "measured from the equation's box, which has no ink"},
    {'arrw', 'clsp', "measured from the label's box, which has no ink, to the width the charms take, which a head's barbs overrun"},
};

// A distance row's dimension line runs across empty space, and each end touches ink (within a
// tenth of a unit, 0.4 pixels at 100 %): the two inks the distance separates.
TEST_F(DesignPicturesTest, ADistanceIsMeasuredBetweenTheTwoInksItSeparates)
{
    int32_t measured = 0;
    for (const TableRow &row : AllRows())
    {
        if (!IsDistanceRow(*row.row) || IsWholeRow(row) ||
            IsListed(row, kOneSidedDistances, std::size(kOneSidedDistances)))
            continue;
        const DesignPicture &picture = maker->pictures[row.row->picture];
        const PictureShape *line = nullptr;
        std::vector<QuadraticBezier2D> ink;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind == PictureShapeKind::kDimension) line = &shape;
            if (shape.kind == PictureShapeKind::kSample || shape.kind == PictureShapeKind::kMark)
                ink.insert(ink.end(), shape.curves.begin(), shape.curves.end());
        }
        if (line == nullptr)
        {
            ADD_FAILURE() << RowName(row) << " has no dimension line";
            continue;
        }
        ++measured;
        // The line's bar is its first four curves, a tick across its end the next four: the ends
        // lie halfway across the bar's short sides.
        ASSERT_GE(line->curves.size(), 8U) << RowName(row);
        InkBox bar, tick;
        for (size_t i = 0; i < 4; ++i) bar.Add(line->curves[i].p0);
        for (size_t i = 4; i < 8; ++i) tick.Add(line->curves[i].p0);
        const bool level = tick.maxY - tick.minY > tick.maxX - tick.minX;
        const float at = level ? (bar.minY + bar.maxY) / 2.0F : (bar.minX + bar.maxX) / 2.0F;
        const float from = level ? bar.minX : bar.minY, to = level ? bar.maxX : bar.maxY;
        std::vector<float> crossings;
        AppendCrossings(ink, !level, at, &crossings);
        bool touchesFrom = false, touchesTo = false, emptyBetween = true;
        for (float v : crossings)
        {
            touchesFrom = touchesFrom || std::fabs(v - from) <= 0.1F;
            touchesTo = touchesTo || std::fabs(v - to) <= 0.1F;
            if (v > from + 0.1F && v < to - 0.1F) emptyBetween = false;
        }
        EXPECT_TRUE(touchesFrom && touchesTo) << RowName(row) << ": the line " << from << ".." << to << " at " << at;
        EXPECT_TRUE(emptyBetween) << RowName(row) << ": ink inside the measured space";
        EXPECT_GT(to - from, 0.0F) << RowName(row);
    }
    EXPECT_GE(measured, 99);
}

// A space a parameter opens between two inks that follow each other along a line, nothing between
// them: its span along the line and, across it, where they face each other and their extent
// (document points).
struct Opening
{
    float from, to;
    float bandFrom, bandTo;      // where the two inks face each other
    float extentFrom, extentTo;  // the two inks' extent
};

float LowSide(const InkBox &box, bool upright) { return upright ? box.minY : box.minX; }
float HighSide(const InkBox &box, bool upright) { return upright ? box.maxY : box.maxX; }

// Adds the space, or widens the one found already between other contours across the same gap.
void AddOpening(const Opening &opening, std::vector<Opening> *found)
{
    for (Opening &o : *found)
    {
        if (o.from < opening.to && opening.from < o.to && o.bandFrom < opening.bandTo && opening.bandFrom < o.bandTo)
        {
            o = {std::min(o.from, opening.from), std::max(o.to, opening.to), std::min(o.bandFrom, opening.bandFrom),
                 std::max(o.bandTo, opening.bandTo), std::min(o.extentFrom, opening.extentFrom), std::max(o.extentTo, opening.extentTo)};
            return;
        }
    }
    found->push_back(opening);
}

// The spaces that grow from the one layout to the other, along the line (upright: up the page):
// between inks that follow each other, and between an ink and the ends of the nearest outline
// reaching past it (a box's inside, a struck rule); one space found between several pairs of
// contours counted once.
std::vector<Opening> GrownSpaces(const Ink &before, const Ink &after, bool upright)
{
    constexpr float kGrew = 0.1F;  // points
    std::vector<Opening> found;
    for (size_t i = 0; i < after.size(); ++i)
    {
        for (size_t j = 0; j < after.size(); ++j)
        {
            const InkBox &a = after[i].box, &b = after[j].box;
            if (j == i || LowSide(b, upright) < HighSide(a, upright)) continue;
            const float bandFrom = std::max(LowSide(a, !upright), LowSide(b, !upright));
            const float bandTo = std::min(HighSide(a, !upright), HighSide(b, !upright));
            if (bandTo <= bandFrom) continue;
            bool between = false;
            for (size_t k = 0; k < after.size() && !between; ++k)
            {
                const InkBox &c = after[k].box;
                between = k != i && k != j && HighSide(c, upright) > HighSide(a, upright) + 1e-3F &&
                          LowSide(c, upright) < LowSide(b, upright) - 1e-3F && HighSide(c, !upright) > bandFrom &&
                          LowSide(c, !upright) < bandTo;
            }
            const float now = LowSide(b, upright) - HighSide(a, upright);
            const float then = LowSide(before[j].box, upright) - HighSide(before[i].box, upright);
            if (between || now - then <= kGrew) continue;
            AddOpening({HighSide(a, upright), LowSide(b, upright), bandFrom, bandTo,
                        std::min(LowSide(a, !upright), LowSide(b, !upright)), std::max(HighSide(a, !upright), HighSide(b, !upright))},
                       &found);
        }
    }
    for (size_t j = 0; j < after.size(); ++j)
    {
        // The shortest outline that reaches past the ink at both ends along the line, beside it across
        // (a box's inside around it, a rule struck through it).
        const InkBox &b = after[j].box;
        const float from = LowSide(b, !upright), to = HighSide(b, !upright);
        auto reaches = [&](const InkBox &a) {
            return LowSide(a, upright) < LowSide(b, upright) && HighSide(a, upright) > HighSide(b, upright) &&
                   LowSide(a, !upright) < to && HighSide(a, !upright) > from;
        };
        size_t around = after.size();
        for (size_t i = 0; i < after.size(); ++i)
        {
            const InkBox &a = after[i].box;
            if (i != j && reaches(a) &&
                (around == after.size() || HighSide(a, upright) - LowSide(a, upright) <
                                               HighSide(after[around].box, upright) - LowSide(after[around].box, upright)))
                around = i;
        }
        if (around == after.size()) continue;
        const InkBox &a = after[around].box;
        const InkBox &a0 = before[around].box, &b0 = before[j].box;
        // No other ink between the two along the line.
        auto clear = [&](float low, float high) {
            for (size_t k = 0; k < after.size(); ++k)
            {
                const InkBox &c = after[k].box;
                if (k != j && k != around && HighSide(c, upright) > low + 1e-3F && LowSide(c, upright) < high - 1e-3F &&
                    !reaches(c) && HighSide(c, !upright) > from && LowSide(c, !upright) < to)
                    return false;
            }
            return true;
        };
        if (LowSide(b, upright) - LowSide(a, upright) - (LowSide(b0, upright) - LowSide(a0, upright)) > kGrew &&
            clear(LowSide(a, upright), LowSide(b, upright)))
            AddOpening({LowSide(a, upright), LowSide(b, upright), from, to, from, to}, &found);
        if (HighSide(a, upright) - HighSide(b, upright) - (HighSide(a0, upright) - HighSide(b0, upright)) > kGrew &&
            clear(HighSide(b, upright), HighSide(a, upright)))
            AddOpening({HighSide(b, upright), HighSide(a, upright), from, to, from, to}, &found);
    }
    return found;
}

// Whether a dimension line (picture units) runs along the line across at least half of the space,
// beside its two inks.
bool Crosses(const std::pair<Point2D, Point2D> &line, const Opening &opening, const PictureFrame &frame, bool upright)
{
    const Point2D low = frame.Place(upright ? Point2D(opening.extentFrom, opening.from) : Point2D(opening.from, opening.extentFrom));
    const Point2D high = frame.Place(upright ? Point2D(opening.extentTo, opening.to) : Point2D(opening.to, opening.extentTo));
    const auto along = [&](const Point2D &p) { return upright ? p.y : p.x; };
    const auto across = [&](const Point2D &p) { return upright ? p.x : p.y; };
    const auto &[p, q] = line;
    if (std::fabs(along(q) - along(p)) <= std::fabs(across(q) - across(p))) return false;
    const float overlap = std::min(std::max(along(p), along(q)), along(high)) - std::max(std::min(along(p), along(q)), along(low));
    constexpr float kBeside = 2.5F;  // picture units: within a zone's padding
    return overlap >= (along(high) - along(low)) / 2.0F && across(p) >= across(low) - kBeside && across(p) <= across(high) + kBeside;
}

// Rows whose one value opens a space on each side of what it moves.
const WholeRow kBothSidesRows[] = {
    {'symb', 'osp0', "before and after the operator"},
    {'symb', 'osp1', "before and after the operator"},
    {'symb', 'rsp0', "before and after the relation"},
    {'symb', 'rsp1', "before and after the relation"},
    {'symb', 'asp0', "before and after the arrow"},
    {'symb', 'asp1', "before and after the arrow"},
    {'symb', 'fnsp', "before and after the function's name"},
    {'brck', 'exsp', "after the parenthesis and before the bracket"},
    {'brck', 'insp', "inside both parentheses"},
    {'stck', 'svsp', "above and below the base"},
    {'boxx', 'exsp', "before and after the box"},
    {'arrw', 'exs0', "before and after the arrow"},
    {'arrw', 'vspe', "above and below the arrow"},
    {'bond', 'hisp', "at both ends of the bond"},
    {'bond', 'visp', "at both ends of the bond"},
    {'brck', 'ands', "inside both doubled angle brackets"},
    {'brck', 'brds', "inside both doubled bars"},
    {'strk', 'exsp', "before and after each struck group"},
    {'boxx', 'insp', "inside the box, before and after its content"},
    {'strk', 'insp', "the rule's reach before and after the struck group"},
    {'boxx', 'vtsp', "below and above the box's content, from its baseline and capital height"},
    {'ancr', 'pady', "above and below the row"},
};

// Such a row's layout (read with the collision rules at rest) opens two spaces or more between
// inks that follow each other, and two of them are each crossed by a dimension line.
TEST_F(DesignPicturesTest, AValueThatOpensASpaceOnEachSideMeasuresBoth)
{
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (!IsListed(row, kBothSidesRows, std::size(kBothSidesRows))) continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        Design rest;
        RestCollisionRulesBut(row, &rest);
        Ink before, after;
        std::string failure;
        ASSERT_TRUE(layouter->LayOut(made.sample, rest, &before, &failure)) << failure;
        rest.GetGroupSlots(row.group)[row.row->offset / 4] = made.changed;
        ASSERT_TRUE(layouter->LayOut(made.sample, rest, &after, &failure)) << failure;
        ASSERT_EQ(before.size(), after.size()) << RowName(row);
        const bool upright = row.row->key == 'visp' || row.row->key == 'svsp' || row.row->key == 'vspe' || row.row->key == 'pady' ||
                             row.row->key == 'vtsp';
        const std::vector<Opening> spaces = GrownSpaces(before, after, upright);
        EXPECT_GE(spaces.size(), 2U) << RowName(row) << ": the layout opens fewer than two spaces";
        // Each space crossed by a line of its own (one line beside a sign's two bars measures one space).
        const std::vector<std::pair<Point2D, Point2D>> lines = DimensionLines(maker->pictures[row.row->picture]);
        std::vector<bool> used(lines.size(), false);
        int32_t crossed = 0;
        for (const Opening &space : spaces)
        {
            for (size_t k = 0; k < lines.size(); ++k)
            {
                if (used[k] || !Crosses(lines[k], space, made.frame, upright)) continue;
                used[k] = true;
                ++crossed;
                break;
            }
        }
        EXPECT_GE(crossed, 2) << RowName(row) << ": of " << spaces.size() << " spaces it opens, " << crossed << " measured";
    }
    EXPECT_EQ(checked, int32_t(std::size(kBothSidesRows)));
}

const DesignParamRow *FindRow(uint32_t group, uint32_t key, int32_t *groupIndex = nullptr)
{
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        if (kDesignGroupTables[g].key != group) continue;
        for (int32_t r = 0; r < kDesignGroupTables[g].rowCount; ++r)
        {
            if (kDesignGroupTables[g].rows[r].key != key) continue;
            if (groupIndex != nullptr) *groupIndex = g;
            return &kDesignGroupTables[g].rows[r];
        }
    }
    return nullptr;
}

// The curves placed by the row's frame.
std::vector<QuadraticBezier2D> Placed(const PictureFrame &frame, const Ink &ink)
{
    std::vector<QuadraticBezier2D> placed;
    for (const InkContour &contour : ink)
        for (const QuadraticBezier2D &c : contour.curves) placed.emplace_back(frame.Place(c.p0), frame.Place(c.p1), frame.Place(c.p2));
    return placed;
}

// The nearest crossings of the curves above and below (or right and left of) the middle, on lines
// across the box.
struct Nearest
{
    float above = 1e30F, below = -1e30F;
    bool inside = false;  // a crossing lies within the box's span, half a pixel from its ends
};

Nearest NearestAcross(const std::vector<QuadraticBezier2D> &curves, const InkBox &box, bool level)
{
    Nearest nearest;
    const float first = level ? box.minY : box.minX, last = level ? box.maxY : box.maxX;
    const float lo = level ? box.minX : box.minY, hi = level ? box.maxX : box.maxY;
    const float half = 0.5F / kPixelsPerUnit;
    std::vector<float> crossings;
    for (int32_t k = 0; k <= 200; ++k)
    {
        crossings.clear();
        AppendCrossings(curves, !level, first + (last - first) * float(k) / 200.0F, &crossings);
        for (float v : crossings)
        {
            if (v >= (lo + hi) / 2.0F) nearest.above = std::min(nearest.above, v);
            else nearest.below = std::max(nearest.below, v);
            nearest.inside = nearest.inside || (v > lo + half && v < hi - half);
        }
    }
    return nearest;
}

// A least gap's hatch is the clearance itself: it holds no ink, and where a letter is the nearest
// ink beyond one of its ends (along the gap: upright, or level for a column gap) the hatch ends at
// that letter's ink within half a pixel at 100 % (266 pixels across the square), not inside it.
TEST_F(DesignPicturesTest, ALeastGapsHatchEndsAtTheLettersInk)
{
    struct LeastGap
    {
        uint32_t group, key;
        bool level;
    };
    const LeastGap rows[] = {{0, 'lgp0', false},      {0, 'lgp1', false},      {0, 'alg0', false},      {'frac', 'vtg0', false},
                             {'frac', 'vtg1', false}, {'rdcl', 'vtgp', false}, {'rdcl', 'dgvg', false}, {'iter', 'vtgp', false},
                             {'intg', 'vtgp', false}, {'mtrx', 'rwgp', false}, {'mtrx', 'clgp', true}};
    const float half = 0.5F / kPixelsPerUnit;
    for (const LeastGap &gap : rows)
    {
        int32_t group = 0;
        const DesignParamRow *row = FindRow(gap.group, gap.key, &group);
        ASSERT_NE(row, nullptr);
        const RowPicture &made = maker->rows[row->picture];
        InkBox hatch;
        for (const PictureShape &shape : maker->pictures[row->picture].shapes)
        {
            if (shape.kind != PictureShapeKind::kHatch) continue;
            for (const QuadraticBezier2D &c : shape.curves) hatch.Add(c.p0);
        }
        ASSERT_FALSE(hatch.IsEmpty()) << row->label << " hatches no clearance";
        // The sample and its letters laid out at the picture's value.
        Design changed;
        changed.GetGroupSlots(group)[row->offset / 4] = made.changed;
        Ink ink;
        std::vector<Ink> letters;
        std::string failure;
        ASSERT_TRUE(layouter->LayOut(made.sample, changed, &ink, &failure, &letters)) << failure;
        Ink letterInk;
        for (const Ink &letter : letters) letterInk.insert(letterInk.end(), letter.begin(), letter.end());
        const Nearest all = NearestAcross(Placed(made.frame, ink), hatch, gap.level);
        const Nearest ofLetters = NearestAcross(Placed(made.frame, letterInk), hatch, gap.level);
        const float lo = gap.level ? hatch.minX : hatch.minY, hi = gap.level ? hatch.maxX : hatch.maxY;
        EXPECT_FALSE(all.inside) << row->label << ": ink inside the hatched clearance";
        const bool above = std::fabs(ofLetters.above - all.above) <= 1e-3F, below = std::fabs(ofLetters.below - all.below) <= 1e-3F;
        EXPECT_TRUE(above || below) << row->label << ": no letter beyond the hatch's ends";
        if (above)
        {
            EXPECT_NEAR(hi, all.above, half) << row->label << ": the hatch's end and the letter's ink above it";
        }
        if (below)
        {
            EXPECT_NEAR(lo, all.below, half) << row->label << ": the hatch's end and the letter's ink below it";
        }
    }
}

// Rows that thicken or lengthen whole strokes: each stroke they reshape is drawn in the mark colour,
// not in the sample's ink under a traced outline.
const WholeRow kWholeStrokeRows[] = {
    {'wide', 'lnth', "both lines thicken"},
    {'wide', 'sfct', "the smile and the frown thicken in their middles"},
    {'bond', 'wth1', "the wedge's narrow end widens"},
    {'line', 'dsh0', "every dash lengthens"},
    {'line', 'dsh1', "every dash lengthens"},
    {'line', 'ait1', "the arrow's outline, head and shaft, is one stroke"},
    {'line', 'aot1', "the arrow's outline, head and shaft, is one stroke"},
    {'line', 'wgln', "the wedge lengthens"},
    {'wide', 'arot', "the arrow's outline, head and shaft, is one stroke"},
    {'chrm', 'arit', "the head, an outline of its own, thickens"},
};

// Of the pixels (266 to the square, 100 %) whose centres lie inside the reshaped contours (those no
// factory contour has the shape of; crossings along each pixel row, even-odd), more than half show
// the mark.
TEST_F(DesignPicturesTest, AThickenedOrLengthenedStrokeIsDrawnInTheMarkColour)
{
    constexpr int32_t kPixels = 266;
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (!IsListed(row, kWholeStrokeRows, std::size(kWholeStrokeRows))) continue;
        ++checked;
        const RowPicture &made = maker->rows[row.row->picture];
        const std::vector<PicturePixel> pixels = RasterizeDesignPicture(maker->pictures[row.row->picture], kPixels);
        int32_t inside = 0, marked = 0;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            // Reshaped: no factory contour has its shape.
            bool kept = false;
            for (const InkContour &factory : made.factoryInk)
            {
                Vector2D offset(0.0F, 0.0F);
                kept = kept || HowItWent(factory, made.ink[i], &offset) != Went::kReshaped;
            }
            if (kept) continue;
            std::vector<QuadraticBezier2D> placed;
            for (const QuadraticBezier2D &c : made.ink[i].curves)
                placed.emplace_back(made.frame.Place(c.p0), made.frame.Place(c.p1), made.frame.Place(c.p2));
            for (int32_t py = 0; py < kPixels; ++py)
            {
                const float y = kPictureSide - (float(py) + 0.5F) * kPictureSide / kPixels;
                std::vector<float> crossings;
                AppendCrossings(placed, false, y, &crossings);
                std::sort(crossings.begin(), crossings.end());
                for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                {
                    for (int32_t px = 0; px < kPixels; ++px)
                    {
                        const float x = (float(px) + 0.5F) * kPictureSide / kPixels;
                        if (x <= crossings[k] || x >= crossings[k + 1]) continue;
                        ++inside;
                        if (pixels[size_t(py) * kPixels + size_t(px)] == PicturePixel::kMark) ++marked;
                    }
                }
            }
        }
        ASSERT_GT(inside, 0) << RowName(row) << ": no reshaped stroke";
        EXPECT_GT(marked, inside / 2) << RowName(row) << ": " << marked << " of " << inside << " pixels inside its strokes show the mark";
    }
    EXPECT_EQ(checked, int32_t(std::size(kWholeStrokeRows)));
}

// The sample of the row laid out at its picture's value: its ink, its letters' contours and places.
struct LaidOut
{
    Ink ink;
    std::vector<Ink> letters;
    std::vector<LetterPlace> places;
};

LaidOut LayOutAtPicture(SampleLayouter &layouter, int32_t group, const DesignParamRow &row, const RowPicture &made)
{
    Design changed;
    changed.GetGroupSlots(group)[row.offset / 4] = made.changed;
    LaidOut out;
    std::string failure;
    EXPECT_TRUE(layouter.LayOut(made.sample, changed, &out.ink, &failure, &out.letters, &out.places)) << failure;
    return out;
}

// The letters standing lowest and highest (by their origins).
std::pair<size_t, size_t> LowestAndHighest(const std::vector<LetterPlace> &places)
{
    size_t lowest = 0, highest = 0;
    for (size_t k = 1; k < places.size(); ++k)
    {
        if (places[k].origin.y < places[lowest].origin.y) lowest = k;
        if (places[k].origin.y > places[highest].origin.y) highest = k;
    }
    return {lowest, highest};
}

// Whether the box (picture units) lies inside a zone of the picture.
bool InsideAZone(const DesignPicture &picture, const InkBox &box)
{
    for (const PictureShape &shape : picture.shapes)
        if (shape.kind == PictureShapeKind::kZone && shape.zone.Contains(box, 0.01F)) return true;
    return false;
}

// An outer limit shift moves both display limits off the sign's centre (the lower one left, the
// upper one right): for a drawn sign and for a glyph alike, both limits (the letters standing
// lowest and highest) are drawn in the mark colour inside a zone, and nothing else is.
TEST_F(DesignPicturesTest, AnOuterLimitShiftMarksBothLimits)
{
    for (const uint32_t key : {uint32_t('olsh'), uint32_t('ogsh')})
    {
        int32_t group = 0;
        const DesignParamRow *row = FindRow('intg', key, &group);
        ASSERT_NE(row, nullptr);
        const RowPicture &made = maker->rows[row->picture];
        const DesignPicture &picture = maker->pictures[row->picture];
        const LaidOut sample = LayOutAtPicture(*layouter, group, *row, made);
        ASSERT_EQ(sample.ink.size(), made.ink.size()) << row->label;
        ASSERT_GE(sample.places.size(), 2U) << row->label;
        const auto [lowest, highest] = LowestAndHighest(sample.places);
        std::vector<bool> limit(sample.ink.size(), false);
        for (const size_t k : {lowest, highest})
        {
            EXPECT_TRUE(InsideAZone(picture, made.frame.Place(BoxOfInk(sample.letters[k]))))
                << row->label << ": the limit " << k << " lies outside every zone";
            for (const InkContour &contour : sample.letters[k])
            {
                for (size_t i = 0; i < sample.ink.size(); ++i)
                    limit[i] = limit[i] || (contour.curves.size() == sample.ink[i].curves.size() && contour.box.minX == sample.ink[i].box.minX &&
                                            contour.box.minY == sample.ink[i].box.minY);
            }
        }
        const std::vector<PictureShapeKind> drawn = DrawnKinds(made, picture);
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i] == PictureShapeKind::kMark, limit[i]) << row->label << ": contour " << i;
    }
}

// A sign that an ascent row raises whole (a prime) is where the row sets it: drawn whole in the
// mark colour, not dark with a traced half over it.
TEST_F(DesignPicturesTest, ASignRaisedWholeIsMarkedWhole)
{
    int32_t checked = 0;
    for (const TableRow &row : AllRows())
    {
        if (kDesignGroupTables[row.group].key != 'scpt' || row.row->key != 'pras') continue;
        const RowPicture &made = maker->rows[row.row->picture];
        const LaidOut sample = LayOutAtPicture(*layouter, row.group, *row.row, made);
        Ink factoryInk;
        std::string failure;
        ASSERT_TRUE(layouter->LayOut(made.sample, Design(), &factoryInk, &failure)) << failure;
        if (factoryInk.size() != sample.ink.size() || sample.ink.size() != made.ink.size()) continue;
        const std::vector<PictureShapeKind> drawn = DrawnKinds(made, maker->pictures[row.row->picture]);
        for (size_t i = 0; i < sample.ink.size(); ++i)
        {
            bool letter = false;
            for (const Ink &glyph : sample.letters)
                for (const InkContour &contour : glyph) letter = letter || contour.box.minX == sample.ink[i].box.minX;
            Vector2D offset(0.0F, 0.0F);
            if (letter || HowItWent(factoryInk[i], sample.ink[i], &offset) != Went::kMoved || std::fabs(offset.x) > 1e-3F) continue;
            ++checked;
            EXPECT_EQ(drawn[i], PictureShapeKind::kMark) << RowName(row) << ": contour " << i << " raised whole is drawn plain";
        }
    }
    EXPECT_GT(checked, 0);
}

// Whether the picture draws a dimension line between the two points (document points, placed by
// the row's frame), within a tenth of a unit at each end.
bool DrawsLineBetween(const DesignPicture &picture, const PictureFrame &frame, const Point2D &a, const Point2D &b)
{
    const Point2D p = frame.Place(a), q = frame.Place(b);
    for (const auto &[from, to] : DimensionLines(picture))
    {
        const bool forth = std::hypot(from.x - p.x, from.y - p.y) <= 0.1F && std::hypot(to.x - q.x, to.y - q.y) <= 0.1F;
        const bool back = std::hypot(from.x - q.x, from.y - q.y) <= 0.1F && std::hypot(to.x - p.x, to.y - p.y) <= 0.1F;
        if (forth || back) return true;
    }
    return false;
}

// Whether the contour is one of the letters' (by its place and curve count).
bool IsLettersContour(const LaidOut &sample, const InkContour &contour)
{
    for (const Ink &letter : sample.letters)
        for (const InkContour &c : letter)
            if (c.curves.size() == contour.curves.size() && c.box.minX == contour.box.minX && c.box.minY == contour.box.minY) return true;
    return false;
}

// A centred label's spacing keeps the label's box (from the origin of its letter, the one standing
// highest, centred on the arrow)
// as far from the charms at each end: a level dimension line as long as the value (ems of the
// arrow) runs from each side of the box outwards and ends inside the arrowhead at that end (the
// contour reaching furthest there, the narrower on a tie: the heads' barbs may overrun their width).
TEST_F(DesignPicturesTest, ACentredLabelsSpacingRunsFromBothSidesToTheArrowheads)
{
    int32_t group = 0;
    const DesignParamRow *row = FindRow('arrw', 'clsp', &group);
    ASSERT_NE(row, nullptr);
    const RowPicture &made = maker->rows[row->picture];
    const LaidOut sample = LayOutAtPicture(*layouter, group, *row, made);
    ASSERT_FALSE(sample.places.empty());
    size_t label = 0;  // the letter standing highest
    for (size_t k = 1; k < sample.places.size(); ++k)
        if (sample.places[k].origin.y > sample.places[label].origin.y) label = k;
    const InkContour *left = nullptr, *right = nullptr;
    InkBox arrow;
    auto narrower = [](const InkContour *a, const InkContour &b) { return a->box.maxX - a->box.minX > b.box.maxX - b.box.minX; };
    for (const InkContour &contour : sample.ink)
    {
        if (IsLettersContour(sample, contour)) continue;
        arrow.Add(contour.box);
        if (left == nullptr || contour.box.minX < left->box.minX || (contour.box.minX == left->box.minX && narrower(left, contour))) left = &contour;
        if (right == nullptr || contour.box.maxX > right->box.maxX || (contour.box.maxX == right->box.maxX && narrower(right, contour))) right = &contour;
    }
    ASSERT_TRUE(left != nullptr && right != nullptr && left != right);
    const float length = made.changed * Design().GetBaseFontSize();
    const float boxLeft = sample.places[label].origin.x, boxRight = arrow.minX + arrow.maxX - boxLeft;
    EXPECT_TRUE(left->box.minX < boxLeft - length && boxLeft - length < left->box.maxX) << "the spacing ends outside the left arrowhead";
    EXPECT_TRUE(right->box.minX < boxRight + length && boxRight + length < right->box.maxX) << "the spacing ends outside the right arrowhead";
    const DesignPicture &picture = maker->pictures[row->picture];
    bool onLeft = false, onRight = false;
    // At any height: the lines' level is the maker's choice.
    for (const auto &[from, to] : DimensionLines(picture))
    {
        if (std::fabs(from.y - to.y) > 1e-3F) continue;
        const float y = (from.y - kPictureSide / 2) / made.frame.scale + made.frame.centreY;
        onLeft = onLeft || DrawsLineBetween(picture, made.frame, Point2D(boxLeft - length, y), Point2D(boxLeft, y));
        onRight = onRight || DrawsLineBetween(picture, made.frame, Point2D(boxRight, y), Point2D(boxRight + length, y));
    }
    EXPECT_TRUE(onLeft) << "no line from the label's box to the left arrowhead";
    EXPECT_TRUE(onRight) << "no line from the label's box to the right arrowhead";
}

// A double bracket's spacing is the space inside each bracket's two strokes (a hole: a contour
// no letter's inside another's box): each bracket's space is crossed level by a dimension line
// from stroke to stroke.
TEST_F(DesignPicturesTest, ADoubleBracketsSpacingIsMarkedInsideBothBrackets)
{
    int32_t group = 0;
    const DesignParamRow *row = FindRow('brck', 'bkds', &group);
    ASSERT_NE(row, nullptr);
    const RowPicture &made = maker->rows[row->picture];
    const DesignPicture &picture = maker->pictures[row->picture];
    const LaidOut sample = LayOutAtPicture(*layouter, group, *row, made);
    const std::vector<std::pair<Point2D, Point2D>> lines = DimensionLines(picture);
    int32_t holes = 0;
    for (const InkContour &hole : sample.ink)
    {
        bool inside = false;
        for (const InkContour &outer : sample.ink)
            inside = inside || (&outer != &hole && !IsLettersContour(sample, outer) && outer.box.Contains(hole.box, 0.0F));
        if (!inside || IsLettersContour(sample, hole)) continue;
        ++holes;
        const Point2D a = made.frame.Place(Point2D(hole.box.minX, hole.box.minY)), b = made.frame.Place(Point2D(hole.box.maxX, hole.box.maxY));
        bool crossed = false;
        for (const auto &[from, to] : lines)
            crossed = crossed || (std::fabs(from.y - to.y) < 1e-3F && from.y > a.y && from.y < b.y && std::fabs(from.x - a.x) <= 0.1F &&
                                  std::fabs(to.x - b.x) <= 0.1F);
        EXPECT_TRUE(crossed) << "the space inside the bracket at x " << hole.box.minX << " is not measured";
    }
    EXPECT_EQ(holes, 2);
}

// Rows whose one value sets two gaps (on both sides of a part) or two ends (of a slash) draw a
// dimension line for each, apart from each other and each inside a zone.
TEST_F(DesignPicturesTest, AValueThatSetsTwoGapsMarksBoth)
{
    const WholeRow rows[] = {
        {'frac', 'exsp', "before and after the fraction"},      {'frac', 'insp', "the bar's reach at both ends"},
        {'frac', 'hzsp', "on both sides of the slash"},         {'frac', 'dgs0', "on both sides of the slash"},
        {'frac', 'dgs1', "on both sides of the slash"},         {'frac', 'sie0', "below and above the terms"},
        {'frac', 'sie1', "below and above the terms"},          {'frac', 'soe0', "below and above the terms"},
        {'frac', 'soe1', "below and above the terms"},          {'rdcl', 'exsp', "before and after the radical"},
        {'rdcl', 'insp', "before the radicand and after it, to the vinculum's end"},
    };
    for (const WholeRow &listed : rows)
    {
        const DesignParamRow *row = FindRow(listed.group, listed.key);
        ASSERT_NE(row, nullptr);
        const DesignPicture &picture = maker->pictures[row->picture];
        std::vector<InkBox> lines, zones;
        for (const PictureShape &shape : picture.shapes)
        {
            if (shape.kind == PictureShapeKind::kZone) zones.push_back(shape.zone);
            if (shape.kind != PictureShapeKind::kDimension || shape.curves.size() != 12) continue;  // bar, two ticks
            InkBox line;  // its bar
            for (size_t i = 0; i < 4; ++i) line.Add(shape.curves[i].p0);
            lines.push_back(line);
        }
        if (lines.size() != 2)
        {
            ADD_FAILURE() << row->label << " draws " << lines.size() << " dimension lines: " << listed.why;
            continue;
        }
        EXPECT_FALSE(Overlap(lines[0], lines[1])) << row->label << ": " << listed.why;
        for (const InkBox &line : lines)
        {
            bool zoned = false;
            for (const InkBox &zone : zones) zoned = zoned || zone.Contains(line, 0.5F);
            EXPECT_TRUE(zoned) << row->label << ": a dimension line outside every zone";
        }
    }
}

// An iteration's inline limit spacing sets the gap before both limits: each limit lies inside a zone.
TEST_F(DesignPicturesTest, AnInlineLimitSpacingMarksBothLimits)
{
    int32_t group = 0;
    const DesignParamRow *row = FindRow('iter', 'lmsp', &group);
    ASSERT_NE(row, nullptr);
    const RowPicture &made = maker->rows[row->picture];
    const LaidOut sample = LayOutAtPicture(*layouter, group, *row, made);
    ASSERT_EQ(sample.places.size(), 3U);  // the body's letter and the two limits
    const auto [lowest, highest] = LowestAndHighest(sample.places);
    for (const size_t k : {lowest, highest})
    {
        EXPECT_TRUE(InsideAZone(maker->pictures[row->picture], made.frame.Place(BoxOfInk(sample.letters[k]))))
            << "the limit " << k << " lies outside every zone";
    }
}

// The Joists' overshoot and undershoot rows move different ends of a brace: their pictures differ to
// the eye, in more than 15 % of their inked pixels at 100 % (266 pixels across the square), and each
// draws its brace in the mark colour.
TEST_F(DesignPicturesTest, TheJoistsEndOffsetsShowDifferentBraces)
{
    constexpr int32_t kPixels = 266;
    const DesignParamRow *overshoot = FindRow('jost', 'lngo');
    const DesignParamRow *undershoot = FindRow('jost', 'shto');
    ASSERT_TRUE(overshoot != nullptr && undershoot != nullptr);
    const std::vector<PicturePixel> a = RasterizeDesignPicture(maker->pictures[overshoot->picture], kPixels);
    const std::vector<PicturePixel> b = RasterizeDesignPicture(maker->pictures[undershoot->picture], kPixels);
    EXPECT_GT(DifferingShare(a, b), 0.15F);
    for (const DesignParamRow *row : {overshoot, undershoot})
    {
        const RowPicture &made = maker->rows[row->picture];
        const std::vector<PictureShapeKind> drawn = DrawnKinds(made, maker->pictures[row->picture]);
        int32_t braces = 0;
        for (size_t i = 0; i < made.ink.size(); ++i)
        {
            if (made.letterInk[i]) continue;
            ++braces;
            EXPECT_EQ(drawn[i], PictureShapeKind::kMark) << row->label << ": the brace is drawn plain";
        }
        EXPECT_EQ(braces, 1) << row->label;
    }
}

// The ink placed by the frame, on the panel's pixels at 100 %: inked or not.
std::vector<bool> InkPixels(const Ink &ink, const PictureFrame &frame, int32_t side)
{
    DesignPicture picture;
    picture.shapes.push_back(PictureShape{kPictureInk, Placed(frame, ink), {}, PictureShapeKind::kSample});
    std::vector<bool> inked;
    for (const PicturePixel pixel : RasterizeDesignPicture(picture, side)) inked.push_back(pixel != PicturePixel::kBlank);
    return inked;
}

// Every row whose value changes its sample shows the change at 100 % (266 pixels across the square):
// laid out at the factory value and at the picture's, placed alike, at least 5 pixels of one ink
// lie more than a pixel away from the other (a change within a pixel hides under the outline).
TEST_F(DesignPicturesTest, EveryChangeShowsAtPanelSize)
{
    constexpr int32_t kSide = 266;
    std::string hidden;
    for (const TableRow &row : AllRows())
    {
        const RowPicture &made = maker->rows[row.row->picture];
        const LaidOut sample = LayOutAtPicture(*layouter, row.group, *row.row, made);
        Ink factoryInk;
        std::string failure;
        ASSERT_TRUE(layouter->LayOut(made.sample, Design(), &factoryInk, &failure)) << failure;
        if (CompareInk(factoryInk, sample.ink).region.IsEmpty()) continue;  // no layout reads the value
        const std::vector<bool> before = InkPixels(factoryInk, made.frame, kSide), after = InkPixels(sample.ink, made.frame, kSide);
        auto inked = [&](const std::vector<bool> &pixels, int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < kSide && y < kSide && pixels[size_t(y) * kSide + size_t(x)];
        };
        int32_t far = 0;
        for (int32_t y = 0; y < kSide; ++y)
        {
            for (int32_t x = 0; x < kSide; ++x)
            {
                for (const auto &[mine, other] : {std::pair(&before, &after), std::pair(&after, &before)})
                {
                    bool near = !inked(*mine, x, y);
                    for (int32_t dy = -1; dy <= 1 && !near; ++dy)
                        for (int32_t dx = -1; dx <= 1 && !near; ++dx) near = inked(*other, x + dx, y + dy);
                    far += near ? 0 : 1;
                }
            }
        }
        if (far < 5) hidden += "\n" + RowName(row) + ": " + std::to_string(far) + " pixels";
    }
    EXPECT_TRUE(hidden.empty()) << "rows whose change hides within a pixel:" << hidden;
}

}  // namespace
}  // namespace oq
