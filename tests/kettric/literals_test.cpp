// Kettric lexical layer: white space, identifiers, keywords, integer, float, string, reference and base64 literals.
#include "base/Half.h"
#include "base/TextString.h"
#include "base/TextUtils.h"
#include "kettric/ByteBlock.h"
#include "kettric/KettricLiterals.h"
#include "kettric/KettricShortDecimal.h"
#include "kettric/StructureReference.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace oq {
namespace {

// Turns a four-character code into printable text so that failure messages show letters rather
// than numbers. The bytes are emitted most significant first, so 'IN32' (0x494E3332) comes out as
// 'I', 'N', '3', '2' for shifts 24, 16, 8 and 0. Result codes and type codes are compared through
// this function so that a mismatch reads as two words.
std::string CodeText(uint32_t code)
{
    // Zero is the success code. Mapping it to "0" instead of four NUL bytes lets success print as
    // a digit, and the string-reader checks compare against "0" directly.
    if (code == 0) return "0";
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(code >> shift);
    return s;
}

// Copies the raw bits out of the float so that comparisons tell -0.0 from 0.0 and one NaN pattern
// from another, which == on the values would not.
uint32_t FloatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Double counterpart of FloatBits, used to compare parsed doubles with strtod bit for bit.
uint64_t DoubleBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

TEST(KettricLexer, WhitespaceAndComments)
{
    struct Case
    {
        const char *text;
        int32_t skipped;
    } cases[] = {
        {"", 0},
        {"x", 0},
        {" \t\r\n\x01x", 5},
        {"// line\nx", 8},
        {"// to the end", 13},
        {"/* a /* b */ x", 13},
        {"/* unterminated", 15},
        {"/x", 0},
        {"/ /", 0},
        {"  /**/ /* */x", 12},
    };
    for (const Case &c : cases) EXPECT_EQ(SkipKettricWhitespace(c.text), c.skipped) << c.text;
}

// A successful parse reports the identifier's length, which stops at the first byte that cannot
// continue an identifier, such as '{' or '.'. A leading digit or any non-ASCII byte, even after
// valid letters as in "ab\xC3", makes the identifier invalid. Text starting with a space, '$' or
// nothing at all is reported as missing instead.
TEST(KettricLexer, Identifiers)
{
    struct Case
    {
        const char *text;
        KettricResult result;
        int32_t length;
    } cases[] = {
        {"abc", 0, 3},          {"_a1 x", 0, 3},      {"A{", 0, 1},   {"a.b", 0, 1},
        {"1a", kResultIdentifierInvalid, 0}, {"\xC3\xA9", kResultIdentifierInvalid, 0},
        {"ab\xC3", kResultIdentifierInvalid, 0}, {" a", kResultIdentifierMissing, 0},
        {"", kResultIdentifierMissing, 0},        {"$a", kResultIdentifierMissing, 0},
    };
    for (const Case &c : cases)
    {
        // Preset to -1 so that a success that never writes the length is caught.
        int32_t length = -1;
        EXPECT_EQ(ParseKettricIdentifier(c.text, &length), c.result) << c.text;
        // The length is only meaningful on success, so failing cases check just the code.
        if (c.result == 0) { EXPECT_EQ(length, c.length) << c.text; }
    }
    // CopyKettricIdentifier stops at '}' and writes a NUL-terminated copy. The eight-byte buffer
    // holds "name" and its terminator.
    char buffer[8];
    int32_t length = 0;
    EXPECT_EQ(CopyKettricIdentifier("name}", &length, buffer), 0u);
    EXPECT_STREQ(buffer, "name");
}

// Each type has a long keyword and short ones that map to the same four-character code. A keyword
// must end where the identifier ends, so "int8x", "bool2" and "halfs" fail. An array bracket or
// brace may follow directly, as in "float[2]" and "i8{". Partial words such as "i", "int" and
// "uint" are not keywords.
TEST(KettricLexer, TypeKeywords)
{
    struct Case
    {
        const char *text;
        // The codes are multi-character constants, so a case's type can be written as 'UI16'.
        KettricDataType type;  // 0: kResultTypeInvalid
    } cases[] = {
        {"bool", 'BOOL'}, {"b", 'BOOL'}, {"int8", 'INT8'}, {"i8", 'INT8'}, {"int16", 'IN16'}, {"i16", 'IN16'},
        {"int32", 'IN32'}, {"i32", 'IN32'}, {"int64", 'IN64'}, {"i64", 'IN64'},
        {"unsigned_int8", 'UIN8'}, {"uint8", 'UIN8'}, {"u8", 'UIN8'}, {"unsigned_int16", 'UI16'},
        {"uint16", 'UI16'}, {"u16", 'UI16'}, {"unsigned_int32", 'UI32'}, {"uint32", 'UI32'}, {"u32", 'UI32'},
        {"unsigned_int64", 'UI64'}, {"uint64", 'UI64'}, {"u64", 'UI64'},
        {"half", 'HALF'}, {"h", 'HALF'}, {"float16", 'HALF'}, {"f16", 'HALF'},
        {"float", 'FLOT'}, {"f", 'FLOT'}, {"float32", 'FLOT'}, {"f32", 'FLOT'},
        {"double", 'DOUB'}, {"d", 'DOUB'}, {"float64", 'DOUB'}, {"f64", 'DOUB'},
        {"string", 'STRG'}, {"s", 'STRG'}, {"ref", 'RFNC'}, {"r", 'RFNC'}, {"type", 'TYPE'}, {"t", 'TYPE'},
        {"base64", 'BS64'}, {"z", 'BS64'}, {"float[2]", 'FLOT'}, {"i8{", 'INT8'},
        {"int8x", 0}, {"i", 0}, {"int", 0}, {"zz", 0}, {"bool2", 0}, {"f8", 0}, {"uint", 0}, {"x", 0},
        {"halfs", 0}, {"base64x", 0}, {"b64", 0}, {"", 0}, {"s\xC3\xA9", 0},
    };
    for (const Case &c : cases)
    {
        int32_t length = -1;
        KettricDataType type = 0;
        KettricResult result = ParseKettricDataType(c.text, &length, &type);
        if (c.type == 0)
        {
            // Every rejected keyword gives kResultTypeInvalid. Length and type are not examined in
            // that case.
            EXPECT_EQ(result, uint32_t(kResultTypeInvalid)) << c.text;
            continue;
        }
        ASSERT_EQ(result, 0u) << c.text;
        EXPECT_EQ(CodeText(type), CodeText(c.type)) << c.text;
        // The expected length is the keyword part before any '[' or '{'. strcspn returns the whole
        // length when neither is present, so "float[2]" expects 5 and "bool" expects 4.
        size_t keyword = std::strcspn(c.text, "[{");
        EXPECT_EQ(length, int32_t(keyword)) << c.text;
    }
    // ReadKettricType also moves the cursor past the keyword and the white space and comments
    // after it, leaving it on "x".
    const char *text = "u16 /* c */ x";
    uint32_t value = 0;
    EXPECT_EQ(ReadKettricType(&text, &value), 0u);
    EXPECT_EQ(value, uint32_t('UI16'));
    EXPECT_STREQ(text, "x");
}

// Only the exact words true and false and the single digits 1 and 0 are accepted. "10", "truex"
// and "True" fail. "0)" succeeds because ')' cannot continue the token.
TEST(KettricLexer, Bools)
{
    struct Case
    {
        const char *text;
        KettricResult result;
        bool value;
    } cases[] = {
        {"true", 0, true},   {"false", 0, false}, {"1", 0, true},        {"0)", 0, false},
        {"10", kResultBoolInvalid, 0}, {"truex", kResultBoolInvalid, 0}, {"True", kResultBoolInvalid, 0},
        {"", kResultBoolInvalid, 0},
    };
    for (const Case &c : cases)
    {
        const char *text = c.text;
        // Preset to the opposite of the expected value, so a reader that returns success without
        // storing anything fails the check.
        bool value = !c.value;
        EXPECT_EQ(ReadKettricBool(&text, &value), c.result) << c.text;
        if (c.result == 0)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(text, c.text);
    }
}

// Integer literals come in decimal, 0x, 0o and 0b forms, with '_' allowed only between two digits.
// The limit is exactly 2^64 - 1: "18446744073709551615" passes and the next value overflows, in
// every base. Character literals pack their bytes big-endian, so 'AB' is 0x4142, and the length
// counts the quotes. Overflow depends on the value, not the byte count: two leading \x00 escapes
// before eight letters still fit. Escapes need exactly two hex digits, and \0 is refused.
TEST(KettricLexer, UnsignedIntegerLiterals)
{
    struct Case
    {
        const char *text;
        KettricResult result;
        uint64_t value;
        int32_t length;
    } cases[] = {
        {"0", 0, 0, 1},
        {"1_000", 0, 1000, 5},
        {"007", 0, 7, 3},
        {"12ab", 0, 12, 2},
        {"9999999999999999999", 0, 9999999999999999999u, 19},
        {"1234567890123456789_0", 0, 12345678901234567890u, 21},
        {"123456789012345678_9_", kResultSyntax, 0, 0},
        {"18446744073709551615", 0, UINT64_MAX, 20},
        {"18446744073709551616", kResultIntegerOverflow, 0, 0},
        {"99999999999999999999", kResultIntegerOverflow, 0, 0},
        {"0x1F", 0, 0x1F, 4},
        {"0XaB_cD", 0, 0xABCD, 7},
        {"0x0000_0000_FFFF_FFFF_FFFF_FFFF", 0, UINT64_MAX, 31},
        {"0x1_0000_0000_0000_0000", kResultIntegerOverflow, 0, 0},
        {"0o17", 0, 15, 4},
        {"0O1777777777777777777777", 0, UINT64_MAX, 24},
        {"0o2000000000000000000000", kResultIntegerOverflow, 0, 0},
        {"0b1010", 0, 10, 6},
        {"0B1_1", 0, 3, 5},
        {"0b" "1111111111111111111111111111111111111111111111111111111111111111", 0, UINT64_MAX, 66},
        {"0b" "10000000000000000000000000000000000000000000000000000000000000000", kResultIntegerOverflow, 0, 0},
        {"1__0", kResultSyntax, 0, 0},
        {"_1", kResultSyntax, 0, 0},
        {"1_", kResultSyntax, 0, 0},
        {"0x_1", kResultSyntax, 0, 0},
        {"0x", kResultSyntax, 0, 0},
        {"0o8", kResultSyntax, 0, 0},
        {"0b2", kResultSyntax, 0, 0},
        {"x", kResultSyntax, 0, 0},
        {"", kResultSyntax, 0, 0},
        {"'AB'", 0, 0x4142, 4},
        {"''", 0, 0, 2},
        {"'ABCDEFGH'", 0, 0x4142434445464748u, 10},
        {"'ABCDEFGHI'", kResultIntegerOverflow, 0, 0},
        {"'\\x00\\x00ABCDEFGH'", 0, 0x4142434445464748u, 18},
        {"'\\xFF'", 0, 255, 6},
        {"'\\x00'", 0, 0, 6},
        {"'\\n\\\\\\''", 0, 0x0A5C27, 8},
        {"'\\a\\b\\f\\r\\t\\v\\\"\\?'", 0, 0x0708'0C0D'090B'223Fu, 18},
        {"'AB", kResultCharUnterminated, 0, 0},
        {"'\t'", kResultCharInvalidByte, 0, 0},
        {"'\xC3\xA9'", kResultCharInvalidByte, 0, 0},
        {"'\\q'", kResultCharInvalidEscape, 0, 0},
        {"'\\0'", kResultCharInvalidEscape, 0, 0},
        {"'\\x4'", kResultCharInvalidEscape, 0, 0},
        {"'\\", kResultCharInvalidEscape, 0, 0},
        {"'\\x", kResultCharInvalidEscape, 0, 0},
    };
    for (const Case &c : cases)
    {
        int32_t length = -1;
        // The sentinel values expose a parser that writes on failure or leaves the outputs
        // untouched on success.
        uint64_t value = 12345;
        KettricResult result = ParseKettricIntegerLiteral(c.text, &length, &value);
        EXPECT_EQ(CodeText(result), CodeText(c.result)) << c.text;
        // Value and length are checked only when both the expected and the actual codes are
        // success. A wrong code is then reported once rather than three times.
        if (c.result == 0 && result == 0)
        {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

// Reads the text with the reader and compares the result code, the value and where the cursor ends.
template <typename T>
void ExpectRead(KettricResult (*reader)(const char **, T *), const char *source, KettricResult expected, T value,
                const char *rest = "")
{
    // ExpectRead works on a copy of the pointer, so the final position can be compared with the
    // expected rest of the text.
    const char *text = source;
    T read{};
    KettricResult result = reader(&text, &read);
    EXPECT_EQ(CodeText(result), CodeText(expected)) << source;
    // On an expected failure neither the value nor the cursor is checked here. The tests that need
    // the failure state check it separately.
    if (expected != 0) return;
    // Comparing bytes instead of values makes -0.0 differ from 0.0 and keeps NaN patterns
    // comparable.
    EXPECT_EQ(std::memcmp(&read, &value, sizeof(T)), 0) << source;
    EXPECT_STREQ(text, rest) << source;
}

// Signed readers check the range of their width. The minus sign may be separated from the digits
// by white space and even a comment, '+' is accepted, and hex literals work with a sign. INT_MIN
// values are reachable: "-128" passes and "-129" overflows.
TEST(KettricLexer, SignedAndUnsignedReaders)
{
    ExpectRead<int8_t>(ReadKettricInt8, "-128", 0, -128);
    ExpectRead<int8_t>(ReadKettricInt8, "127", 0, 127);
    ExpectRead<int8_t>(ReadKettricInt8, "128", kResultIntegerOverflow, 0);
    ExpectRead<int8_t>(ReadKettricInt8, "-129", kResultIntegerOverflow, 0);
    ExpectRead<int16_t>(ReadKettricInt16, "-32768 ,", 0, -32768, ",");
    ExpectRead<int16_t>(ReadKettricInt16, "32768", kResultIntegerOverflow, 0);
    ExpectRead<int32_t>(ReadKettricInt32, "- /* c */ 5", 0, -5);
    ExpectRead<int32_t>(ReadKettricInt32, "-2147483648", 0, INT32_MIN);
    ExpectRead<int32_t>(ReadKettricInt32, "2147483648", kResultIntegerOverflow, 0);
    ExpectRead<int32_t>(ReadKettricInt32, "+0x7FFF_FFFF", 0, INT32_MAX);
    ExpectRead<int64_t>(ReadKettricInt64, "-9223372036854775808", 0, INT64_MIN);
    ExpectRead<int64_t>(ReadKettricInt64, "9223372036854775808", kResultIntegerOverflow, 0);
    // The unsigned readers wrap; only the 64-bit limit of the literal fails.
    ExpectRead<uint8_t>(ReadKettricUInt8, "-1", 0, 255);
    // Unsigned readers keep the low bits: 256 modulo 256 is 0.
    ExpectRead<uint8_t>(ReadKettricUInt8, "256", 0, 0);
    // 300 - 256 = 44.
    ExpectRead<uint8_t>(ReadKettricUInt8, "300", 0, 44);
    ExpectRead<uint16_t>(ReadKettricUInt16, "'AB'", 0, 0x4142);
    // The minus negates modulo 2^32, so -1 gives all ones.
    ExpectRead<uint32_t>(ReadKettricUInt32, "-1", 0, 0xFFFFFFFFu);
    ExpectRead<uint64_t>(ReadKettricUInt64, "18446744073709551616", kResultIntegerOverflow, 0);
    // The 64-bit literal fits and is then negated modulo 2^64: 2^64 - (2^64 - 1) = 1.
    ExpectRead<uint64_t>(ReadKettricUInt64, "-18446744073709551615", 0, 1);

    // A failed number reader leaves the sign consumed and the target unchanged.
    const char *text = "-129";
    // The target starts at 5 to show that the failed read does not store into it.
    int8_t i8 = 5;
    EXPECT_EQ(ReadKettricInt8(&text, &i8), uint32_t(kResultIntegerOverflow));
    // The cursor stays just after the consumed '-', not at the start of the text.
    EXPECT_STREQ(text, "129");
    EXPECT_EQ(i8, 5);

    // A null target only checks and skips.
    text = "42 x";
    // With a null target the literal is still validated, and the cursor moves past it and the
    // following white space.
    EXPECT_EQ(ReadKettricUInt32(&text, nullptr), 0u);
    EXPECT_STREQ(text, "x");

    // KettricTextToInt32 returns 0 both for invalid text and for overflow, so a result of 0 alone
    // cannot tell failure from a literal zero.
    EXPECT_EQ(KettricTextToInt32("- 17"), -17);
    EXPECT_EQ(KettricTextToInt32("2147483648"), 0);
    EXPECT_EQ(KettricTextToInt32("x"), 0);
}

// Float literals compared with the C library in the C locale.
class KettricFloatLiterals : public ::testing::Test
{
protected:
    // strtod and strtof read the decimal point according to LC_NUMERIC. Setting the C locale makes
    // them use '.', which the Kettric grammar always uses, so the comparisons are meaningful.
    void SetUp() override { std::setlocale(LC_NUMERIC, "C"); }
};

// Each text goes through the double, float and half parsers, and all three must give the same
// code. Digits are needed before or after the point, and a bare exponent marker fails. Separators
// may stand only between digits on each side of the point and in the exponent. A leading sign is
// not part of the literal. Texts starting with 0x are judged by the integer grammar, hence
// kResultSyntax and kResultIntegerOverflow.
TEST_F(KettricFloatLiterals, FloatGrammar)
{
    struct Case
    {
        const char *text;
        KettricResult result;
        int32_t length;
    } cases[] = {
        {"1.5", 0, 3},    {".5", 0, 2},      {"5.", 0, 2},     {"1e3", 0, 3},    {"1E+3", 0, 4},
        {"2.5e-1", 0, 6}, {"1_0.2_5e1_0", 0, 11}, {"1.5x", 0, 3}, {"0.0", 0, 3},
        {"1e", kResultFloatInvalid, 0}, {"1e+", kResultFloatInvalid, 0}, {".", kResultFloatInvalid, 0},
        {"e5", kResultFloatInvalid, 0}, {"", kResultFloatInvalid, 0},
        {"_1.0", kResultFloatInvalid, 0}, {"1_.0", kResultFloatInvalid, 0}, {"1._0", kResultFloatInvalid, 0},
        {"1.0_", kResultFloatInvalid, 0},
        {"1__0.0", kResultFloatInvalid, 0}, {"1e_5", kResultFloatInvalid, 0}, {"1e5_", kResultFloatInvalid, 0},
        {"-1", kResultFloatInvalid, 0},
        {"0x", kResultSyntax, 0}, {"0x1_", kResultSyntax, 0}, {"0x1_0000_0000_0000_0000", kResultIntegerOverflow, 0},
    };
    for (const Case &c : cases)
    {
        int32_t length = -1;
        double d = 0;
        float f = 0;
        uint16_t h = 0;
        EXPECT_EQ(CodeText(ParseKettricDoubleLiteral(c.text, &length, &d)), CodeText(c.result)) << c.text;
        // The length is checked only after the double parse. The float and half calls reuse the
        // same variable.
        if (c.result == 0) { EXPECT_EQ(length, c.length) << c.text; }
        EXPECT_EQ(CodeText(ParseKettricFloatLiteral(c.text, &length, &f)), CodeText(c.result)) << c.text;
        EXPECT_EQ(CodeText(ParseKettricHalfLiteral(c.text, &length, &h)), CodeText(c.result)) << c.text;
    }
}

// Decimal literals convert exactly as strtod and strtof do in the C locale.
TEST_F(KettricFloatLiterals, DecimalValuesMatchStrtod)
{
    // Hand-picked texts that exercise overflow to infinity, underflow to zero, exponents far
    // outside the range, zero mantissas with huge exponents, long mantissas, many leading zeros,
    // and integers one past a power of two. Each must convert to exactly the bits that strtod and
    // strtof produce.
    std::vector<std::string> texts = {
        "0", "1", "1.5", ".5", "5.", "0.1", "0.2", "0.3", "1e3", "2.5e-1", "3.14159265358979323846",
        "1e400", "1e-400", "0e400", "0.0000e99999", "1e308", "1.7976931348623157e308", "1.7976931348623159e308",
        "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-310", "2.2250738585072011e-308",
        "3.4028234663852886e38", "3.4028235677973366e38", "3.4028236e38", "1.17549435e-38", "1.4e-45", "7e-46",
        "7.1e-46", "16777217", "9007199254740993", "123456789012345678901234567890", "0.000001",
        "00000000000000000000000001.5", "0.00000000000000000000000000000000000000000000000000000000001e60",
        "100000000000000000000000000000000000000000000000000000000000000000000e-400",
        "65504", "65520", "6.103515625e-05", "1e-5", "1e22", "1e23", "1e-22", "1e-23", "16777216e10", "16777217e-10",
        "9007199254740992e22", "9007199254740993e-22", "1234567890123456789e-5", "12345678901234567891e-5",
    };
    // A fixed seed makes any failing text reproducible. Random 64-bit patterns become doubles, and
    // the non-finite ones are skipped.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i)
    {
        char buffer[64];
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, 8);
        if (!std::isfinite(d)) continue;
        // fabs is applied because a sign is not part of the literal grammar. Between 0 and 19
        // digits follow the point, so both short and over-long mantissas occur.
        std::snprintf(buffer, sizeof(buffer), "%.*e", int(random() % 20), std::fabs(d));
        texts.push_back(buffer);
        // A 24-bit integer scaled by 2^-150 up to 2^99 is exactly a float, covering subnormals
        // through large values. Printing it with 1 to 12 significant digits yields texts near
        // float rounding boundaries, in both the plain and the exponent forms that %g chooses.
        float f = std::ldexp(float(random() % 16777216), int(random() % 250) - 150);
        std::snprintf(buffer, sizeof(buffer), "%.*g", int(random() % 12) + 1, double(f));
        texts.push_back(buffer);
    }
    for (const std::string &text : texts)
    {
        int32_t length = 0;
        double d = -1;
        float f = -1;
        uint16_t h = 0;
        ASSERT_EQ(ParseKettricDoubleLiteral(text.c_str(), &length, &d), 0u) << text;
        // The whole text must be consumed, so no generated form is read only in part.
        EXPECT_EQ(length, int32_t(text.size())) << text;
        EXPECT_EQ(DoubleBits(d), DoubleBits(std::strtod(text.c_str(), nullptr))) << text;
        ASSERT_EQ(ParseKettricFloatLiteral(text.c_str(), &length, &f), 0u) << text;
        EXPECT_EQ(FloatBits(f), FloatBits(std::strtof(text.c_str(), nullptr))) << text;
        ASSERT_EQ(ParseKettricHalfLiteral(text.c_str(), &length, &h), 0u) << text;
        // The expected half is strtof's float passed through FloatToHalf, matching the rule that
        // halves round through the float.
        uint16_t expected = 0;
        FloatToHalf(&expected, std::strtof(text.c_str(), nullptr));
        EXPECT_EQ(h, expected) << text;
    }

    // Separators are removed before the conversion; halves round through the float.
    int32_t length = 0;
    double d = 0;
    ASSERT_EQ(ParseKettricDoubleLiteral("1_234.567_8e-1_0", &length, &d), 0u);
    // The parsed value must equal the compiled constant without separators, bit for bit.
    EXPECT_EQ(DoubleBits(d), DoubleBits(1234.5678e-10));
    uint16_t h = 0;
    ASSERT_EQ(ParseKettricHalfLiteral("65504", &length, &h), 0u);
    // 65504 gives 0x7BFF. The next text, 65520, gives 0x7C00, the half infinity pattern.
    EXPECT_EQ(h, 0x7BFF);
    ASSERT_EQ(ParseKettricHalfLiteral("65520", &length, &h), 0u);
    EXPECT_EQ(h, 0x7C00);
    ASSERT_EQ(ParseKettricHalfLiteral("1.5", &length, &h), 0u);
    // 1.5 gives 0x3E00.
    EXPECT_EQ(h, 0x3E00);
    ASSERT_EQ(ParseKettricHalfLiteral("1e-5", &length, &h), 0u);
    // 1e-5 gives the zero pattern, the same result the loop above already required for this text
    // through FloatToHalf.
    EXPECT_EQ(h, 0);
}

// Texts written by FloatToText read back as strtof reads them.
TEST_F(KettricFloatLiterals, FloatToTextRoundTrip)
{
    // Writes random finite floats with FloatToText and reads them back. The test requires full
    // consumption and agreement with strtof on the same text, not that the original bits come
    // back.
    std::mt19937 random(11);
    for (int i = 0; i < 5000; ++i)
    {
        uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, 4);
        if (!std::isfinite(value)) continue;
        char buffer[64];
        FloatToText(value, buffer, 63);
        const char *text = buffer;
        float read = 0;
        ASSERT_EQ(ReadKettricFloat(&text, &read), 0u) << buffer;
        // The reader must stop exactly at the terminating NUL, so no part of the written text is
        // left over.
        EXPECT_EQ(*text, 0) << buffer;
        EXPECT_EQ(FloatBits(read), FloatBits(std::strtof(buffer, nullptr))) << buffer;
    }
}

// Every float, finite or not, written by FormatKettricFloat reads back bit for bit (the
// negative zero and denormals aside: they are written "0.0").
TEST_F(KettricFloatLiterals, FormatKettricFloatReadsBackExactly)
{
    // Finite values are written in decimal, for example the largest finite float as
    // "3.4028235e38". Infinities and NaNs are written as a hex bit pattern, which keeps their sign
    // and payload.
    struct Case
    {
        uint32_t bits;
        const char *text;
    } cases[] = {
        {0x3FC00000u, "1.5"},        {0x00000000u, "0.0"},        {0x7F800000u, "0x7F800000"},
        {0xFF800000u, "0xFF800000"}, {0x7FC00000u, "0x7FC00000"}, {0xFFC00001u, "0xFFC00001"},
        {0x7F800001u, "0x7F800001"}, {0x7F7FFFFFu, "3.4028235e38"},
    };
    for (const Case &c : cases)
    {
        float value;
        std::memcpy(&value, &c.bits, 4);
        char buffer[kKettricFloatTextSize];
        // n is the text length without the terminator, which must stand at buffer[n].
        int32_t n = FormatKettricFloat(value, buffer);
        EXPECT_EQ(std::string(buffer, size_t(n)), c.text);
        EXPECT_EQ(buffer[n], 0);
    }

    std::mt19937 random(12);
    for (int i = 0; i < 20000; ++i)
    {
        uint32_t bits = random();
        // Every fourth value is non-finite.
        if ((i & 3) == 0) bits |= 0x7F800000u;
        float value;
        std::memcpy(&value, &bits, 4);
        char buffer[kKettricFloatTextSize];
        FormatKettricFloat(value, buffer);
        const char *text = buffer;
        float read = 1.0f;
        ASSERT_EQ(ReadKettricFloat(&text, &read), 0u) << buffer;
        EXPECT_EQ(*text, 0) << buffer;
        // A zero exponent field covers both zeros and every denormal. All of them are written
        // "0.0" and read back as positive zero. For example, 0x80000001 expects 0.
        uint32_t expected = ((bits & 0x7F800000u) == 0) ? 0u : bits;
        EXPECT_EQ(FloatBits(read), expected) << buffer;
    }
}

TEST_F(KettricFloatLiterals, FloatReadersAndBitPatterns)
{
    // HUGE_VALF is the float positive infinity.
    const float inf = HUGE_VALF;
    ExpectRead<float>(ReadKettricFloat, "0x3F800000", 0, 1.0f);
    ExpectRead<float>(ReadKettricFloat, "-0x3F800000", 0, -1.0f);
    // The binary and octal literals spell the same bits as 0x7F800000, so the infinity pattern is
    // accepted in every base.
    ExpectRead<float>(ReadKettricFloat, "0b0111_1111_1000_0000_0000_0000_0000_0000", 0, inf);
    ExpectRead<float>(ReadKettricFloat, "0o17740000000", 0, inf);
    // A pattern wider than 32 bits cannot be a float and is rejected, unlike a decimal value out
    // of range.
    ExpectRead<float>(ReadKettricFloat, "0x1_0000_0000", kResultFloatOverflow, 0);
    ExpectRead<float>(ReadKettricFloat, "1e400", 0, inf);
    // A decimal value beyond the float range rounds to infinity and still succeeds.
    ExpectRead<float>(ReadKettricFloat, "1e39", 0, inf);
    ExpectRead<float>(ReadKettricFloat, "1e-400", 0, 0.0f);
    // The sign is kept on an underflowed result. ExpectRead compares bytes, so -0.0 must not come
    // back as 0.0.
    ExpectRead<float>(ReadKettricFloat, "-1e-400", 0, -0.0f);
    ExpectRead<uint16_t>(ReadKettricHalf, "0x3C00", 0, 0x3C00);
    // The minus sets the sign bit of 1.0's pattern 0x3C00, giving 0xBC00.
    ExpectRead<uint16_t>(ReadKettricHalf, "-1", 0, 0xBC00);
    // 0x1FFFF needs 17 bits, one more than a half holds.
    ExpectRead<uint16_t>(ReadKettricHalf, "0x1FFFF", kResultFloatOverflow, 0);
    ExpectRead<double>(ReadKettricDouble, "0x3FF0_0000_0000_0000", 0, 1.0);
    ExpectRead<double>(ReadKettricDouble, "-0.0", 0, -0.0);
    ExpectRead<double>(ReadKettricDouble, "1e400", 0, HUGE_VAL);
    ExpectRead<double>(ReadKettricDouble, "-1e400", 0, -HUGE_VAL);
    ExpectRead<double>(ReadKettricDouble, "-1e-400", 0, -0.0);
    ExpectRead<double>(ReadKettricDouble, "0e400", 0, 0.0);
    // Signs and separators around the short forms read the same as through the general reader.
    ExpectRead<float>(ReadKettricFloat, "-0", 0, -0.0f);
    ExpectRead<float>(ReadKettricFloat, "-0.0 /* c */ ,", 0, -0.0f, ",");
    ExpectRead<float>(ReadKettricFloat, "-123.4567 ,", 0, -123.4567f, ",");
    ExpectRead<float>(ReadKettricFloat, "+123.4567", 0, 123.4567f);
    ExpectRead<float>(ReadKettricFloat, "-.5}", 0, -0.5f, "}");
    // 16777217 is halfway between 16777216 and 16777218, and ties to even picks 16777216. The sign
    // is still applied after white space.
    ExpectRead<float>(ReadKettricFloat, "- 16777217", 0, -16777216.0f);
    ExpectRead<float>(ReadKettricFloat, "-1_000.5", 0, -1000.5f);
    ExpectRead<float>(ReadKettricFloat, "-2.5e1", 0, -25.0f);
    // Bit pattern 1 is the smallest subnormal, and the minus sets the sign bit.
    ExpectRead<float>(ReadKettricFloat, "-0b1", 0, -1.4e-45f);
    // A second sign, or a sign before a lone point, is invalid.
    ExpectRead<float>(ReadKettricFloat, "--1", kResultFloatInvalid, 0);
    ExpectRead<float>(ReadKettricFloat, "-.", kResultFloatInvalid, 0);
    ExpectRead<double>(ReadKettricDouble, "-0.1", 0, -0.1);
    // 9007199254740993 lies halfway between two doubles, and ties to even gives 9007199254740992.
    ExpectRead<double>(ReadKettricDouble, "-9007199254740993", 0, -9007199254740992.0);
    ExpectRead<double>(ReadKettricDouble, "-1234567.891 x", 0, -1234567.891, "x");
    // A zero mantissa gives zero even with an exponent too large for 64 bits.
    ExpectRead<double>(ReadKettricDouble, "0.000e99999999999999999999", 0, 0.0);

    // A minus flips the sign of a NaN pattern too; a failure leaves the target unchanged.
    const char *text = "-0x7FC00000";
    float f = 0;
    EXPECT_EQ(ReadKettricFloat(&text, &f), 0u);
    EXPECT_EQ(FloatBits(f), 0xFFC00000u);
    text = "0x1_0000_0000";
    EXPECT_EQ(ReadKettricFloat(&text, &f), uint32_t(kResultFloatOverflow));
    // The overflowing read left f with the earlier NaN bits.
    EXPECT_EQ(FloatBits(f), 0xFFC00000u);

    EXPECT_EQ(KettricTextToFloat("- 2.5"), -2.5f);
    // Like the integer helper, KettricTextToFloat gives 0 for text it cannot read.
    EXPECT_EQ(KettricTextToFloat("x"), 0.0f);
}

// The short float reader given the text's end reads literals of up to eight bytes a word at a time:
// value bits, cursor and answer must match the byte-wise reading of every text.
template <typename T>
void ExpectWordwiseMatchesBytewise(const std::string &text)
{
    // Reads the same text twice: once byte by byte with no end pointer, once given the end so that
    // whole words may be loaded. Both targets start at 7, so a reader that stores nothing on
    // either path still compares equal.
    const char *end = text.c_str() + text.size();
    const char *bytewise = text.c_str();
    const char *wordwise = text.c_str();
    T a = T(7);
    T b = T(7);
    bool readBytewise = ReadKettricShortFloat(&bytewise, &a);
    bool readWordwise = ReadKettricShortFloat(&wordwise, &b, end);
    ASSERT_EQ(readWordwise, readBytewise) << text;
    // Cursor positions are compared as offsets from the start, since the two pointers started at
    // the same byte.
    ASSERT_EQ(wordwise - text.c_str(), bytewise - text.c_str()) << text;
    ASSERT_EQ(std::memcmp(&a, &b, sizeof(T)), 0) << text;
}

TEST_F(KettricFloatLiterals, WordwiseShortReaderMatchesBytewise)
{
    // Every text of up to six bytes over an alphabet of digits and the bytes that end or spoil a
    // short literal, alone (too near the end for words) and before padding or more digits.
    const std::string alphabet = "079.-_e ,x";
    // The suffixes place the text at the very end, before a terminator and padding long enough for
    // a word read, before more digits, or before a hex prefix.
    const char *suffixes[] = {"", "}         ", "99999999", "0x"};
    std::string text;
    std::vector<int32_t> digits;
    for (int32_t length = 0; length <= 6; ++length)
    {
        digits.assign(size_t(length), 0);
        // The digits vector counts like an odometer with the least significant symbol first, so
        // every sequence of the current length is visited once.
        for (;;)
        {
            text.clear();
            for (int32_t d : digits) text += alphabet[size_t(d)];
            for (const char *suffix : suffixes)
            {
                ExpectWordwiseMatchesBytewise<float>(text + suffix);
                ExpectWordwiseMatchesBytewise<double>(text + suffix);
            }
            int32_t i = 0;
            while (i < length && ++digits[size_t(i)] == int32_t(alphabet.size())) digits[size_t(i++)] = 0;
            if (i == length) break;
        }
    }
    // Longer texts, mostly digits, with a point, sign, exponent or separator here and there.
    const std::string mixed = "0123456789012345678901234567890123456789....--eE_ ,}";
    std::mt19937 random(11);
    for (int32_t n = 0; n < 200000; ++n)
    {
        text.clear();
        // Lengths of 7 to 14 bytes straddle the eight-byte word the fast path reads.
        int32_t length = 7 + int32_t(random() % 8);
        for (int32_t i = 0; i < length; ++i) text += mixed[random() % mixed.size()];
        ExpectWordwiseMatchesBytewise<float>(text);
        ExpectWordwiseMatchesBytewise<double>(text);
    }
}

TEST(KettricLexer, StringLiterals)
{
    struct Case
    {
        const char *text;
        KettricResult result;
        std::string value;
        const char *rest;  // where the cursor ends
    } cases[] = {
        {"\"\"", 0, "", ""},
        {"\"abc\" x", 0, "abc", "x"},
        {"\"a\" \"b\" /* c */ \"d\"", 0, "abd", ""},
        {"\"a\"\n//c\n\"b\",", 0, "ab", ","},
        {"\"\\\"\\'\\?\\\\\\a\\b\\f\\n\\r\\t\\v\"", 0, "\"'?\\\a\b\f\n\r\t\v", ""},
        {"\"\\x41\\xfF\\x01\"", 0, "A\xFF\x01", ""},
        {"\"\\u00e9\"", 0, "\xC3\xA9", ""},
        {"\"\\u0041\\u07FF\\uFFFF\\uD800\"", 0, "A\xDF\xBF\xEF\xBF\xBF\xED\xA0\x80", ""},
        {"\"\\U01F600\\U10FFFF\"", 0, "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", ""},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", 0, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", ""},
        {"\"0123456789abcdefghijklmnopqrstuvwxyz\"", 0, "0123456789abcdefghijklmnopqrstuvwxyz", ""},
        {"\"plain\"\t\"more\" x", 0, "plainmore", "x"},
        {"\"a b\" /* \"c\" */ \"d\"}", 0, "a bd", "}"},
        {"\"\" \"\"  /", 0, "", "/"},
        {"\"a\"  , \"b\"", 0, "a", ", \"b\""},
        {"\"plain\\tx\"", 0, "plain\tx", ""},
        {"\"plain\xC3\xA9\"", 0, "plain\xC3\xA9", ""},
        {"\"plain", kResultStringInvalid, "", ""},
        {"\"plain\x01\"", kResultStringInvalidByte, "", "plain\x01\""},
        {"abc", kResultStringInvalid, "", "abc"},
        {"\"abc", kResultStringInvalid, "", ""},
        {"\"a\" \"bc", kResultStringInvalid, "", ""},
        {"\"a\nb\"", kResultStringInvalidByte, "", "a\nb\""},
        {"\"a\x7F\"", kResultStringInvalidByte, "", "a\x7F\""},
        {"\"\xC3\"", kResultStringInvalidByte, "", "\xC3\""},
        {"\"\xC0\x80\"", kResultStringInvalidByte, "", "\xC0\x80\""},
        {"\"\xF4\x90\x80\x80\"", kResultStringInvalidByte, "", "\xF4\x90\x80\x80\""},
        {"\"\\u0000\"", kResultStringInvalidEscape, "", "\\u0000\""},
        {"\"\\U000000\"", kResultStringInvalidEscape, "", "\\U000000\""},
        {"\"\\U110000\"", kResultStringInvalidEscape, "", "\\U110000\""},
        {"\"\\u12\"", kResultStringInvalidEscape, "", "\\u12\""},
        {"\"\\x00\"", kResultStringInvalidEscape, "", "\\x00\""},
        {"\"\\0\"", kResultStringInvalidEscape, "", "\\0\""},
        {"\"\\", kResultStringInvalidEscape, "", "\\"},
        {"\"ok\" \"\\q\"", kResultStringInvalidEscape, "", "\\q\""},
    };
    for (const Case &c : cases)
    {
        const char *text = c.text;
        // The target starts non-empty, and the length check then proves a successful read replaces
        // rather than appends.
        TextString value("previous contents");
        KettricResult result = ReadKettricString(&text, &value);
        EXPECT_EQ(CodeText(result), CodeText(c.result)) << c.text;
        EXPECT_STREQ(text, c.rest) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(value.GetLength(), int32_t(c.value.size())) << c.text;
            EXPECT_EQ(std::string(value.GetText(), size_t(value.GetLength())), c.value) << c.text;
        }
        text = c.text;
        // A null target must give the same result code, so validation does not depend on storing.
        EXPECT_EQ(ReadKettricString(&text, nullptr), c.result) << c.text;
    }
}

// Many adjacent literals make one long string.
// Given the text's end, the string reader scans plain bytes 16 bytes or a word at a time: answer, cursor and
// value must match the byte-wise scan wherever a quote, escape, control, DEL or non-ASCII byte stands.
TEST(KettricLexer, WordwiseStringScanMatchesBytewise)
{
    // The stops are the closing quote, two escapes, a control byte, DEL, a valid two-byte
    // sequence, an invalid byte, a tab, and nothing at all. Letter runs of 0 to 39 bytes put them
    // at every offset relative to 16-byte and word boundaries.
    const std::string stops[] = {"\"", "\\n", "\\u00e9", "\x01", "\x7f", "\xc3\xa9", "\xff", "\t", ""};
    std::mt19937 random(5);
    for (int32_t n = 0; n < 20000; ++n)
    {
        std::string text = "\"";
        int32_t parts = 1 + int32_t(random() % 3);
        for (int32_t part = 0; part < parts; ++part)
        {
            text.append(random() % 40, char('a' + random() % 26));
            text += stops[random() % std::size(stops)];
        }
        // Half the texts add a comma and another literal, which neither scan may join, since the
        // comma ends the sequence.
        if (random() % 2) text += "\" , \"tail\" ";
        TextString bytewise;
        TextString wordwise;
        const char *a = text.c_str();
        const char *b = text.c_str();
        KettricResult readBytewise = ReadKettricString(&a, &bytewise);
        KettricResult readWordwise = ReadKettricString(&b, &wordwise, text.c_str() + text.size());
        ASSERT_EQ(readWordwise, readBytewise) << text;
        ASSERT_EQ(b - text.c_str(), a - text.c_str()) << text;
        ASSERT_TRUE(CompareText(wordwise, bytewise)) << text;
    }
}

// 100,000 literals in three rotating shapes: one with an escape, an empty one followed by a
// comment, and one holding a raw two-byte character followed by a newline. They must join into one
// value without the reader failing on the length.
TEST(KettricLexer, ManyAdjacentStringLiterals)
{
    std::string text;
    std::string expected;
    for (int i = 0; i < 100000; ++i)
    {
        text += (i % 3 == 0) ? "\"ab\\n\" " : (i % 3 == 1) ? "\"\" /* c */ " : "\"\u00e9\"\n";
        expected += (i % 3 == 0) ? "ab\n" : (i % 3 == 1) ? "" : "\xC3\xA9";
    }
    text += "x";
    const char *cursor = text.c_str();
    TextString value;
    ASSERT_EQ(ReadKettricString(&cursor, &value), 0u);
    EXPECT_STREQ(cursor, "x");
    ASSERT_EQ(value.GetLength(), int32_t(expected.size()));
    // GetText is read up to its NUL, which is enough here because no literal contributes a zero
    // byte.
    EXPECT_EQ(std::string(value.GetText()), expected);
}

// Every non-zero byte survives escaping and reading back, in both escape modes.
TEST(KettricLexer, EscapedTextRoundTrip)
{
    // Each byte from 1 to 255 is placed between 'a' and 'z', escaped in each mode, quoted and read
    // back. Lone bytes from 0x80 up are not valid UTF-8 on their own, so the escaped text must
    // express them in a form the reader accepts.
    for (int32_t mode = 0; mode <= 1; ++mode)
    {
        for (int byte = 1; byte < 256; ++byte)
        {
            char raw[4] = {'a', static_cast<char>(byte), 'z', 0};
            TextString escaped(raw);
            escaped.EscapeText(mode);
            std::string literal = "\"" + std::string(escaped.GetText()) + "\"";
            const char *text = literal.c_str();
            TextString value;
            ASSERT_EQ(CodeText(ReadKettricString(&text, &value)), "0") << "mode " << mode << " byte " << byte;
            EXPECT_STREQ(value.GetText(), raw) << "mode " << mode << " byte " << byte;
        }
        // All bytes in one string, with valid UTF-8 around them.
        std::string all = "\xC3\xA9";
        for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
        all += "\xE2\x82\xAC";
        TextString escaped(all.c_str());
        escaped.EscapeText(mode);
        std::string literal = "\"" + std::string(escaped.GetText()) + "\"";
        const char *text = literal.c_str();
        TextString value;
        ASSERT_EQ(CodeText(ReadKettricString(&text, &value)), "0") << "mode " << mode;
        EXPECT_EQ(std::string(value.GetText()), all);
    }
}

// "null" gives a global reference with no parts. $ and & start global references and % a local
// one, and later parts follow with % only, so "$a$b" stops at the second $. Each reference starts
// with an "old" part, so a success proves the reader replaced it. On errors, rest shows the cursor
// after the introducing character.
TEST(KettricLexer, References)
{
    struct Case
    {
        const char *text;
        KettricResult result;
        bool global;
        std::vector<std::string> parts;
        const char *rest;
    } cases[] = {
        {"null", 0, true, {}, ""},
        {"null }", 0, true, {}, "}"},
        {"$a", 0, true, {"a"}, ""},
        {"&a", 0, true, {"a"}, ""},
        {"%a", 0, false, {"a"}, ""},
        {"$a%b", 0, true, {"a", "b"}, ""},
        {"%a /* c */ %b_2 %c ,", 0, false, {"a", "b_2", "c"}, ","},
        {"$a$b", 0, true, {"a"}, "$b"},
        {"% a", kResultIdentifierMissing, false, {}, " a"},
        {"$1a", kResultIdentifierInvalid, true, {}, "1a"},
        {"$a%", kResultIdentifierMissing, true, {}, ""},
        {"nullx", kResultReferenceInvalid, true, {}, "nullx"},
        {"a", kResultReferenceInvalid, true, {}, "a"},
        {"", kResultReferenceInvalid, true, {}, ""},
    };
    for (const Case &c : cases)
    {
        const char *text = c.text;
        StructureReference reference(false);
        reference.AppendNamePart("old", 3);
        KettricResult result = ReadKettricReference(&text, &reference);
        EXPECT_EQ(CodeText(result), CodeText(c.result)) << c.text;
        EXPECT_STREQ(text, c.rest) << c.text;
        if (c.result != 0) continue;
        EXPECT_EQ(reference.IsGlobal(), c.global) << c.text;
        ASSERT_EQ(reference.GetNamePartCount(), int32_t(c.parts.size())) << c.text;
        for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_STREQ(reference.GetNamePart(int32_t(i)), c.parts[i].c_str());
    }

    // Equality ignores white space between parts but compares globality and every part name, and a
    // copy compares equal to its source.
    StructureReference a, b;
    const char *text = "$x%y";
    ASSERT_EQ(ReadKettricReference(&text, &a), 0u);
    text = "$x %y";
    ASSERT_EQ(ReadKettricReference(&text, &b), 0u);
    EXPECT_TRUE(a == b);
    text = "%x%y";
    ASSERT_EQ(ReadKettricReference(&text, &b), 0u);
    EXPECT_FALSE(a == b);
    text = "$x%yy";
    ASSERT_EQ(ReadKettricReference(&text, &b), 0u);
    EXPECT_FALSE(a == b);
    StructureReference copy(a);
    EXPECT_TRUE(copy == a);
    a.Reset(true);
    EXPECT_TRUE(a.IsNull());
}

// Padding is optional and may be partial, as in "QQ=", and white space may fall anywhere, even
// between the two '='. Empty input gives a null byte pointer with a zero count.
TEST(KettricLexer, Base64)
{
    // RFC 4648 test vectors, with and without padding, and with white space between the characters.
    struct Vector
    {
        const char *text;
        const char *bytes;
    } vectors[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"Zg", "f"},
        {"Zm8", "fo"},
        {"Zm9vYg", "foob"},
        {" Zm9v\n YmFy\t", "foobar"},
        {"Zm9vYg =\n= ", "foob"},
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ", "A"},
        {"QQ=", "A"},
        {"QQ==", "A"},
        {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const Vector &v : vectors)
    {
        const char *text = v.text;
        ByteBlock block;
        ASSERT_EQ(ReadKettricBase64(&text, &block), 0u) << v.text;
        EXPECT_EQ(*text, 0) << v.text;
        ASSERT_EQ(block.byteCount, std::strlen(v.bytes)) << v.text;
        if (block.byteCount != 0) { EXPECT_EQ(std::memcmp(block.bytes, v.bytes, block.byteCount), 0) << v.text; }
        EXPECT_EQ(block.bytes == nullptr, block.byteCount == 0) << v.text;
    }

    struct Failure
    {
        const char *text;
    } failures[] = {{"Q"}, {"QUJDR"}, {"QUJD="}, {"QUJ=="}, {"="}};
    for (const Failure &f : failures)
    {
        const char *text = f.text;
        ByteBlock block;
        EXPECT_EQ(ReadKettricBase64(&text, &block), uint32_t(kResultBase64Invalid)) << f.text;
        // A failed read leaves the cursor at the start and the block empty.
        EXPECT_EQ(text, f.text);
        EXPECT_EQ(block.byteCount, 0u);
    }

    // The data ends at any other byte; comments are not recognised inside it.
    const char *text = "QUJD //\n}";
    ByteBlock block;
    ASSERT_EQ(ReadKettricBase64(&text, &block), 0u);
    EXPECT_STREQ(text, "}");
    // Six characters carry 36 bits, which make four bytes. The last byte holds the six one-bits of
    // the first '/' and two bits of the second, so it is 0xFF.
    ASSERT_EQ(block.byteCount, 4u);  // "QUJD//" decodes as six characters
    EXPECT_EQ(block.bytes[3], 0xFF);
}

TEST(KettricTextTokens, PlainUtilities)
{
    // Index of the last '.' in the file-name part: 14 is the point before "gz". A point in the
    // directory is ignored, and with no point the result is the length, 10.
    EXPECT_EQ(GetFileExtensionPosition("dir.x/name.tar.gz"), 14);
    EXPECT_EQ(GetFileExtensionPosition("dir.x/name"), 10);
    // The index just after the last '/', or 0 when there is none.
    EXPECT_EQ(GetFileNamePosition("a/b/c.txt"), 4);
    EXPECT_EQ(GetFileNamePosition("c.txt"), 0);

    char buffer[16];
    // The sign counts as a copied byte. The third argument caps the copy, so "12345" with 3 gives
    // "123".
    EXPECT_EQ(CopyIntegerToken("-123x", buffer, 10), 4);
    EXPECT_STREQ(buffer, "-123");
    EXPECT_EQ(CopyIntegerToken("12345", buffer, 3), 3);
    EXPECT_STREQ(buffer, "123");
    // The number token stops at a second point after the exponent, giving 7 bytes.
    EXPECT_EQ(CopyNumberToken("-1.5e-3.2", buffer, 15), 7);
    EXPECT_STREQ(buffer, "-1.5e-3");

    EXPECT_EQ(ReadTextToken("\"a\\\"b\\\\\" rest", buffer, 15), 8);
    EXPECT_STREQ(buffer, "a\"b\\");
    // An unquoted word ends at "//".
    EXPECT_EQ(ReadTextToken("word// c", buffer, 15), 4);
    EXPECT_STREQ(buffer, "word");
    EXPECT_EQ(ReadTextToken("abcdef", buffer, 3), 3);
    EXPECT_STREQ(buffer, "abc");

    uint32_t value = 1;
    EXPECT_EQ(ReadCharacterConstant("'AB'", &value), 4);
    EXPECT_EQ(value, 0x4142u);
    // Only the last four bytes fit in 32 bits, so 'ABCDE' keeps BCDE as 0x42434445, while all 7
    // bytes count as consumed.
    EXPECT_EQ(ReadCharacterConstant("'ABCDE'", &value), 7);
    EXPECT_EQ(value, 0x42434445u);
    EXPECT_EQ(ReadCharacterConstant("'\\''", &value), 4);
    EXPECT_EQ(value, uint32_t('\''));
    // Without an opening quote nothing is consumed and the value is set to 0.
    EXPECT_EQ(ReadCharacterConstant("AB", &value), 0);
    EXPECT_EQ(value, 0u);
}

// A backslash before the terminating NUL does not escape it: both readers stop there.
TEST(KettricTextTokens, StopAtTheNul)
{
    // The bytes after the NUL would be read if the backslash escaped it.
    const char quoted[] = {'"', 'a', '\\', 0, 'X', 'Y', '"', 0};
    char buffer[16];
    int32_t consumed = ReadTextToken(quoted, buffer, 15);
    // Stopping at the NUL means at most the quote, 'a' and the backslash are consumed. The token
    // is "a", with "XY" left unread.
    EXPECT_LE(consumed, 3);
    EXPECT_STREQ(buffer, "a");

    const char constant[] = {'\'', 'a', '\\', 0, 'X', '\'', 0};
    uint32_t value = 0;
    consumed = ReadCharacterConstant(constant, &value);
    // The character constant likewise stops at the NUL, so only 'a' goes into the value.
    EXPECT_LE(consumed, 3);
    EXPECT_EQ(value, uint32_t('a'));
}

}  // namespace
}  // namespace oq
