// The number-field readers and the field text of a number.
#include "editor/dialogs/NumberField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace oq {
namespace {

TEST(NumberField, ReadsSignCommentsSeparatorsAndStopsAtTheLiteralsEnd)
{
    struct Case
    {
        const char *text;
        float floatValue;    // ReadNumberField with default 11
        int32_t intValue;    // ReadIntegerField with default 100
    } cases[] = {
        {"12", 12.0F, 12},
        {"-3", -3.0F, -3},
        {"+ 4", 4.0F, 4},
        {"- /*c*/ 5", -5.0F, -5},
        {"-//line\n6", -6.0F, -6},
        {"1_000", 1000.0F, 1000},
        {"12.5", 12.5F, 12},
        {".", 11.0F, 100},
        {"", 11.0F, 100},
        {"abc", 11.0F, 100},
        {"-", 11.0F, 100},
        {"- /* unterminated", 11.0F, 100},
        {"7xyz", 7.0F, 7},
        {" 8", 11.0F, 100},  // white space is skipped only after a sign
        {"2147483647", 2147483647.0F, 2147483647},
        {"-2147483648", -2147483648.0F, INT32_MIN},
        {"2147483648", 2147483648.0F, 100},
        {"99999999999", 99999999999.0F, 100},
        {"-2147483649", -2147483649.0F, 100},
        {"99999999999999999999999", 1e23F, 100},  // beyond 64 bits: the integer reader overflows
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(ReadNumberField(c.text, 11.0F), c.floatValue) << '"' << c.text << '"';
        EXPECT_EQ(ReadIntegerField(c.text, 100), c.intValue) << '"' << c.text << '"';
    }
    EXPECT_EQ(ReadNumberField(nullptr, 11.0F), 11.0F);
    EXPECT_EQ(ReadIntegerField(nullptr, 100), 100);
}

TEST(NumberField, HexIsAnIntegerOrABitPattern)
{
    EXPECT_EQ(ReadIntegerField("0x10", 100), 16);
    EXPECT_EQ(ReadIntegerField("-0b101", 100), -5);
    // The float reader takes 0x as the float's bits: 0x10 is a tiny denormal, never 16.
    float bits = ReadNumberField("0x10", 11.0F);
    EXPECT_NE(bits, 16.0F);
    EXPECT_LT(std::fabs(bits), 1e-30F);
    // Bits that spell an infinity or a NaN are no value: the default.
    EXPECT_EQ(ReadNumberField("0x7F800000", 11.0F), 11.0F);
    EXPECT_EQ(ReadNumberField("-0x7FC00000", 11.0F), 11.0F);
}

TEST(NumberField, FieldTextOfWholeAndFractionalNumbers)
{
    struct Case
    {
        float value;
        const char *text;
    } cases[] = {
        {12.0F, "12"}, {10.5F, "10.5"}, {0.0F, "0"}, {-3.0F, "-3"}, {12.4F, "12.4"},
        {1800.0F, "1800"}, {3e9F, "3.0e9"}, {0.25F, "0.25"},
    };
    for (const Case &c : cases)
    {
        char text[kNumberFieldTextSize];
        WriteNumberFieldText(c.value, text);
        EXPECT_EQ(std::string(text), c.text) << c.value;
    }
}

}  // namespace
}  // namespace oq
