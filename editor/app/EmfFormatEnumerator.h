#pragma once

#include "editor/app/EmbeddingLayer.h"

#include <cstdint>

namespace oq {

// The one format the embedded equation offers: an enhanced metafile of its content, all of it.
inline constexpr FormatEtc kEmfFormat{kEnhancedMetafileFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile};

// The cursor over the embedded equation's formats: the enhanced metafile, once.
class EmfFormatEnumerator final : public ComObject<EnumFormats>
{
public:
    // A new enumerator at the start (reference count 1); null when no memory is left.
    [[nodiscard]] static EmfFormatEnumerator *Create();

    // From the start: the format, fetched 1, and kOk for a count of 1 (kFalse for more). Past the
    // start: nothing, fetched 0, kFalse. A count of 0 writes nothing and answers kOk.
    [[nodiscard]] ComResult Next(uint32_t count, FormatEtc *formats, uint32_t *fetched) override;
    [[nodiscard]] ComResult Skip(uint32_t count) override;
    [[nodiscard]] ComResult Reset() override;
    // A new enumerator at the same position.
    [[nodiscard]] ComResult Clone(EnumFormats **result) override;

private:
    EmfFormatEnumerator() = default;
    ~EmfFormatEnumerator() override = default;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override;

    uint32_t position = 0;
};

}  // namespace oq
