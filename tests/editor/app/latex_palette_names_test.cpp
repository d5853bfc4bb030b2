// Every palette cell and every symbol of the name table, copied as LaTeX: MathJax's default page renders
// each copy, and pdflatex with amsmath and amssymb compiles each but those of the symbols that neither
// LaTeX nor amsmath nor amssymb names (listed below), which the copy escapes as \unicode.
#include "LatexPasteFixture.h"

#include "base/TextUtils.h"
#include "editor/document/BackslashCommandTable.h"
#include "editor/editing/EditCommands.h"
#include "editor/editing/PaletteTables.h"
#include "editor/editing/PanelPalettes.h"
#include "support/LatexOracles.h"
#include "vorl/text/UnicodeTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// The editor's operations without the cells that open dialogs or run menu commands.
class PaletteCellOperations : public EditorOperations
{
public:
    using EditorOperations::EditorOperations;
    bool HandleMenuCommand(int32_t) override { return false; }
    bool RouteCommand(int32_t) override { return false; }
    bool RunStructureCommand(int32_t) override { return false; }
};

// The symbols none of LaTeX, amsmath and amssymb names: their copies fail in pdflatex without a
// definition of \unicode (the letter Ð: without T1 fonts). ∯ ∰ ⨃ ⨅ ⨉ are operators made of the
// escaped character. Sorted.
const uint32_t kUnnamedSymbols[] = {
    0x00D0, 0x019B, 0x03D0, 0x03D2, 0x03DC, 0x03F4, 0x2144, 0x214B, 0x219F, 0x21A1, 0x21A4, 0x21A5, 0x21A7, 0x21C5,
    0x21D6, 0x21D7, 0x21D8, 0x21D9, 0x21DC, 0x21DE, 0x21DF, 0x21E1, 0x21E3, 0x21E4, 0x21E5, 0x21F5, 0x21F7, 0x21F8,
    0x21F9, 0x21FA, 0x21FB, 0x2206, 0x220E, 0x221F, 0x222F, 0x2230, 0x2246, 0x2254, 0x2255, 0x2259, 0x228D, 0x22AB,
    0x22BD, 0x22D5, 0x22E4, 0x22E5, 0x22F6, 0x22FD, 0x2300, 0x2310, 0x232C, 0x23E3, 0x25CF, 0x25FB, 0x25FC, 0x2606,
    0x2609, 0x263D, 0x263E, 0x263F, 0x2640, 0x2641, 0x2642, 0x2643, 0x2644, 0x2645, 0x2646, 0x2647, 0x2648, 0x2649,
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651, 0x2652, 0x2653, 0x2664, 0x2665, 0x2666, 0x2667,
    0x2669, 0x266A, 0x266B, 0x267B, 0x2693, 0x2694, 0x26AA, 0x26AB, 0x26B3, 0x26B4, 0x26B5, 0x26B6, 0x26B7, 0x26CE,
    0x26E2, 0x27C3, 0x27C4, 0x27C7, 0x27D1, 0x27D2, 0x27FF, 0x2904, 0x2906, 0x2907, 0x2921, 0x2922, 0x2942, 0x2943,
    0x29E0, 0x29E2, 0x2A03, 0x2A05, 0x2A09, 0x2A3C, 0x2A3D, 0x2A40, 0x2A41, 0x2A4E, 0x2A4F, 0x2A53, 0x2A54, 0x2A5F,
    0x2A60, 0x2A62, 0x2A63, 0x2AA1, 0x2AA2, 0x2AB1, 0x2AB2, 0x2AB3, 0x2AB4, 0x2ABD, 0x2ABE, 0x2ACF, 0x2AD0, 0x2AD1,
    0x2AD2, 0x2AD9, 0x2B33, 0x2B60, 0x2B61, 0x2B62, 0x2B63, 0x2B64, 0x2B65, 0x2B66, 0x2B67, 0x2B68, 0x2B69, 0x2B6A,
    0x2B6B, 0x2B6C, 0x2B6D, 0x2B70, 0x2B72, 0x2B7A, 0x2B7B, 0x2B7C, 0x2B7D, 0x2B80, 0x2B81, 0x2B82, 0x2B83, 0x2B84,
    0x2B85, 0x2B86, 0x2B87, 0x2B9C, 0x2B9D, 0x2B9E, 0x2B9F, 0x2BC9, 0x2BD3, 0x2BD8, 0x2BD9, 0x2BDA, 0x2BDB, 0x2BDC,
    0x2BEC, 0x2BED, 0x2BEE, 0x2BEF, 0x2BF0, 0x2BF1, 0x2BF2, 0xEE01, 0xEE10, 0xEE11, 0xEE16, 0xEE17, 0xEE18, 0xEE19,
    0xEE1A, 0xEE1B, 0xEE1E, 0xEE1F, 0xEE22, 0xEE23, 0xEE24, 0xEE25, 0xEE2A, 0xEE30, 0xEE31, 0xEE32, 0xEE34, 0xEE35,
    0xEE37, 0xEE44, 0xEE45, 0xEE46, 0xEE47, 0xEE48, 0xEE49, 0xEE4A, 0xEE4C, 0xEE5A, 0xEE5B, 0xEE5C, 0xEE5D, 0xEE62,
    0xEE63, 0xEE64, 0xEE65, 0xEF00, 0xEF01, 0xEF02, 0xEF03, 0xEF04, 0xEF05, 0xEF06, 0xEF07, 0xEF08, 0xEF09, 0xEF0A,
    0xEF0B, 0xEF0C, 0xEF0D, 0xEF0E, 0xEF0F, 0xEF10, 0xEF11, 0xEF12, 0xEF13, 0xEF14, 0xEF15, 0xEF16, 0xEF17, 0xEF18,
    0xEF19, 0xEF1A, 0xEF1B, 0xEF1C, 0xEF1D, 0xEF1E, 0xEF1F, 0xEF20, 0xEF21, 0xEF22, 0xEF23, 0xEF24, 0xEF25, 0xEF26,
    0xEF27, 0xEF28, 0xEF29, 0xEF2A, 0xEF2B, 0xEF2D, 0xEF2E, 0xEF2F, 0xEF30, 0xEF31, 0xEF32, 0xEF33, 0xEF34, 0xEF35,
    0xEF36, 0xEF37, 0xEF38, 0xEF39, 0xEF3A, 0xEF3B, 0xEF3C, 0xEF3D, 0xEF3E, 0xEF3F, 0xEF40, 0xEF41, 0xEF42, 0xEF43,
    0xEF44, 0xEF45, 0xEF46, 0xEF47, 0xEF48, 0xEF49, 0xEF4A, 0xEF4B, 0xEF4C, 0xEF4D, 0xEF4E, 0x1CEC0, 0x1CEC1, 0x1CEC2,
    0x1CEC3, 0x1CEC4, 0x1CEC5, 0x1CEC6, 0x1CEC7, 0x1CEC8, 0x1CEC9, 0x1CECA, 0x1CECB, 0x1CECC, 0x1CECD, 0x1CECE,
    0x1CECF, 0x1CED0, 0x1CEF0, 0x1F728, 0x1F777, 0x1F778, 0x1F779, 0x1F77A, 0x1F77B, 0x1F77C, 0x1F77D, 0x1F77E,
    0x1F77F,
};

// Structure cells whose copies take commands of other packages: MathJax's \enclose, cancel's strikes,
// mathtools' arrows (each renders in MathJax), and the operator signs and ⋰ that none names (escaped).
// A part of the copy for each.
const char *const kStructuresOfOtherPackages[] = {
    "\\enclose{", "\\cancel{", "\\bcancel{", "\\xcancel{", "\\xmapsto", "\\xleftrightarrow", "\\mathop{\\unicode{x",
    "\\unicode{x22F0}",
};

// Whether the copy holds a mark without a math accent (a structure cell's mark on x), written as its UTF-8
// or, for the marks MathJax cannot read as characters, its \unicode: unnamed, as docs/decisions.md says.
bool HoldsUnnamedMark(const std::string &latex)
{
    for (size_t i = 0; i < latex.size();)
    {
        uint32_t codePoint = 0;
        const int32_t size = DecodeUtf8(latex.c_str() + i, &codePoint);
        if (size <= 0) return false;
        i += size_t(size);
        if (codePoint == '\\' && latex.compare(i, 9, "unicode{x") == 0)
            codePoint = uint32_t(std::strtoul(latex.c_str() + i + 9, nullptr, 16));
        if ((GetUnicodeProperties(codePoint) & kUnicodeMark) != 0 || (codePoint >= 0xE000 && codePoint <= 0xF8FF))
            return true;
    }
    return false;
}

// Whether the copy holds one of the parts.
template <size_t N>
bool HoldsOneOf(const std::string &latex, const char *const (&parts)[N])
{
    for (const char *part : parts)
    {
        if (latex.find(part) != std::string::npos) return true;
    }
    return false;
}

// A copied cell: what it is and the LaTeX it copies as.
struct CopiedCell
{
    std::string what;
    uint32_t codePoint = 0;  // 0 for a structure cell
    std::string latex;
};

std::string Hex(uint32_t codePoint)
{
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", codePoint);
    return text;
}

class LatexPaletteNamesTest : public LatexPasteFixture
{
protected:

    // The LaTeX of a fresh equation after the action.
    template <typename Action>
    std::string CopyAfter(Action action)
    {
        ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(kEditModeMath);
        editor->BeginEditBatch();
        action();
        editor->EndEditBatch();
        return WriteDocumentLatex();
    }

    std::vector<CopiedCell> CopyEveryCell()
    {
        std::vector<CopiedCell> cells;
        std::set<uint32_t> seen;
        auto copyCharacter = [&](uint32_t codePoint, const std::string &what) {
            if (codePoint == 0 || !seen.insert(codePoint).second) return;
            cells.push_back({what + " " + Hex(codePoint), codePoint,
                             CopyAfter([&] { (void)editor->TypeCharacter(codePoint, kTypePalette); })});
        };
        for (int32_t p = 0; p < kCharacterPaletteCount; ++p)
        {
            const PaletteTable &table = kCharacterPalettes[p];
            for (int32_t i = 0; i < table.columns * table.rows; ++i)
            {
                if (const PaletteEntry *entry = FindPaletteEntry(table, i))
                    copyCharacter(entry->codePoint, "palette " + std::to_string(p) + " cell " + std::to_string(i));
            }
        }
        for (const BackslashCommand &command : BackslashCommandTable)
            copyCharacter(command.codePoint, std::string("\\") + command.name);
        for (int32_t p = 0; p < kStructurePaletteCount; ++p)
        {
            const PaletteTable &table = kStructurePalettes[p];
            for (int32_t i = 0; i < table.columns * table.rows; ++i)
            {
                if (FindPaletteEntry(table, i) == nullptr) continue;
                std::string latex = CopyAfter([&] {
                    PaletteCellOperations operations(*editor);
                    (void)editor->TypeCharacter('x', 0);
                    (void)RunStructurePaletteEntry(operations, p, i);
                    (void)editor->TypeCharacter('y', 0);
                });
                cells.push_back({"structure palette " + std::to_string(p) + " cell " + std::to_string(i), 0, latex});
            }
        }
        return cells;
    }
};

TEST_F(LatexPaletteNamesTest, EveryCellRendersInMathJaxAndNamedOnesInPdflatex)
{
    const std::vector<CopiedCell> cells = CopyEveryCell();
    std::vector<std::string> formulas;
    for (const CopiedCell &cell : cells) formulas.push_back(cell.latex);

    for (const auto &[index, error] : ConvertEachWithMathJax(formulas, LatexOracleOptions()))
    {
        ASSERT_LT(index, cells.size()) << error;
        ADD_FAILURE() << "MathJax: " << cells[index].what + ": " + formulas[index] << "\n" << error;
    }

    const std::set<uint32_t> unnamed(std::begin(kUnnamedSymbols), std::end(kUnnamedSymbols));
    std::set<uint32_t> failed;
    std::string failures;
    for (const auto &[index, error] : CompileEachWithPdflatex(formulas, LatexOracleOptions()))
    {
        ASSERT_LT(index, cells.size()) << error;
        const CopiedCell &cell = cells[index];
        failed.insert(cell.codePoint);
        const bool listed = cell.codePoint != 0 ? unnamed.count(cell.codePoint) != 0
                                                : HoldsOneOf(cell.latex, kStructuresOfOtherPackages) ||
                                                      HoldsUnnamedMark(cell.latex);
        if (!listed) failures += cell.what + ": " + cell.latex + "\n";
    }
    EXPECT_EQ(failures, "") << "copies that fail in pdflatex though their symbol has a name there";
    // The list holds only symbols whose copies do fail.
    for (uint32_t codePoint : unnamed)
    {
        if (codePoint == 0) continue;
        EXPECT_EQ(failed.count(codePoint), 1U) << Hex(codePoint);
    }
}

// The forms of the signs, marks and brackets without a name both renderers take read back as the same
// structure.
TEST_F(LatexPaletteNamesTest, FormsOfUnnamedSignsMarksAndBracketsPasteBack)
{
    const LatexFormulaCase kFormulas[] = {
        // Operator signs, with the placement of their limits.
        {R"(x\mathop{\unicode{x222F}}\nolimits_{y}{})", R"(x\mathop{\unicode{x222F}}\nolimits_{y}{})",
         R"(Sb {s{"x"}} In (il) { u32{0x222F} Gr { Bg {} } Gr (t='lowr') { Bg {} Sb {s{"y"}} } } )"},
        {R"(\mathop{\unicode{x2230}}\limits_{a}^{b}{f})", R"(\mathop{\unicode{x2230}}\limits_{a}^{b}{f})",
         R"(In { u32{0x2230} Gr { Bg {} Sb {s{"f"}} } Gr (t='lowr') { Bg {} Sb {s{"a"}} } Gr (t='uppr') { Bg {} )"
         R"(Sb {s{"b"}} } } )"},
        {R"(\mathop{\unicode{x222F}} f)", R"(\mathop{\unicode{x222F}}{f})",
         R"(In (il) { u32{0x222F} Gr { Bg {} Sb {s{"f"}} } } )"},
        {R"(\mathop{\unicode{x2A09}}_{i}^{n}{a_i} + b)", R"(\mathop{\unicode{x2A09}}_{i}^{n}{a_{i}} + b)",
         R"(It { u32{0x2A09} Gr { Bg {} Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} Sb {s{"i"}} } } } Gr (t='lowr') )"
         R"({ Bg {} Sb {s{"i"}} } Gr (t='uppr') { Bg {} Sb {s{"n"}} } } Sb (ro='oper') {s{"+"}} Sb {s{"b"}} )"},
        {R"(\textstyle\mathop{ \unicode{x2A03} }_{i}{a})", R"(\textstyle\mathop{\unicode{x2A03}}_{i}{a})",
         R"(It (sm,il) { u32{0x2A03} Gr { Bg {} Sb {s{"a"}} } Gr (t='lowr') { Bg {} Sb {s{"i"}} } } )"},
        {R"(x^{\mathop{\unicode{x2A05}}\limits_{i}{a}})", R"(x^{\mathop{\unicode{x2A05}}\limits_{i}{a}})",
         R"(Sb {s{"x"}} Sc { Gr (t='sups') { Bg {} It { u32{0x2A05} Gr { Bg {} Sb {s{"a"}} } Gr (t='lowr') { Bg )"
         R"({} Sb {s{"i"}} } } } } )"},
        // Signs without a command, the contour integrals among them, pasted as characters or as their form.
        {"\u2232_{C} f", R"(\mathop{\unicode{x2232}}\nolimits_{C}{f})",
         R"(In (il) { u32{0x2232} Gr { Bg {} Sb {s{"f"}} } Gr (t='lowr') { Bg {} Sb {s{"C"}} } } )"},
        {R"(\mathop{\unicode{x2233}}\limits_{C} f)", R"(\mathop{\unicode{x2233}}\limits_{C}{f})",
         R"(In { u32{0x2233} Gr { Bg {} Sb {s{"f"}} } Gr (t='lowr') { Bg {} Sb {s{"C"}} } } )"},
        {"\u2A0D_{a}^{b} f + \u2140_{k} a",
         R"(\mathop{\unicode{x2A0D}}\nolimits_{a}^{b}{f} + \mathop{\unicode{x2140}}_{k}{a})",
         R"(In (il) { u32{0x2A0D} Gr { Bg {} Sb {s{"f"}} } Gr (t='lowr') { Bg {} Sb {s{"a"}} } Gr (t='uppr') { Bg {} )"
         R"(Sb {s{"b"}} } } Sb (ro='oper') {s{"+"}} It { u32{0x2140} Gr { Bg {} Sb {s{"a"}} } Gr (t='lowr') { Bg {} )"
         R"(Sb {s{"k"}} } } )"},
        // Wide check and breve; the old copies still read.
        {R"(\widecheck{ab} + \widebreve{c})", R"(\overset{\check{}}{ab} + \overset{\breve{}}{c})",
         R"(Wm (t='chck') { Gr { Bg {} Sb {s{"ab"}} } } Sb (ro='oper') {s{"+"}} Wm (t='smil') { Gr { Bg {} Sb )"
         R"({s{"c"}} } } )"},
        {R"(x\overset{\check{}}{y})", R"(x\overset{\check{}}{y})",
         R"(Sb {s{"x"}} Wm (t='chck') { Gr { Bg {} Sb {s{"y"}} } } )"},
        {R"(\overset{\breve{}}{a_1}^2 \overset{\check{}} {\frac{1}{2}})",
         R"(\overset{\breve{}}{a_{1}}^{2}\overset{\check{}}{\dfrac{1}{2}})",
         R"(Wm (t='smil') { Gr { Bg {} Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{"1"}} } } } } )"
         R"(Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } Wm (t='chck') { Gr { Bg {} Fr { Gr )"
         R"((t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
        // White brackets, a null side across from one doubled too.
        {R"(x\left[\!\left[ y \right]\!\right] + \left\langle\!\left\langle a \middle| )"
         R"(b\right\rangle\!\right\rangle)",
         R"(x\mathopen{}\left[\!\left[y\right]\!\right] + \left\langle\!\left\langle )"
         R"(a\middle|b\right\rangle\!\right\rangle)",
         R"(Sb {s{"x"}} Br { u32{0x27E6,0x27E7} Gr (ba='mddl') { Bg {} Sb {s{"y"}} } } Sb (ro='oper') {s{"+"}} )"
         R"(Br { u32{0x27EA,0x27EB,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"a"}} } Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"b"}} } } )"},
        {R"(\left[\!\left[ \frac{1}{2} \right.\right. \left.\left. y\right\rangle\!\right\rangle)",
         R"(\left[\!\left[\dfrac{1}{2}\right.\right.\left.\left.y\right\rangle\!\right\rangle)",
         R"(Br { u32{0x27E6,0x00} Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } )"
         R"(Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } Br { u32{0x00,0x27EB} Gr (ba='mddl') { Bg {} )"
         R"(Sb {s{"y"}} } } )"},
        {R"(\left\unicode{x27E6} x \right\unicode{x27E7})", R"(\left[\!\left[x\right]\!\right])",
         R"(Br { u32{0x27E6,0x27E7} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } )"},
        // Brackets doubled otherwise stay two.
        {R"(\left[\left[ y \right]\!\right])", R"(\left[\left[y\right]\!\right])",
         R"(Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{"y"}} } )"
         R"(} Sp (s=-3.0) {} } } )"},
        // Another label is a stack.
        {R"(\overset{\check{a}}{y})", R"(\overset{\check{a}}{y})",
         R"(St { Gr { Bg {} Sb {s{"y"}} } Gr (t='uppr') { Bg {} Sb { s{"a"} Mk {u32{0x030C}} } } } )"},
    };
    for (const LatexFormulaCase &formula : kFormulas) ExpectLatexRoundTrip(formula);
}

// Every cell of the Iterations and Integrals palettes copies as its own sign and pastes back as the same
// structure (the contour integrals ∲ ∳ too, which have no command).
TEST_F(LatexPaletteNamesTest, OperatorCellsPasteBackAsThemselves)
{
    for (const int32_t p : {4, 5})
    {
        const PaletteTable &table = kStructurePalettes[p];
        for (int32_t i = 0; i < table.columns * table.rows; ++i)
        {
            if (FindPaletteEntry(table, i) == nullptr) continue;
            std::string original;
            const std::string latex = CopyAfter([&] {
                PaletteCellOperations operations(*editor);
                (void)RunStructurePaletteEntry(operations, p, i);
                (void)editor->TypeCharacter('y', 0);
                original = CompactDocumentText(editor);
            });
            EXPECT_NE(original.find(p == 4 ? "It " : "In "), std::string::npos) << original;
            (void)Paste(latex);
            EXPECT_EQ(CompactDocumentText(editor), original) << "palette " << p << " cell " << i << ": " << latex;
        }
    }
}

}  // namespace
}  // namespace oq::test
