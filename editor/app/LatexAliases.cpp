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
    {"doublecap", "Cap"},      {"doublecup", "Cup"},         {"llless", "lll"},
    {"gggtr", "ggg"},          {"lvertneqq", "lneqq"},       {"gvertneqq", "gneqq"},
    {"varsubsetneqq", "subsetneqq"}, {"varsupsetneqq", "supsetneqq"}, {"nshortmid", "nmid"},
    {"nshortparallel", "nparallel"}, {"arrowvert", "vert"},  {"Arrowvert", "Vert"},
    // amsmath's accents that stack (\Hat{\Hat{A}}), the other bold and math italic, and the math-mode names
    // of LaTeX's text symbols.
    {"Hat", "hat"},            {"Check", "check"},           {"Tilde", "tilde"},          {"Acute", "acute"},
    {"Grave", "grave"},        {"Dot", "dot"},               {"Ddot", "ddot"},            {"Breve", "breve"},
    {"Bar", "bar"},            {"Vec", "vec"},               {"pmb", "boldsymbol"},
    {"underbar", "underline"}, {"mathellipsis", "ldots"},    {"mathsection", "S"},        {"mathparagraph", "P"},
    {"mathdollar", "$"},       {"mathunderscore", "_"},
    // LaTeX's text symbols by their names.
    {"textbackslash", "backslash"}, {"textbar", "vert"},     {"textbullet", "bullet"},    {"textdagger", "dagger"},
    {"textdaggerdbl", "ddagger"}, {"textsection", "S"},      {"textparagraph", "P"},      {"textellipsis", "ldots"},
    {"textunderscore", "_"},   {"textdollar", "$"},          {"textcopyright", "copyright"}, {"textregistered", "circledR"},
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
    {"lmoustache", 0x23B0}, {"rmoustache", 0x23B1}, {"bracevert", 0x23AA},
    // LaTeX's text symbols by their names.
    {"textless", '<'},      {"textgreater", '>'},   {"textasciicircum", '^'}, {"textasciitilde", '~'},
    {"textquoteleft", 0x2018}, {"textquoteright", 0x2019}, {"textquotedblleft", 0x201C},
    {"textquotedblright", 0x201D}, {"lq", 0x2018}, {"rq", 0x2019}, {"textendash", 0x2013}, {"textemdash", 0x2014},
    {"textdegree", 0x00B0}, {"texttrademark", 0x2122}, {"textperiodcentered", 0x00B7},
};

// Commands of LaTeX's base, amsmath and amssymb the equation has no form for: kept as their names, and told.
constexpr const char *kUndrawnCommands[] = {
    "sideset", "buildrel", "hdotsfor", "varinjlim", "varprojlim", "varliminf", "varlimsup",
    "overleftrightarrow", "underleftarrow", "underrightarrow", "underleftrightarrow", "atopwithdelims",
    "overwithdelims", "abovewithdelims", "above", "brace", "brack", "mathchoice", "eqref", "raisebox", "joinrel",
    "relbar", "Relbar", "mathversion", "Bbbk",
};

// amssymb's negated relations the name table lacks: the relation with a negation through it, as \not sets it.
constexpr LatexAlias kNegatedRelations[] = {
    {"nleqslant", "leqslant"}, {"ngeqslant", "geqslant"}, {"npreceq", "preceq"}, {"nsucceq", "succeq"},
    {"ntriangleleft", "lhd"},  {"ntriangleright", "rhd"}, {"ntrianglelefteq", "unlhd"},
    {"ntrianglerighteq", "unrhd"}, {"nsubseteqq", "subseteqq"}, {"nsupseteqq", "supseteqq"},
};

struct FontSwitch
{
    const char *name;
    uint32_t style;
};

// \sl is a text shape, which LaTeX does not set in math (kLatexUnchangedStyle).
constexpr FontSwitch kFontSwitches[] = {
    {"rm", 'uprt'}, {"bf", 'bold'}, {"it", kLatexWordItalicStyle}, {"mit", 'ital'},
    {"cal", 'scpt'}, {"sf", 'sans'}, {"tt", 'mono'}, {"sl", kLatexUnchangedStyle},
};

// LaTeX's math versions: bold math, and normal math again.
constexpr FontSwitch kMathVersions[] = {{"boldmath", 1}, {"unboldmath", 0}};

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

bool IsUndrawnLatexCommand(const LatexName &name)
{
    for (const char *command : kUndrawnCommands)
    {
        if (IsLatexName(name, command)) return true;
    }
    return false;
}

const char *FindLatexNegatedRelation(const LatexName &name)
{
    for (const LatexAlias &entry : kNegatedRelations)
    {
        if (IsLatexName(name, entry.name)) return entry.meaning;
    }
    return nullptr;
}

int32_t GetLatexMathVersion(const LatexName &name)
{
    for (const FontSwitch &entry : kMathVersions)
    {
        if (IsLatexName(name, entry.name)) return int32_t(entry.style);
    }
    return -1;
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
