#pragma once

#include <cstddef>
#include <cstdint>

namespace oq {

// The MIME names of the formats Copy offers beside the text (kClipboardTextFormat).
inline constexpr const char *kEquationClipboardFormat = "application/orlendo-quist+kettric";
inline constexpr const char *kSvgClipboardFormat = "image/svg+xml";
inline constexpr const char *kEmfClipboardFormat = "image/emf";
// The older name under which the same EMF bytes are offered.
inline constexpr const char *kEmfClipboardFormatAlias = "image/x-emf";

// Paste waits this long for the owner's answer, and for each piece of a transfer after it (milliseconds).
inline constexpr uint32_t kPasteTimeLimit = 2000;
// Pasted plain text longer than this many bytes is refused, never cut.
inline constexpr size_t kPasteTextLimit = size_t(1) << 20;

}  // namespace oq
