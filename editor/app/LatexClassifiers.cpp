// The name classifiers of the LaTeX reader: style commands, over-marks and environments.
#include "editor/app/LatexClassifiers.h"

#include "base/TextString.h"
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexReaders.h"
#include "editor/document/BoldStylePairs.h"

#include <cstddef>

namespace oq {

namespace {

// A name paired with the value it stands for; the tables below are searched in order, so the first
// entry whose name matches gives the value.
struct NamedValue
{
    const char *name;
    uint32_t value;
};

constexpr NamedValue kStyleCommands[] = {
    {"mathbf", 'bold'},   {"mathrm", 'uprt'},     {"mathit", kLatexWordItalicStyle}, {"mathbb", 'doub'},
    {"mathcal", 'scpt'},  {"mathfrak", 'frkt'},   {"mathsf", 'sans'},                {"mathsfit", 'itsn'},
    {"boldsymbol", 'bitl'}, {"bm", 'bitl'},       {"mathtt", 'mono'},                {"mathnormal", 'ital'},
};

constexpr NamedValue kOverMarkCommands[] = {
    {"overline", 'line'}, {"overleftarrow", 'larw'}, {"overrightarrow", 'rarw'}, {"widehat", 'what'},
    {"widecheck", 'chck'}, {"widebreve", 'smil'},    {"widetilde", 'tild'},
};

// amsmath's variants and the starred and small matrices of mathtools read as the kind they vary.
constexpr NamedValue kEnvironments[] = {
    {"matrix", 1},       {"pmatrix", 1},       {"bmatrix", 1},        {"Bmatrix", 1},       {"vmatrix", 1},
    {"Vmatrix", 1},      {"array", 1},         {"matrix*", 1},        {"pmatrix*", 1},      {"bmatrix*", 1},
    {"Bmatrix*", 1},     {"vmatrix*", 1},      {"Vmatrix*", 1},       {"smallmatrix", 1},   {"smallmatrix*", 1},
    {"psmallmatrix", 1}, {"bsmallmatrix", 1},  {"Bsmallmatrix", 1},   {"vsmallmatrix", 1},  {"Vsmallmatrix", 1},
    {"psmallmatrix*", 1}, {"bsmallmatrix*", 1}, {"Bsmallmatrix*", 1}, {"vsmallmatrix*", 1}, {"Vsmallmatrix*", 1},
    {"align", 2},        {"align*", 2},        {"aligned", 2},        {"split", 2},         {"gather", 2},
    {"gathered", 2},     {"alignat", 2},       {"alignat*", 2},       {"alignedat", 2},     {"gather*", 2},
    {"multline", 2},     {"multline*", 2},     {"flalign", 2},        {"flalign*", 2},      {"subarray", 2},
    {"equation", 2},     {"equation*", 2},     {"cases", 3},          {"dcases", 3},        {"dcases*", 3},
    {"cases*", 3},       {"rcases", 3},        {"rcases*", 3},        {"drcases", 3},       {"drcases*", 3},
};

// Scans the table linearly and gives 0 when no name matches, so no entry may use 0 as its value or
// it could not be told apart from an unknown name.
template <std::size_t N>
uint32_t FindNamedValue(const NamedValue (&table)[N], const LatexName &name)
{
    for (const NamedValue &entry : table)
    {
        if (IsLatexName(name, entry.name)) return entry.value;
    }
    return 0;
}

}  // namespace

// The row of the matched word plus one is the prefix: "Bigr" is found in row 1 and gives 2, the
// closing prefix.
uint8_t GetLatexDelimiterPrefix(const LatexName &name)
{
    static constexpr const char *kPrefixes[3][5] = {
        {"left", "bigl", "Bigl", "biggl", "Biggl"},
        {"right", "bigr", "Bigr", "biggr", "Biggr"},
        {"middle", "bigm", "Bigm", "biggm", "Biggm"},
    };
    // The rows above must stay in this order for row + 1 to equal these constants.
    static_assert(kLatexOpeningPrefix == 1 && kLatexClosingPrefix == 2 && kLatexMiddlePrefix == 3);
    for (int32_t prefix = 0; prefix < 3; ++prefix)
    {
        for (const char *word : kPrefixes[prefix])
        {
            if (IsLatexName(name, word)) return uint8_t(prefix + 1);
        }
    }
    return 0;
}

uint32_t GetLatexStyleCommand(const LatexName &name) { return FindNamedValue(kStyleCommands, name); }

// boldLost is cleared first so callers read a defined value on every path. When the inner style is
// the bold-math marker, the outer style's pair decides; when bold math is on, the inner's pair
// does. A pair without a bold form returns its plain style and sets boldLost. Otherwise the inner
// style wins, even when it is 0.
uint32_t CombineLatexStyles(uint32_t outer, bool boldMath, uint32_t inner, bool *boldLost)
{
    *boldLost = false;
    const BoldStylePair *outerPair = FindBoldStylePair(outer);
    const BoldStylePair *innerPair = FindBoldStylePair(inner);
    // Bold math (\boldsymbol, \bm, \boldmath) and a style in either order, however deep, give the style's bold
    // form; a style without one stays, its bold told.
    const BoldStylePair *styled = inner == kLatexBoldMathStyle ? outerPair : boldMath ? innerPair : nullptr;
    if (styled != nullptr)
    {
        *boldLost = styled->bold == 0;
        return styled->bold != 0 ? styled->bold : styled->style;
    }
    // \mathbf and an alphabet make the bold alphabet either way round.
    if (outer == 'bold' && innerPair != nullptr && innerPair->alphabet) return innerPair->bold;
    // The mirror of the case above: a 'bold' inner command over an outer alphabet gives that
    // alphabet's bold.
    if (inner == 'bold' && outerPair != nullptr && outerPair->alphabet) return outerPair->bold;
    return inner;
}

// Switching on reuses CombineLatexStyles with the bold-math marker as inner, so the current
// style's pair supplies its bold form. Switching off maps a paired style to its plain form; the
// marker itself or an unpaired style gives 0.
uint32_t SwitchLatexBoldMath(uint32_t style, bool boldMath, bool *boldLost)
{
    *boldLost = false;
    if (boldMath) return CombineLatexStyles(style, false, kLatexBoldMathStyle, boldLost);
    const BoldStylePair *pair = FindBoldStylePair(style);
    return style == kLatexBoldMathStyle || pair == nullptr ? 0 : pair->style;
}

// No outer style is passed, so without bold math this gives 'uprt'; with it, the upright pair's
// bold form if there is one. boldLost is not reported to the caller.
uint32_t GetLatexNameStyle(bool boldMath)
{
    bool boldLost = false;
    return CombineLatexStyles(0, boldMath, 'uprt', &boldLost);
}

uint32_t GetLatexOverMarkCommand(const LatexName &name) { return FindNamedValue(kOverMarkCommands, name); }

// The buffer is emptied first so that earlier text cannot prefix the name; the cursor moves past
// the braced text, and a name not in the table gives 0.
uint8_t ClassifyLatexEnvironment(const char *&cursor, TextString *buffer)
{
    buffer->SetText("");
    ReadLatexBracedText(cursor, buffer);
    return uint8_t(FindNamedValue(kEnvironments, LatexName{buffer->GetText(), buffer->GetLength()}));
}

}  // namespace oq
