#pragma once

#include <cstdint>

namespace oq {

// One named character: its code point and where its name starts in kCharacterNameText.
struct CharacterNameEntry
{
    uint32_t codePoint;
    uint32_t nameOffset;
};

// The character picker's names, sorted by code point (tools/make_character_names.py).
extern const int32_t kCharacterNameCount;
extern const CharacterNameEntry kCharacterNames[];
extern const char kCharacterNameText[];

// The code point's name found by bisection; null when the table has none.
const char *FindCharacterName(uint32_t codePoint);

}  // namespace oq
