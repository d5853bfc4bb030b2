#include "editor/document/StyledLetterBases.h"

#include "base/Memory.h"
#include "editor/document/CharacterStyleMapping.h"
#include "editor/document/GlyphLayout.h"
#include "editor/document/LatinDecompositions.h"
#include "editor/fonts/Design.h"
#include "vorl/text/TextRun.h"
#include "vorl/text/UnicodeTables.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace oq {

namespace {

// Whether the mark stands below its letter or hangs from it (dot below, cedilla, ogonek, ring below).
bool IsLowMark(uint32_t mark) { return mark >= 0x0316 && mark <= 0x0333 && mark != 0x031A && mark != 0x031B; }

bool IsAsciiLetter(uint32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Whether a font of the style's row maps the code point.
bool IsMappedInRow(const Design *design, uint32_t styleKey, uint32_t codePoint)
{
    const uint8_t *row = FindDesignStyleRow(design, styleKey);
    const FontFallbackMap &map = design->styleFallbackMap;
    for (int32_t k = 0; row != nullptr && k < map.rowLength && row[k] < DocumentFontSet::kSlotCount; ++k)
    {
        const VorlFontRecord *font = design->fonts.textFonts[row[k]].fontRecord;
        if (font != nullptr && font->GetGlyphIndex(codePoint) != 0) return true;
    }
    return false;
}

// The base the style would draw a decomposed letter from, or 0 when it draws the letter itself: the base's own
// form in a style of stored letters, the plain base where the fonts style it by selector or lack the letter.
uint32_t FindCandidateBase(const Design *design, const GlyphLayoutRequest &request, uint32_t letter,
                           const uint32_t (&parts)[kMaxLatinLetterParts], int32_t count)
{
    uint32_t base = parts[0];
    const bool overMarks = std::any_of(parts + 1, parts + count, [](uint32_t mark) { return !IsLowMark(mark); });
    if (!IsGreekStyle(request.styleKey))
    {
        const uint32_t styled = MapCodePointBetweenStyles('uprt', base, request.styleKey);
        if (styled != base) return styled;
    }
    // Under marks above, i and j lose their dots where the style has the dotless letters: upright, and italic
    // (the mathematical italic dotless letters); the other styles keep their own dotted letter.
    if (overMarks && (base == 'i' || base == 'j') && (request.styleSelector == 0 || request.styleSelector == 1))
        base = request.styleSelector == 0 ? (base == 'i' ? 0x0131 : 0x0237) : (base == 'i' ? 0x1D6A4 : 0x1D6A5);
    if (request.styleSelector != 0 && IsAsciiLetter(parts[0])) return base;
    return IsMappedInRow(design, request.styleKey, letter) ? 0 : base;
}

// The base the style draws the decomposed letter from, or 0 when it draws the letter itself (also when the
// style's fonts lack the base or one of the marks: the letter as it is draws better than a missing mark).
uint32_t FindStyledBase(const Design *design, const GlyphLayoutRequest &request, uint32_t letter,
                        const uint32_t (&parts)[kMaxLatinLetterParts], int32_t count)
{
    const uint32_t base = FindCandidateBase(design, request, letter, parts, count);
    if (base == 0 || !IsMappedInRow(design, request.styleKey, base)) return 0;
    for (int32_t k = 1; k < count; ++k)
    {
        if (!IsMappedInRow(design, request.styleKey, parts[k])) return 0;
    }
    return base;
}

}  // namespace

int32_t DecomposeLatinLetter(uint32_t codePoint, uint32_t (&parts)[kMaxLatinLetterParts])
{
    int32_t count = 1;
    parts[0] = codePoint;
    for (;;)
    {
        const LatinDecomposition *first = std::begin(kLatinDecompositions);
        const LatinDecomposition *last = std::end(kLatinDecompositions);
        const LatinDecomposition *found = std::lower_bound(
            first, last, parts[0], [](const LatinDecomposition &row, uint32_t c) { return row.codePoint < c; });
        if (found == last || found->codePoint != parts[0] || count >= kMaxLatinLetterParts) return count;
        // The marks after the letter's own: shift them on and put this step's mark first.
        for (int32_t k = count; k > 1; --k) parts[k] = parts[k - 1];
        parts[1] = found->mark;
        parts[0] = found->letter;
        ++count;
    }
}

bool DecomposeStyledLetters(const Design *design, const GlyphLayoutRequest &request, TextRun *run)
{
    const int32_t count = run->characterCount;
    TextRunCharacter *expanded = nullptr;
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const TextRunCharacter character = run->characters[i];
        uint32_t parts[kMaxLatinLetterParts];
        const int32_t partCount = character.properties != 0 ? DecomposeLatinLetter(character.codePoint, parts) : 1;
        const uint32_t base = partCount > 1 ? FindStyledBase(design, request, character.codePoint, parts, partCount) : 0;
        const int32_t at = expanded != nullptr ? written : i;
        if (base == 0 || at + (count - i) + partCount - 1 > kTextRunMaxCharacters)
        {
            if (expanded != nullptr) expanded[written++] = character;
            continue;
        }
        if (expanded == nullptr)
        {
            expanded = static_cast<TextRunCharacter *>(MemoryAllocate(sizeof(TextRunCharacter) * size_t(kTextRunCharacterEntries)));
            std::memcpy(expanded, run->characters, sizeof(TextRunCharacter) * size_t(i));
            written = i;
        }
        expanded[written++] = {character.textOffset, base, GetUnicodeProperties(base), character.byteLength, character.flags};
        const int32_t end = character.textOffset + character.byteLength;
        for (int32_t k = 1; k < partCount; ++k) expanded[written++] = {end, parts[k], GetUnicodeProperties(parts[k]), 0, 0};
    }
    if (expanded == nullptr) return false;
    expanded[written] = run->characters[count];
    std::memcpy(run->characters, expanded, sizeof(TextRunCharacter) * size_t(written + 1));
    run->characterCount = written;
    MemoryRelease(expanded);
    return true;
}

}  // namespace oq
