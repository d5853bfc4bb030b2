/*
 * Lays out short texts and single code points as glyphs of a design's text fonts. A request and a
 * colour word become a TextLayoutState; the text is laid out into the run from GetSharedTextRun.
 * Operator-name spaces may then become width placeholders and styled letters may be split into
 * base and marks. The run is finally mapped to the design's font slots through its style fallback
 * map. Nothing is laid out unless every font in the style's fallback row has resolved.
 */
#include "editor/document/GlyphLayout.h"

#include "base/Color.h"
#include "base/TextUtils.h"
#include "editor/document/CodePointText.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/StyledLetterBases.h"
#include "editor/fonts/Design.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextLayoutState.h"
#include "vorl/text/TextRun.h"

#include <cassert>

namespace oq {

// Keeps every field of the request except the alternate mask and the style selector, which start
// at zero in the copy.
GlyphLayoutRequest CloneGlyphLayoutRequest(const GlyphLayoutRequest &request)
{
    GlyphLayoutRequest copy = request;
    copy.alternateMask = 0;
    copy.styleSelector = 0;
    return copy;
}

uint32_t GetNodeColorWord(const Design *design, int32_t paletteIndex, uint32_t colorValue)
{
    // A negative index means the colour value is used as given. An index at or above
    // kDesignPaletteSize falls back to palette entry 0.
    if (paletteIndex < 0) return colorValue;
    return design->palette[paletteIndex < kDesignPaletteSize ? paletteIndex : 0];
}

void FillGlyphLayoutState(const GlyphLayoutRequest &request, uint32_t colorWord, TextLayoutState *state)
{
    ResetTextLayoutState(state);
    state->fontNumber = request.styleKey;
    state->size = request.fontSize;
    state->scale[0] = request.scale;
    state->scale[1] = request.scale;
    // The low byte goes to the first component and the top byte is alpha. The colour bytes pass
    // through the sRGB-to-linear table, but alpha is only scaled, so 0x80 gives about 0.502.
    state->fillPaint.color = {kSrgbByteToLinear[colorWord & 0xFF], kSrgbByteToLinear[(colorWord >> 8) & 0xFF],
                              kSrgbByteToLinear[(colorWord >> 16) & 0xFF], float(colorWord >> 24) / 255.0F};
    state->optionFlags = request.optionFlags;
    state->alternateMask = request.alternateMask;
    state->alternateSelector = request.styleSelector;
    state->renderFlags = 2;
}

const uint8_t *FindDesignStyleRow(const Design *design, uint32_t styleKey)
{
    const FontFallbackMap &map = design->styleFallbackMap;
    // With no fallback rows there is no row to return, and callers treat that as unresolved fonts.
    if (map.rows == nullptr || map.rowLength <= 0) return nullptr;
    for (int32_t i = 0; i < map.rowCount; ++i)
    {
        // Rows lie rowLength bytes apart, so with rowLength 6 row 2 starts 12 bytes in.
        if (uint32_t(map.rowFontNumbers[i]) == styleKey) return map.rows + int64_t(i) * map.rowLength;
    }
    // A style key found in no row uses the first row.
    return map.rows;
}

bool HasResolvedGlyphFonts(const Design *design, uint32_t styleKey)
{
    const DocumentFontSet &fonts = design->fonts;
    // If slot 0 has no record, nothing is laid out in any style.
    if (fonts.textFonts[0].fontRecord == nullptr) return false;
    const FontFallbackMap &map = design->styleFallbackMap;
    const uint8_t *row = FindDesignStyleRow(design, styleKey);
    if (row == nullptr) return false;
    // A row ends at rowLength or at its first entry that is not a slot number, whichever comes
    // first. Every slot before that point must have a font record.
    for (int32_t k = 0; k < map.rowLength && row[k] < DocumentFontSet::kSlotCount; ++k)
    {
        if (fonts.textFonts[row[k]].fontRecord == nullptr) return false;
    }
    return true;
}

namespace {

// Placeholder k of an operator name's run is the name's space kOperatorNameSpaces[k]: numbered above
// Unicode, so that no character of the text is one.
constexpr uint32_t kNameSpacePlaceholderBase = 0x110000;

// Makes the operator name's spaces of the decoded run placeholders of their widths at the request's size.
// The widths stay as long as the shared run's layout; a held copy of its states copies them.
void SetNameSpacePlaceholders(TextRun *run, const GlyphLayoutRequest &request)
{
    // This table is static, so every call overwrites it and every run state points at the same
    // widths.
    static float widths[kOperatorNameSpaceCount];
    // Widths are in eighteenths of the scaled size, so 12 at scale 1.5 makes one unit 1.0.
    const float mu = request.fontSize * request.scale / 18.0F;
    for (int32_t k = 0; k < kOperatorNameSpaceCount; ++k) widths[k] = kOperatorNameSpaces[k].width * mu;
    for (int32_t i = 0; i < run->characterCount; ++i)
    {
        TextRunCharacter &character = run->characters[i];
        const OperatorNameSpace *space = FindOperatorNameSpace(character.codePoint);
        if (space == nullptr) continue;
        // The placeholder number is the space's position in kOperatorNameSpaces, counted from the
        // base.
        character.codePoint = kNameSpacePlaceholderBase + uint32_t(space - kOperatorNameSpaces);
        character.properties = 0;
    }
    for (int32_t i = 0; i < run->stateCount; ++i)
    {
        run->states[i].placeholderBase = kNameSpacePlaceholderBase;
        run->states[i].placeholderCount = kOperatorNameSpaceCount;
        run->states[i].placeholderWidths = widths;
    }
}

TextRun *LayoutMappedText(const Design *design, const GlyphLayoutRequest &request, uint32_t colorWord,
                          const char *text, int32_t length, bool nameSpaces)
{
    // The result is null, and no shared run is touched, when the style's fonts are unresolved.
    if (!HasResolvedGlyphFonts(design, request.styleKey)) return nullptr;
    TextLayoutState state;
    FillGlyphLayoutState(request, colorWord, &state);
    TextRun *run = GetSharedTextRun();
    LayoutTextRun(run, &state, text, length);
    if (nameSpaces) SetNameSpacePlaceholders(run, request);
    // A letter drawn as its base and marks places its marks on the base, as text does.
    if (DecomposeStyledLetters(design, request, run))
    {
        // Only when letters were decomposed is the no-marks option cleared on all states.
        for (int32_t i = 0; i < run->stateCount; ++i) run->states[i].optionFlags &= ~uint32_t(kTextOptionNoMarks);
    }
    MapRunToGlyphs(run, DocumentFontSet::kSlotCount, design->fonts.textFonts, &design->styleFallbackMap);
    return run;
}

}  // namespace

TextRun *LayoutGlyphText(const Design *design, const GlyphLayoutRequest &request, uint32_t colorWord,
                         const char *text, int32_t length)
{
    return LayoutMappedText(design, request, colorWord, text, length, false);
}

TextRun *LayoutOperatorNameText(const Design *design, const GlyphLayoutRequest &request, uint32_t colorWord,
                                const char *text, int32_t length)
{
    return LayoutMappedText(design, request, colorWord, text, length, true);
}

LaidOutGlyph LayoutGlyphCodePoint(const Design *design, const GlyphLayoutRequest &request, uint32_t colorWord,
                                  uint32_t codePoint)
{
    // Eight zeroed bytes hold the UTF-8 form, which is at most four bytes.
    assert(IsScalarValue(codePoint));
    char text[8] = {};
    int32_t length = EncodeUtf8(text, ToScalarValue(codePoint));
    LaidOutGlyph glyph;
    const TextRun *run = LayoutGlyphText(design, request, colorWord, text, length);
    // Only the first glyph counts. Any failure returns the default glyph, which is not present.
    if (run == nullptr || run->glyphCount <= 0) return glyph;
    const TextRunGlyph &first = run->glyphs[0];
    if (IsEndGlyph(first.glyphWord) || IsPlaceholderGlyph(first.glyphWord)) return glyph;
    if (first.fontIndex >= DocumentFontSet::kSlotCount) return glyph;
    const VorlFontRecord *record = design->fonts.textFonts[first.fontIndex].fontRecord;
    // A glyph index beyond the font's glyph count is treated as missing.
    if (record == nullptr || GlyphIndexOf(first.glyphWord) >= record->glyphCount) return glyph;
    glyph.glyphIndex = GlyphIndexOf(first.glyphWord);
    glyph.fontSlot = first.fontIndex;
    glyph.present = true;
    return glyph;
}

}  // namespace oq
