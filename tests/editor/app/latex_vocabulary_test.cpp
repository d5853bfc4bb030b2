// The vocabulary of LaTeX input: the one command table, the function names with their limits
// flags, the accents and the name classifiers; lookups by name and by code point.
#include "editor/app/LatexAccents.h"
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/document/BackslashCommandTable.h"
#include "editor/document/CodePointText.h"
#include "editor/document/RunCommandTables.h"
#include "editor/editing/BackslashCommands.h"

#include "base/TextString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// Passes the string's bytes and its size as a LatexName, so lookups match by that length rather
// than stopping at a zero byte; the "hat\0" case below relies on this.
LatexName NameOf(const std::string &text) { return LatexName{text.data(), int32_t(text.size())}; }

// The command names the reader dispatches after the table (styles, over-marks and accents are
// checked through their own lookups).
const char *const kDispatchNames[] = {
    "mathbin", "mathrel", "mathord", "mathpunct", "operatorname", "underline", "not", "dfrac", "tfrac",
    "cfrac", "binom", "dbinom", "tbinom", "overset", "underset", "over", "atop", "choose", "root", "of",
    "norm", "substack", "boxed", "cancel", "bcancel", "xcancel", "enclose", "unicode", "char", "cr",
    "mskip", "mkern", "phantom", "vphantom", "hphantom", "text", "displaystyle", "textstyle", "left",
    "bigl", "Bigl", "biggl", "Biggl", "right", "bigr", "Bigr", "biggr", "Biggr", "middle", "bigm",
    "Bigm", "biggm", "Biggm", "begin", "end", "mathop", "fbox", "scriptstyle", "scriptscriptstyle", "rlap",
    "bmod", "mod", "pmod", "pod", "idotsint", "colon",
};

// Copies a row's name up to its zero terminator. It is used for the named rows checked at the end
// of the first test and to gather every table name in the last test.
std::string RowName(int32_t row) { return BackslashCommandTable[row].name; }

TEST(LatexVocabularyTest, CommandTableRowsAndNames)
{
    // The counts pin the table: 653 rows, of which the first 457 are sorted by code point. The
    // order check below splits at row 457, and the by-code-point lookups bisect only those rows.
    ASSERT_EQ(kBackslashCommandCount, 653);
    ASSERT_EQ(kSortedBackslashCommandCount, 457);
    // Collects the names the reader dispatches, so that each table row can be checked against
    // them.
    const std::set<std::string> dispatched(std::begin(kDispatchNames), std::end(kDispatchNames));
    // Collects each table name; a failed insert means the name already appeared in an earlier row.
    std::set<std::string> seen;
    for (int32_t row = 0; row < kBackslashCommandCount; ++row)
    {
        const BackslashCommand &entry = BackslashCommandTable[row];
        // The length is bounded by the field's size, so a name that fills the whole field still
        // gets a length without reading past it.
        size_t length = strnlen(entry.name, sizeof entry.name);
        ASSERT_GE(length, 1U) << row;
        ASSERT_LE(length, 20U) << row;
        // Checks every byte of the field, not only the name. Bytes inside the name must be
        // printable ASCII without the space (0x21..0x7E), and every byte after it must be zero
        // padding.
        for (size_t i = 0; i < sizeof entry.name; ++i)
        {
            auto byte = static_cast<unsigned char>(entry.name[i]);
            if (i < length)
            {
                EXPECT_TRUE(byte >= 0x21 && byte <= 0x7E) << row;
            }
            else
            {
                EXPECT_EQ(byte, 0) << row;
            }
        }
        const std::string name = entry.name;
        // The only repeat allowed is "|" at row 487, so seen ends one short of the row count
        // (checked at the end).
        if (!seen.insert(name).second)
        {
            EXPECT_TRUE(name == "|" && row == 487) << name << " twice";
        }

        // The table shadows every later name: none of them may be a table name ("\\" goes on to the
        // table's backslash by design).
        LatexName asName = NameOf(name);
        // A table name must give 0 or null from each later lookup, so no lookup can claim a name
        // the table already resolves.
        EXPECT_EQ(GetLatexStyleCommand(asName), 0U) << name;
        EXPECT_EQ(GetLatexOverMarkCommand(asName), 0U) << name;
        EXPECT_EQ(FindStandardFunctionName(name.data(), int32_t(length)), nullptr) << name;
        EXPECT_EQ(FindLatexAccent(asName), 0U) << name;
        EXPECT_EQ(dispatched.count(name), 0U) << name;

        // Rows 0-456 ascend strictly; 457-652 ascend except the "|" (row 487) right after "sum",
        // which the next row continues from.
        if (row > 0 && row != kSortedBackslashCommandCount && row != 487)
        {
            // Row 488 is compared with row 486 ("sum"), skipping the "|" at row 487. That row's
            // code point 0x2016 would break the ascent if it were taken as the previous value.
            uint32_t previous = BackslashCommandTable[row == 488 ? 486 : row - 1].codePoint;
            if (row < kSortedBackslashCommandCount)
            {
                // The sorted rows ascend strictly, so each code point there has exactly one row
                // for bisection to find.
                EXPECT_GT(entry.codePoint, previous) << name;
            }
            else
            {
                // Rows past the sorted part only need not to descend, so neighbouring later rows
                // may share a code point.
                EXPECT_GE(entry.codePoint, previous) << name;
            }
        }
    }
    // "|" sits twice with the same code point 0x2016: once at row 69 inside the sorted part, and
    // once at row 487 after it.
    EXPECT_EQ(RowName(69), "|");
    EXPECT_EQ(RowName(486), "sum");
    EXPECT_EQ(RowName(487), "|");
    EXPECT_EQ(BackslashCommandTable[69].codePoint, 0x2016U);
    EXPECT_EQ(BackslashCommandTable[487].codePoint, 0x2016U);
    EXPECT_EQ(seen.size(), size_t(kBackslashCommandCount - 1));
}

// Name lookup covers the whole table, including rows past the sorted part. Code-point lookup
// bisects only the sorted rows.
TEST(LatexVocabularyTest, LookupsByNameAndByCodePoint)
{
    // Several names here share a code point, for example "|" and "Vert" (0x2016), or "neq" and
    // "ne" (0x2260). Each name must still resolve to that point.
    const struct
    {
        const char *name;
        uint32_t codePoint;
    } byName[] = {
        {"|", 0x2016},      {"Vert", 0x2016},  {"vert", 0x007C}, {"lvert", 0x007C},   {"rvert", 0x007C},
        {"backslash", 0x5C}, {"\\", 0x5C},     {"neq", 0x2260},  {"ne", 0x2260},      {"to", 0x2192},
        {"rightarrow", 0x2192}, {"varphi", 0x03C6}, {"phi", 0x03D5}, {"epsilon", 0x03F5}, {"varepsilon", 0x03B5},
        {"square", 0x25FD}, {"frac", 0x2015},  {"Orcus", 0x1F77F},
    };
    for (const auto &entry : byName)
    {
        const BackslashCommand *found = FindBackslashCommand(entry.name, int32_t(std::strlen(entry.name)));
        ASSERT_NE(found, nullptr) << entry.name;
        EXPECT_EQ(found->codePoint, entry.codePoint) << entry.name;
    }
    // Bisection over the sorted rows gives the canonical name, never an alias of the later rows.
    const struct
    {
        uint32_t codePoint;
        const char *name;  // null: none
    } byCodePoint[] = {
        {0x2192, "rightarrow"}, {0x2016, "|"}, {0x2260, "ne"}, {0x00A2, "cent"}, {0x2B33, "longleftsquigarrow"},
        {0x005C, nullptr},      {0x2211, nullptr}, {0x00A1, nullptr}, {0x2B34, nullptr},
    };
    // A null result is expected when no sorted row holds the code point. For example, "sum" is row
    // 486, past the 457 sorted rows, so 0x2211 finds no name. 0x00A1 and 0x2B34 sit just beside
    // the found points 0x00A2 and 0x2B33.
    for (const auto &entry : byCodePoint)
    {
        const char *name = FindLatexCommandName(entry.codePoint);
        if (entry.name == nullptr)
        {
            EXPECT_EQ(name, nullptr) << std::hex << entry.codePoint;
        }
        else
        {
            EXPECT_STREQ(name, entry.name) << std::hex << entry.codePoint;
        }
    }
}

TEST(LatexVocabularyTest, FunctionNamesAndTheirLimitsFlags)
{
    // Exactly these ten names carry the limits flag; every other entry must have it clear.
    const std::set<std::string> withLimits = {"min", "max", "lim", "det", "gcd", "inf", "sup", "liminf", "limsup", "Pr"};
    ASSERT_EQ(kStandardFunctionNameCount, 32);
    std::set<std::string> names;
    for (const StandardFunctionName &entry : kStandardFunctionNames)
    {
        // Each name is shorter than 12 bytes, and insert failing would mean a duplicate entry.
        ASSERT_LT(std::strlen(entry.name), 12U) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(entry.limits, withLimits.count(entry.name) == 1) << entry.name;
        // The lookup returns the table entry itself, which the test checks by comparing addresses.
        EXPECT_EQ(FindStandardFunctionName(entry.name, int32_t(std::strlen(entry.name))), &entry);
    }
    EXPECT_EQ(std::string(kStandardFunctionNames[0].name), "sin");
    EXPECT_EQ(std::string(kStandardFunctionNames[31].name), "Pr");
    // Names are compared with their lengths: prefixes and longer texts do not match.
    EXPECT_EQ(FindStandardFunctionName("limsupx", 6)->limits, true);
    // With length 5 only "limsu" is read, which is not a name. The full seven bytes "limsupx" in
    // the next line are not a name either.
    EXPECT_EQ(FindStandardFunctionName("limsup", 5), nullptr);
    EXPECT_EQ(FindStandardFunctionName("limsupx", 7), nullptr);
    EXPECT_EQ(FindStandardFunctionName("", 0), nullptr);
}

TEST(LatexVocabularyTest, AccentsAndNameClassifiers)
{
    // There are 22 accents, and their marks must ascend strictly from above zero. Marks are
    // therefore unique and never 0, the value every lookup returns for an unknown name.
    ASSERT_EQ(kLatexAccentCount, 22);
    std::set<std::string> accents;
    uint32_t previous = 0;
    for (const LatexAccent &accent : kLatexAccents)
    {
        EXPECT_TRUE(accents.insert(accent.name).second) << accent.name;
        EXPECT_GT(accent.mark, previous) << accent.name;
        previous = accent.mark;
        EXPECT_EQ(FindLatexAccent(NameOf(accent.name)), accent.mark);
    }
    // Each name is run through all three classifiers. A name belongs to at most one of them, and
    // the other two give 0; "underline" gives 0 from all three, being one of the dispatched names.
    // Style and over-mark codes are multi-character literals compared as integers.
    const struct
    {
        std::string name;
        uint32_t accent, style, overMark;
    } cases[] = {
        {"hat", 0x0302, 0, 0},           {"vec", 0x20D7, 0, 0},           {"uvec", 0x20EF, 0, 0},
        {"check", 0x030C, 0, 0},         {"overline", 0, 0, 'line'},      {"underline", 0, 0, 0},
        {"mathbf", 0, 'bold', 0},        {"mathrm", 0, 'uprt', 0},        {"mathit", 0, 'itax', 0},
        {"mathbb", 0, 'doub', 0},        {"mathcal", 0, 'scpt', 0},       {"mathfrak", 0, 'frkt', 0},
        {"mathsf", 0, 'sans', 0},        {"mathsfit", 0, 'itsn', 0},      {"boldsymbol", 0, 'bitl', 0},
        {"mathnormal", 0, 'ital', 0},
        {"overleftarrow", 0, 0, 'larw'}, {"overrightarrow", 0, 0, 'rarw'}, {"widehat", 0, 0, 'what'},
        {"widecheck", 0, 0, 'chck'},     {"widebreve", 0, 0, 'smil'},     {"widetilde", 0, 0, 'tild'},
        // Whole names only, case-sensitive.
        {"mathb", 0, 0, 0},              {"mathbfx", 0, 0, 0},            {"Mathbf", 0, 0, 0},
        {"ha", 0, 0, 0},                 {"hats", 0, 0, 0},               {"", 0, 0, 0},
        {std::string("hat\0", 4), 0, 0, 0},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(FindLatexAccent(NameOf(c.name)), c.accent) << c.name;
        EXPECT_EQ(GetLatexStyleCommand(NameOf(c.name)), c.style) << c.name;
        EXPECT_EQ(GetLatexOverMarkCommand(NameOf(c.name)), c.overMark) << c.name;
    }
}

// Each case gives the text at the cursor, the expected kind (0 for unknown), the name left in the
// buffer and how many bytes the cursor moves.
TEST(LatexVocabularyTest, EnvironmentsAreClassifiedByTheirExactNames)
{
    const struct
    {
        const char *text;
        uint8_t kind;
        const char *name;
        int32_t consumed;
    } cases[] = {
        {"{matrix}", 1, "matrix", 8},   {"{pmatrix}x", 1, "pmatrix", 9}, {"{bmatrix}", 1, "bmatrix", 9},
        {"{Bmatrix}", 1, "Bmatrix", 9}, {"{vmatrix}", 1, "vmatrix", 9},  {"{Vmatrix}", 1, "Vmatrix", 9},
        {"{array}", 1, "array", 7},     {"{align}", 2, "align", 7},      {"{align*}", 2, "align*", 8},
        {"{aligned}", 2, "aligned", 9}, {"{split}", 2, "split", 7},      {"{gather}", 2, "gather", 8},
        {"{gathered}", 2, "gathered", 10}, {" %c\n{cases}", 3, "cases", 11}, {"{Matrix}", 0, "Matrix", 8},
        {"{matrix }", 0, "matrix ", 9}, {"{cases", 3, "cases", 6},       {"matrix", 0, "", 0},
        {"{}", 0, "", 2},               {"", 0, "", 0},
    };
    for (const auto &c : cases)
    {
        const char *cursor = c.text;
        // The buffer starts non-empty, so cases expecting "" show that the call replaces its
        // contents rather than appending. "{}" consumes 2 bytes, and "matrix" without a brace
        // consumes none.
        TextString buffer("left over");
        EXPECT_EQ(ClassifyLatexEnvironment(cursor, &buffer), c.kind) << c.text;
        EXPECT_STREQ(buffer.GetText(), c.name) << c.text;
        // For " %c\n{cases}" the space, the comment to the end of the line and "{cases}" are all
        // consumed: 1 + 2 + 1 + 7 = 11 bytes.
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
}

// Other names and font switches never shadow a name the reader knows: they are resolved first.
TEST(LatexVocabularyTest, AliasesAndFontSwitchesShadowNoKnownName)
{
    // Known names are the dispatched names, every table row and eight style commands.
    std::vector<std::string> known(std::begin(kDispatchNames), std::end(kDispatchNames));
    for (int32_t row = 0; row < kBackslashCommandCount; ++row) known.push_back(RowName(row));
    for (const char *name : {"mathbf", "mathrm", "mathit", "mathbb", "mathcal", "mathfrak", "mathsf", "boldsymbol"})
        known.push_back(name);
    for (const std::string &name : known)
    {
        // The second argument is the text after the name. A known name must come back unchanged,
        // whatever follows it.
        const LatexName resolved = ResolveLatexAlias(NameOf(name), "+ x");
        EXPECT_EQ(std::string(resolved.text, size_t(resolved.length)), name);
        EXPECT_EQ(GetLatexFontSwitch(NameOf(name)), 0U) << name;
    }
    // amsmath's \dots: centred before a binary operator, relation, arrow, integral or \not, else low.
    const struct
    {
        const char *after;
        const char *meaning;
    } kDots[] = {{" + a_n", "cdots"},  {"\\le n", "cdots"}, {"= 0", "cdots"},  {"\\to", "cdots"},
                 {"\\int f", "cdots"}, {"\\not=", "cdots"}, {"\\times", "cdots"}, {", x_n", "ldots"},
                 {"", "ldots"},         {")", "ldots"},      {"x", "ldots"},    {"\\alpha", "ldots"}};
    for (const auto &dots : kDots)
    {
        // The same name resolves by what follows it: " + a_n" gives "cdots", while ", x_n" or no
        // following text gives "ldots".
        const LatexName resolved = ResolveLatexAlias(NameOf("dots"), dots.after);
        EXPECT_EQ(std::string(resolved.text, size_t(resolved.length)), dots.meaning) << dots.after;
    }
    // "rm" switches to the same 'uprt' code that "mathrm" gives as a style, and only the whole
    // name matches, so "rmx" gives 0.
    EXPECT_EQ(GetLatexFontSwitch(NameOf("rm")), uint32_t('uprt'));
    EXPECT_EQ(GetLatexFontSwitch(NameOf("rmx")), 0U);
}

}  // namespace
}  // namespace oq::test
