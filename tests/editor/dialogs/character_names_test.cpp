// The character picker's name table and its bisection.
#include "editor/dialogs/CharacterNames.h"

#include <gtest/gtest.h>

#include <string>

namespace oq {
namespace {

TEST(CharacterNames, FindsNamedCharactersAndNoneForUnnamedOnes)
{
    struct Case
    {
        uint32_t codePoint;
        const char *name;  // null: no entry
    };
    const Case cases[] = {
        {0x0020, "SPACE"},                          // the first entry
        {0x00D7, "MULTIPLICATION SIGN"},
        {0x1D400, "MATHEMATICAL BOLD CAPITAL A"},
        {0x1F967, "ORLENDO QUIST"},                 // the product's name in place of the database's
        {0xEE01, "(RADIUS EAST)"},                  // private use: the built-in math font's names
        {0xEE30, "(SINGLE BOND)"},
        {0xEE3B, "(HASHED WEDGE BOND)"},
        {0xEF33, "(CONSTELLATION ORION)"},
        {0xEE00, nullptr},                          // private use the font does not draw
        {0x1FBF9, "SEGMENTED DIGIT NINE"},          // the last entry
        {0x001F, nullptr},                          // below the first, a control character
        {0x007F, nullptr},                          // a control character between entries
        {0x4E00, nullptr},                          // ideographs are named by their code point
        {0xAC00, nullptr},                          // Hangul syllables too
        {0x0378, nullptr},                          // unassigned, between two entries
        {0x1FBFA, nullptr},                         // past the last entry
        {0x10FFFF, nullptr},
        {0xFFFFFFFF, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.codePoint);
        const char *name = FindCharacterName(c.codePoint);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, c.name);
    }
}

TEST(CharacterNames, EntriesAreSortedUniqueAndEachFoundByBisection)
{
    ASSERT_GT(kCharacterNameCount, 30000);
    EXPECT_EQ(kCharacterNames[0].codePoint, 0x20U);
    EXPECT_EQ(kCharacterNames[kCharacterNameCount - 1].codePoint, 0x1FBF9U);
    int32_t productEntries = 0;
    for (int32_t i = 0; i < kCharacterNameCount; ++i)
    {
        if (i > 0)
        {
            ASSERT_LT(kCharacterNames[i - 1].codePoint, kCharacterNames[i].codePoint) << i;
        }
        const CharacterNameEntry &entry = kCharacterNames[i];
        if (entry.codePoint == 0x1F967) ++productEntries;
        ASSERT_EQ(FindCharacterName(entry.codePoint), kCharacterNameText + entry.nameOffset) << i;
        ASSERT_NE(std::string(kCharacterNameText + entry.nameOffset), "") << i;
    }
    EXPECT_EQ(productEntries, 1);
}

}  // namespace
}  // namespace oq
