#pragma once

// The factory design's fonts over the build's Data files, for tests that lay characters out as an
// equation draws them.

#include "support/BuildFolders.h"

#include "base/TextUtils.h"
#include "editor/document/GlyphLayout.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/MasterFontTable.h"
#include "vorl/text/FontDataAccess.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextRun.h"
#include "vorl/text/VorlFontValidator.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace oq::test {

// A whole Data file in a 4-byte aligned block; empty when it cannot be read or does not validate.
inline std::vector<uint32_t> ReadDataFile(int32_t number)
{
    const std::string path = std::string(DataFolder() + "/") + std::to_string(number) + ".vorl";
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream) return {};
    const size_t size = size_t(stream.tellg());
    std::vector<uint32_t> block((size + 3) / 4);
    stream.seekg(0);
    stream.read(reinterpret_cast<char *>(block.data()), std::streamsize(size));
    if (!stream || !ValidateVorlFontFile(block.data(), size)) return {};
    return block;
}

// The factory design's 16 fonts over the Data files and its style fallback map.
class FactoryFonts
{
public:
    FactoryFonts()
    {
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
        {
            fonts[slot] = TextFont{nullptr, 1.0F, 0.0F};
            const char *name = GetFactoryFontName(slot);
            if (name == nullptr || name[0] == 0) continue;
            const int32_t row = FindMasterFontRow(name);
            if (row < 0 || MasterFontTable[row].fileNumber < 0) continue;
            std::vector<uint32_t> &file = files[MasterFontTable[row].fileNumber];
            if (file.empty()) file = ReadDataFile(MasterFontTable[row].fileNumber);
            if (file.empty()) continue;
            const auto *header = reinterpret_cast<const VorlFileHeader *>(file.data());
            fonts[slot].fontRecord = GetVorlFontRecord(header, MasterFontTable[row].faceIndex);
        }
        for (int32_t style = 0; style < kCharacterStyleCount; ++style)
            for (int32_t i = 0; i < kStyleMapLength; ++i) styleMaps[style][i] = GetFactoryStyleMap(style)[i];
        map = FontFallbackMap{kCharacterStyleCount, kStyleMapLength, kCharacterStyles, &styleMaps[0][0]};
    }

    bool Loaded() const { return fonts[0].fontRecord != nullptr; }

    // A math symbol run's layout state in the style.
    static TextLayoutState SymbolRunState(uint32_t style)
    {
        TextLayoutState state;
        ResetTextLayoutState(&state);
        state.fontNumber = style;
        state.optionFlags = kSymbolRunOptionFlags;
        return state;
    }

    // The first glyph of the code point laid out in the state over the fonts and the style maps;
    // glyph word 0 when none.
    TextRunGlyph LayOut(uint32_t codePoint, const TextLayoutState &state)
    {
        char bytes[4];
        const int32_t length = EncodeUtf8(bytes, codePoint);
        const TextRun *run = LayoutText(kDesignFontSlotCount, fonts, &map, &state, bytes, length, nullptr, nullptr);
        if (run == nullptr || run->glyphCount < 1) return TextRunGlyph{};
        return run->glyphs[0];
    }

    // Empty when the code point draws in the style; else what it draws as.
    std::string Blank(uint32_t codePoint, uint32_t style)
    {
        const TextRunGlyph glyph = LayOut(codePoint, SymbolRunState(style));
        const uint32_t index = glyph.glyphWord & 0xFFFFFF;
        if (index == 0) return "missing or no glyph";
        const VorlFontRecord *font = fonts[glyph.fontIndex].fontRecord;
        if (font == nullptr) return "no font";
        if (font->GetGlyphCurveCount(index) == 0) return "no ink (slot " + std::to_string(glyph.fontIndex) + ")";
        return "";
    }

    TextFont fonts[kDesignFontSlotCount];

private:
    std::map<int32_t, std::vector<uint32_t>> files;
    uint8_t styleMaps[kCharacterStyleCount][kStyleMapLength] = {};
    FontFallbackMap map = {};
};

}  // namespace oq::test
