// The number-field readers and the field text of a number.
#include "editor/dialogs/NumberField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace oq {
namespace {

// The one reader of every number field: the whole text is one number or none, a decimal point
// and a decimal comma alike, a minus as keyboards type it.
TEST(NumberField, ReadsTheWholeTextAsOneNumberOrNone)
{
    constexpr float kNone = -999.0F;       // ReadNumberField's default here
    constexpr int32_t kNoInteger = -999;   // ReadIntegerField's
    struct Case
    {
        const char *text;
        float floatValue;
        int32_t intValue;
    } cases[] = {
        {"12", 12.0F, 12},
        {"150,5", 150.5F, kNoInteger},
        {"62.5", 62.5F, kNoInteger},
        {"2,5", 2.5F, kNoInteger},
        {",5", 0.5F, kNoInteger},
        {"5,", 5.0F, kNoInteger},
        {"-3", -3.0F, -3},
        {"+4", 4.0F, 4},
        {"\u22122", -2.0F, -2},           // MINUS SIGN
        {"\u20122", -2.0F, -2},           // FIGURE DASH
        {"\u20132,5", -2.5F, kNoInteger}, // EN DASH
        {"\u20142", -2.0F, -2},           // EM DASH
        {"\u20152", kNone, kNoInteger},   // HORIZONTAL BAR is no minus
        {"\u2212\u22122", kNone, kNoInteger},
        // Group separators and a second separator: no one number.
        {"1.000,5", kNone, kNoInteger},
        {"1,000.5", kNone, kNoInteger},
        {"2,5,5", kNone, kNoInteger},
        {"2..5", kNone, kNoInteger},
        {"1 000", kNone, kNoInteger},
        {"1\u00A0000", kNone, kNoInteger},
        {"1'000", kNone, kNoInteger},
        {"1_000", kNone, kNoInteger},
        // Nothing readable, or something after the number.
        {"", kNone, kNoInteger},
        {".", kNone, kNoInteger},
        {",", kNone, kNoInteger},
        {"-", kNone, kNoInteger},
        {"- 5", kNone, kNoInteger},
        {" 8", kNone, kNoInteger},
        {"8 ", kNone, kNoInteger},
        {"7xyz", kNone, kNoInteger},
        {"150%", kNone, kNoInteger},
        {"0x10", kNone, kNoInteger},
        {"-//c\n6", kNone, kNoInteger},
        {"\xE2\x88", kNone, kNoInteger},  // a minus cut short
        // The program's own texts of large values; no exponent without digits.
        {"3.0e9", 3e9F, kNoInteger},
        {"1e-3", 0.001F, kNoInteger},
        {"1e", kNone, kNoInteger},
        {"1e+", kNone, kNoInteger},
        {"1e99", kNone, kNoInteger},       // no finite float
        // The integer reader's 32 bits.
        {"2147483647", 2147483647.0F, 2147483647},
        {"-2147483648", -2147483648.0F, INT32_MIN},
        {"2147483648", 2147483648.0F, kNoInteger},
        {"-2147483649", -2147483649.0F, kNoInteger},
        {"99999999999999999999999", 1e23F, kNoInteger},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(ReadNumberField(c.text, kNone), c.floatValue) << '"' << c.text << '"';
        EXPECT_EQ(ReadIntegerField(c.text, kNoInteger), c.intValue) << '"' << c.text << '"';
    }
    EXPECT_EQ(ReadNumberField(nullptr, 11.0F), 11.0F);
    EXPECT_EQ(ReadIntegerField(nullptr, 100), 100);
    // An empty field is no refusal, only its default.
    EXPECT_FALSE(HoldsNoNumber(nullptr));
    EXPECT_FALSE(HoldsNoNumber(""));
    EXPECT_FALSE(HoldsNoNumber("\u22122,5"));
    EXPECT_TRUE(HoldsNoNumber("2,5,5"));
    // Longer than any field: no number, and nothing read past the text.
    EXPECT_EQ(ReadNumberField(std::string(200, '1').c_str(), kNone), kNone);
    EXPECT_EQ(ReadNumberField(("0," + std::string(100, '0') + "1").c_str(), kNone), kNone);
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
