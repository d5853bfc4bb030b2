// Kettric data lists: reading the values of a data list and creating one from its keyword.
#include "kettric/KettricCharClass.h"
#include "kettric/KettricLiterals.h"
#include "kettric/KettricPrimitive.h"
#include "kettric/KettricShortDecimal.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace oq {

KettricPrimitive::KettricPrimitive(uint32_t type) : KettricPrimitive(type, 0, false)
{
}

KettricPrimitive::KettricPrimitive(uint32_t type, int32_t size, bool states)
    : KettricStructure(type), arraySize(size), stateFlag(states)
{
    baseStructureType = 'PRIM';
}

namespace {

// Reads one element; short float and double literals are read inline.
template <KettricDataType type>
[[nodiscard]] inline KettricResult ReadElement(const char **text, const char *end,
                                               typename KettricDataTraits<type>::Element *value)
{
    if constexpr (type == 'FLOT' || type == 'DOUB')
    {
        if (ReadKettricShortFloat(text, value, end)) return 0;
    }
    if constexpr (type == 'STRG') return ReadKettricString(text, value, end);
    return KettricDataTraits<type>::Read(text, value);
}

// The reserved count that an array holding `reserved` ends with when elements are added one at a
// time up to `count`.
template <typename ElementArray>
int32_t GetGrownReservedCount(int32_t reserved, int32_t count)
{
    int32_t current = reserved;
    while (current < count) current = ElementArray::GetGrownCount(current, current + 1);
    return current;
}

// Appends a batch of plain values after the first `stored` elements; the storage grows at once to
// what adding them one at a time would give.
template <typename ElementArray, typename Element>
void StoreBatch(ElementArray *values, int32_t stored, const Element *batch, int32_t count)
{
    int32_t total = stored + count;
    int32_t reserved = values->GetReservedCount();
    if (total > reserved) values->SetReservedCount(GetGrownReservedCount<ElementArray>(reserved, total));
    values->SetElementCount(total);
    std::memcpy(static_cast<void *>(values->GetElements() + stored), batch, sizeof(Element) * size_t(count));
}

// Reads the flat string list from p into values; returns the text after it, the failure in *result.
// Strings of one plain literal are gathered in batches and set together, so that their heap texts
// are taken from the pool under one lock; the storage grows as adding them one at a time would.
template <typename ElementArray>
const char *ReadStringList(ElementArray *values, const char *p, const char *end, KettricResult *result)
{
    constexpr int32_t kBatchSize = 64;
    const char *texts[kBatchSize];
    int32_t lengths[kBatchSize];
    int32_t count = 0;
    auto storeBatch = [&] {
        if (count == 0) return;
        int32_t stored = values->GetElementCount();
        int32_t total = stored + count;
        int32_t reserved = values->GetReservedCount();
        if (total > reserved) values->SetReservedCount(GetGrownReservedCount<ElementArray>(reserved, total));
        values->SetElementCount(total);
        TextString::SetTexts(values->GetElements() + stored, texts, lengths, count);
        count = 0;
    };
    for (;;)
    {
        const char *after = nullptr;
        int32_t length = MeasurePlainKettricString(p, end, &after);
        if (length >= 0)
        {
            if (count == kBatchSize) storeBatch();
            texts[count] = p + 1;
            lengths[count] = length;
            ++count;
            p = after;
        }
        else
        {
            // Escapes, several literals and errors are read in place, after the strings before them.
            storeBatch();
            int32_t n = values->GetElementCount();
            values->SetElementCount(n + 1);
            *result = ReadKettricString(&p, &(*values)[n], end);
            if (*result != 0) break;
            p = SkipKettricSpace(p);
        }
        if (*p != ',') break;
        ++p;
        p = SkipKettricSpace(p);
    }
    storeBatch();
    return p;
}

}  // namespace

template <KettricDataType type>
KettricResult KettricDataList<type>::ReadDataList(const char **text, const char *end)
{
    const char *p = *text;
    KettricResult result = 0;
    if (arraySize == 0)
    {
        if constexpr (std::is_trivially_copyable_v<Element>)
        {
            // Plain values are gathered on the stack in batches, so the storage grows once per batch.
            constexpr int32_t kBatchSize = 64;
            Element batch[kBatchSize];
            int32_t stored = 0;
            int32_t count = 0;
            for (;;)
            {
                if (count == kBatchSize)
                {
                    StoreBatch(&values, stored, batch, count);
                    stored += count;
                    count = 0;
                }
                if constexpr (type == 'FLOT' || type == 'DOUB')
                {
                    // The common literals of a list and their ", " separators, read by a loop of its own
                    // (its cursor stays in a register) without calls.
                    const char *q = p;
                    const char *after = nullptr;
                    if (std::endian::native == std::endian::little && end != nullptr)
                    {
                        while (count < kBatchSize && end - q > 9 && (after = ReadKettricWordFloat(q, &batch[count])))
                        {
                            ++count;
                            if (after[0] != ',' || after[1] != ' ' || static_cast<unsigned char>(after[2]) <= 0x20 ||
                                after[2] == '/')
                                break;
                            q = after + 2;
                            after = nullptr;
                        }
                    }
                    p = q;
                    if (after != nullptr)
                    {
                        // A literal with another separator after it.
                        p = SkipKettricSpace(after);
                        if (*p != ',') break;
                        p = SkipKettricSpace(p + 1);
                        continue;
                    }
                    if (count == kBatchSize) continue;
                }
                batch[count] = Element();
                // The short float reader has skipped the space after its literal already.
                bool spaceSkipped = false;
                if constexpr (type == 'FLOT' || type == 'DOUB')
                {
                    // A literal that the loop above refused is not read word-wise again.
                    const char *wordEnd = (end != nullptr && end - p > 9) ? nullptr : end;
                    const char *after = ReadKettricShortFloatAt(p, &batch[count], wordEnd);
                    spaceSkipped = (after != nullptr);
                    if (spaceSkipped) p = after;
                }
                if (!spaceSkipped) result = KettricDataTraits<type>::Read(&p, &batch[count]);
                ++count;
                if (result != 0) break;
                if (!spaceSkipped) p = SkipKettricSpace(p);
                if (*p != ',') break;
                ++p;
                p = SkipKettricSpace(p);
            }
            StoreBatch(&values, stored, batch, count);
            *text = p;
            return result;
        }
        if constexpr (type == 'STRG')
        {
            *text = ReadStringList(&values, p, end, &result);
            return result;
        }
        for (int32_t n = 0;; ++n)
        {
            values.SetElementCount(n + 1);
            result = ReadElement<type>(&p, end, &values[n]);
            if (result != 0) break;
            p = SkipKettricSpace(p);
            if (*p != ',') break;
            ++p;
            p = SkipKettricSpace(p);
        }
        *text = p;
        return result;
    }

    const int32_t size = arraySize;
    uint32_t state = 0;
    for (int32_t b = 0;; ++b)
    {
        int32_t length = 0;
        if (stateFlag && ParseKettricIdentifier(p, &length) == 0)
        {
            TextString identifier(p, length);
            KettricStructure *holder = GetSuperStructure();
            if (holder == nullptr || !holder->CheckStateName(identifier, &state))
            {
                result = kResultStateName;
                break;
            }
            p += length;
            p = SkipKettricSpace(p);
        }
        if (*p != '{')
        {
            result = kResultSubarrayFormat;
            break;
        }
        ++p;
        p = SkipKettricSpace(p);
        values.SetElementCount(size * (b + 1));
        if (stateFlag)
        {
            states.SetElementCount(b + 1);
            states[b] = state;
        }
        for (int32_t i = 0; i < size && result == 0; ++i)
        {
            if (i != 0)
            {
                if (*p != ',')
                {
                    result = kResultSubarrayUndersize;
                    break;
                }
                ++p;
                p = SkipKettricSpace(p);
            }
            result = ReadElement<type>(&p, end, &values[size * b + i]);
            if (result == 0) p = SkipKettricSpace(p);
        }
        if (result != 0) break;
        if (*p != '}')
        {
            result = (*p == ',') ? kResultSubarrayOversize : kResultSubarrayFormat;
            break;
        }
        ++p;
        p = SkipKettricSpace(p);
        if (*p != ',') break;
        ++p;
        p = SkipKettricSpace(p);
    }
    *text = p;
    return result;
}

template class KettricDataList<'BOOL'>;
template class KettricDataList<'INT8'>;
template class KettricDataList<'IN16'>;
template class KettricDataList<'IN32'>;
template class KettricDataList<'IN64'>;
template class KettricDataList<'UIN8'>;
template class KettricDataList<'UI16'>;
template class KettricDataList<'UI32'>;
template class KettricDataList<'UI64'>;
template class KettricDataList<'HALF'>;
template class KettricDataList<'FLOT'>;
template class KettricDataList<'DOUB'>;
template class KettricDataList<'STRG'>;
template class KettricDataList<'RFNC'>;
template class KettricDataList<'TYPE'>;
template class KettricDataList<'BS64'>;

KettricPrimitive *CreatePrimitiveStructure(const char *identifier)
{
    int32_t length = 0;
    KettricDataType type = 0;
    if (ParseKettricDataType(identifier, &length, &type) != 0 || identifier[length] != 0) return nullptr;
    return CreatePrimitiveOfType(type);
}

KettricPrimitive *CreatePrimitiveOfType(KettricDataType type)
{
    switch (type)
    {
    case 'BOOL': return new KettricBoolList;
    case 'INT8': return new KettricInt8List;
    case 'IN16': return new KettricInt16List;
    case 'IN32': return new KettricInt32List;
    case 'IN64': return new KettricInt64List;
    case 'UIN8': return new KettricUInt8List;
    case 'UI16': return new KettricUInt16List;
    case 'UI32': return new KettricUInt32List;
    case 'UI64': return new KettricUInt64List;
    case 'HALF': return new KettricHalfList;
    case 'FLOT': return new KettricFloatList;
    case 'DOUB': return new KettricDoubleList;
    case 'STRG': return new KettricStringList;
    case 'RFNC': return new KettricReferenceList;
    case 'TYPE': return new KettricTypeList;
    case 'BS64': return new KettricBase64List;
    default: return nullptr;
    }
}

}  // namespace oq
