/*
 * Checks the design parameter tables and how a Design object holds and copies them. The first test
 * walks every group table and counts, per slot, the parameter rows and fixed slots that cover it.
 * It also checks that each group's first slot continues a running total for its span, with
 * equation groups first and drawing groups after, so the groups tile both slot arrays without
 * gaps. The second test compares a newly built Design with the tables' factory values. The third
 * fills several parts of a source Design and checks which of them each copy method carries over.
 */
#include <gtest/gtest.h>

#include "editor/fonts/Design.h"
#include "editor/fonts/DesignTables.h"

#include <cstring>
#include <set>
#include <vector>

namespace oq {
namespace {

// Every slot of every group is covered exactly once, by a row or a fixed value; keys are unique
// within a group and every factory value lies in its row's range.
TEST(DesignTablesTest, TablesCoverEverySlotOnce)
{
    // Totals over all groups, compared with fixed counts once the loop ends.
    int32_t rows = 0;
    int32_t equationSlots = 0;
    int32_t drawingSlots = 0;
    std::set<uint32_t> groupKeys;
    for (int32_t group = 0; group < kDesignGroupCount; ++group)
    {
        const DesignGroupTable &table = kDesignGroupTables[group];
        SCOPED_TRACE(group);
        EXPECT_TRUE(groupKeys.insert(table.key).second);
        // Groups below kDesignEquationGroupCount advance the equation total and the rest advance
        // the drawing total, so one reference lets the same lines serve both spans. For example, a
        // 5-slot group starting at 0 means the next group in the same span must start at 5.
        int32_t &spanSlots = group < kDesignEquationGroupCount ? equationSlots : drawingSlots;
        EXPECT_EQ(table.firstSlot, spanSlots);
        spanSlots += table.slotCount;

        // One counter per slot of this group. Every row and every fixed slot adds one, and each
        // counter must end at exactly 1.
        std::vector<int32_t> covered(size_t(table.slotCount), 0);
        std::set<uint32_t> keys;
        for (int32_t i = 0; i < table.rowCount; ++i)
        {
            const DesignParamRow &row = table.rows[i];
            SCOPED_TRACE(row.label);
            // Offsets are in bytes into float slots, so they must be multiples of 4. Offset 28 is
            // slot 7.
            ASSERT_EQ(row.offset % 4, 0U);
            int32_t slot = int32_t(row.offset / 4);
            ASSERT_LT(slot, table.slotCount);
            ++covered[size_t(slot)];
            EXPECT_TRUE(keys.insert(row.key).second);
            EXPECT_LE(row.minimum, table.factory[slot]);
            EXPECT_GE(row.maximum, table.factory[slot]);
            EXPECT_LE(row.unit, kDesignUnitDegree);
            // Only the low two bits of pageLayout may be set.
            EXPECT_EQ(row.pageLayout & ~3U, 0U);
            EXPECT_NE(row.label, nullptr);
        }
        for (int32_t i = 0; i < table.fixedCount; ++i)
        {
            ASSERT_LT(table.fixedSlots[i].slot, table.slotCount);
            ++covered[table.fixedSlots[i].slot];
        }
        for (int32_t slot = 0; slot < table.slotCount; ++slot) EXPECT_EQ(covered[size_t(slot)], 1) << "slot " << slot;
        rows += table.rowCount;
    }
    EXPECT_EQ(rows, 375);
    EXPECT_EQ(equationSlots, kDesignEquationSlotCount);
    EXPECT_EQ(drawingSlots, kDesignDrawingSlotCount);

    // The 22 groups of the block and the two drawing groups that are stored too.
    const uint32_t expected[kDesignGroupCount] = {0,      'symb', 'mark', 'brck', 'scpt', 'frac', 'rdcl', 'divs',
                                                  'wide', 'stck', 'boxx', 'strk', 'arrw', 'chrm', 'bond', 'iter',
                                                  'intg', 'mtrx', 'ancr', 'rail', 'line', 'jost', 'shap', 'anno'};
    // A group's index is its position in kDesignGroupTables, so this order fixes which key each
    // index names. Group 0 has the key 0.
    for (int32_t group = 0; group < kDesignGroupCount; ++group) EXPECT_EQ(kDesignGroupTables[group].key, expected[group]);

    // General slot 17 is the separate-styles flag, slot 18 the integer 0.
    const DesignGroupTable &general = kDesignGroupTables[0];
    int32_t special = 0;
    // Looks through the general group's fixed slots for the two special slots. special reaches 2
    // only if both are found with the expected kinds.
    for (int32_t i = 0; i < general.fixedCount; ++i)
    {
        const DesignFixedSlot &fixed = general.fixedSlots[i];
        if (fixed.slot == kDesignSeparateStylesSlot)
        {
            EXPECT_EQ(fixed.kind, kDesignFixedFlag);
            ++special;
        }
        if (fixed.slot == kDesignTextRunFlagsSlot)
        {
            EXPECT_EQ(fixed.kind, kDesignFixedInteger);
            EXPECT_EQ(fixed.value, 0.0F);
            ++special;
        }
    }
    EXPECT_EQ(special, 2);
    // The chemical element spacing has a key of its own.
    const DesignGroupTable &symb = kDesignGroupTables[1];
    // Row index 10 of the second group sits at offset 28, which is slot 7 of that group.
    EXPECT_EQ(symb.rows[10].key, uint32_t('cesp'));
    EXPECT_EQ(symb.rows[10].offset, 28U);
}

TEST(DesignTablesTest, FactoryDesignHoldsTheTables)
{
    Design design;
    for (int32_t group = 0; group < kDesignGroupCount; ++group)
    {
        const DesignGroupTable &table = kDesignGroupTables[group];
        // Each group's storage must start out as a byte-for-byte copy of that table's factory
        // floats.
        EXPECT_EQ(std::memcmp(design.GetGroupSlots(group), table.factory, sizeof(float) * size_t(table.slotCount)), 0);
    }
    EXPECT_EQ(design.GetBaseFontSize(), 11.0F);
    EXPECT_EQ(design.GetGeneral(4), 0.875F);
    EXPECT_FALSE(design.GetSeparateStyles());
    EXPECT_EQ(design.GetTextRunFlags(), 0);
    EXPECT_STREQ(design.fontNames[0].GetText(), "Orlendo");
    EXPECT_STREQ(design.fontNames[8].GetText(), "Consolas");
    EXPECT_TRUE(design.fontNames[9].IsEmpty());
    EXPECT_EQ(design.palette[4], 0xFF5858BAU);
    const uint8_t grek[4] = {1, 7, 5, 255};
    EXPECT_EQ(std::memcmp(design.styleMaps[5], grek, 4), 0);
    // The fallback map points into this design's own drawnStyleMaps. The copy tests below check
    // that copies re-point it at their own rows.
    EXPECT_EQ(design.styleFallbackMap.rows, &design.drawnStyleMaps[0][0]);
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
    {
        EXPECT_EQ(design.fonts.slots[slot], nullptr);
        EXPECT_EQ(design.fonts.textFonts[slot].fontScale, 1.0F);
    }
}

TEST(DesignTablesTest, CopiesTakeTheirPartOnly)
{
    Design source;
    source.SetSeparateStyles(true);
    source.equationParams[4] = 2.0F;            // a fixed value of the general group
    source.GetGroupSlots(5)[1] = 1.0F;          // 'frac' 'rule'
    source.GetGroupSlots(kDesignGroupRails)[0] = 3.0F;
    source.fontNames[9] = "Other";
    source.styleMaps[4][1] = 255;
    source.palette[0] = 0xFF0000FFU;

    Design equation;
    // CopyEquationParams takes the equation groups and the separate-styles flag. The rails group
    // keeps its factory 1.35, and the font names, style maps and palette keep their factory
    // values.
    equation.CopyEquationParams(source);
    EXPECT_TRUE(equation.GetSeparateStyles());
    EXPECT_EQ(equation.equationParams[4], 2.0F);
    EXPECT_EQ(equation.GetGroupSlots(5)[1], 1.0F);
    EXPECT_EQ(equation.GetGroupSlots(kDesignGroupRails)[0], 1.35F);
    EXPECT_TRUE(equation.fontNames[9].IsEmpty());
    EXPECT_EQ(equation.styleMaps[4][1], 8);
    EXPECT_EQ(equation.palette[0], kFactoryPalette[0]);

    Design drawing;
    // CopyDrawingParams does the reverse: it takes the rails group but leaves the flag and the
    // equation group 5 at their factory values.
    drawing.CopyDrawingParams(source);
    EXPECT_EQ(drawing.GetGroupSlots(kDesignGroupRails)[0], 3.0F);
    EXPECT_FALSE(drawing.GetSeparateStyles());
    EXPECT_EQ(drawing.GetGroupSlots(5)[1], 0.8525F);

    Design copy;
    // CopyFrom takes every part and rebuilds the fallback map over the copy's own 26 rows.
    copy.CopyFrom(source);
    EXPECT_STREQ(copy.fontNames[9].GetText(), "Other");
    EXPECT_EQ(copy.styleMaps[4][1], 255);
    EXPECT_EQ(copy.palette[0], 0xFF0000FFU);
    EXPECT_TRUE(copy.GetSeparateStyles());
    EXPECT_EQ(copy.GetGroupSlots(kDesignGroupRails)[0], 3.0F);
    EXPECT_EQ(copy.styleFallbackMap.rows, &copy.drawnStyleMaps[0][0]);
    EXPECT_EQ(copy.styleFallbackMap.rowCount, 26);
}

}  // namespace
}  // namespace oq
