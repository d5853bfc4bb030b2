/*
 * Reads shared OpenType layout structures from a font table view: coverage tables in both
 * directions, class definitions, pair value records, and the feature, lookup and subtable offsets
 * of a positioning or substitution table. ClassDefinitionList keeps each glyph at most once
 * through a path-compressed next-unlisted array, so a later AddRange or coverage pass only fills
 * glyphs not yet listed. GlyphPairSet is a linear-probing hash set of packed pair keys.
 * LayoutTable::Open must run before the other LayoutTable methods, since they all read from the
 * list offsets it stores.
 */
#include "vorlfont/opentype/LayoutCommon.h"

#include "vorlfont/opentype/SfntFile.h"

#include <algorithm>

namespace oq {

namespace {

// One range record of a format-2 coverage: glyphs start to end at indices from startIndex on.
struct CoverageRange
{
    int64_t start;
    int64_t end;
    int64_t startIndex;
};

// The coverage's range r; false when its record does not lie in the table (no later range counts).
bool ReadCoverageRange(const FontBytes &table, uint64_t coverage, uint32_t r, CoverageRange *range)
{
    uint64_t record = coverage + 4 + 6 * uint64_t(r);
    if (!table.Contains(record, 6)) return false;
    *range = {table.GetUInt16(record), table.GetUInt16(record + 2), table.GetUInt16(record + 4)};
    return true;
}

}  // namespace

// A format other than 1 or 2 yields 0, as does an index that no range reaches.
uint32_t GetCoverageGlyph(const FontBytes &table, uint64_t coverage, uint32_t index)
{
    uint32_t format = table.GetUInt16(coverage);
    if (format == 1)
    {
        // Format 1 holds a glyph count at byte 2 and 2-byte glyph IDs from byte 4; an index at or
        // past that count gives 0.
        if (index >= table.GetUInt16(coverage + 2)) return 0;
        return table.GetUInt16(coverage + 4 + 2 * uint64_t(index));
    }
    if (format == 2)
    {
        uint32_t rangeCount = table.GetUInt16(coverage + 2);
        CoverageRange range;
        for (uint32_t r = 0; r < rangeCount && ReadCoverageRange(table, coverage, r, &range); ++r)
        {
            // Maps the index into this range; e.g. range 10..14 with startIndex 3: index 5 gives
            // 12, inside the range; index 1 gives 8, below start, so the next range is tried.
            int64_t glyph = range.start + int64_t(index) - range.startIndex;
            if (glyph >= range.start && glyph <= range.end) return uint32_t(glyph);
        }
    }
    return 0;
}

CoverageGlyphs::CoverageGlyphs(const FontBytes &table, uint64_t coverage, uint32_t count)
    : table(table), coverage(coverage)
{
    // Only format 2 is precomputed; for any other format Get falls back to GetCoverageGlyph per
    // index.
    if (table.GetUInt16(coverage) != 2) return;
    ranged = true;
    // Each index takes the first range that holds it (0 when none does), as GetCoverageGlyph.
    constexpr uint32_t kUnset = 0xFFFFFFFFu;
    glyphs.SetElementCount(int32_t(count));
    for (uint32_t &glyph : glyphs) glyph = kUnset;
    uint32_t rangeCount = table.GetUInt16(coverage + 2);
    CoverageRange range;
    for (uint32_t r = 0; r < rangeCount && ReadCoverageRange(table, coverage, r, &range); ++r)
    {
        // The range's last index, clamped to the array; e.g. range 10..14 with startIndex 3 covers
        // indices 3..7, only 3..4 when count is 5. A range with end below start gives no indices.
        int64_t last = std::min(range.startIndex + range.end - range.start, int64_t(count) - 1);
        for (int64_t index = range.startIndex; index <= last; ++index)
        {
            uint32_t &glyph = glyphs[int32_t(index)];
            if (glyph == kUnset) glyph = uint32_t(range.start + index - range.startIndex);
        }
    }
    // Indices no range reached become 0, matching GetCoverageGlyph.
    for (uint32_t &glyph : glyphs) glyph = glyph == kUnset ? 0 : glyph;
}

uint32_t GetCoverageIndexCost(const FontBytes &table, uint64_t coverage)
{
    // Any format other than 2 costs 1; format 2 costs its range count plus one.
    return table.GetUInt16(coverage) == 2 ? uint32_t(table.GetUInt16(coverage + 2)) + 1 : 1;
}

int64_t FindCoverageIndex(const FontBytes &table, uint64_t coverage, uint32_t glyph)
{
    uint32_t format = table.GetUInt16(coverage);
    uint32_t count = table.GetUInt16(coverage + 2);
    // A linear scan where the first match wins; an unknown format never matches and gives -1.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (format == 1)
        {
            if (table.GetUInt16(coverage + 4 + 2 * uint64_t(i)) == glyph) return i;
        }
        else if (format == 2)
        {
            uint64_t record = coverage + 4 + 6 * uint64_t(i);
            uint32_t start = table.GetUInt16(record);
            if (glyph >= start && glyph <= table.GetUInt16(record + 2))
            {
                // E.g. range 10..14 with startIndex 3: glyph 12 gives index 5.
                return int64_t(table.GetUInt16(record + 4)) + glyph - start;
            }
        }
    }
    return -1;
}

void ListCoverageGlyphs(const FontBytes &table, uint64_t coverage, uint32_t glyphCount, Array<uint32_t> *glyphs)
{
    // The class list drops duplicates and glyphs at or past glyphCount while keeping coverage
    // order.
    ClassDefinitionList list(glyphCount);
    list.AddCoverageClassZero(table, coverage);
    for (int32_t i = 0; i < list.GetEntries().GetElementCount(); ++i) glyphs->AddElement(list.GetEntries()[i].glyph);
}

ClassDefinitionList::ClassDefinitionList(uint32_t count) : glyphCount(count)
{
    // The extra slot at count is its own root, so FindUnlisted(last + 1) always stops there at
    // most.
    nextUnlisted.SetElementCount(int32_t(count) + 1);
    for (uint32_t g = 0; g <= count; ++g) nextUnlisted[int32_t(g)] = g;
}

uint32_t ClassDefinitionList::FindUnlisted(uint32_t glyph)
{
    // Walks to the first glyph that points to itself, which is unlisted, and on the way points
    // each visited entry past its successor so later walks are shorter.
    while (nextUnlisted[int32_t(glyph)] != glyph)
    {
        uint32_t next = nextUnlisted[int32_t(glyph)];
        nextUnlisted[int32_t(glyph)] = nextUnlisted[int32_t(next)];
        glyph = next;
    }
    return glyph;
}

void ClassDefinitionList::AddRange(uint32_t first, uint32_t last, uint32_t classValue)
{
    // Empty ranges and ranges starting at or past glyphCount add nothing; clamping last keeps
    // every nextUnlisted index in bounds.
    if (first > last || first >= glyphCount) return;
    last = std::min(last, glyphCount - 1);
    // FindUnlisted jumps straight over listed glyphs, so overlapping ranges cost only the glyphs
    // they add.
    for (uint32_t glyph = FindUnlisted(first); glyph <= last; glyph = FindUnlisted(glyph + 1))
    {
        entries.AddElement(GlyphClassEntry{glyph, classValue});
        // Linking the glyph to its successor marks it listed.
        nextUnlisted[int32_t(glyph)] = glyph + 1;
    }
}

void ClassDefinitionList::ReadClassDefinition(const FontBytes &table, uint64_t offset)
{
    uint32_t format = table.GetUInt16(offset);
    if (format == 1)
    {
        uint32_t start = table.GetUInt16(offset + 2);
        uint32_t count = table.GetUInt16(offset + 4);
        for (uint32_t i = 0; i < count; ++i)
        {
            uint64_t position = offset + 6 + 2 * uint64_t(i);
            // Stops at the first class value outside the table.
            if (!table.Contains(position, 2)) break;
            uint32_t classValue = table.GetUInt16(position);
            // Format 1 skips class 0; format 2 ranges below pass class 0 through.
            if (classValue != 0) AddRange(start + i, start + i, classValue);
        }
    }
    else if (format == 2)
    {
        uint32_t rangeCount = table.GetUInt16(offset + 2);
        for (uint32_t r = 0; r < rangeCount; ++r)
        {
            uint64_t record = offset + 4 + 6 * uint64_t(r);
            if (!table.Contains(record, 6)) break;
            AddRange(table.GetUInt16(record), table.GetUInt16(record + 2), table.GetUInt16(record + 4));
        }
    }
}

void ClassDefinitionList::AddCoverageClassZero(const FontBytes &table, uint64_t coverage)
{
    uint32_t format = table.GetUInt16(coverage);
    uint32_t count = table.GetUInt16(coverage + 2);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (format == 1)
        {
            uint64_t position = coverage + 4 + 2 * uint64_t(i);
            if (!table.Contains(position, 2)) break;
            uint32_t glyph = table.GetUInt16(position);
            // A glyph already listed keeps its class; this only adds the rest.
            AddRange(glyph, glyph, 0);
        }
        else if (format == 2)
        {
            uint64_t record = coverage + 4 + 6 * uint64_t(i);
            if (!table.Contains(record, 6)) break;
            AddRange(table.GetUInt16(record), table.GetUInt16(record + 2), 0);
        }
    }
}

void ClassDefinitionList::SortByClass()
{
    if (entries.GetElementCount() == 0) return;
    GlyphClassEntry *begin = &entries[0];
    // The stable sort keeps list order within a class, and the ascending classValue order is what
    // equal_range in GetClassEntries needs.
    std::stable_sort(begin, begin + entries.GetElementCount(),
                     [](const GlyphClassEntry &a, const GlyphClassEntry &b) { return a.classValue < b.classValue; });
}

int32_t ClassDefinitionList::GetClassEntries(uint32_t classValue, const GlyphClassEntry **result) const
{
    if (entries.GetElementCount() == 0) return 0;
    const GlyphClassEntry *begin = &entries[0];
    const GlyphClassEntry *end = begin + entries.GetElementCount();
    // The probe's glyph is ignored: the comparison uses classValue only.
    auto range = std::equal_range(begin, end, GlyphClassEntry{0, classValue},
                                  [](const GlyphClassEntry &a, const GlyphClassEntry &b) { return a.classValue < b.classValue; });
    *result = range.first;
    return int32_t(range.second - range.first);
}

uint32_t GetValueRecordSize(uint32_t valueFormat)
{
    uint32_t size = 0;
    // Each of the low eight format bits adds one 2-byte field; e.g. 0x5 gives 4 bytes, and higher
    // bits add nothing.
    for (uint32_t bit = 0; bit < 8; ++bit) size += (valueFormat >> bit & 1) * 2;
    return size;
}

namespace {

// The int16 of the field (one bit of the low eight) in a value record, 0 when absent.
int32_t GetValueField(const FontBytes &table, uint64_t record, uint32_t valueFormat, uint32_t field)
{
    if ((valueFormat & field) == 0) return 0;
    // The field's offset is the size of the fields with lower bits; e.g. format 0x5, field 0x4
    // sits at offset 2, after the 0x1 field.
    return table.GetInt16(record + GetValueRecordSize(valueFormat & (field - 1)));
}

}  // namespace

int32_t ReadPairValue(const FontBytes &table, uint64_t *position, uint32_t valueFormat1, uint32_t valueFormat2,
                      bool vertical)
{
    uint64_t first = *position;
    uint64_t second = first + GetValueRecordSize(valueFormat1);
    *position = second + GetValueRecordSize(valueFormat2);
    // Vertical sums the first record's 0x8 field and the second's 0x2 field; horizontal, 0x4 and
    // 0x1.
    if (vertical) return GetValueField(table, first, valueFormat1, 0x8) + GetValueField(table, second, valueFormat2, 0x2);
    return GetValueField(table, first, valueFormat1, 0x4) + GetValueField(table, second, valueFormat2, 0x1);
}

namespace {

uint64_t HashPair(uint64_t key)
{
    key ^= key >> 29;
    // Mixes the high bits, where the second glyph sits, into the low bits that the slot mask
    // keeps.
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 32;
    return key;
}

// Glyphs are 16-bit, so no key is 0 (the empty slot).
uint64_t MakePairKey(uint32_t second, uint32_t first, bool vertical)
{
    // Second glyph in bit 33 up, first in bits 1 to 32, direction in bit 0; e.g. second 3, first
    // 5, horizontal gives (3 << 33 | 10) + 1.
    return (uint64_t(second) << 33 | uint64_t(first) << 1 | (vertical ? 1 : 0)) + 1;
}

}  // namespace

bool GlyphPairSet::Insert(uint32_t second, uint32_t first, bool vertical)
{
    uint64_t key = MakePairKey(second, first, vertical);
    // Growing first keeps the table at most half full, so probing always reaches an empty slot.
    if (2 * (count + 1) > slots.GetElementCount()) Grow();
    uint64_t mask = uint64_t(slots.GetElementCount()) - 1;
    for (uint64_t i = HashPair(key) & mask;; i = (i + 1) & mask)
    {
        uint64_t &slot = slots[int32_t(i)];
        if (slot == key) return false;
        if (slot == 0)
        {
            slot = key;
            ++count;
            return true;
        }
    }
}

bool GlyphPairSet::Contains(uint32_t second, uint32_t first, bool vertical) const
{
    // Before the first Insert there are no slots, so the mask and probe below would be invalid.
    if (count == 0) return false;
    uint64_t key = MakePairKey(second, first, vertical);
    uint64_t mask = uint64_t(slots.GetElementCount()) - 1;
    for (uint64_t i = HashPair(key) & mask;; i = (i + 1) & mask)
    {
        uint64_t slot = slots[int32_t(i)];
        if (slot == key) return true;
        // Keys are never removed, so an empty slot ends every probe chain.
        if (slot == 0) return false;
    }
}

void GlyphPairSet::Grow()
{
    Array<uint64_t> old;
    int32_t oldCount = slots.GetElementCount();
    old.SetElementCount(oldCount);
    for (int32_t i = 0; i < oldCount; ++i) old[i] = slots[i];
    // Sizes start at 1024 and double, staying powers of two so the mask works as a modulus.
    int32_t size = oldCount == 0 ? 1024 : oldCount * 2;
    slots.SetElementCount(size);
    for (int32_t i = 0; i < size; ++i) slots[i] = 0;
    uint64_t mask = uint64_t(size) - 1;
    for (int32_t i = 0; i < oldCount; ++i)
    {
        // Old keys are distinct, so reinsertion needs no equality test.
        if (old[i] == 0) continue;
        uint64_t j = HashPair(old[i]) & mask;
        while (slots[int32_t(j)] != 0) j = (j + 1) & mask;
        slots[int32_t(j)] = old[i];
    }
}

void GlyphPairSet::Clear()
{
    // Capacity is kept; only the keys are cleared.
    for (int32_t i = 0; i < slots.GetElementCount(); ++i) slots[i] = 0;
    count = 0;
}

uint32_t LayoutTable::Open(const FontBytes &bytes, uint32_t extension)
{
    table = bytes;
    extensionType = extension;
    // Header bytes 6 and 8 hold the feature list and lookup list offsets.
    featureList = table.GetUInt16(6);
    lookupList = table.GetUInt16(8);
    if (featureList >= table.size || lookupList >= table.size) return kResultCorrupt;
    return 0;
}

uint32_t LayoutTable::GetFeature(uint32_t feature, uint64_t *offset) const
{
    *offset = featureList + table.GetUInt16(featureList + 2 + 6 * uint64_t(feature) + 4);
    return *offset < table.size ? 0 : kResultCorrupt;
}

uint32_t LayoutTable::GetLookup(uint32_t lookupIndex, uint64_t *offset) const
{
    // A past-count index gives kLookupMissing, which ForEachFeatureLookup skips instead of
    // failing.
    if (lookupIndex >= table.GetUInt16(lookupList)) return kLookupMissing;
    *offset = lookupList + table.GetUInt16(lookupList + 2 + 2 * uint64_t(lookupIndex));
    return *offset < table.size ? 0 : kResultCorrupt;
}

uint32_t LayoutTable::GetSubtable(uint64_t lookup, uint32_t k, uint32_t *type, uint64_t *offset) const
{
    *type = table.GetUInt16(lookup);
    *offset = lookup + table.GetUInt16(lookup + 6 + 2 * uint64_t(k));
    // The lookup's type is at byte 0, its subtable count at 4, and 2-byte subtable offsets,
    // relative to the lookup, from byte 6.
    if (*offset >= table.size) return kResultCorrupt;
    // An extension subtable holds the real type at byte 2 and a 32-bit offset, relative to itself,
    // at byte 4; the followed offset is checked again.
    if (*type == extensionType)
    {
        *type = table.GetUInt16(*offset + 2);
        *offset += table.GetUInt32(*offset + 4);
        if (*offset >= table.size) return kResultCorrupt;
    }
    return 0;
}

}  // namespace oq
