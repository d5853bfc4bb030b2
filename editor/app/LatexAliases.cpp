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
    // amssymb's and latexsym's other names of symbols the name table holds.
    {"hslash", "hbar"},        {"smallsetminus", "setminus"}, {"owns", "ni"},
    {"Join", "bowtie"},        {"varpropto", "propto"},      {"vartriangle", "triangle"},
    {"vartriangleleft", "lhd"}, {"vartriangleright", "rhd"},  {"trianglelefteq", "unlhd"},
    {"trianglerighteq", "unrhd"}, {"shortmid", "mid"},        {"shortparallel", "parallel"},
    {"varsubsetneq", "subsetneq"}, {"varsupsetneq", "supsetneq"}, {"thicksim", "sim"},
    {"thickapprox", "approx"}, {"smallsmile", "smile"},       {"smallfrown", "frown"},
    {"restriction", "upharpoonright"},
};

// A character LaTeX or amssymb names and the name table lacks.
struct NamedCharacter
{
    const char *name;
    uint32_t codePoint;
};

// The dotless letters (accents go over them: \vec{\jmath}), the signs the text font prints and delimiters.
constexpr NamedCharacter kNamedCharacters[] = {
    {"imath", 0x0131},  {"jmath", 0x0237},  {"circledR", 0x00AE}, {"yen", 0x00A5},        {"pounds", 0x00A3},
    {"mathsterling", 0x00A3}, {"lbrack", '['}, {"rbrack", ']'},   {"lgroup", 0x27EE},     {"rgroup", 0x27EF},
    {"lmoustache", 0x23B0}, {"rmoustache", 0x23B1},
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

uint32_t FindLatexNamedCharacter(const LatexName &name)
{
    for (const NamedCharacter &character : kNamedCharacters)
    {
        if (IsLatexName(name, character.name)) return character.codePoint;
    }
    return 0;
}

}  // namespace oq
