#include "vorl/geometry/RunGeometry.h"
#include "vorl/geometry/RunWalk.h"
#include "vorl/text/TextMeasure.h"

#include <algorithm>

namespace oq {

bool PlaceRunGlyph(const TextRunCharacter *character, uint32_t glyph, const VorlFontRecord *font,
                   const TextLayoutState *state, GlyphPen *pen, float justificationSpace, float *position)
{
    const VorlGlyphRecord *record = &font->GetGlyphRecords()[glyph];
    uint32_t options = state->optionFlags;
    float sxs = pen->signedXScale;
    bool justified = (options & kTextOptionJustify) != 0 &&
                     FindListedCharacter(state->justificationCharCount, state->justificationChars, character->codePoint);
    bool rotated = false;
    if ((options & kTextOptionVertical) != 0 && (character->properties & kUnicodeUpright) != 0)
    {
        pen->x = position[0] + record->verticalAdvance * sxs;
        if (justified) pen->x += justificationSpace * pen->direction;
        if (pen->direction < 0.0F) position[0] = pen->x;
        position[0] += record->verticalOrigin * sxs;
        pen->kerningPartner = -1;
        pen->baseCount = 0;
        rotated = true;
    }
    else
    {
        if ((options & kTextOptionGrid) != 0)
        {
            pen->x = position[0];
            position[0] -= (record->box[0] + record->box[2]) * pen->xScale * 0.5F;
        }
        else
        {
            position[0] += GetKerningAdvance(glyph, font, record, options, pen);
            pen->x = position[0] + record->advance * sxs;
            if (justified) pen->x += justificationSpace * pen->direction;
            if (pen->direction < 0.0F) position[0] = pen->x;
        }
        pen->baseCount = 1;
        pen->bases[0] = {int32_t(glyph), position[0], position[1]};
    }
    pen->trailingTracking = state->tracking * sxs;
    pen->x += pen->trailingTracking;
    return rotated;
}

namespace {

// Where an unanchored mark stands against its base: below it (its ink under the baseline), beside it (a horn),
// or above it.
enum class MarkSide
{
    kBelow,
    kBeside,
    kAbove
};

MarkSide GetMarkSide(const VorlGlyphRecord &mark, bool beside)
{
    if (beside) return MarkSide::kBeside;
    return mark.box[3] <= 0.0F ? MarkSide::kBelow : MarkSide::kAbove;
}

// A mark that no anchor of its base places (a sign such as ™ has none) is centred on the base's ink and stands
// clear of it: an over-mark above its top, a mark under the baseline below its bottom, by the gap in ems. A mark
// that hangs from the baseline (a cedilla, an ogonek) keeps its height; a double mark (a tie) is centred on the
// base's end, where the next letter starts. A mark on a mark stands closer, as stacked accents are drawn. A mark
// beside its base (a horn) overlaps the base's ink at its right edge by a part of its width, its top over the
// base's top by a part of its height.
void PlaceUnanchoredMark(const VorlGlyphRecord &mark, const VorlGlyphRecord &base, const GlyphPenBase &at,
                         const GlyphPen &pen, bool doubleMark, MarkSide side, bool onMark, float *position)
{
    const float kGap = onMark ? 0.02F : 0.08F;
    constexpr float kHanging = 0.02F;
    constexpr float kBesideOverlap = 0.15F;
    constexpr float kBesideRise = 0.1F;
    if (base.box[2] <= base.box[0] || mark.box[2] <= mark.box[0]) return;
    const bool below = side == MarkSide::kBelow;
    const bool hanging = below && mark.box[3] >= -kHanging;
    float dy = hanging ? 0.0F
               : below ? std::min(0.0F, base.box[1] - kGap - mark.box[3])
                       : std::max(0.0F, base.box[3] + kGap - mark.box[1]);
    float dx = (doubleMark ? base.advance : (base.box[0] + base.box[2]) * 0.5F) - (mark.box[0] + mark.box[2]) * 0.5F;
    if (side == MarkSide::kBeside)
    {
        dy = base.box[3] + kBesideRise * (mark.box[3] - mark.box[1]) - mark.box[3];
        dx = base.box[2] - kBesideOverlap * (mark.box[2] - mark.box[0]) - mark.box[0];
    }
    position[0] = at.x + dx * pen.xScale;
    position[1] = at.y - dy * pen.yScale;
}

// The base an unanchored mark stands on: the last mark of this font on its side of the letter, else the
// letter (an over-mark passes over the marks below it: ệ's circumflex stands on the e, not on its dot);
// null when the pen has no base of this font there.
const GlyphPenBase *FindUnanchoredBase(const VorlFontRecord *font, const GlyphPen &pen, MarkSide side)
{
    const VorlGlyphRecord *records = font->GetGlyphRecords();
    for (int32_t b = pen.baseCount - 1; b >= 1 && side != MarkSide::kBeside; --b)
    {
        const uint32_t glyph = uint32_t(pen.bases[b].glyph);
        if (glyph < font->glyphCount && GetMarkSide(records[glyph], false) == side) return &pen.bases[b];
    }
    const GlyphPenBase *letter = pen.baseCount > 0 ? &pen.bases[0] : nullptr;
    return letter != nullptr && uint32_t(letter->glyph) < font->glyphCount ? letter : nullptr;
}

}  // namespace

bool IsDoubleMark(uint32_t codePoint)
{
    return (codePoint >= 0x035C && codePoint <= 0x0362) || codePoint == 0x1DCD || codePoint == 0x1DFC;
}

bool IsBesideMark(uint32_t codePoint) { return codePoint == 0x031B; }

void AttachMarkGlyph(uint32_t glyph, const VorlFontRecord *font, const TextLayoutState *state, GlyphPen *pen,
                     float *position, uint32_t codePoint)
{
    const bool doubleMark = IsDoubleMark(codePoint);
    const bool beside = IsBesideMark(codePoint);
    const VorlGlyphRecord *records = font->GetGlyphRecords();
    if ((state->optionFlags & kTextOptionNoMarks) == 0)
    {
        uint32_t markWord = records[glyph].markAnchorWord;
        const AnchorListEntry *marks = font->GetMarkAnchorList() + ListIndexA(markWord);
        uint32_t markCount = ListCountA(markWord);
        bool placed = false;
        for (int32_t b = pen->baseCount - 1; b >= 0 && !placed; --b)
        {
            const GlyphPenBase &base = pen->bases[b];
            // Bases come from this font (a font change breaks marks); others are passed over.
            if (uint32_t(base.glyph) >= font->glyphCount) continue;
            uint32_t baseWord = records[base.glyph].baseAnchorWord;
            uint32_t baseCount = ListCountA(baseWord);
            if (baseCount == 0) continue;
            const AnchorListEntry *anchors = font->GetBaseAnchorList() + ListIndexA(baseWord);
            for (uint32_t a = 0; a < baseCount && !placed; ++a)
            {
                for (uint32_t m = 0; m < markCount; ++m)
                {
                    if (anchors[a].anchorClass != marks[m].anchorClass) continue;
                    float dy = (anchors[a].y - marks[m].y) * pen->yScale;
                    position[0] = base.x + (anchors[a].x - marks[m].x) * pen->xScale + dy * state->skew;
                    position[1] = base.y - dy;
                    placed = true;
                    break;
                }
            }
        }
        // On the last base of this font on the mark's side when none of its bases has an anchor for the mark.
        const MarkSide side = doubleMark ? MarkSide::kAbove : GetMarkSide(records[glyph], beside);
        const GlyphPenBase *last = placed ? nullptr : FindUnanchoredBase(font, *pen, side);
        if (last != nullptr)
            PlaceUnanchoredMark(records[glyph], records[last->glyph], *last, *pen, doubleMark, side, last != &pen->bases[0],
                                position);
    }
    if (pen->baseCount < kGlyphPenMaxBases && !beside)
    {
        pen->bases[pen->baseCount] = {int32_t(glyph), position[0], position[1]};
        pen->baseCount++;
    }
}

}  // namespace oq
