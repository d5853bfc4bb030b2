// Other names of known LaTeX commands, and the old font switches.
#include "editor/app/LatexAliases.h"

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
    {"dots", "ldots"},         {"dotsc", "ldots"},           {"dotso", "ldots"},
    {"dotsb", "cdots"},        {"dotsm", "cdots"},           {"dotsi", "cdots"},
    {"implies", "Longrightarrow"}, {"impliedby", "Longleftarrow"}, {"iff", "Longleftrightarrow"},
    {"coloneqq", "coloneq"},   {"eqqcolon", "eqcolon"},
    {"Bbb", "mathbb"},         {"mathscr", "mathcal"},
    {"stackrel", "overset"},   {"fbox", "boxed"},
    {"mbox", "text"},          {"hbox", "text"},             {"textrm", "text"},
    {"textnormal", "text"},    {"textup", "text"},           {"textmd", "text"},
    {"textbf", "text"},        {"textit", "text"},           {"textsl", "text"},
    {"textsf", "text"},        {"texttt", "text"},           {"emph", "text"},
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

LatexName ResolveLatexAlias(const LatexName &name)
{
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
