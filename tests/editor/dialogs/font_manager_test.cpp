// The font manager's style boxes: the text read into an entry at OK (numbers of empty slots,
// out-of-range values and anything after an empty or malformed number dropped) and the text shown
// for an entry.
#include "editor/dialogs/FontManagerDialog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace oq {
namespace {

using Entry = std::array<uint8_t, kStyleMapLength>;

TEST(StyleMapText, BoxTextIsReadIntoAnEntryOfSlotsInUse)
{
    struct Case
    {
        const char *text;
        int32_t emptySlot;  // -1: every slot in use
        Entry entry;
    };
    const Case cases[] = {
        {"0,1,7,5", 7, {0, 1, 5, 255}},
        {"", -1, {0, 255, 255, 255}},
        {"0,,3", -1, {0, 255, 255, 255}},
        {"1,2,3,4,5", -1, {1, 2, 3, 4}},
        {"6", 6, {0, 255, 255, 255}},
        {"6,3", 6, {3, 255, 255, 255}},
        // Whole values decide: no byte wrap-around to slot 0 or 1.
        {"256", -1, {0, 255, 255, 255}},
        {"-255", -1, {0, 255, 255, 255}},
        {"257,2", -1, {2, 255, 255, 255}},
        {"18446744073709551617", -1, {0, 255, 255, 255}},
        {"15", -1, {15, 255, 255, 255}},
        {"16,3", -1, {3, 255, 255, 255}},
        {" 2 , 3", -1, {2, 3, 255, 255}},
        {"2x,3", -1, {2, 255, 255, 255}},
        {",", -1, {0, 255, 255, 255}},
    };
    for (const Case &c : cases)
    {
        bool inUse[kDesignFontSlotCount];
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot) inUse[slot] = slot != c.emptySlot;
        Entry entry{};
        ParseStyleMapText(c.text, inUse, entry.data());
        EXPECT_EQ(entry, c.entry) << c.text;
    }
}

TEST(StyleMapText, AnEntryShowsItsFirstNumberThenTheFollowingOnesBelowSixteen)
{
    struct Case
    {
        Entry entry;
        const char *text;
    };
    const Case cases[] = {
        {{0, 1, 7, 5}, "0,1,7,5"},
        {{6, 255, 255, 255}, "6"},
        {{255, 255, 255, 255}, "255"},
        {{3, 4, 255, 9}, "3,4"},
        {{0, 15, 16, 2}, "0,15"},
    };
    for (const Case &c : cases) EXPECT_EQ(std::string(FormatStyleMapText(c.entry.data()).GetText()), c.text) << c.text;
}

}  // namespace
}  // namespace oq
