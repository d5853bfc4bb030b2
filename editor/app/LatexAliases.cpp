// Other names of known LaTeX commands, and the old font switches.
#include "editor/app/LatexAliases.h"

#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"

#include <cstring>

namespace oq {

namespace {

struct LatexAlias
{
    const char *name;
    const char *meaning;
};

constexpr LatexAlias kLatexAliases[] = {
    {"lbrace", "{"},           {"rbrace", "}"},
    {"dotsc", "ldots"},        {"dotso", "ldots"},
    {"dotsb", "cdots"},        {"dotsm", "cdots"},           {"dotsi", "cdots"},
    {"coloneqq", "coloneq"},   {"eqqcolon", "eqcolon"},
    {"Bbb", "mathbb"},         {"mathscr", "mathcal"},
    {"stackrel", "overset"},
    {"mbox", "text"},          {"hbox", "text"},             {"textsc", "text"},
};

struct FontSwitch
{
    const char *name;
    uint32_t style;
};

constexpr FontSwitch kFontSwitches[] = {
    {"rm", 'uprt'}, {"bf", 'bold'}, {"it", 'ital'}, {"mit", 'ital'}, {"cal", 'scpt'}, {"sf", 'sans'}, {"tt", 'mono'},
};

}  // namespace

namespace {

// Whether the item at the text is a binary operator, relation, arrow or integral (or \not before
// one), after which amsmath's \dots is centred.
bool IsDotsCentredBefore(const char *at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    uint32_t codePoint = 0;
    if (*at == '\\')
    {
        ++at;
        const LatexName name = ReadLatexCommandName(at);
        if (IsLatexName(name, "not")) return true;
        const BackslashCommand *command = name.length > 0 ? FindBackslashCommand(name.text, name.length) : nullptr;
        if (command == nullptr) return false;
        codePoint = command->codePoint;
    }
    else
    {
        codePoint = ReadLatexCharacter(at);
    }
    if (codePoint == '+' || codePoint == '-' || codePoint == '*' || codePoint == 0x2212) return true;
    const uint8_t characterClass = GetCharacterClass(codePoint);
    return characterClass == 'O' || characterClass == 'R' || characterClass == 'A' || characterClass == 'I';
}

}  // namespace

LatexName ResolveLatexAlias(const LatexName &name, const char *after)
{
    if (IsLatexName(name, "dots"))
    {
        const char *meaning = after != nullptr && IsDotsCentredBefore(after) ? "cdots" : "ldots";
        return LatexName{meaning, 5};
    }
    for (const LatexAlias &alias : kLatexAliases)
    {
        if (IsLatexName(name, alias.name)) return LatexName{alias.meaning, int32_t(std::strlen(alias.meaning))};
    }
    return name;
}

uint32_t GetLatexFontSwitch(const LatexName &name)
{
    for (const FontSwitch &entry : kFontSwitches)
    {
        if (IsLatexName(name, entry.name)) return entry.style;
    }
    return 0;
}

}  // namespace oq
