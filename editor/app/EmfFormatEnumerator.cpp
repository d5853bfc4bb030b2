// The embedded equation's format enumerator.
#include "editor/app/EmfFormatEnumerator.h"

#include <limits>

namespace oq {

// The heap's operator new yields null instead of throwing, so a failed allocation comes back as
// null here.
EmfFormatEnumerator *EmfFormatEnumerator::Create() { return new EmfFormatEnumerator(); }

bool EmfFormatEnumerator::AnswersInterface(const Guid &interfaceId) const
{
    return interfaceId == kEnumFormatsInterface;
}

ComResult EmfFormatEnumerator::Next(uint32_t count, FormatEtc *formats, uint32_t *fetched)
{
    // Zeroed first, so every early return below reports nothing fetched.
    if (fetched != nullptr) *fetched = 0;
    // Only position 0 still has the single format: after one Next, or any Skip of 1 or more,
    // nothing is left.
    if (position != 0) return ComResult::kFalse;
    if (count == 0) return ComResult::kOk;
    if (formats == nullptr) return ComResult::kNullPointer;
    formats[0] = kEmfFormat;
    position = 1;
    if (fetched != nullptr) *fetched = 1;
    // For example, Next(3, ...) writes one entry, sets fetched to 1 and answers kFalse, because
    // fewer than asked were given.
    return count == 1 ? ComResult::kOk : ComResult::kFalse;
}

ComResult EmfFormatEnumerator::Skip(uint32_t count)
{
    // Held at the end rather than wrapped back to the start.
    position = count > std::numeric_limits<uint32_t>::max() - position ? std::numeric_limits<uint32_t>::max()
                                                                        : position + count;
    return ComResult::kOk;
}

ComResult EmfFormatEnumerator::Reset()
{
    position = 0;
    return ComResult::kOk;
}

ComResult EmfFormatEnumerator::Clone(EnumFormats **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    // The result is written before the null check, so a failed allocation hands back null along
    // with kOutOfMemory.
    EmfFormatEnumerator *copy = new EmfFormatEnumerator();
    *result = copy;
    if (copy == nullptr) return ComResult::kOutOfMemory;
    // The clone starts where this one stands, so after a Next neither of them yields the format
    // until Reset.
    copy->position = position;
    return ComResult::kOk;
}

}  // namespace oq
