// Every character the editor's own tables can insert draws: the palettes (with and without Ctrl),
// the character classes, the Greek keys, the backslash commands and the marks each get a glyph with
// ink (spaces and format characters excepted) from the font the factory design's style maps pick
// over the build's Data fonts, laid out as an equation run lays it out.
#include "EditorFixture.h"
#include "FactoryFonts.h"

#include "base/TextUtils.h"
#include "editor/document/BackslashCommandTable.h"
#include "editor/document/CharacterStyleMapping.h"
#include "editor/document/GlyphLayout.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/PaletteTables.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/MasterFontTable.h"
#include "vorl/text/FontDataAccess.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextRun.h"
#include "vorl/text/UnicodeTables.h"
#include "vorl/text/VorlFontValidator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace oq::test {
namespace {

std::string Hex(uint32_t codePoint)
{
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", codePoint);
    return text;
}

// Spaces and format characters draw no ink.
bool NeedsNoInk(uint32_t codePoint)
{
    return GetCharacterClass(codePoint) == ' ' || codePoint == 0x20 || codePoint == 0xA0 ||
           (GetUnicodeProperties(codePoint) & kUnicodeControl) != 0;
}

class GlyphCoverage : public EditorFixture
{
protected:
    // Interprets the code point as typing it in the mode does (no structure commands) and records
    // it under the source when it draws no ink.
    void Check(const std::string &source, uint32_t codePoint, uint32_t mode)
    {
        if (codePoint == 0 || NeedsNoInk(codePoint)) return;
        editor->SetEditMode(mode);
        uint32_t role = 0;
        uint32_t style = 0;
        bool join = false;
        const uint32_t drawn = editor->InterpretTypedCharacter(codePoint, &role, &style, &join, false, false);
        if (drawn == 0 || NeedsNoInk(drawn)) return;
        const std::string blank = fonts.Blank(drawn, style);
        if (blank.empty()) return;
        char styleText[5] = {char(style >> 24), char(style >> 16), char(style >> 8), char(style), 0};
        std::string &line = blanks[source];
        line += " " + Hex(drawn) + "/" + styleText + ":" + blank;
        ++blankCount;
    }

    FactoryFonts fonts;
    std::map<std::string, std::string> blanks;
    int32_t blankCount = 0;
};

TEST_F(GlyphCoverage, EveryTableCharacterHasInkInItsFont)
{
    ASSERT_TRUE(fonts.Loaded()) << "the build compiles " + DataFolder() + "/0.vorl";

    for (int32_t p = 0; p < kCharacterPaletteCount; ++p)
    {
        const PaletteTable &table = kCharacterPalettes[p];
        for (int32_t i = 0; i < table.columns * table.rows; ++i)
            if (const PaletteEntry *entry = FindPaletteEntry(table, i))
                Check("palette " + std::to_string(p + 1), entry->codePoint, kEditModeMath);
    }
    for (int32_t b = 0; b < kCharacterClassBlockCount; ++b)
        for (uint32_t i = 0; i < 256; ++i)
            if (kCharacterClassBlocks[b][i] != 0)
            {
                const uint32_t codePoint = kCharacterClassBlockStarts[b] + i;
                Check("classes", codePoint, kEditModeMath);
                if (kCharacterClassBlocks[b][i] == '-') Check("bonds", codePoint, kEditModeChem);
            }
    editor->SetStyleKey('grek');
    for (uint32_t c = 0x21; c < 0x7F; ++c)
    {
        editor->SetStyleKey('grek');
        Check("Greek keys", c, kEditModeMath);
    }
    editor->SetStyleKey(0);
    for (uint32_t letter : kGreekKeyboardTable) Check("Greek letters", letter, kEditModeMath);
    for (const BackslashCommand &command : BackslashCommandTable) Check("commands", command.codePoint, kEditModeMath);

    for (const auto &[source, line] : blanks) ADD_FAILURE() << source << ":" << line;
    EXPECT_EQ(blankCount, 0);
}

}  // namespace
}  // namespace oq::test

namespace oq::test {
namespace {

// The drawn bonds are rules of the minus sign: its weight, its advance and its left and right
// ends, stacked about its middle (the axis) at the spacing of the equals sign's bars.
TEST(BuiltinGlyphs, BondsAreRulesOfTheMinusSign)
{
    FactoryFonts fonts;
    ASSERT_TRUE(fonts.Loaded());
    const VorlFontRecord *font = fonts.fonts[0].fontRecord;
    const VorlGlyphRecord *records = font->GetGlyphRecords();
    const uint32_t minusIndex = font->GetGlyphIndex(0x2212);
    const uint32_t equalsIndex = font->GetGlyphIndex(0x3D);
    ASSERT_NE(minusIndex, 0u);
    ASSERT_NE(equalsIndex, 0u);
    const VorlGlyphRecord &minus = records[minusIndex];
    const float t = minus.box[3] - minus.box[1];
    const float axis = (minus.box[1] + minus.box[3]) / 2;
    const VorlGlyphRecord &equals = records[equalsIndex];
    const float gap = equals.box[3] - equals.box[1] - t;  // centre distance of its two bars
    ASSERT_GT(t, 0.01F);
    ASSERT_GT(gap, t);

    const struct
    {
        uint32_t codePoint;
        float below;  // extent of the ink below and above the axis
        float above;
        float left;   // how far the ink starts right of the minus sign's left end
    } cases[] = {
        {0xEE30, t / 2, t / 2, 0},                                   // single
        {0xEE31, gap / 2 + t / 2, gap / 2 + t / 2, 0},               // double
        {0xEE32, 0.75F * gap + t / 2, 0.75F * gap + t / 2, 0},       // triple
        {0xEE33, 0.9F * gap + t / 2, 0.9F * gap + t / 2, 0},         // quadruple
        {0xEE34, t / 2, t / 2, 0},                                   // partial (dashed)
        {0xEE35, gap / 2 + t / 2, gap / 2 + t / 2, 0},               // aromatic
        {0xEE37, 0.75F * gap + t / 2, 0.75F * gap + t / 2, 0},       // aromatic double
        {0xEE38, 1.25F * t, 1.25F * t, 0},                           // heavy
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.codePoint);
        const uint32_t index = font->GetGlyphIndex(c.codePoint);
        ASSERT_NE(index, 0u);
        const VorlGlyphRecord &bond = records[index];
        EXPECT_GT(bond.curveCount, 0);
        EXPECT_NEAR(bond.advance, minus.advance, 1e-3F);
        EXPECT_NEAR(bond.box[0], minus.box[0] + c.left, 2e-3F);
        EXPECT_NEAR(bond.box[2], minus.box[2], 2e-3F);
        EXPECT_NEAR(bond.box[1], axis - c.below, 2e-3F);
        EXPECT_NEAR(bond.box[3], axis + c.above, 2e-3F);
    }
    // Dashes draw more curves than the rule of the same place; bonds of one box differ.
    EXPECT_GT(records[font->GetGlyphIndex(0xEE34)].curveCount, records[font->GetGlyphIndex(0xEE30)].curveCount);
    EXPECT_GT(records[font->GetGlyphIndex(0xEE35)].curveCount, records[font->GetGlyphIndex(0xEE31)].curveCount);
    EXPECT_GT(records[font->GetGlyphIndex(0xEE33)].curveCount, records[font->GetGlyphIndex(0xEE32)].curveCount);
}

}  // namespace
}  // namespace oq::test

#include <filesystem>
#include <set>
#include <sstream>

namespace oq::test {
namespace {

// The code points of every string literal of the editor's sources (comments left out), octal,
// hexadecimal and \u escapes decoded: every text that menus, dialogs, messages, the status band,
// palette footers and character names can show.
std::map<uint32_t, std::string> InterfaceCodePoints()
{
    std::map<uint32_t, std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(SourcePath("editor")))
    {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || (!path.ends_with(".cpp") && !path.ends_with(".h"))) continue;
        std::ifstream stream(path);
        std::stringstream text;
        text << stream.rdbuf();
        const std::string source = text.str();
        for (size_t i = 0; i < source.size(); ++i)
        {
            if (source.compare(i, 2, "//") == 0)
            {
                i = source.find('\n', i);
                if (i == std::string::npos) break;
                continue;
            }
            if (source[i] == '\'')
            {
                // A character literal: skip it whole so that '"' opens no string.
                size_t end = i + 1;
                while (end < source.size() && source[end] != '\'' && source[end] != '\n')
                    end += source[end] == '\\' ? 2 : 1;
                i = end;
                continue;
            }
            if (source[i] != '"') continue;
            std::string bytes;
            size_t j = i + 1;
            while (j < source.size() && source[j] != '"' && source[j] != '\n')
            {
                if (source[j] != '\\')
                {
                    bytes += source[j++];
                    continue;
                }
                const char next = j + 1 < source.size() ? source[j + 1] : 0;
                if (next >= '0' && next <= '7')
                {
                    uint32_t value = 0;
                    size_t k = j + 1;
                    for (int digits = 0; digits < 3 && k < source.size() && source[k] >= '0' && source[k] <= '7'; ++digits)
                        value = value * 8 + uint32_t(source[k++] - '0');
                    bytes += char(value);
                    j = k;
                }
                else if (next == 'u' && j + 6 <= source.size())
                {
                    char encoded[4];
                    const int32_t length = EncodeUtf8(encoded, uint32_t(std::stoul(source.substr(j + 2, 4), nullptr, 16)));
                    bytes.append(encoded, size_t(length));
                    j += 6;
                }
                else if (next == 'x')
                {
                    size_t k = j + 2;
                    uint32_t value = 0;
                    while (k < source.size() && std::isxdigit(static_cast<unsigned char>(source[k])))
                        value = value * 16 + uint32_t(std::stoul(source.substr(k++, 1), nullptr, 16));
                    bytes += char(value);
                    j = k;
                }
                else
                {
                    bytes += next;
                    j += 2;
                }
            }
            i = j;
            // UTF-8 decoding; malformed bytes are no interface text and are skipped.
            for (size_t k = 0; k < bytes.size();)
            {
                const auto lead = static_cast<unsigned char>(bytes[k]);
                const int32_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
                if (length == 0 || k + size_t(length) > bytes.size())
                {
                    ++k;
                    continue;
                }
                uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
                bool valid = true;
                for (int32_t n = 1; n < length; ++n)
                {
                    const auto byte = static_cast<unsigned char>(bytes[k + size_t(n)]);
                    valid = valid && (byte >> 6) == 2;
                    codePoint = codePoint << 6 | (byte & 0x3F);
                }
                if (valid && codePoint >= 0x20 && codePoint != 0x7F && codePoint != 0xFFFD)
                    found.emplace(codePoint, entry.path().filename().string());
                k += valid ? size_t(length) : 1;
            }
        }
    }
    return found;
}

// Every character of the interface's texts has a glyph with ink (spaces excepted) in the
// interface font, row 57 of the master font table.
TEST(InterfaceFont, ShowsEveryCharacterOfTheInterfaceTexts)
{
    const int32_t row = FindMasterFontRow("Noto Sans Math Regular");
    ASSERT_GE(row, 0);
    const std::vector<uint32_t> file = ReadDataFile(MasterFontTable[row].fileNumber);
    ASSERT_FALSE(file.empty()) << "the build compiles Data font " << int32_t(MasterFontTable[row].fileNumber);
    const VorlFontRecord *font =
        GetVorlFontRecord(reinterpret_cast<const VorlFileHeader *>(file.data()), MasterFontTable[row].faceIndex);
    ASSERT_NE(font, nullptr);

    const std::map<uint32_t, std::string> codePoints = InterfaceCodePoints();
    // The scan finds the typographic characters the issue was about.
    for (uint32_t expected : {0x2019u, 0x201Cu, 0x201Du, 0x00B0u, 0x2014u, 0x2026u, 0x2192u})
        EXPECT_EQ(codePoints.count(expected), 1u) << Hex(expected);
    std::string missing;
    for (const auto &[codePoint, where] : codePoints)
    {
        if (NeedsNoInk(codePoint) || codePoint == 0x20) continue;
        const uint32_t index = font->GetGlyphIndex(codePoint);
        if (index == 0 || font->GetGlyphCurveCount(index) == 0) missing += " " + Hex(codePoint) + " (" + where + ")";
    }
    EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace oq::test

namespace oq::test {
namespace {

// Small Greek typed in an equation (italic, bold and bold italic styles, with the style
// alternates a symbol run asks for) draws Latin Modern Math's Greek of that style, the family of
// the built-in font's Latin, not the Times New Roman stand-in's own letters.
TEST(BuiltinGlyphs, EquationGreekIsOfTheLatinFamily)
{
    FactoryFonts fonts;
    ASSERT_TRUE(fonts.Loaded());
    const VorlFontRecord *builtin = fonts.fonts[0].fontRecord;
    constexpr uint32_t kStyleAlternates = 0xC000 | 0x800;  // the defaults and the style alternates
    const struct
    {
        uint32_t style;
        uint32_t selector;
        uint32_t styledAlpha;  // the mathematical alpha of the style in the built-in font
    } cases[] = {{'itgk', 1, 0x1D6FC}, {'bdgk', 2, 0x1D6C2}, {'bigk', 3, 0x1D736}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.styledAlpha);
        for (uint32_t offset : {0u, 1u, 7u, 24u})  // alpha, beta, theta, omega
        {
            TextLayoutState state = FactoryFonts::SymbolRunState(c.style);
            state.alternateMask = kStyleAlternates;
            state.alternateSelector = c.selector;
            const TextRunGlyph glyph = fonts.LayOut(0x03B1 + offset, state);
            const VorlFontRecord *font = fonts.fonts[glyph.fontIndex].fontRecord;
            const uint32_t index = glyph.glyphWord & 0xFFFFFF;
            ASSERT_NE(font, nullptr);
            ASSERT_NE(index, 0u);
            const uint32_t styled = builtin->GetGlyphIndex(c.styledAlpha + offset);
            ASSERT_NE(styled, 0u);
            const float *drawn = font->GetGlyphRecords()[index].box;
            const float *expected = builtin->GetGlyphRecords()[styled].box;
            for (int32_t k = 0; k < 4; ++k) EXPECT_NEAR(drawn[k], expected[k], 1e-4F) << offset << " box " << k;
            EXPECT_EQ(font->GetGlyphCurveCount(index), builtin->GetGlyphCurveCount(styled)) << offset;
        }
    }
}

}  // namespace
}  // namespace oq::test
