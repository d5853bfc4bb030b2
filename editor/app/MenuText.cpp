// Menu texts split into label, mnemonic and shortcut.
#include "editor/app/MenuText.h"

namespace oq {

namespace {

// Bytes of the UTF-8 character that starts with the byte (1 for a stray byte).
int32_t CharacterLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Appends the character at text to out when it fits whole (room for the NUL kept); false when not.
bool AppendCharacter(const char *text, int32_t length, char *out, int32_t *used, int32_t capacity)
{
    for (int32_t i = 1; i < length; ++i)
    {
        if (text[i] == 0) return false;
    }
    if (*used + length >= capacity) return false;
    for (int32_t i = 0; i < length; ++i) out[(*used)++] = text[i];
    out[*used] = 0;
    return true;
}

}  // namespace

MenuText ParseMenuText(const char *text)
{
    MenuText result;
    if (text == nullptr) return result;
    int32_t labelUsed = 0;
    const char *p = text;
    while (*p != 0 && *p != '\t')
    {
        bool marked = false;
        if (*p == '&')
        {
            ++p;
            if (*p == 0 || *p == '\t') break;
            marked = *p != '&';
        }
        int32_t length = CharacterLength(static_cast<unsigned char>(*p));
        int32_t at = labelUsed;
        if (!AppendCharacter(p, length, result.label, &labelUsed, MenuText::kLabelCapacity)) break;
        if (marked && result.mnemonicByte < 0)
        {
            result.mnemonicByte = at;
            result.mnemonicLength = length;
            auto c = static_cast<unsigned char>(*p);
            result.mnemonic = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c < 0x80 ? c : 0);
        }
        p += length;
    }
    while (*p != 0 && *p != '\t') ++p;
    if (*p == '\t')
    {
        ++p;
        int32_t used = 0;
        while (*p != 0)
        {
            int32_t length = CharacterLength(static_cast<unsigned char>(*p));
            if (!AppendCharacter(p, length, result.shortcut, &used, MenuText::kShortcutCapacity)) break;
            p += length;
        }
    }
    return result;
}

}  // namespace oq
