// The text styles LaTeX's text font commands set.
#include "editor/app/LatexTextStyles.h"

namespace oq {

namespace {

constexpr int8_t kKeep = -1;
constexpr int8_t kToggle = 2;

// The font families: roman, typewriter, sans serif.
constexpr int8_t kRoman = 0;
constexpr int8_t kTypewriter = 1;
constexpr int8_t kSansSerif = 2;

// What one command does to the series (bold) and the shape (italic), keep, off (0), on (1) or toggle,
// and to the family: keep or set.
struct LatexTextStyleCommand
{
    const char *name;
    int8_t bold;
    int8_t italic;
    int8_t family;
};

constexpr LatexTextStyleCommand kLatexTextStyleCommands[] = {
    {"text", 0, 0, kRoman},           {"textnormal", 0, 0, kRoman},        {"textbf", 1, kKeep, kKeep},
    {"textmd", 0, kKeep, kKeep},      {"textit", kKeep, 1, kKeep},         {"textsl", kKeep, 1, kKeep},
    {"emph", kKeep, kToggle, kKeep},  {"textup", kKeep, 0, kKeep},         {"texttt", kKeep, kKeep, kTypewriter},
    {"textrm", kKeep, kKeep, kRoman}, {"textsf", kKeep, kKeep, kSansSerif},
};

// The text styles of a family by bold and italic: upright, italic, bold, bold italic.
constexpr uint32_t kRomanStyles[] = {'uprt', 'ital', 'bold', 'bitl'};
constexpr uint32_t kSansSerifStyles[] = {'sans', 'itsn', 'dbsn', 'bisn'};

bool ApplyAxis(int8_t change, bool value)
{
    return change == kKeep ? value : change == kToggle ? !value : change == 1;
}

// The style's place in those rows (bold 2, italic 1; 0 for other styles) and its family.
int32_t FindTextStyleIndex(uint32_t style, int8_t *family)
{
    *family = style == 'mono' ? kTypewriter : kRoman;
    for (int32_t i = 0; i < 4; ++i)
    {
        if (kRomanStyles[i] == style) return i;
        if (kSansSerifStyles[i] != style) continue;
        *family = kSansSerif;
        return i;
    }
    return 0;
}

}  // namespace

uint32_t ApplyLatexTextStyleCommand(const LatexName &name, uint32_t style)
{
    for (const LatexTextStyleCommand &command : kLatexTextStyleCommands)
    {
        if (!IsLatexName(name, command.name)) continue;
        int8_t family = kRoman;
        const int32_t index = FindTextStyleIndex(style, &family);
        const bool bold = ApplyAxis(command.bold, (index & 2) != 0);
        const bool italic = ApplyAxis(command.italic, (index & 1) != 0);
        if (command.family != kKeep) family = command.family;
        // Typewriter text has no bold or italic style: it drops them.
        if (family == kTypewriter) return 'mono';
        return (family == kSansSerif ? kSansSerifStyles : kRomanStyles)[(bold ? 2 : 0) + (italic ? 1 : 0)];
    }
    return 0;
}

}  // namespace oq
