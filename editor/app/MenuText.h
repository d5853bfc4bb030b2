#pragma once

#include <cstdint>

namespace oq {

// A menu title or item text as it is shown: the label without its "&" (a doubled "&&" shows one),
// the byte where the underlined mnemonic starts (-1: none) and its letter upper-cased, and the
// shortcut text after a tab (empty: none). Texts longer than the buffers are cut at a character.
struct MenuText
{
    static constexpr int32_t kLabelCapacity = 64;
    static constexpr int32_t kShortcutCapacity = 32;
    char label[kLabelCapacity] = {};
    char shortcut[kShortcutCapacity] = {};
    int32_t mnemonicByte = -1;
    int32_t mnemonicLength = 0;  // the bytes of the underlined character
    uint32_t mnemonic = 0;       // 'A'..'Z', '0'..'9' or the character; 0 none
};

MenuText ParseMenuText(const char *text);

}  // namespace oq
