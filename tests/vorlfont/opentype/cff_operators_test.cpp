// Type 2 charstring operators in small CFF fonts written by make_cff_fonts.py, decoded by our CFF
// reader against segments computed by hand, FreeType's unscaled outlines and fontTools' decoder.
#include "ImportDump.h"
#include "support/BuildFolders.h"
#include "support/TempDirectory.h"

#include "ambrel/AmbrelDocument.h"
#include "vorlfont/opentype/CffFont.h"
#include "vorlfont/opentype/OpenTypeImporter.h"
#include "vorlfont/opentype/SfntFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace oq {
namespace {

// Path of the script used twice: CaseFonts runs it to build the case fonts, and DrawWithFontTools
// runs it with --draw to print fontTools' drawings of them.
const std::string kScript = test::SourcePath("tests/vorlfont/opentype/make_cff_fonts.py");

// Writes the named cases of make_cff_fonts.py as CASE.otf into a folder of its own.
struct CaseFonts
{
    // Each CaseFonts owns its folder, so the paths from Path stay valid only while that object
    // lives.
    test::TempDirectory folder;

    explicit CaseFonts(const std::vector<std::string> &cases)
    {
        // The folder path is single-quoted for the shell, but the case names are appended bare, so
        // each must be a single shell word.
        std::string command = "/usr/bin/python3 -B " + kScript + " '" + folder.Path() + "'";
        for (const std::string &c : cases) command += " " + c;
        // The script's stderr goes to make.log, and "&& echo built" prints only when the script
        // exits with status zero. A result of exactly "built\n" therefore means success, and any
        // other result prints the log in the failure message.
        std::string result = test::RunCommand(command + " 2>'" + folder.File("make.log") + "' && echo built");
        EXPECT_EQ(result, "built\n") << test::RunCommand("cat '" + folder.File("make.log") + "'");
    }

    // Each case is one font named after it, so a case name gives its path without asking the
    // script.
    std::string Path(const std::string &name) const { return folder.Path() + "/" + name + ".otf"; }
};

// Coordinates in font units, rounded to 1/64 as the script prints them.
std::string Number(double v)
{
    char text[32];
    // The value is rounded to the nearest 1/64 so tiny float differences between decoders vanish,
    // for example 99.999 becomes 6399.936, then 6400, then "100". Adding 0.0 turns -0 into +0, so
    // "-0" is never printed.
    snprintf(text, sizeof(text), "%g", std::round(v * 64.0) / 64.0 + 0.0);
    return text;
}

std::string PointText(double x, double y) { return Number(x) + "," + Number(y); }

// One line per segment: "L p0 p3" for straight ones, "C p0 p1 p2 p3" for curves; no zero-length lines.
struct SegmentText
{
    // Lines accumulate in order, each ending in "\n", and the whole string is compared, so segment
    // order matters as much as the coordinates.
    std::string text;

    void Line(double x0, double y0, double x1, double y1)
    {
        // Zero-length lines are dropped before rounding, so a decoder that emits a closing line
        // back to an already reached start point compares equal to one that does not.
        if (x0 == x1 && y0 == y1) return;
        text += "L " + PointText(x0, y0) + " " + PointText(x1, y1) + "\n";
    }

    // Curves are always printed with all four points, even when degenerate.
    void Curve(const double (&p)[8])
    {
        text += "C " + PointText(p[0], p[1]) + " " + PointText(p[2], p[3]) + " " + PointText(p[4], p[5]) + " " +
                PointText(p[6], p[7]) + "\n";
    }
};

// A closed polygon "x,y x,y ..." as the text of its lines.
std::string PolygonText(const char *polygon)
{
    std::vector<std::pair<double, double>> points;
    std::istringstream in(polygon);
    std::string word;
    // Each whitespace-separated word is one "x,y" point, split at its first comma.
    while (in >> word)
    {
        size_t comma = word.find(',');
        points.emplace_back(std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1)));
    }
    SegmentText out;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto &a = points[i];
        // The modulo closes the polygon: "100,100 400,100 300,300" gives three lines, the last
        // running from 300,300 back to 100,100.
        const auto &b = points[(i + 1) % points.size()];
        out.Line(a.first, a.second, b.first, b.second);
    }
    return out.text;
}

// Every glyph of the font as our CFF reader decodes it, in font units; empty on a failure.
std::vector<std::string> DecodeOurs(const std::string &path)
{
    // One string per glyph, in glyph order. An empty vector on missing tables makes the callers'
    // size assertions fail.
    std::vector<std::string> glyphs;
    std::vector<unsigned char> bytes = test::ReadFileBytes(path);
    FontBytes file{bytes.data(), bytes.size()};
    FontBytes cffTable, maxp, head;
    if (FindSfntTable(file, 0, 'CFF ', &cffTable) != 0 || FindSfntTable(file, 0, 'maxp', &maxp) != 0 ||
        FindSfntTable(file, 0, 'head', &head) != 0)
    {
        ADD_FAILURE() << path;
        return glyphs;
    }
    // The glyph count is read at byte 4 of 'maxp' and unitsPerEm at byte 18 of 'head'. Both are
    // needed to open the CFF table and to scale its points.
    uint32_t glyphCount = maxp.GetUInt16(4);
    double unitsPerEm = head.GetUInt16(18);
    // The font is heap-allocated and deleted after the loop, and a failed open still lets the loop
    // run on whatever it holds.
    CffFont *font = new CffFont;
    EXPECT_EQ(OpenCffFont(cffTable, glyphCount, font), 0u) << path;
    // One decoder, built on the font's global subroutines, and one segment array serve every
    // glyph.
    CffCharstringDecoder decoder(font->globalSubrs);
    Array<CubicBezier2D> segments;
    for (uint32_t g = 0; g < font->glyphCount; ++g)
    {
        EXPECT_EQ(DecodeCffGlyph(*font, &decoder, g, &segments), 0u) << path << " glyph " << g;
        SegmentText out;
        for (const CubicBezier2D &c : segments)
        {
            // The reader's points are multiplied by unitsPerEm so they can be compared with
            // FreeType's unscaled integer outlines, for example 0.1 at 1000 units gives 100.
            double p[8] = {c.p0.x * unitsPerEm, c.p0.y * unitsPerEm, c.p1.x * unitsPerEm, c.p1.y * unitsPerEm,
                           c.p2.x * unitsPerEm, c.p2.y * unitsPerEm, c.p3.x * unitsPerEm, c.p3.y * unitsPerEm};
            // A segment whose two control points both sit on its end point is written as a line,
            // matching FreeType's line_to and fontTools' lineTo.
            bool straight = c.p1.x == c.p3.x && c.p1.y == c.p3.y && c.p2.x == c.p3.x && c.p2.y == c.p3.y;
            if (straight) out.Line(p[0], p[1], p[6], p[7]);
            else out.Curve(p);
        }
        glyphs.push_back(out.text);
    }
    delete font;

    // The whole import takes the font too.
    AmbrelDocument document;
    // The full import runs on the same bytes only to check that it succeeds; its document is
    // thrown away.
    EXPECT_EQ(ImportOpenTypeFont(bytes.data(), bytes.size(), &document), 0u) << path;
    return glyphs;
}

struct FreeTypeWalk
{
    SegmentText out;
    // FreeType's callbacks give only each segment's end point, so the pen position is kept here to
    // supply the start point.
    FT_Vector current{};
};

int WalkMove(const FT_Vector *to, void *user)
{
    // A move draws nothing; it only sets the start of the next segment.
    static_cast<FreeTypeWalk *>(user)->current = *to;
    return 0;
}

int WalkLine(const FT_Vector *to, void *user)
{
    auto *walk = static_cast<FreeTypeWalk *>(user);
    walk->out.Line(double(walk->current.x), double(walk->current.y), double(to->x), double(to->y));
    walk->current = *to;
    return 0;
}

int WalkConic(const FT_Vector *, const FT_Vector *to, void *user)
{
    // CFF outlines are cubic, so any conic segment is a failure. The pen still advances so later
    // segments keep their start points.
    ADD_FAILURE() << "a quadratic segment in a CFF outline";
    static_cast<FreeTypeWalk *>(user)->current = *to;
    return 0;
}

int WalkCubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
{
    auto *walk = static_cast<FreeTypeWalk *>(user);
    const double p[8] = {double(walk->current.x), double(walk->current.y), double(c1->x), double(c1->y),
                         double(c2->x), double(c2->y), double(to->x), double(to->y)};
    walk->out.Curve(p);
    walk->current = *to;
    return 0;
}

// Every glyph of the font as FreeType loads it unscaled and unhinted.
std::vector<std::string> DecodeFreeType(const std::string &path)
{
    // This stays empty if FreeType cannot initialise, which the callers' size assertions catch.
    std::vector<std::string> glyphs;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return glyphs;
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
    {
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
        {
            // NO_SCALE keeps the coordinates in integer font units and NO_HINTING keeps hints from
            // moving points, so the result compares directly with the reader's and fontTools'.
            EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
            FreeTypeWalk walk;
            // A shift of 0 and a delta of 0 pass the coordinates through unchanged.
            const FT_Outline_Funcs funcs = {WalkMove, WalkLine, WalkConic, WalkCubic, 0, 0};
            EXPECT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk), 0);
            glyphs.push_back(walk.out.text);
        }
        FT_Done_Face(face);
    }
    else ADD_FAILURE() << "FreeType cannot open " << path;
    FT_Done_FreeType(library);
    return glyphs;
}

// fontTools' drawing of every glyph of the fonts (make_cff_fonts.py --draw), by font, in glyph order.
std::vector<std::vector<std::string>> DrawWithFontTools(const std::vector<std::string> &paths)
{
    std::string command = "/usr/bin/python3 -B " + kScript + " --draw";
    for (const std::string &path : paths) command += " '" + path + "'";
    std::istringstream in(test::RunCommand(command));
    std::vector<std::vector<std::string>> fonts;
    std::string line;
    // Every glyph starts with a "glyph NAME" line. Since .notdef is glyph 0 of each font, "glyph
    // .notdef" also starts a new font.
    while (std::getline(in, line))
    {
        if (line == "glyph .notdef") fonts.emplace_back();
        // Output before any .notdef ends the parse, so the font count check below fails.
        if (fonts.empty()) break;
        // Every header, including .notdef's, opens a new glyph string; other lines append to the
        // latest one.
        if (line.rfind("glyph ", 0) == 0) fonts.back().emplace_back();
        else fonts.back().back() += line + "\n";
    }
    // A failed script run or a missing font shows up here as a count mismatch.
    EXPECT_EQ(fonts.size(), paths.size()) << command;
    return fonts;
}

TEST(CffOperatorFonts, ArithmeticAndStorageAsComputedByHand)
{
    // The charstrings are in make_cff_fonts.py; each draws from (100, 100) by the deltas left.
    struct Case
    {
        const char *name;
        const char *polygon;
        // FreeType's random is not 1.0, and FreeType 2.12 rolls the bottom N operands instead of the top N.
        bool freeType;
    } cases[] = {
        {"abs", "100,100 400,100 300,300", true},
        {"add", "100,100 400,100 300,300", true},
        {"sub", "100,100 400,100 300,300", true},
        {"mul", "100,100 400,100 300,300", true},
        {"div", "100,100 400,100 300,300", true},
        {"neg", "100,100 400,100 300,300", true},
        {"sqrt", "100,100 400,100 300,300", true},
        {"drop", "100,100 400,100 300,300", true},
        {"dup", "100,100 400,100 300,300", true},
        {"exch", "100,100 400,100 300,300", true},
        {"index", "100,100 400,100 300,400", true},
        {"index_negative", "100,100 400,100 300,0", true},
        {"index_past_bottom", "100,100 300,100 200,300", true},
        {"roll_up", "100,100 400,100 300,300", true},
        {"roll_down", "100,100 400,100 300,300", true},
        {"roll_wide_up", "100,100 400,100 300,300", true},
        {"roll_wide_down", "100,100 400,100 300,300", true},
        {"roll_top_two", "100,100 400,100 300,300", false},
        {"roll_nothing", "100,100 400,100 300,300", true},
        {"and", "100,100 400,100 300,300", true},
        {"or", "100,100 400,100 300,300", true},
        {"not", "100,100 400,100 300,300", true},
        {"eq", "100,100 400,100 300,300", true},
        {"ifelse", "100,100 400,100 300,300", true},
        {"put_get", "100,100 400,100 300,300", true},
        {"random", "100,100 400,100 300,300", false},
    };
    std::vector<std::string> names;
    for (const Case &c : cases) names.push_back(c.name);
    // A single script run builds every case font.
    CaseFonts fonts(names);
    for (const Case &c : cases)
    {
        std::string expected = PolygonText(c.polygon);
        std::vector<std::string> ours = DecodeOurs(fonts.Path(c.name));
        // Each case font holds exactly one glyph.
        ASSERT_EQ(ours.size(), 1u) << c.name;
        EXPECT_EQ(ours[0], expected) << c.name;
        // Cases flagged false are checked only against our reader, for the reasons given on the
        // field.
        if (!c.freeType) continue;
        std::vector<std::string> freeType = DecodeFreeType(fonts.Path(c.name));
        ASSERT_EQ(freeType.size(), 1u) << c.name;
        EXPECT_EQ(freeType[0], expected) << c.name;
    }
}

TEST(CffOperatorFonts, PathsFlexHintsAndSubroutinesAsFontToolsDrawsThem)
{
    const std::vector<std::string> names = {
        "rlineto", "hlineto",   "vlineto", "movetos", "rrcurveto", "rcurveline", "rlinecurve", "vvcurveto",
        "hhcurveto", "vhcurveto", "hvcurveto", "flex", "hflex",    "hflex1",     "flex1",      "hints",
        "subrs",   "bias_1131", "bias_32768", "cid_format3", "cid_format0",
    };
    CaseFonts fonts(names);
    std::vector<std::string> paths;
    for (const std::string &name : names) paths.push_back(fonts.Path(name));
    // All fonts are drawn by one script run, and its output is indexed in the same order as paths.
    std::vector<std::vector<std::string>> fontTools = DrawWithFontTools(paths);
    ASSERT_EQ(fontTools.size(), names.size());
    for (size_t f = 0; f < names.size(); ++f)
    {
        std::vector<std::string> ours = DecodeOurs(paths[f]);
        std::vector<std::string> freeType = DecodeFreeType(paths[f]);
        // Glyph counts must agree before the glyph-by-glyph comparison can index all three.
        ASSERT_EQ(ours.size(), fontTools[f].size()) << names[f];
        ASSERT_EQ(freeType.size(), fontTools[f].size()) << names[f];
        for (size_t g = 0; g < ours.size(); ++g)
        {
            EXPECT_EQ(ours[g], fontTools[f][g]) << names[f] << " glyph " << g;
            EXPECT_EQ(freeType[g], fontTools[f][g]) << names[f] << " glyph " << g;
        }
    }
}

// The operands of a seac-style endchar are not used: the glyph keeps only its own contour, where
// fontTools and FreeType add the base and accent glyphs they name.
TEST(CffOperatorFonts, SeacEndcharDrawsOnlyItsOwnContours)
{
    CaseFonts fonts({"seac"});
    std::string path = fonts.Path("seac");
    std::vector<std::vector<std::string>> fontTools = DrawWithFontTools({path});
    ASSERT_EQ(fontTools.size(), 1u);
    ASSERT_EQ(fontTools[0].size(), 4u);
    std::vector<std::string> ours = DecodeOurs(path);
    ASSERT_EQ(ours.size(), 4u);
    // Glyphs 0 to 2 carry no seac operands and must match fontTools exactly.
    for (size_t g = 0; g < 3; ++g) EXPECT_EQ(ours[g], fontTools[0][g]) << g;

    const std::string own = PolygonText("50,700 100,700 100,750");
    EXPECT_EQ(ours[3], own);
    // fontTools prints the named base and accent as component lines after the glyph's own contour.
    EXPECT_EQ(fontTools[0][3], own + "component A 0,0\ncomponent grave 30,40\n");
    std::vector<std::string> freeType = DecodeFreeType(path);
    ASSERT_EQ(freeType.size(), 4u);
    const std::string base = PolygonText("100,0 400,0 400,500"), accent = PolygonText("230,640 330,590 280,690");
    // Each contour is only looked for as a substring, because the order in which FreeType merges
    // them is not fixed here.
    EXPECT_NE(freeType[3].find(own), std::string::npos) << freeType[3];
    EXPECT_NE(freeType[3].find(base), std::string::npos) << freeType[3];
    EXPECT_NE(freeType[3].find(accent), std::string::npos) << freeType[3];
    // Equal total length shows FreeType added nothing beyond the three contours.
    EXPECT_EQ(freeType[3].size(), own.size() + base.size() + accent.size()) << freeType[3];
}

}  // namespace
}  // namespace oq
