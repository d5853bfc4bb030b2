#include "editor/app/LatexAccents.h"

#include <cstring>

namespace oq {

const LatexAccent kLatexAccents[kLatexAccentCount] = {
    {0x0300, "grave"}, {0x0301, "acute"},  {0x0302, "hat"},   {0x0303, "tilde"},  {0x0304, "bar"},
    {0x0306, "breve"}, {0x0307, "dot"},    {0x0308, "ddot"},  {0x030A, "mathring"}, {0x030C, "check"},  {0x0323, "udot"},
    {0x0324, "uddot"}, {0x032C, "ucheck"}, {0x032D, "uhat"},  {0x032E, "ubreve"}, {0x0330, "utilde"},
    {0x0331, "ubar"},  {0x20D7, "vec"},    {0x20DB, "dddot"}, {0x20DC, "ddddot"}, {0x20E8, "udddot"},
    {0x20EF, "uvec"},
};

uint32_t FindLatexAccent(const LatexName &name)
{
    for (const LatexAccent &accent : kLatexAccents)
    {
        size_t length = strnlen(accent.name, sizeof accent.name);
        if (size_t(name.length) == length && std::memcmp(accent.name, name.text, length) == 0) return accent.mark;
    }
    return 0;
}

}  // namespace oq
