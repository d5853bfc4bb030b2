// The design dialogs' pictures (the "Design" icon file): made again from the build's Data fonts they
// equal the build's drawing; every row's primary picture carries a mark inside the square; the rows
// of one construct share its secondary picture; rows of different parameters show different
// pictures; and for rows of every page the ink that moves at another value of the parameter lies
// inside the row's mark.
#include "tools/DesignPictures.h"
#include "tools/DesignPictureSamples.h"

#include "editor/fonts/Design.h"

#include <gtest/gtest.h>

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
        layouter = new SampleLayouter(OQ_DATA_DIR);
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
        std::ifstream in(OQ_DESIGN_DRAWING);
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
    std::ifstream in(OQ_DESIGN_DRAWING);
    ASSERT_TRUE(in) << "the build writes " OQ_DESIGN_DRAWING;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str() == WriteDesignPictures(maker->pictures)) << "the pictures differ from " OQ_DESIGN_DRAWING;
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
// factory value and its picture's value; what moves must lie inside the mark, placed as the
// construct's pictures place it.
TEST_F(DesignPicturesTest, WhatMovesAtAnotherValueLiesInsideTheMark)
{
    int32_t moved = 0;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r : {0, table.rowCount / 2, table.rowCount - 1})
        {
            const DesignParamRow &row = table.rows[r];
            const RowPicture &made = maker->rows[row.picture];
            const int32_t construct = kDesignRowConstructs[row.picture];
            Design changed;
            changed.GetGroupSlots(g)[row.offset / 4] = (made.factory + made.changed) / 2.0F;
            Ink ink;
            std::string failure;
            ASSERT_TRUE(layouter->LayOut(FindDesignPictureSample(kDesignPictureConstructs[construct]), changed, &ink,
                                         &failure))
                << failure;
            const InkChange change = CompareInk(maker->constructInk[construct], ink);
            if (change.region.IsEmpty()) continue;
            ++moved;
            const InkBox region = maker->frames[construct].Place(change.region);
            const InkBox mark = maker->pictures[row.picture].MarkBox();
            EXPECT_TRUE(mark.Contains(region, 0.05F))
                << RowName({g, &row}) << ": moved " << region.minX << ".." << region.maxX << " x " << region.minY
                << ".." << region.maxY << ", marked " << mark.minX << ".." << mark.maxX << " x " << mark.minY << ".."
                << mark.maxY;
        }
    }
    // Thresholds may not move halfway; most rows do.
    EXPECT_GE(moved, 50);
}

}  // namespace
}  // namespace oq
