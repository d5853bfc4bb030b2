#include "editor/document/CodePointText.h"

#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/document/BackslashCommandTable.h"
#include "editor/document/MathNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/platform/TextBuffer.h"
#include "vorl/text/UnicodeTables.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace oq {

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The LaTeX of each ASCII character in math mode; null writes the character itself. A backslash
// is the control word \backslash (TeX's \\ would break the row), a caret is written by its code
// (\^ is a text accent, which math mode refuses) and a slash in braces, where it divides nothing.
const char *const kAsciiLatex[128] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    nullptr, nullptr, "\\unicode{x22}", "\\#", "\\$", "\\%", "\\&", "\\unicode{x27}",
    nullptr, nullptr, nullptr, " + ", nullptr, " - ", nullptr, "{/}",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, " < ", " = ", " > ", nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "\\backslash", nullptr, "\\unicode{x5E}", "\\_",
    "\\unicode{x60}", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, "\\{", nullptr, "\\}", "\\unicode{x7E}", "",
};

// The text form's opening: written forms that open it are LaTeX's text symbols (\copyright, \P,
// textcomp's \textdegree), whose UTF-8 pdflatex's input encoding reads in text and MathJax shows.
constexpr char kTextOpening[] = "\\text{";

// A character and its LaTeX.
struct TextEscape
{
    uint32_t codePoint;
    const char *text;
};

// The text-mode LaTeX of the ASCII characters whose math form text refuses or reads otherwise.
constexpr TextEscape kTextEscapes[] = {
    {'"', "\""}, {'\'', "'"}, {'/', "/"}, {'`', "`"},
};

// The math written between two \text{} pieces for the characters of a text that a page without
// MathJax's textmacros would show as their command, or that pdflatex's OT1 text font sets as other
// signs (< > | as inverted marks and a dash): spaces, TeX's special characters, a caret and tilde
// as accents over nothing. The reader joins them to the text around them.
constexpr TextEscape kTextJoints[] = {
    {'#', "\\#"},       {'%', "\\%"},         {'&', "\\&"},         {'<', "{<}"},        {'>', "{>}"},
    {'^', "\\hat{}"},   {'_', "\\_"},         {'|', "{|}"},         {'~', "\\tilde{}"},  {0x2001, "\\quad"},
    {0x2006, "\\,"},    {0x205F, "\\:"},      {0xEE50, "\\qquad"},  {0xEE51, "\\;"},     {0xF382, "\\!"},
    {0x2002, "\\enspace"}, {0xF383, "\\negmedspace"}, {0xF384, "\\negthickspace"},
};

// Big operators as characters: their command, read back as the operator.
constexpr TextEscape kOperatorForms[] = {
    {0x220F, "\\prod"},    {0x2210, "\\coprod"},   {0x2211, "\\sum"},      {0x222B, "\\int"},
    {0x222C, "\\iint"},    {0x222D, "\\iiint"},    {0x222E, "\\oint"},     {0x22C0, "\\bigwedge"},
    {0x22C1, "\\bigvee"},  {0x22C2, "\\bigcap"},   {0x22C3, "\\bigcup"},   {0x2A00, "\\bigodot"},
    {0x2A01, "\\bigoplus"}, {0x2A02, "\\bigotimes"}, {0x2A04, "\\biguplus"}, {0x2A06, "\\bigsqcup"},
    {0x2A0C, "\\iiiint"},
};

const char *FindTextEscape(const TextEscape *first, const TextEscape *last, uint32_t codePoint)
{
    for (const TextEscape *escape = first; escape != last; ++escape)
    {
        if (escape->codePoint == codePoint) return escape->text;
    }
    return nullptr;
}

bool IsAsciiLetter(uint32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The LaTeX of the table's and palettes' characters whose name LaTeX, amsmath and amssymb lack or set
// in text only (\dag, \P, \copyright, \textmu, which MathJax lacks; their text form reads in both): a
// command or a composition they define that draws the character (negations drawn through the sign, the
// capital Greek letters LaTeX sets as Latin ones), null where none has the character (it is escaped as
// the characters without a name). Sorted by code point.
struct WrittenForm
{
    uint32_t codePoint;
    const char *text;
};

constexpr WrittenForm kWrittenForms[] = {
    {0x00A2, "\\text{\u00A2}"}, {0x00A9, "\\text{\u00A9}"}, {0x00B0, "\\text{\u00B0}"}, {0x00B5, "\\text{\u00B5}"},
    {0x00B6, "\\text{\u00B6}"}, {0x00B7, "\\cdotp"}, {0x00D0, nullptr},
    {0x0391, "\\mathrm{A}"}, {0x0392, "\\mathrm{B}"}, {0x0395, "\\mathrm{E}"},
    {0x0396, "\\mathrm{Z}"}, {0x0397, "\\mathrm{H}"}, {0x0399, "\\mathrm{I}"}, {0x039A, "\\mathrm{K}"},
    {0x039C, "\\mathrm{M}"}, {0x039D, "\\mathrm{N}"}, {0x039F, "\\mathrm{O}"}, {0x03A1, "\\mathrm{P}"},
    {0x03A4, "\\mathrm{T}"}, {0x03A7, "\\mathrm{X}"}, {0x03BF, "o"}, {0x03D0, nullptr}, {0x03DC, nullptr},
    {0x2020, "\\dagger"}, {0x2021, "\\ddagger"}, {0x2033, "\\prime\\prime"}, {0x2034, "\\prime\\prime\\prime"},
    {0x2036, "\\backprime\\backprime"},
    {0x2037, "\\backprime\\backprime\\backprime"}, {0x2126, "\\Omega"}, {0x212B, "\\text{\u00C5}"},
    {0x2132, "\\Finv"}, {0x2141, "\\Game"}, {0x2144, nullptr}, {0x214B, nullptr}, {0x21AD, "\\leftrightsquigarrow"},
    {0x21D6, nullptr}, {0x21D7, nullptr}, {0x21D8, nullptr}, {0x21D9, nullptr},
    {0x21DC, nullptr}, {0x21E1, nullptr}, {0x21E3, nullptr}, {0x2209, "\\notin"}, {0x220C, "\\not\\ni"},
    {0x221F, nullptr}, {0x2242, "\\eqsim"}, {0x2244, "\\not\\simeq"}, {0x2249, "\\not\\approx"}, {0x2254, nullptr},
    {0x2255, nullptr}, {0x2259, nullptr}, {0x225C, "\\triangleq"}, {0x2262, "\\not\\equiv"},
    {0x226D, "\\not\\asymp"}, {0x2270, "\\nleq"}, {0x2271, "\\ngeq"}, {0x2284, "\\not\\subset"},
    {0x2285, "\\not\\supset"}, {0x22AB, nullptr}, {0x22BD, nullptr}, {0x22D5, nullptr}, {0x22E0, "\\not\\preccurlyeq"},
    {0x22E1, "\\not\\succcurlyeq"}, {0x22E2, "\\not\\sqsubseteq"}, {0x22E3, "\\not\\sqsupseteq"}, {0x22E4, nullptr},
    {0x22E5, nullptr}, {0x22F6, nullptr}, {0x22FD, nullptr}, {0x2300, nullptr}, {0x2310, nullptr},
    {0x231C, "\\ulcorner"}, {0x231D, "\\urcorner"}, {0x231E, "\\llcorner"}, {0x231F, "\\lrcorner"},
    {0x23B0, "\\lmoustache"}, {0x23B1, "\\rmoustache"}, {0x24C8, "\\circledS"}, {0x2571, "\\diagup"}, {0x2572, "\\diagdown"},
    {0x25A0, "\\blacksquare"}, {0x25A1, "\\Box"}, {0x25B6, "\\blacktriangleright"}, {0x25BC, "\\blacktriangledown"},
    {0x25BF, "\\triangledown"}, {0x25C0, "\\blacktriangleleft"}, {0x25C7, "\\Diamond"}, {0x25CB, "\\bigcirc"},
    {0x25CF, nullptr}, {0x25FB, nullptr}, {0x25FC, nullptr}, {0x2606, nullptr}, {0x2609, nullptr}, {0x263D, nullptr},
    {0x263E, nullptr}, {0x263F, nullptr}, {0x2640, nullptr}, {0x2642, nullptr}, {0x2643, nullptr}, {0x2644, nullptr},
    {0x2646, nullptr}, {0x2647, nullptr}, {0x2648, nullptr}, {0x2649, nullptr}, {0x264A, nullptr}, {0x264B, nullptr},
    {0x264C, nullptr}, {0x264D, nullptr}, {0x264E, nullptr}, {0x264F, nullptr}, {0x2650, nullptr}, {0x2651, nullptr},
    {0x2652, nullptr}, {0x2653, nullptr}, {0x2664, nullptr}, {0x2665, nullptr}, {0x2666, nullptr}, {0x2667, nullptr},
    {0x2669, nullptr}, {0x266A, nullptr}, {0x266B, nullptr}, {0x267B, nullptr}, {0x2693, nullptr}, {0x2694, nullptr},
    {0x26AA, nullptr}, {0x26AB, nullptr}, {0x26E2, nullptr}, {0x27C7, nullptr}, {0x27D1, nullptr}, {0x27EE, "\\lgroup"}, {0x27EF, "\\rgroup"},
    {0x27FF, nullptr},
    {0x2A53, nullptr}, {0x2A54, nullptr}, {0x2A5F, nullptr}, {0x2A60, nullptr}, {0x2A62, nullptr}, {0x2A63, nullptr},
    {0x2AB1, nullptr}, {0x2AB2, nullptr}, {0x2AB3, nullptr}, {0x2AB4, nullptr}, {0x2B33, nullptr},
};

// The written form of a table character whose name the packages lack; false for the others.
bool FindWrittenForm(uint32_t codePoint, const char **text)
{
    const WrittenForm *first = std::begin(kWrittenForms);
    const WrittenForm *last = std::end(kWrittenForms);
    const WrittenForm *found =
        std::lower_bound(first, last, codePoint, [](const WrittenForm &form, uint32_t c) { return form.codePoint < c; });
    if (found == last || found->codePoint != codePoint) return false;
    *text = found->text;
    return true;
}

// The letters beyond ASCII that math writes in a text font command: the Latin letters (Latin-1, Latin
// Extended-A and -B, Latin Extended Additional) and the ordinals and micro sign, as ranges of code points.
// pdflatex's default OT1 fonts print most of them; the others (Þ đ ą ơ ư ở ..) a document's font encoding
// prints (T1, T5 for Vietnamese), as it prints them in a text.
struct CodePointRange
{
    uint32_t first;
    uint32_t last;
};

constexpr CodePointRange kTextFontLetters[] = {
    {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x00D6},
    {0x00D8, 0x00F6}, {0x00F8, 0x024F}, {0x1E00, 0x1EFF},
};

// The symbols pdflatex's UTF-8 input prints in its text fonts (the companion encoding) that no command of
// LaTeX, amsmath or amssymb names: currency and unit signs, fractions and superior digits, text marks.
constexpr CodePointRange kTextFontSymbols[] = {
    {0x00A1, 0x00A1}, {0x00A3, 0x00A6}, {0x00A8, 0x00A8}, {0x00AE, 0x00AF}, {0x00B2, 0x00B4}, {0x00B8, 0x00B9},
    {0x00BC, 0x00BF}, {0x02C6, 0x02C6}, {0x02DC, 0x02DD}, {0x2030, 0x2031}, {0x203B, 0x203B}, {0x203D, 0x203D},
    {0x2052, 0x2052}, {0x20A1, 0x20A1}, {0x20A4, 0x20A4}, {0x20A6, 0x20A6}, {0x20A9, 0x20A9}, {0x20AB, 0x20AC},
    {0x2103, 0x2103}, {0x2116, 0x2117}, {0x211E, 0x211E}, {0x2120, 0x2120}, {0x2122, 0x2122}, {0x212E, 0x212E},
    {0x2329, 0x232A}, {0x2422, 0x2423}, {0x25E6, 0x25E6}, {0x3008, 0x3009},
};

// The text command that prints those letters in a math style's font; the styles without a text font of
// their own take the nearest (bold italic the bold, the alphabets the upright one).
struct TextFontCommand
{
    uint32_t style;
    const char *name;
};

constexpr TextFontCommand kTextFontCommands[] = {
    {'uprt', "textrm"}, {'ital', "textit"}, {'itax', "textit"}, {'bold', "textbf"}, {'mono', "texttt"},
    {'sans', "textsf"},
    {'itgk', "textit"}, {'bdgk', "textbf"}, {'bitl', "textbf"}, {'bigk', "textbf"}, {'itsn', "textsf"},
    {'dbsn', "textsf"}, {'bisn', "textsf"},
};

// The letters an accent command composes that pdflatex's text fonts lack (ǹ, ẽ, and the Vietnamese ones
// whose second accent is a math accent over a letter those fonts have, ế over ê), with the letter and the
// mark of the math accent that draws them. Sorted by code point.
constexpr LatexAccentedLetter kAccentedLetters[] = {
    {0x01F8, 'N', 0x0300}, {0x01F9, 'n', 0x0300}, {0x021E, 'H', 0x030C}, {0x021F, 'h', 0x030C}, {0x0226, 'A', 0x0307},
    {0x0227, 'a', 0x0307}, {0x022E, 'O', 0x0307}, {0x022F, 'o', 0x0307}, {0x1E0A, 'D', 0x0307}, {0x1E0B, 'd', 0x0307},
    {0x1E22, 'H', 0x0307}, {0x1E23, 'h', 0x0307}, {0x1E26, 'H', 0x0308}, {0x1E27, 'h', 0x0308}, {0x1E3E, 'M', 0x0301},
    {0x1E3F, 'm', 0x0301}, {0x1E40, 'M', 0x0307}, {0x1E41, 'm', 0x0307}, {0x1E44, 'N', 0x0307}, {0x1E54, 'P', 0x0301},
    {0x1E55, 'p', 0x0301}, {0x1E56, 'P', 0x0307}, {0x1E57, 'p', 0x0307}, {0x1E58, 'R', 0x0307}, {0x1E59, 'r', 0x0307},
    {0x1E60, 'S', 0x0307}, {0x1E61, 's', 0x0307}, {0x1E6A, 'T', 0x0307}, {0x1E6B, 't', 0x0307}, {0x1E7C, 'V', 0x0303},
    {0x1E7D, 'v', 0x0303}, {0x1E80, 'W', 0x0300}, {0x1E81, 'w', 0x0300}, {0x1E82, 'W', 0x0301}, {0x1E83, 'w', 0x0301},
    {0x1E84, 'W', 0x0308}, {0x1E85, 'w', 0x0308}, {0x1E86, 'W', 0x0307}, {0x1E87, 'w', 0x0307}, {0x1E8A, 'X', 0x0307},
    {0x1E8B, 'x', 0x0307}, {0x1E8C, 'X', 0x0308}, {0x1E8D, 'x', 0x0308}, {0x1E97, 't', 0x0308}, {0x1E98, 'w', 0x030A},
    {0x1E99, 'y', 0x030A}, {0x1EA4, 0x00C2, 0x0301}, {0x1EA5, 0x00E2, 0x0301}, {0x1EA6, 0x00C2, 0x0300},
    {0x1EA7, 0x00E2, 0x0300}, {0x1EAA, 0x00C2, 0x0303}, {0x1EAB, 0x00E2, 0x0303}, {0x1EAE, 0x0102, 0x0301},
    {0x1EAF, 0x0103, 0x0301}, {0x1EB0, 0x0102, 0x0300}, {0x1EB1, 0x0103, 0x0300}, {0x1EB4, 0x0102, 0x0303},
    {0x1EB5, 0x0103, 0x0303}, {0x1EBC, 'E', 0x0303}, {0x1EBD, 'e', 0x0303}, {0x1EBE, 0x00CA, 0x0301},
    {0x1EBF, 0x00EA, 0x0301}, {0x1EC0, 0x00CA, 0x0300}, {0x1EC1, 0x00EA, 0x0300}, {0x1EC4, 0x00CA, 0x0303},
    {0x1EC5, 0x00EA, 0x0303}, {0x1ED0, 0x00D4, 0x0301}, {0x1ED1, 0x00F4, 0x0301}, {0x1ED2, 0x00D4, 0x0300},
    {0x1ED3, 0x00F4, 0x0300}, {0x1ED6, 0x00D4, 0x0303}, {0x1ED7, 0x00F4, 0x0303}, {0x1EF8, 'Y', 0x0303},
    {0x1EF9, 'y', 0x0303},
};

// The Vietnamese letters whose second accent is the dot below, which math writes as the dot's sign under the
// letter of the first (text has no form for it). Sorted by code point.
constexpr LatexAccentedLetter kMathAccentedLetters[] = {
    {0x1EAC, 0x00C2, 0x0323}, {0x1EAD, 0x00E2, 0x0323}, {0x1EB6, 0x0102, 0x0323}, {0x1EB7, 0x0103, 0x0323},
    {0x1EC6, 0x00CA, 0x0323}, {0x1EC7, 0x00EA, 0x0323}, {0x1ED8, 0x00D4, 0x0323}, {0x1ED9, 0x00F4, 0x0323},
};

template <size_t N>
const LatexAccentedLetter *FindAccentedLetterIn(const LatexAccentedLetter (&table)[N], uint32_t codePoint)
{
    const LatexAccentedLetter *first = std::begin(table);
    const LatexAccentedLetter *last = std::end(table);
    const LatexAccentedLetter *found = std::lower_bound(
        first, last, codePoint, [](const LatexAccentedLetter &letter, uint32_t c) { return letter.codePoint < c; });
    return found != last && found->codePoint == codePoint ? found : nullptr;
}

template <size_t N>
const LatexAccentedLetter *FindCompositionIn(const LatexAccentedLetter (&table)[N], uint32_t letter, uint32_t mark)
{
    for (const LatexAccentedLetter &row : table)
    {
        if (row.letter == letter && row.mark == mark) return &row;
    }
    return nullptr;
}

// Whether the LaTeX text ends with a control word (a backslash and letters).
bool EndsWithControlWord(const char *text)
{
    int32_t end = int32_t(std::strlen(text));
    int32_t start = end;
    while (start > 0 && IsAsciiLetter(static_cast<unsigned char>(text[start - 1]))) --start;
    return start < end && start > 0 && text[start - 1] == '\\';
}

// Upper-case hexadecimal of the value with at least minDigits digits; returns the digit count.
int32_t FormatHexDigits(char *out, uint32_t value, int32_t minDigits)
{
    int32_t digits = minDigits;
    while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
    for (int32_t i = 0; i < digits; ++i)
        out[i] = "0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 0xF];
    return digits;
}

}  // namespace

bool IsScalarValue(uint32_t codePoint) { return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF); }

uint32_t ToScalarValue(uint32_t codePoint) { return IsScalarValue(codePoint) ? codePoint : kReplacementCharacter; }

const char *FindLatexCommandName(uint32_t codePoint)
{
    int32_t low = 0;
    int32_t high = kSortedBackslashCommandCount;
    while (low < high)
    {
        int32_t middle = (low + high) / 2;
        uint32_t found = BackslashCommandTable[middle].codePoint;
        if (found == codePoint) return BackslashCommandTable[middle].name;
        if (found < codePoint)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

void AppendHexCodePoint(TextBuffer &buffer, uint32_t codePoint)
{
    char digits[8];
    int32_t count = FormatHexDigits(digits, codePoint, codePoint < 0x100 ? 2 : codePoint < 0x10000 ? 4 : 6);
    char *out = buffer.Reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) out[i] = digits[i];
}

void AppendLatexCodePoint(MathWriterState *state, uint32_t codePoint, TextString *output)
{
    uint8_t *flag = &state->controlWord;
    assert(IsScalarValue(codePoint));
    codePoint = ToScalarValue(codePoint);
    const char *form = FindTextEscape(std::begin(kOperatorForms), std::end(kOperatorForms), codePoint);
    const bool replaced = form != nullptr || FindWrittenForm(codePoint, &form);
    if (const char *name = replaced ? nullptr : FindLatexCommandName(codePoint))
    {
        output->AppendChar('\\');
        output->AppendText(name);
        *flag = 1;
        return;
    }
    if (form != nullptr)
    {
        // A form that begins with a letter keeps it apart from a control word before it.
        if (*flag != 0 && IsAsciiLetter(static_cast<unsigned char>(form[0]))) output->AppendChar(' ');
        output->AppendText(form);
        *flag = EndsWithControlWord(form) ? 1 : 0;
        return;
    }
    if (codePoint < 128)
    {
        const char *text = kAsciiLatex[codePoint];
        // A control character writes nothing, so the output still ends as it did.
        if (text != nullptr && text[0] == '\0') return;
        if (*flag != 0 && IsAsciiLetter(codePoint)) output->AppendChar(' ');
        if (text != nullptr)
            output->AppendText(text);
        else
            output->AppendChar(char(codePoint));
        *flag = codePoint == '\\' ? 1 : 0;
        return;
    }
    *flag = 0;
    if (codePoint == 0x2212)
    {
        output->AppendText(" - ");
        return;
    }
    char text[20] = "\\unicode{x";
    int32_t length = 10;
    length += FormatHexDigits(text + length, codePoint, codePoint <= 0xFFFF ? 4 : 6);
    text[length++] = '}';
    text[length] = '\0';
    output->AppendText(text);
}

char FindLatexLatinLetterForm(uint32_t codePoint)
{
    const char *form = nullptr;
    if (!FindWrittenForm(codePoint, &form) || form == nullptr) return 0;
    constexpr size_t kPrefix = sizeof("\\mathrm{") - 1;
    if (std::strncmp(form, "\\mathrm{", kPrefix) != 0 || form[kPrefix] == 0 || form[kPrefix + 1] != '}') return 0;
    return form[kPrefix];
}

bool HasWrittenLatexCommand(uint32_t codePoint)
{
    const char *form = nullptr;
    if (FindWrittenForm(codePoint, &form)) return form != nullptr;
    return FindLatexCommandName(codePoint) != nullptr;
}

uint32_t FindWrittenLatexFormCodePoint(const char *name, int32_t length)
{
    for (const WrittenForm &form : kWrittenForms)
    {
        const char *text = form.text;
        if (text == nullptr || text[0] != '\\' || int32_t(std::strlen(text + 1)) != length) continue;
        if (length > 0 && std::memcmp(text + 1, name, size_t(length)) == 0 && EndsWithControlWord(text) &&
            std::strchr(text + 1, '\\') == nullptr)
            return form.codePoint;
    }
    return 0;
}

const char *FindLatexTextEscape(uint32_t codePoint)
{
    return FindTextEscape(std::begin(kTextEscapes), std::end(kTextEscapes), codePoint);
}

const char *FindLatexTextJoint(uint32_t codePoint)
{
    return FindTextEscape(std::begin(kTextJoints), std::end(kTextJoints), codePoint);
}

uint32_t FindLatexTextJointCodePoint(const char *text, int32_t length)
{
    for (const TextEscape &joint : kTextJoints)
    {
        if (int32_t(std::strlen(joint.text)) == length && std::memcmp(joint.text, text, size_t(length)) == 0)
            return joint.codePoint;
    }
    return 0;
}

void AppendLatexTextCodePoint(uint32_t codePoint, TextString *output)
{
    const char *form = nullptr;
    constexpr int32_t kOpening = sizeof(kTextOpening) - 1;
    if (FindWrittenForm(codePoint, &form) && form != nullptr && std::strncmp(form, kTextOpening, kOpening) == 0)
    {
        output->AppendTextMax(form + kOpening, int32_t(std::strlen(form)) - kOpening - 1);
        return;
    }
    char encoded[4];
    output->AppendTextMax(encoded, EncodeUtf8(encoded, ToScalarValue(codePoint)));
}

bool IsTextModeLatexCodePoint(uint32_t codePoint)
{
    if (codePoint == 0x00A7) return true;
    const char *form = nullptr;
    return FindWrittenForm(codePoint, &form) && form != nullptr &&
           std::strncmp(form, kTextOpening, sizeof(kTextOpening) - 1) == 0;
}

bool IsLatexTextFontCodePoint(uint32_t codePoint)
{
    const char *form = nullptr;
    if (FindWrittenForm(codePoint, &form) && form != nullptr)
        return std::strncmp(form, kTextOpening, sizeof(kTextOpening) - 1) == 0;
    if (FindLatexCommandName(codePoint) != nullptr) return false;
    for (const CodePointRange &range : kTextFontLetters)
    {
        if (codePoint >= range.first && codePoint <= range.last) return true;
    }
    for (const CodePointRange &range : kTextFontSymbols)
    {
        if (codePoint >= range.first && codePoint <= range.last) return true;
    }
    return false;
}

const char *FindLatexTextFontCommand(uint32_t style)
{
    for (const TextFontCommand &command : kTextFontCommands)
    {
        if (command.style == style) return command.name;
    }
    return "textrm";
}

uint32_t FindLatexTextFontStyle(const char *name, int32_t length)
{
    // The first entries are the styles each command stands for.
    for (const TextFontCommand &command : kTextFontCommands)
    {
        if (int32_t(std::strlen(command.name)) == length && std::memcmp(command.name, name, size_t(length)) == 0)
            return command.style;
    }
    return 0;
}

const LatexAccentedLetter *FindLatexAccentedLetter(uint32_t codePoint)
{
    return FindAccentedLetterIn(kAccentedLetters, codePoint);
}

const LatexAccentedLetter *FindLatexMathAccentedLetter(uint32_t codePoint)
{
    const LatexAccentedLetter *found = FindAccentedLetterIn(kAccentedLetters, codePoint);
    return found != nullptr ? found : FindAccentedLetterIn(kMathAccentedLetters, codePoint);
}

const LatexAccentedLetter *ComposeLatexMathAccentedLetter(uint32_t letter, uint32_t mark)
{
    const LatexAccentedLetter *found = FindCompositionIn(kAccentedLetters, letter, mark);
    return found != nullptr ? found : FindCompositionIn(kMathAccentedLetters, letter, mark);
}

bool IsLatexStackedAccentMark(uint32_t mark)
{
    // The overline (U+0305) and underline (U+0332) are read as structures.
    return mark != 0x0305 && mark != 0x0332 && FindMarkCommand(mark) != nullptr && FindUnderMarkSign(mark) == nullptr;
}

bool FindLatexAccentStack(uint32_t codePoint, const char *text, int32_t length, int32_t at, bool inText,
                          LatexAccentStack *stack, int32_t *end)
{
    *stack = LatexAccentStack{codePoint};
    if (!inText && codePoint == ' ') return false;
    if (inText)
    {
        if (const LatexAccentedLetter *accented = FindLatexAccentedLetter(codePoint))
            *stack = LatexAccentStack{accented->letter, 1, {accented->mark}};
        else if (!IsAsciiLetter(codePoint) && (codePoint < '0' || codePoint > '9') && !IsLatexTextFontCodePoint(codePoint))
            return false;
    }
    // The combining marks after the character (its cluster) are the ones stacked over it.
    int32_t index = at;
    while (index < length)
    {
        uint32_t mark = 0;
        const int32_t size = DecodeUtf8(text + index, &mark);
        if (size <= 0 || (GetUnicodeProperties(mark) & kUnicodeMark) == 0) break;
        if (!IsLatexStackedAccentMark(mark) || stack->markCount == kMaxLatexAccentStack) return false;
        stack->marks[stack->markCount++] = mark;
        index += size;
    }
    *end = index;
    return stack->markCount > 0;
}

bool IsBlankPaddedLatexCodePoint(uint32_t codePoint)
{
    if (codePoint == 0x2212) return true;
    const char *text = codePoint < 128 ? kAsciiLatex[codePoint] : nullptr;
    return text != nullptr && text[0] == ' ';
}

bool IsMathOnlyLatexCodePoint(uint32_t codePoint)
{
    if (codePoint == '\\' || FindTextEscape(std::begin(kOperatorForms), std::end(kOperatorForms), codePoint) != nullptr)
        return true;
    // Signs without a name are escaped as in math; letters, punctuation and the signs pdflatex's text fonts
    // print (™ № ℃) are their UTF-8.
    const bool sign = (codePoint >= 0x2100 && codePoint <= 0x2BFF) || (codePoint >= 0xE000 && codePoint <= 0xF8FF) ||
                      (codePoint >= 0x1D400 && codePoint <= 0x1D7FF) || (codePoint >= 0x1F000 && codePoint <= 0x1FBFF);
    if (sign && codePoint != 0x2212 && FindLatexTextJoint(codePoint) == nullptr && !IsLatexTextFontCodePoint(codePoint))
        return true;
    return HasWrittenLatexCommand(codePoint) && !IsTextModeLatexCodePoint(codePoint);
}

void AppendMathMLCodePoint(uint32_t codePoint, TextString *output)
{
    char text[8];
    int32_t length = EncodeUtf8(text, ToScalarValue(codePoint));
    // Each byte escapes to at most 6 (a character reference), and the writer adds a NUL.
    char escaped[4 * 6 + 1];
    int64_t size = TextString::WriteEscapedXml(text, length, escaped, nullptr);
    output->AppendTextMax(escaped, int32_t(size));
}

}  // namespace oq
