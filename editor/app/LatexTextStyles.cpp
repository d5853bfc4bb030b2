// The text styles LaTeX's text font commands set.
#include "editor/app/LatexTextStyles.h"

namespace oq {

namespace {

constexpr int8_t kKeep = -1;
constexpr int8_t kToggle = 2;

// What one command does to the series (bold), the shape (italic) and the family (typewriter): keep,
// off (0), on (1) or toggle.
struct LatexTextStyleCommand
{
    const char *name;
    int8_t bold;
    int8_t italic;
    int8_t mono;
};

constexpr LatexTextStyleCommand kLatexTextStyleCommands[] = {
    {"text", 0, 0, 0},          {"textnormal", 0, 0, 0},    {"textbf", 1, kKeep, kKeep},
    {"textmd", 0, kKeep, kKeep}, {"textit", kKeep, 1, kKeep}, {"textsl", kKeep, 1, kKeep},
    {"emph", kKeep, kToggle, kKeep}, {"textup", kKeep, 0, kKeep}, {"texttt", kKeep, kKeep, 1},
    {"textrm", kKeep, kKeep, 0},
};

bool ApplyAxis(int8_t change, bool value)
{
    return change == kKeep ? value : change == kToggle ? !value : change == 1;
}

}  // namespace

uint32_t ApplyLatexTextStyleCommand(const LatexName &name, uint32_t style)
{
    for (const LatexTextStyleCommand &command : kLatexTextStyleCommands)
    {
        if (!IsLatexName(name, command.name)) continue;
        // Typewriter text has no bold or italic style: it drops them.
        const bool bold = ApplyAxis(command.bold, style == 'bold' || style == 'bitl');
        const bool italic = ApplyAxis(command.italic, style == 'ital' || style == 'bitl');
        if (ApplyAxis(command.mono, style == 'mono')) return 'mono';
        return bold ? (italic ? 'bitl' : 'bold') : (italic ? 'ital' : 'uprt');
    }
    return 0;
}

}  // namespace oq
