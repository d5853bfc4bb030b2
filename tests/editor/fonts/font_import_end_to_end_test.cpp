/*
 * Runs a whole font import against an installed DejaVu Sans. The font is copied into a user font
 * root and its faces are registered from registry text. One face is imported through a shell
 * wrapper around the built vorlfont compiler, then loaded by name. Each test checks the compiler
 * switches the wrapper recorded and the compiled file that loads. Collections are built by a
 * fontTools script run under python3. They show that shared tables give one file holding every
 * face, while separate tables give one file per face, chosen with "-f".
 */
#include <gtest/gtest.h>

#include "editor/fonts/FontImportFixture.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/RendererProbe.h"
#include "support/ChildProcess.h"
#include "support/BuildFolders.h"

#include <sstream>

namespace oq {
namespace {

using test::ReadFile;

// These tests need this system font installed at exactly this path.
constexpr const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A two-face collection of DejaVu Sans, the second face named "DejaVu Sans Two", saved with or
// without shared tables.
constexpr const char kMakeCollection[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
source, output, share = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
first, second = TTFont(source), TTFont(source)
names = {1: "DejaVu Sans Two", 3: "DejaVu Sans Two", 4: "DejaVu Sans Two", 6: "DejaVuSansTwo", 16: "DejaVu Sans Two"}
for record in second["name"].names:
    if record.nameID in names:
        record.string = names[record.nameID]
collection = TTCollection()
collection.fonts = [first, second]
collection.save(output, shareTables=share)
)";

// The build's compiler behind a wrapper that records its arguments, on installed fonts in a user
// font root; the imported faces are then loaded by name.
class FontImportEndToEnd : public test::FontImportFixture
{
protected:
    void SetUp() override
    {
        test::FontImportFixture::SetUp();
        SetRenderer(&r.renderer);
        SetFontManager(&registry);
        argumentsFile = environment.Path("arguments");
        // The wrapper writes each argument on its own line to argumentsFile, then execs the real
        // compiler with the same arguments, so Switches can read the exact command line back.
        compiler = WriteCompiler("vorlfont", "printf '%s\\n' \"$@\" > '" + argumentsFile + "'\nexec '" +
                                              test::BuildPath("vorlfont/vorlfont") + "' \"$@\"");
    }

    void TearDown() override
    {
        DestroyLoadedFonts();
        SetFontManager(nullptr);
        SetRenderer(nullptr);
        test::FontImportFixture::TearDown();
    }

    void MakeCollection(const char *name, bool share)
    {
        // The script gets the source font, the output path in the user root and the share flag as
        // its three arguments.
        test::ProgramOutcome made = test::RunProgram("/usr/bin/python3", environment.folder.Path(),
                                                     {"-c", kMakeCollection, kDejaVuSans, userRoot + name, share ? "1" : "0"});
        ASSERT_EQ(made.exitCode, 0);
    }

    // Imports the face; true when the job ended imported.
    bool Import(const FontManager &faces, const char *face)
    {
        // Only faces the registry has resolved can be imported. An unknown name returns false
        // instead of failing the test here.
        const FontFaceEntry *entry = faces.FindFontName(face);
        if (entry == nullptr) return false;
        // Settings(compiler) points the job at the recording wrapper instead of the compiler
        // itself.
        FontImportJob job(0, *entry, Settings(compiler));
        return test::WaitForJob(job) && job.GetStatus() == kFontImportDone;
    }

    // The arguments after the output's.
    std::vector<std::string> Switches()
    {
        std::vector<std::string> lines;
        std::istringstream stream(ReadFile(argumentsFile));
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        // Drops the first three recorded lines. A record of three lines or fewer is returned
        // whole.
        return lines.size() > 3 ? std::vector<std::string>(lines.begin() + 3, lines.end()) : lines;
    }

    test::RecordingRenderer r;
    FontManager registry;
    std::string argumentsFile;
    std::string compiler;
};

TEST_F(FontImportEndToEnd, SingleFont)
{
    ASSERT_TRUE(test::WriteFile(userRoot + "DejaVuSans.ttf", ReadFile(kDejaVuSans)));
    // Registry text naming the copied file and its single face. The parse must return 0.
    ASSERT_EQ(registry.ParseAndResolve("R (n=\"DejaVuSans.ttf\") { s{\"DejaVu Sans\"} }"), 0U);
    ASSERT_TRUE(Import(registry, "DejaVu Sans"));
    EXPECT_EQ(Switches(), (std::vector<std::string>{"-no-poly", "-contours", "-math"}));
    TextString name("DejaVu Sans");
    Font *font = LoadFont(name);
    ASSERT_NE(font, nullptr);
    // A plain font file compiles into a file holding one face, at index 0.
    EXPECT_EQ(font->faceIndex, 0);
    EXPECT_EQ(font->file->GetFaceCount(), 1U);
    EXPECT_GT(font->GetGlyphCount(), 1000U);
    // Release balances the reference LoadFont took before TearDown destroys the loaded fonts.
    font->Release();
}

// A collection whose faces share tables compiles every face into one file without "-f"; one whose
// faces do not compiles the face alone with "-f" into a file of its own.
TEST_F(FontImportEndToEnd, Collections)
{
    struct Case
    {
        bool share;
        const char *registry;
        std::vector<std::string> switches;
        const char *file;
        uint32_t records;
        int32_t record;
    };
    // The shared case, marked by "c" in the registry, keeps both faces in Pair.ttc.vorl with the
    // wanted face at index 1. The separate case passes "-f 1" and writes a one-face file, so the
    // face sits at index 0.
    const Case cases[] = {
        {true, "R (n=\"Pair.ttc\", c) { s{\"DejaVu Sans\"} s{\"DejaVu Sans Two\"} }",
         {"-no-poly", "-contours", "-math"}, "Pair.ttc.vorl", 2, 1},
        {false, "R (n=\"Apart.ttc\") { s{\"DejaVu Sans\"} s{\"DejaVu Sans Two\"} }",
         {"-no-poly", "-contours", "-math", "-f", "1"}, "Apart.ttc-1.vorl", 1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.registry);
        // Each case gets a fresh manager, since both collections use the same face names. The
        // fixture's registry is set back at the end of the loop.
        FontManager collection;
        SetFontManager(&collection);
        std::string fileName = c.share ? "Pair.ttc" : "Apart.ttc";
        MakeCollection(fileName.c_str(), c.share);
        ASSERT_EQ(collection.ParseAndResolve(c.registry), 0U);
        ASSERT_TRUE(Import(collection, "DejaVu Sans Two"));
        EXPECT_EQ(Switches(), c.switches);
        TextString name("DejaVu Sans Two");
        Font *font = LoadFont(name);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->file->GetFaceCount(), c.records);
        EXPECT_EQ(font->faceIndex, c.record);
        // The compiled file is written to the fixture's local folder under the name the case
        // expects.
        EXPECT_STREQ(font->file->path, (localFolder + c.file).c_str());
        font->Release();
        SetFontManager(&registry);
    }
}

}  // namespace
}  // namespace oq
