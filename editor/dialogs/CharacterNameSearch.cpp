// The bisection over the generated name table.
#include "editor/dialogs/CharacterNames.h"

namespace oq {

const char *FindCharacterName(uint32_t codePoint)
{
    int32_t low = 0;
    int32_t high = kCharacterNameCount;
    // Lower-bound bisection: low ends at the first entry whose code point is not below the one
    // sought, or at kCharacterNameCount when every entry is below it.
    while (low < high)
    {
        int32_t middle = low + (high - low) / 2;
        if (kCharacterNames[middle].codePoint < codePoint)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= kCharacterNameCount || kCharacterNames[low].codePoint != codePoint) return nullptr;
    // Each name is an offset into one shared text block.
    return kCharacterNameText + kCharacterNames[low].nameOffset;
}

}  // namespace oq
