// The lexical rules and readers of LaTeX input: blanks and comments in both modes, command names,
// the argument and number readers, and texts that end anywhere (read in exact-size blocks).
#include "LatexPasteFixture.h"
#include "editor/app/LatexReaders.h"

#include "base/TextString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace oq::test {

using LatexLexingTest = LatexPasteFixture;

namespace {

// One reader on one text: the value it gives (a code point, or a number times 1000) and the bytes
// it consumed.
struct ReaderCase
{
    // Case label, streamed after each failed expectation so the failing row can be identified.
    const char *name;
    std::string text;
    // Takes the cursor by reference so the reader's advance stays visible to the test after the
    // call; each wrapper below adapts one reader to this shape.
    std::function<int64_t(const char *&)> reader;
    int64_t value;
    // Bytes between the text's start and the cursor after the read; zero means the reader left the
    // cursor where it was.
    int32_t consumed;
};

int64_t CharCode(const char *&cursor) { return ReadLatexCharCode(cursor); }
int64_t BracedCodePoint(const char *&cursor) { return ReadLatexBracedCodePoint(cursor); }
// Scales the float by 1000 and truncates it, so fractional results compare as exact integers:
// "12.5mu" gives 12.5, which becomes 12500.
int64_t Number(const char *&cursor) { return int64_t(ReadLatexNumber(cursor) * 1000.0F); }
int64_t Optional(const char *&cursor)
{
    // The skippers give no value, so these wrappers return 0 and their cases check only the
    // consumed count.
    SkipLatexOptionalArgument(cursor);
    return 0;
}
int64_t MathBlanks(const char *&cursor)
{
    SkipLatexBlanks(cursor, kLatexMathBlank);
    return 0;
}
int64_t TextBlanks(const char *&cursor)
{
    SkipLatexBlanks(cursor, kLatexTextBlank);
    return 0;
}
// Returns the name's length; the cursor's advance is checked separately, and for every row it
// equals the length.
int64_t NameLength(const char *&cursor) { return ReadLatexCommandName(cursor).length; }
int64_t Character(const char *&cursor) { return ReadLatexCharacter(cursor); }

// Each row pins both the value and the stopping point: "1e3" reads as 1000 and consumes one byte,
// because the number reader stops at 'e'.
TEST(LatexReadersTest, EachReaderStopsWhereItsSyntaxEndsAndNeverPastTheEnd)
{
    // Rows mix successful reads with degenerate ones: a lone quote, a lone brace, and an empty
    // text. Each still gives a definite value and byte count.
    const ReaderCase cases[] = {
        {"decimal", "65", CharCode, 65, 2},
        {"hexadecimal", "\"41", CharCode, 65, 3},
        {"octal", "'101", CharCode, 65, 4},
        {"no blank skipping", " 65", CharCode, 0, 0},
        {"quote without octal digit", "'9", CharCode, 0, 1},
        {"quote at the end", "\"", CharCode, 0, 1},
        {"letter", "x", CharCode, 0, 0},
        {"char code saturates", "99999999999", CharCode, 0xFFFFFFFF, 11},
        {"braced hexadecimal", "{x41}", BracedCodePoint, 0x41, 5},
        {"braced decimal with blanks", " [o] { 65}", BracedCodePoint, 65, 10},
        {"blank before the brace", "{65 }", BracedCodePoint, 65, 3},
        {"past 32 bits saturates", "{x100000041}", BracedCodePoint, 0xFFFFFFFF, 12},
        {"decimal past 32 bits", "{4294967296}", BracedCodePoint, 0xFFFFFFFF, 12},
        {"largest value", "{xFFFFffff}", BracedCodePoint, 0xFFFFFFFF, 11},
        {"no digits", "{x}", BracedCodePoint, 0, 2},
        {"no brace", "65", BracedCodePoint, 0, 0},
        {"unterminated option", "[65", BracedCodePoint, 0, 3},
        {"brace at the end", "{", BracedCodePoint, 0, 1},
        {"number", "12.5mu", Number, 12500, 4},
        {"negative number after blanks", " -3x", Number, -3000, 3},
        {"minus alone", "-", Number, 0, 1},
        {"fraction only", ".25", Number, 250, 3},
        {"no exponent", "1e3", Number, 1000, 1},
        {"optional argument", " [t]%c\n x", Optional, 0, 8},
        {"unterminated optional argument", "[ab", Optional, 0, 3},
        {"no optional argument", " x", Optional, 0, 1},
        {"blanks", "  \t\x01x", MathBlanks, 0, 4},
        {"comment to CR", "%c\ra", MathBlanks, 0, 3},
        {"comment to LF", "%c\na", MathBlanks, 0, 3},
        {"comment to the end", "%c", MathBlanks, 0, 2},
        {"comments and blanks", "% \n %\r\n x", MathBlanks, 0, 8},
        {"ending in a blank", " ", MathBlanks, 0, 1},
        {"ending in %", "%", MathBlanks, 0, 1},
        {"text mode keeps spaces", " x", TextBlanks, 0, 0},
        {"text mode skips controls", "\t x", TextBlanks, 0, 1},
        {"letters", "alpha2", NameLength, 5, 5},
        {"one symbol", "\\\\x", NameLength, 1, 1},
        {"comma", ",x", NameLength, 1, 1},
        {"blank", " x", NameLength, 0, 0},
        {"end", "", NameLength, 0, 0},
        {"non-ASCII", "\xC3\xA9", NameLength, 0, 0},
        {"delete byte", "\x7F", NameLength, 0, 0},
        {"UTF-8 character", "\xC3\xA9x", Character, 0xE9, 2},
        {"invalid byte", "\xFFx", Character, 0xFFFD, 1},
        {"the end stays", "", Character, 0, 0},
    };
    // Every row runs independently, and a failure in one row does not stop the remaining rows.
    for (const ReaderCase &c : cases)
    {
        // Each case gets its own block from ExactText, sized to the text as the file's heading
        // describes, so a text that ends mid-syntax really ends there.
        std::unique_ptr<char[]> text = ExactText(c.text);
        const char *cursor = text.get();
        // The reader runs here and moves the cursor; the next line depends on this call having
        // happened first.
        EXPECT_EQ(c.reader(cursor), c.value) << c.name;
        // Pointer difference from the block's start, so leading blanks the reader skipped count as
        // consumed.
        EXPECT_EQ(cursor - text.get(), c.consumed) << c.name;
    }
}

TEST(LatexReadersTest, BracedTextKeepsBlanksAndRunsToTheEnd)
{
    // "{a{b}c}" gives "a{b" and 5 bytes: reading stops at the first closing brace rather than
    // matching nested ones. "%{x}\n" consumes the whole comment and finds no brace.
    const struct
    {
        const char *text;
        const char *braced;
        int32_t consumed;
    } cases[] = {
        {" {ab c}d", "ab c", 7}, {"{a{b}c}", "a{b", 5}, {"{}", "", 2}, {"{ab", "ab", 3},
        {"x", "", 0},            {"%{x}\n", "", 5},    {"", "", 0},
    };
    for (const auto &c : cases)
    {
        std::unique_ptr<char[]> text = ExactText(c.text);
        const char *cursor = text.get();
        // A fresh buffer per case, so one row's braced text never carries into the next.
        TextString buffer;
        ReadLatexBracedText(cursor, &buffer);
        EXPECT_STREQ(buffer.GetText(), c.braced) << c.text;
        // " {ab c}d" consumes 7 bytes: the leading blank, the braces and their contents, but not
        // the 'd' after them.
        EXPECT_EQ(cursor - text.get(), c.consumed) << c.text;
    }
}

TEST_F(LatexLexingTest, BlanksCommentsAndNamesInPastedText)
{
    // The content strings are compact document text. In math mode, "a b" and "ab" give the same
    // run, while text mode keeps the space.
    const struct
    {
        const char *latex;
        uint32_t mode;
        const char *content;
    } cases[] = {
        {"a b", kEditModeMath, "Sb {s{\"ab\"}} "},
        {"ab", kEditModeMath, "Sb {s{\"ab\"}} "},
        {"a b", kEditModeText, "Sb (ro='text') {s{\"a b\"}} "},
        {"ab", kEditModeText, "Sb (ro='text') {s{\"ab\"}} "},
        // The control space: an interword space in math, a space in text.
        {"a\\ b", kEditModeMath, "Sb {s{\"a\"}} Sp (s=6.0) {} Sb {s{\"b\"}} "},
        {"a\\\nb", kEditModeMath, "Sb {s{\"a\"}} Sp (s=6.0) {} Sb {s{\"b\"}} "},
        {"a\\ b", kEditModeText, "Sb (ro='text') {s{\"a b\"}} "},
        {"\\alpha2", kEditModeMath, "Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='nmbr') {s{\"2\"}} "},
        {"\\alpha 2", kEditModeMath, "Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='nmbr') {s{\"2\"}} "},
        {"a%c\rb", kEditModeMath, "Sb {s{\"ab\"}} "},
        {"a%c\nb", kEditModeMath, "Sb {s{\"ab\"}} "},
        {"a%c b", kEditModeMath, "Sb {s{\"a\"}} "},
        {"a\\\xC3\xA9", kEditModeMath, "Sb {s{\"a\"}} Sb (st='uprt') {s{\"\u00E9\"}} "},
        // A name the reader does not know stays visible as an upright function name.
        {"\\foo x", kEditModeMath, "Sb (ro='func') {s{\"foo\"}} Sb {s{\"x\"}} "},
        // Texts that end anywhere: nothing is read past the end.
        {"a ", kEditModeMath, "Sb {s{\"a\"}} "},
        {"a%", kEditModeMath, "Sb {s{\"a\"}} "},
        {"a\\", kEditModeMath, "Sb {s{\"a\"}} "},
        {"a{", kEditModeMath, "Sb {s{\"a\"}} "},
        {"a{b", kEditModeMath, "Sb {s{\"ab\"}} "},
        {"\\sqrt[", kEditModeMath, "Rd { Gr { Bg {} } Gr (t='degr') { Bg {} } } "},
        {"\\sqrt[3", kEditModeMath, "Rd { Gr { Bg {} } Gr (t='degr') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        {"\\sqrt[3]{", kEditModeMath, "Rd { Gr { Bg {} } Gr (t='degr') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        {"\\overbrace{a", kEditModeMath, "Wm (t='brac') { Gr { Bg {} Sb {s{\"a\"}} } } "},
        {"\\overbrace{a}^", kEditModeMath, "Wm (t='brac') { Gr { Bg {} Sb {s{\"a\"}} } Gr (t='labl') { Bg {} } } "},
        {"\\sum_", kEditModeMath, "It { Gr { Bg {} } Gr (t='lowr') { Bg {} } } "},
        {"x^", kEditModeMath, "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} } } "},
        {"\\left", kEditModeMath, ""},
    };
    // Each paste uses the given edit mode. "a%c b" keeps only "a" because the comment runs to the
    // end when no line break follows it.
    for (const auto &c : cases) EXPECT_EQ(Paste(c.latex, c.mode), c.content) << c.latex;
}

}  // namespace
}  // namespace oq::test
