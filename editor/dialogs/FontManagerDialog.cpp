#include "editor/dialogs/FontManagerDialog.h"

#include <cstdio>
#include "kettric/KettricLiterals.h"

namespace oq {

namespace {

const char *SkipSpaces(const char *p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace

void ParseStyleMapText(const char *text, const bool slotInUse[kDesignFontSlotCount], uint8_t entry[kStyleMapLength])
{
    entry[0] = 0;
    for (int32_t i = 1; i < kStyleMapLength; ++i) entry[i] = kStyleMapEnd;
    if (text == nullptr) return;
    int32_t counted = 0;
    const char *p = text;
    for (int32_t read = 0; read < kStyleMapLength; ++read)
    {
        p = SkipSpaces(p);
        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            p = SkipSpaces(p + 1);
        }
        int32_t length = 0;
        uint64_t value = 0;
        if (ParseKettricIntegerLiteral(p, &length, &value) != 0 || length <= 0) return;
        p += length;
        // The whole value decides: "256" or "-255" name no slot and are dropped.
        if ((!negative || value == 0) && value < uint64_t(kDesignFontSlotCount) && slotInUse[value])
            entry[counted++] = uint8_t(value);
        p = SkipSpaces(p);
        if (*p != ',') return;
        ++p;
    }
}

TextString FormatStyleMapText(const uint8_t entry[kStyleMapLength])
{
    TextString text;
    char number[16];
    for (int32_t i = 0; i < kStyleMapLength; ++i)
    {
        if (i > 0)
        {
            if (entry[i] >= kDesignFontSlotCount) break;
            text.AppendText(",");
        }
        std::snprintf(number, sizeof(number), "%u", unsigned(entry[i]));
        text.AppendText(number);
    }
    return text;
}

}  // namespace oq
