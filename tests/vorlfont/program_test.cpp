#include <gtest/gtest.h>

#include "VorlFontTestSupport.h"
#include "support/BuildFolders.h"
#include "support/ChildProcess.h"
#include "support/FuseMounts.h"
#include "support/TempDirectory.h"
#include "base/File.h"
#include "vorlfont/compiler/VorlFontRun.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace oq {
namespace {

using test::ReadWholeFile;

using test::ChildLimits;

struct Outcome
{
    int exitCode;
    std::string output;
};

// Runs vorlfont in the folder with the arguments and collects its standard output.
Outcome RunProgram(const test::TempDirectory &folder, const std::vector<std::string> &arguments,
                   ChildLimits limits = {}, const std::function<void(int)> &started = {})
{
    test::ProgramOutcome outcome =
        test::RunProgram(test::BuildPath("vorlfont/vorlfont").c_str(), folder.Path(), arguments, limits, started);
    return {outcome.exitCode, outcome.output};
}

// The names in the folder with the contents of their files ("name -> target" for a link), sorted.
std::string SketchFolder(const std::string &path)
{
    std::vector<std::string> lines;
    for (const auto &entry : std::filesystem::directory_iterator(path))
    {
        std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            lines.push_back(name + " -> " + std::filesystem::read_symlink(entry.path()).filename().string());
        else if (entry.is_regular_file())
            lines.push_back(name + ": " + (entry.file_size() < 64 ? ReadWholeFile(entry.path().string()) : "(font)"));
        else
            lines.push_back(name + "/");
    }
    std::sort(lines.begin(), lines.end());
    std::string sketch;
    for (const std::string &line : lines) sketch += line + "\n";
    return sketch;
}

class VorlFontProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(test::FixturePath("plain.ambrel"), folder.File("plain.ambrel"));
        std::filesystem::copy_file(test::FixturePath("collection.ambrel"), folder.File("collection.ambrel"));
    }

    bool Exists(const char *name) const { return std::filesystem::exists(folder.File(name)); }

    // The temporary outputs left in the folder (none once a run ended).
    std::string FindTemporaries() const
    {
        std::string found;
        for (const auto &entry : std::filesystem::directory_iterator(folder.Path()))
        {
            std::string name = entry.path().filename().string();
            if (name.find(".vorlfont-") != std::string::npos) found += name + " ";
        }
        return found;
    }

    void ExpectFailure(const std::vector<std::string> &arguments, const std::string &message, ChildLimits limits = {})
    {
        Outcome outcome = RunProgram(folder, arguments, limits);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.output, message.empty() ? "" : message + "\n");
    }

    // Every Vorl file a successful run writes passes the three checks.
    void ExpectSuccess(const std::vector<std::string> &arguments)
    {
        Outcome outcome = RunProgram(folder, arguments);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.output, "");
        for (size_t i = 0; i + 1 < arguments.size(); ++i)
        {
            if (arguments[i] != "-o") continue;
            std::string bytes = ReadWholeFile(folder.File(arguments[i + 1].c_str()));
            test::ExpectReadableFontFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
    }

    test::TempDirectory folder;
};

struct ValueSwitch
{
    const char *name;
    const char *noun;   // the words of its messages
    const char *nan;    // what a NaN bit pattern gives: "" success, else "syntax"
};

const ValueSwitch kValueSwitches[] = {
    {"-subscript-xscale", "subscript x scale", ""},
    {"-subscript-yscale", "subscript y scale", ""},
    {"-subscript-xoffset", "subscript x offset", "syntax"},
    {"-subscript-yoffset", "subscript y offset", "syntax"},
    {"-superscript-xscale", "superscript x scale", ""},
    {"-superscript-yscale", "superscript y scale", ""},
    {"-superscript-xoffset", "superscript x offset", "syntax"},
    {"-superscript-yoffset", "superscript y offset", "syntax"},
    {"-underline-size", "underline size", ""},
    {"-underline-position", "underline position", "syntax"},
    {"-strikethrough-size", "strikethrough size", ""},
    {"-strikethrough-position", "strikethrough position", "syntax"},
    {"-poly-edge-factor", "polygon edge factor", ""},
    {"-outline", "outline effect size", ""},
    {"-miter", "outline miter limit", ""},
    {"-poly-vertex-count", "polygon vertex count", ""},
    {"-max-band-count", "max band count", ""},
};

TEST_F(VorlFontProgram, EverySwitchAsTheProgramReportsIt)
{
    for (const ValueSwitch &entry : kValueSwitches)
    {
        SCOPED_TRACE(entry.name);
        std::filesystem::remove(folder.File("a.vorl"));
        std::string noun = entry.noun;
        ExpectFailure({"plain.ambrel", "-o", "a.vorl", entry.name}, "Error: No " + noun + " specified.");
        ExpectFailure({"plain.ambrel", "-o", "a.vorl", entry.name, "seven"}, "Error: Invalid " + noun + " syntax.");
        EXPECT_FALSE(Exists("a.vorl"));
        // Infinity never reaches the compile (minus infinity clamps to the bound); for the two
        // integer switches the patterns are numbers, the second one past int32.
        bool integer = std::string(entry.name) == "-poly-vertex-count" || std::string(entry.name) == "-max-band-count";
        for (const char *pattern : {"0x7F800000", "0xFF800000"})
        {
            bool negative = std::string(pattern) == "0xFF800000";
            bool refused = integer ? negative : !(negative && *entry.nan == 0);
            if (refused) ExpectFailure({"plain.ambrel", "-o", "a.vorl", entry.name, pattern}, "Error: Invalid " + noun + " syntax.");
            else ExpectSuccess({"plain.ambrel", "-o", "a.vorl", entry.name, pattern});
        }
        if (*entry.nan != 0) ExpectFailure({"plain.ambrel", "-o", "a.vorl", entry.name, "0x7FC00000"}, "Error: Invalid " + noun + " syntax.");
        else ExpectSuccess({"plain.ambrel", "-o", "a.vorl", entry.name, "0x7FC00000"});
    }

    struct Case
    {
        std::vector<std::string> arguments;
        const char *message;
    };
    const Case cases[] = {
        {{}, "Error: No input file name specified."},
        {{"-o", "a.vorl"}, "Error: No input file name specified."},
        {{"plain.ambrel"}, "Error: No output file name specified."},
        {{"plain.ambrel", "-o"}, "Error: No output file name specified."},
        {{"plain.ambrel", "-o", "a.vorl", "-f", "x"}, "Error: Invalid font index syntax."},
        {{"plain.ambrel", "-o", "a.vorl", "-f", "1"}, "Error: Invalid font index value."},
        {{"plain.ambrel", "-o", "a.vorl", "-range(5,4)"}, "Error: Invalid range value."},
        {{"plain.ambrel", "-o", "a.vorl", "-range", "(1,2)"}, "Error: Invalid range syntax."},
        {{"plain.ambrel", "-o", "a.vorl", "-rang(1,2)"}, "Error: Invalid switch in command line."},
        {{"plain.ambrel", "-o", "a.vorl", "-no-outline"}, "Error: Invalid switch in command line."},
        {{"missing.ambrel", "-o", "a.vorl"}, "Error: Cannot open input file."},
        {{"FONT.OTC", "-o", "a.vorl"}, "Error: Input file does not appear to be a TrueType or OpenType font."},
        {{"plain.ambrel", "-o", "a.vorl", "-f"}, ""},
        {{"plain.ambrel", "-g", "a.ambrel", "-o"}, ""},
        {{"plain.ambrel", "-o", "a.vorl", "-no-range(0x41,0x5A)", "-range(0x100,0x17F)", "-times-lig", "-math", "-round",
          "-outline", "0.03", "-miter", "2", "-max-band-count", "99", "-poly-vertex-count", "0", "-contours",
          "-underline-position", "-0.12", "-subscript-yoffset", "-0.2"},
         ""},
    };
    std::ofstream(folder.File("FONT.OTC")) << "not a font";
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
        if (*c.message != 0) ExpectFailure(c.arguments, c.message);
        else ExpectSuccess(c.arguments);
    }
    // A font file that cannot be imported leaves no output behind.
    EXPECT_FALSE(Exists("FONT.OTC.vorl"));
}

TEST_F(VorlFontProgram, InputKindFollowsTheNameEnding)
{
    std::string text = ReadWholeFile(folder.File("plain.ambrel"));
    for (const char *name : {".ttf", "font.ttf2", "font.ttfx", "a.otc.ambrel"})
    {
        SCOPED_TRACE(name);
        std::ofstream(folder.File(name)) << text;
        ExpectSuccess({name, "-o", "a.vorl"});
    }
    // A failed run leaves the output of the run before as it was.
    std::string written = ReadWholeFile(folder.File("a.vorl"));
    for (const char *name : {"x.ttf", "X.TtC", "font.OTF", "f.otc"})
    {
        SCOPED_TRACE(name);
        std::ofstream(folder.File(name)) << text;
        ExpectFailure({name, "-o", "a.vorl", "-g", "a.ambrel"},
                      "Error: Input file does not appear to be a TrueType or OpenType font.");
        EXPECT_EQ(ReadWholeFile(folder.File("a.vorl")), written);
        EXPECT_FALSE(Exists("a.ambrel"));
        EXPECT_EQ(FindTemporaries(), "");
    }
}

TEST_F(VorlFontProgram, FailuresLeaveNoOutputBehind)
{
    // A parse failure, an input that cannot be read whole, and an allocation failure.
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectFailure({"broken.ambrel", "-o", "a.vorl", "-g", "a.ambrel"}, "Error: Invalid Ambrel input file.");
    EXPECT_FALSE(Exists("a.vorl"));
    EXPECT_FALSE(Exists("a.ambrel"));

    {
        std::ofstream huge(folder.File("huge.ambrel"));
    }
    std::filesystem::resize_file(folder.File("huge.ambrel"), uint64_t(5) << 30);
    ExpectFailure({"huge.ambrel", "-o", "a.vorl", "-g", "a.ambrel"}, "Error: Cannot open input file.");
    EXPECT_FALSE(Exists("a.vorl"));
    EXPECT_FALSE(Exists("a.ambrel"));
    std::filesystem::remove(folder.File("huge.ambrel"));

#if defined(__SANITIZE_ADDRESS__)
    // The texture buffers are mapped past the sanitizer's allocator, whose limit shows this, and a
    // sanitizer build reserves far more address space than any limit of the address space would.
    ExpectSuccess({"plain.ambrel", "-g", "a.ambrel"});
#else
    ChildLimits noMemory;
    noMemory.noLargeBlocks = true;
    ExpectFailure({"plain.ambrel", "-o", "a.vorl"}, "Error: Out of memory.", noMemory);
    EXPECT_FALSE(Exists("a.vorl"));
    // With -g as well, the complete Ambrel output stays: only the compile failed.
    ExpectFailure({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"}, "Error: Out of memory.", noMemory);
    EXPECT_FALSE(Exists("a.vorl"));
#endif
    ExpectSuccess({"plain.ambrel", "-g", "b.ambrel"});
    EXPECT_EQ(ReadWholeFile(folder.File("a.ambrel")), ReadWholeFile(folder.File("b.ambrel")));

    // A failed compile deletes only the Vorl output.
    ExpectFailure({"plain.ambrel", "-o", "a.vorl", "-g", "c.ambrel", "-f", "3"}, "Error: Invalid font index value.");
    EXPECT_FALSE(Exists("a.vorl"));
    EXPECT_EQ(ReadWholeFile(folder.File("c.ambrel")), ReadWholeFile(folder.File("b.ambrel")));

    // An output reached through a symbolic link: the link is never deleted.
    std::ofstream(folder.File("target.vorl")) << "old";
    std::filesystem::create_symlink(folder.File("target.vorl"), folder.File("link.vorl"));
    ExpectFailure({"broken.ambrel", "-o", "link.vorl"}, "Error: Invalid Ambrel input file.");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.vorl")));
}

#if !defined(__SANITIZE_ADDRESS__)
// Out of memory wherever it runs out (the import's structures, the outline writers' destructors, the
// compile's buffers), the run ends with exit code 1 and the message, and leaves no output of its own
// behind.
TEST_F(VorlFontProgram, OutOfMemoryEndsCleanly)
{
    const char *font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(font)) << "missing test font (make deps)";
    // Where the limit is met decides the line: the end out of memory's on standard error, or the
    // compile's own failure.
    const std::string ended = "Error: out of memory\n";
    const std::string failed = "Error: Out of memory.\n";
    // A Vorl output of that name from before stays as it was.
    const struct
    {
        uint64_t megabytes;
        bool existing;
    } cases[] = {{16, false}, {20, false}, {32, false}, {40, false}, {20, true}, {40, true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.megabytes) + (c.existing ? " MiB over an existing file" : " MiB"));
        if (c.existing) std::ofstream(folder.File("a.vorl")) << "old";
        ChildLimits limits;
        limits.addressSpace = c.megabytes << 20;
        limits.withErrors = true;
        Outcome outcome = RunProgram(folder, {font, "-o", "a.vorl", "-g", "a.ambrel"}, limits);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.output == ended || outcome.output == failed) << outcome.output;
        if (c.existing)
            EXPECT_EQ(ReadWholeFile(folder.File("a.vorl")), "old");
        else
            EXPECT_FALSE(Exists("a.vorl"));
        EXPECT_FALSE(Exists("a.ambrel"));
        EXPECT_EQ(FindTemporaries(), "");
        std::filesystem::remove(folder.File("a.vorl"));
    }
}
#endif

#if !defined(__SANITIZE_ADDRESS__)
// A font collection of 4 MiB whose faces claim 65535 tables each: once its text is read, the
// directory's block of 1 MiB (a standard container's) is the next to find no room. Every
// address-space limit from 4 to 10 MiB, in steps of 128 KiB, ends the run with exit code 1 and an
// out-of-memory line (or the collection's own failure once there is room), never by a signal.
TEST_F(VorlFontProgram, AStandardContainerOutOfMemoryEndsCleanly)
{
    std::string collection("ttcf\0\x01\0\0\0\0\0\x02\0\0\0\x14\0\0\0\x20", 20);
    for (int face = 0; face < 2; ++face) collection += std::string("\0\x01\0\0\xFF\xFF\0\0\0\0\0\0", 12);
    collection.resize(size_t(4) << 20);
    std::ofstream(folder.File("x.ttc"), std::ios::binary) << collection;
    const std::string lines[] = {"Error: Out of memory.\n", "Error: out of memory\n",
                                 "Error: Input file appears to be corrupted.\n"};
    for (uint64_t limit = uint64_t(4) << 20; limit <= uint64_t(10) << 20; limit += uint64_t(128) << 10)
    {
        ChildLimits limits;
        limits.addressSpace = limit;
        limits.withErrors = true;
        Outcome outcome = RunProgram(folder, {"x.ttc", "-o", "a.vorl"}, limits);
        ASSERT_EQ(outcome.exitCode, 1) << (limit >> 10) << " KiB: " << outcome.output;
        EXPECT_TRUE(std::find(std::begin(lines), std::end(lines), outcome.output) != std::end(lines))
            << (limit >> 10) << " KiB: " << outcome.output;
        ASSERT_FALSE(Exists("a.vorl")) << (limit >> 10) << " KiB";
        if (outcome.output == lines[2]) break;
    }
}
#endif

// A small font with one part replaced: Ambrel text whose numbers are not finite, or whose outline
// coordinates lie beyond 1024 em, is invalid input and leaves neither output behind.
TEST_F(VorlFontProgram, NonFiniteAndOutOfRangeNumbersAreInvalidInput)
{
    struct Case
    {
        const char *what;
        const char *metric;   // a Metric line
        const char *advance;  // the Advance of glyph 1
        const char *outline;  // the outline of glyph 1
        const char *kern;     // the Kern value of glyph 1 to glyph 2
        bool valid;
    };
    const char *rect = "Rect {float[2] {{0.05, 0}, {0.5, 0.7}}}";
    const Case cases[] = {
        {"the valid font", "", "0.6", rect, "-0.05", true},
        {"an outline coordinate at the limit", "", "0.6", "Rect {float[2] {{-1024, 0}, {0.5, 1024}}}", "-0.05", true},
        {"an outline coordinate of 65520 em", "", "0.6", "Rect {float[2] {{0.05, 0}, {0.5, 65520}}}", "-0.05", false},
        {"an outline coordinate of 1e6 em", "", "0.6", "Polygon {float[2] {{0, 0}, {1e6, 0.7}, {0.6, 0}}}", "-0.05",
         false},
        {"an outline just beyond the limit", "", "0.6", "Rect {float[2] {{-1024.001, 0}, {0.5, 0.7}}}", "-0.05", false},
        {"a component moved beyond the limit", "", "0.6",
         "Component {Translation {float[2] {{2000, 0}}} uint32 {2}}", "-0.05", false},
        {"an outline coordinate of 1e39", "", "0.6", "Rect {float[2] {{0.05, 0}, {1e39, 0.7}}}", "-0.05", false},
        {"a NaN outline coordinate", "", "0.6", "Rect {float[2] {{0.05, 0}, {0x7FC00000, 0.7}}}", "-0.05", false},
        {"an advance of 1e39", "", "1e39", rect, "-0.05", false},
        {"an advance of 1.0e+9999", "", "1.0e+9999", rect, "-0.05", false},
        {"an infinite advance bit pattern", "", "0x7F800000", rect, "-0.05", false},
        {"a NaN advance", "", "0x7FC00000", rect, "-0.05", false},
        {"a Kern of 1e39", "", "0.6", rect, "1e39", false},
        {"a NaN Kern", "", "0.6", rect, "0x7FC00000", false},
        {"an ascent of 1e39", "Metric (key = \"ascent\") {float {1e39}}", "0.6", rect, "-0.05", false},
        {"a sub_offset of -1e39", "Metric (key = \"sub_offset\") {float[2] {{0, -1e39}}}", "0.6", rect, "-0.05",
         false},
        {"a NaN Scale", "Scale {float[2] {{0x7FC00000, 1000}}}", "0.6", rect, "-0.05", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(folder.File("in.ambrel"))
            << "Font (glyph_count = 3)\n{\n\t" << c.metric << "\n\tCharMap (char = 0x41) {uint16 {1, 2}}\n"
            << "\tGlyph (index = 0) {Advance {float {0.5}}}\n"
            << "\tGlyph (index = 1) {Advance {float {" << c.advance << "}} " << c.outline << " Kern {uint32 {2} float {"
            << c.kern << "}}}\n"
            << "\tGlyph (index = 2) {Advance {float {0.5}} Rect {float[2] {{0, 0}, {0.4, 0.7}}}}\n}\n";
        if (c.valid)
        {
            ExpectSuccess({"in.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});
            continue;
        }
        // The outputs of an earlier run are left as they were; new ones are deleted.
        std::ofstream(folder.File("a.vorl")) << "old";
        std::filesystem::remove(folder.File("a.ambrel"));
        ExpectFailure({"in.ambrel", "-o", "a.vorl", "-g", "a.ambrel"}, "Error: Invalid Ambrel input file.");
        EXPECT_EQ(ReadWholeFile(folder.File("a.vorl")), "old");
        EXPECT_FALSE(Exists("a.ambrel"));
        EXPECT_EQ(FindTemporaries(), "");
    }
}

// A run over the outputs of an earlier one replaces them whole, keeping their permissions.
TEST_F(VorlFontProgram, ExistingOutputsAreReplacedWhole)
{
    for (const char *name : {"a.vorl", "a.ambrel"})
    {
        std::ofstream(folder.File(name)) << "old";
        ASSERT_EQ(chmod(folder.File(name).c_str(), 0640), 0);
    }
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});
    ExpectSuccess({"plain.ambrel", "-g", "b.ambrel"});
    EXPECT_EQ(ReadWholeFile(folder.File("a.ambrel")), ReadWholeFile(folder.File("b.ambrel")));
    for (const char *name : {"a.vorl", "a.ambrel"})
    {
        struct stat status = {};
        ASSERT_EQ(stat(folder.File(name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u) << name;
    }
    EXPECT_EQ(FindTemporaries(), "");
}

// Links planted at the names a run's temporaries could take (the old "<output>.vorlfont-<pid>") are
// never followed: the files they point to stay as they were, whether the run succeeds or fails.
TEST_F(VorlFontProgram, APlantedNameIsNeverFollowed)
{
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    for (const char *input : {"plain.ambrel", "broken.ambrel"})
    {
        SCOPED_TRACE(input);
        std::ofstream(folder.File("victim")) << "precious";
        std::ofstream(folder.File("a.vorl")) << "old";
        std::filesystem::remove(folder.File("b.vorl"));
        auto plant = [&](int pid) {
            for (const char *name : {"a.vorl", "b.vorl", "c.ambrel"})
            {
                std::string link = folder.File(name) + ".vorlfont-" + std::to_string(pid);
                std::filesystem::remove(link);
                std::filesystem::create_symlink(folder.File("victim"), link);
            }
        };
        for (const char *output : {"a.vorl", "b.vorl"})
        {
            Outcome outcome = RunProgram(folder, {input, "-o", output, "-g", "c.ambrel"}, {}, plant);
            EXPECT_EQ(outcome.exitCode, input == std::string("plain.ambrel") ? 0 : 1) << outcome.output;
            EXPECT_EQ(ReadWholeFile(folder.File("victim")), "precious") << output;
        }
        EXPECT_FALSE(std::filesystem::is_symlink(folder.File("a.vorl")));
    }
}

// A run killed as it writes (SIGKILL, which nothing catches) leaves every file as it was: no
// temporary, no output begun under a new name.
TEST_F(VorlFontProgram, AKilledRunLeavesNothingBehind)
{
    std::ofstream(folder.File("a.vorl")) << "old";
    std::string before = SketchFolder(folder.Path());
    for (const char *output : {"a.vorl", "b.vorl"})
    {
        SCOPED_TRACE(output);
        EXPECT_TRUE(test::KillProgramAtFirstWrite(test::BuildPath("vorlfont/vorlfont").c_str(), folder.Path(),
                                                  {"plain.ambrel", "-o", output}));
        EXPECT_EQ(SketchFolder(folder.Path()), before);
    }
}

// An output that is a link: a run that fails leaves the link and the file it points to as they were;
// one that succeeds writes the file the link points to (made when it is missing) and keeps the link.
TEST_F(VorlFontProgram, AnOutputThatIsALinkWritesTheFileItPointsTo)
{
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    std::filesystem::create_directory(folder.File("fonts"));
    std::ofstream(folder.File("fonts/target.vorl")) << "old";
    std::filesystem::create_symlink("fonts/target.vorl", folder.File("link.vorl"));
    std::filesystem::create_symlink("link.vorl", folder.File("chain.vorl"));
    std::filesystem::create_symlink("fonts/missing.vorl", folder.File("dangling.vorl"));
    for (const char *output : {"link.vorl", "chain.vorl", "dangling.vorl"})
    {
        SCOPED_TRACE(output);
        ExpectFailure({"broken.ambrel", "-o", output}, "Error: Invalid Ambrel input file.");
        EXPECT_EQ(ReadWholeFile(folder.File("fonts/target.vorl")), "old");
        EXPECT_FALSE(Exists("fonts/missing.vorl"));
    }
    EXPECT_EQ(SketchFolder(folder.File("fonts")), "target.vorl: old\n");

    ExpectSuccess({"plain.ambrel", "-o", "chain.vorl"});
    ExpectSuccess({"plain.ambrel", "-o", "dangling.vorl"});
    std::string font = ReadWholeFile(folder.File("fonts/target.vorl"));
    EXPECT_EQ(ReadWholeFile(folder.File("fonts/missing.vorl")), font);
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl"});
    EXPECT_EQ(ReadWholeFile(folder.File("a.vorl")), font);
    for (const char *name : {"link.vorl", "chain.vorl", "dangling.vorl"})
        EXPECT_TRUE(std::filesystem::is_symlink(folder.File(name))) << name;
    EXPECT_EQ(SketchFolder(folder.File("fonts")), "missing.vorl: (font)\ntarget.vorl: (font)\n");
}

// In a folder that takes no new file (permissions that hold for root too), an existing output is
// written only once the run is complete: a failed run leaves it as it was, a new name is refused.
TEST_F(VorlFontProgram, AnOutputInAFolderThatTakesNoNewFile)
{
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    std::filesystem::create_directory(folder.File("shut"));
    std::ofstream(folder.File("shut/a.vorl")) << "old";
    ASSERT_EQ(chmod(folder.File("shut").c_str(), 0555), 0);
    ChildLimits limits;
    limits.filePermissionsHold = true;
    ExpectFailure({"broken.ambrel", "-o", "shut/a.vorl"}, "Error: Invalid Ambrel input file.", limits);
    EXPECT_EQ(ReadWholeFile(folder.File("shut/a.vorl")), "old");
    ExpectFailure({"plain.ambrel", "-o", "shut/b.vorl"}, "Error: Cannot create Vorl output file.", limits);

    ExpectSuccess({"plain.ambrel", "-o", "a.vorl"});
    Outcome outcome = RunProgram(folder, {"plain.ambrel", "-o", "shut/a.vorl"}, limits);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(ReadWholeFile(folder.File("shut/a.vorl")), ReadWholeFile(folder.File("a.vorl")));
    EXPECT_EQ(SketchFolder(folder.File("shut")), "a.vorl: (font)\n");
    ASSERT_EQ(chmod(folder.File("shut").c_str(), 0755), 0);

    // Without the privilege to name an unnamed file directly (the way through /proc), and with a
    // new file's permissions from the mask.
    std::filesystem::remove(folder.File("a.vorl"));
    outcome = RunProgram(folder, {"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"}, limits);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(ReadWholeFile(folder.File("a.vorl")), ReadWholeFile(folder.File("shut/a.vorl")));
    mode_t mask = umask(0);
    umask(mask);
    struct stat status = {};
    ASSERT_EQ(stat(folder.File("a.vorl").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);
}

using test::FuseMount;
using test::MakeFolder;
using test::FatDisk;

// A folder of the test's own mounted over another through bindfs, which, like network disks, refuses
// O_TMPFILE and renameat2's RENAME_NOREPLACE; bindfs's options (before the folders) refuse more.
class RefusingMount : public FuseMount
{
public:
    RefusingMount(const std::string &source, const std::string &point, std::vector<std::string> options = {})
        : FuseMount("/usr/bin/bindfs", Arguments(MakeFolder(source), point, std::move(options)), point)
    {
    }

    // Whether the mount is there and refuses both calls.
    bool Refuses() const
    {
        if (!mounted) return false;
        int unnamed = open(point.c_str(), O_TMPFILE | O_RDWR, 0600);
        if (unnamed >= 0) close(unnamed);
        std::ofstream(point + "/probe") << "x";
        bool renamed = renameat2(AT_FDCWD, (point + "/probe").c_str(), AT_FDCWD, (point + "/probed").c_str(),
                                 RENAME_NOREPLACE) == 0;
        std::filesystem::remove(point + "/probe");
        std::filesystem::remove(point + "/probed");
        return unnamed < 0 && !renamed;
    }

private:
    static std::vector<std::string> Arguments(const std::string &source, const std::string &point,
                                              std::vector<std::string> options)
    {
        options.push_back(source);
        options.push_back(point);
        return options;
    }
};

// The process's mask for the test (the programs it runs inherit it); the old one back at the end.
struct MaskForTheTest
{
    mode_t saved = umask(022);
    ~MaskForTheTest() { umask(saved); }
};

// The permission bits of the file.
uint32_t GetMode(const std::string &path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 ? uint32_t(status.st_mode & 07777) : 07777u;
}

// Outputs on a file system without unnamed files and without renaming that never replaces (the
// mount above; skipped where the machine has no FUSE): new outputs are made and named, a replaced one
// written whole, a failed run leaves nothing; no temporary stays beside them.
TEST_F(VorlFontProgram, OutputsOnAFileSystemThatRefusesUnnamedFilesAndSafeRenames)
{
    REQUIRE_FUSE();
    RefusingMount mount(folder.File("disk"), folder.File("net"));
    ASSERT_TRUE(mount.Refuses()) << "bindfs (FUSE) did not mount, or takes what a network disk refuses";
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});

    ExpectSuccess({"plain.ambrel", "-o", "net/a.vorl", "-g", "net/a.ambrel"});
    EXPECT_EQ(ReadWholeFile(folder.File("net/a.vorl")), ReadWholeFile(folder.File("a.vorl")));
    EXPECT_EQ(ReadWholeFile(folder.File("net/a.ambrel")), ReadWholeFile(folder.File("a.ambrel")));
    ExpectFailure({"broken.ambrel", "-o", "net/b.vorl"}, "Error: Invalid Ambrel input file.");
    std::ofstream(folder.File("net/a.ambrel")) << "old";
    ExpectSuccess({"plain.ambrel", "-g", "net/a.ambrel"});
    EXPECT_EQ(ReadWholeFile(folder.File("net/a.ambrel")), ReadWholeFile(folder.File("a.ambrel")));
    EXPECT_EQ(SketchFolder(folder.File("net")), "a.ambrel: (font)\na.vorl: (font)\n");
}

// A replaced output keeps its permission bits exactly, those the mask would take included (0664 under
// umask 022), with unnamed files and without them.
TEST_F(VorlFontProgram, AReplacedOutputKeepsBitsTheMaskWouldTake)
{
    std::vector<std::string> folders = {"."};
    std::unique_ptr<RefusingMount> mount;
    if (access("/dev/fuse", R_OK | W_OK) == 0)
    {
        mount = std::make_unique<RefusingMount>(folder.File("disk"), folder.File("net"));
        ASSERT_TRUE(mount->Refuses());
        folders.push_back("net");
    }
    MaskForTheTest mask;
    for (const std::string &where : folders)
    {
        SCOPED_TRACE(where);
        const std::string vorl = where + "/a.vorl", ambrel = where + "/a.ambrel";
        for (const std::string &name : {vorl, ambrel})
        {
            std::ofstream(folder.File(name.c_str())) << "old";
            ASSERT_EQ(chmod(folder.File(name.c_str()).c_str(), 0664), 0);
        }
        ExpectSuccess({"plain.ambrel", "-o", vorl, "-g", ambrel});
        for (const std::string &name : {vorl, ambrel})
        {
            struct stat status = {};
            ASSERT_EQ(stat(folder.File(name.c_str()).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0664u) << name;
        }
    }
    EXPECT_EQ(FindTemporaries(), "");
}

// Whether the call (link or rename) gives a new file of the folder a further name.
bool Names(const std::string &folder, int (*call)(const char *, const char *))
{
    std::ofstream(folder + "/probe") << "x";
    bool named = call((folder + "/probe").c_str(), (folder + "/probed").c_str()) == 0;
    std::filesystem::remove(folder + "/probe");
    std::filesystem::remove(folder + "/probed");
    return named;
}

// Outputs on a FAT and an exFAT stick mounted through FUSE, which hold no modes (fusefat refuses
// fchmod), no unnamed files and no links (so a new output is named by rename): new outputs are
// written, a replaced one written whole, a failed run leaves the old one; nothing else stays.
TEST_F(VorlFontProgram, OutputsOnFatSticksThroughFuse)
{
    REQUIRE_FUSE();
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});
    for (bool exfat : {false, true})
    {
        SCOPED_TRACE(exfat ? "exFAT" : "FAT");
        std::string name = exfat ? "exfat" : "fat";
        FatDisk disk(exfat, folder.File((name + ".img").c_str()), folder.File(name.c_str()));
        ASSERT_TRUE(disk.IsMounted()) << "the FUSE driver did not mount the image";
        ASSERT_FALSE(Names(folder.File(name.c_str()), link));
        const std::string vorl = name + "/a.vorl", ambrel = name + "/a.ambrel";

        ExpectSuccess({"plain.ambrel", "-o", vorl, "-g", ambrel});
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), ReadWholeFile(folder.File("a.vorl")));
        EXPECT_EQ(ReadWholeFile(folder.File(ambrel.c_str())), ReadWholeFile(folder.File("a.ambrel")));
        std::filesystem::remove(folder.File(vorl.c_str()));  // fusefat cuts no file it opens to rewrite
        std::ofstream(folder.File(vorl.c_str())) << "old";
        ExpectFailure({"broken.ambrel", "-o", vorl}, "Error: Invalid Ambrel input file.");
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), "old");
        ExpectSuccess({"plain.ambrel", "-o", vorl});
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), ReadWholeFile(folder.File("a.vorl")));
        EXPECT_EQ(SketchFolder(folder.File(name.c_str())), "a.ambrel: (font)\na.vorl: (font)\n");
    }
}

// FAT through fusefat under a mount that refuses renames (bindfs --rename-deny): no unnamed files,
// no links, no renames, and no ftruncate that does not shrink. A new output is written, a replaced one
// (larger, smaller, the same size) written whole with success; a failed run leaves the old one;
// nothing else stays.
TEST_F(VorlFontProgram, OutputsOnFatUnderAMountThatRefusesRenamesAndLinks)
{
    REQUIRE_FUSE();
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});
    FatDisk disk(false, folder.File("fat.img"), folder.File("fat"));
    ASSERT_TRUE(disk.IsMounted()) << "fusefat did not mount the image";
    RefusingMount mount(folder.File("fat"), folder.File("stick"), {"--rename-deny"});
    ASSERT_TRUE(mount.Refuses()) << "bindfs did not mount over the FAT";
    ASSERT_FALSE(Names(mount.point, link));
    ASSERT_FALSE(Names(mount.point, rename));

    ExpectSuccess({"plain.ambrel", "-o", "stick/a.vorl", "-g", "stick/a.ambrel"});
    const std::string font = ReadWholeFile(folder.File("a.vorl"));
    EXPECT_TRUE(ReadWholeFile(folder.File("stick/a.vorl")) == font);
    EXPECT_TRUE(ReadWholeFile(folder.File("stick/a.ambrel")) == ReadWholeFile(folder.File("a.ambrel")));
    ExpectSuccess({"plain.ambrel", "-o", "stick/a.vorl"});
    EXPECT_TRUE(ReadWholeFile(folder.File("stick/a.vorl")) == font);
    for (const std::string &old : {std::string("old"), std::string(font.size() * 3, 'o')})
    {
        SCOPED_TRACE(old.size());
        std::filesystem::remove(folder.File("stick/a.vorl"));
        std::ofstream(folder.File("stick/a.vorl")) << old;
        ExpectFailure({"broken.ambrel", "-o", "stick/a.vorl"}, "Error: Invalid Ambrel input file.");
        EXPECT_EQ(ReadWholeFile(folder.File("stick/a.vorl")), old);
        ExpectSuccess({"plain.ambrel", "-o", "stick/a.vorl"});
        EXPECT_TRUE(ReadWholeFile(folder.File("stick/a.vorl")) == font);
    }
    EXPECT_EQ(SketchFolder(mount.point), "a.ambrel: (font)\na.vorl: (font)\n");
}

// Where the file system holds modes but refuses to change them (bindfs --chmod-deny, EPERM), outputs
// get the modes they should: a new one the mask's, a replaced one its own, also bits the mask would
// take (then the output is written into the old file).
TEST_F(VorlFontProgram, OutputsOnAMountThatRefusesChmodKeepTheirModes)
{
    REQUIRE_FUSE();
    MaskForTheTest mask;
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});
    // Made before the mount: FUSE keeps the modes it has seen for a while.
    const uint32_t modes[] = {0640u, 0664u, 0604u};
    MakeFolder(folder.File("disk"));
    for (uint32_t mode : modes)
    {
        for (const char *ending : {".vorl", ".ambrel"})
        {
            const std::string name = folder.File(("disk/" + std::to_string(mode) + ending).c_str());
            std::ofstream(name) << "old";
            ASSERT_EQ(chmod(name.c_str(), mode), 0);
        }
    }
    RefusingMount mount(folder.File("disk"), folder.File("net"), {"--chmod-deny"});
    ASSERT_TRUE(mount.Refuses()) << "bindfs (FUSE) did not mount";
    std::ofstream(folder.File("net/probe")) << "x";
    ASSERT_NE(chmod(folder.File("net/probe").c_str(), 0600), 0);
    std::filesystem::remove(folder.File("net/probe"));

    ExpectSuccess({"plain.ambrel", "-o", "net/new.vorl", "-g", "net/new.ambrel"});
    for (const char *name : {"net/new.vorl", "net/new.ambrel"}) EXPECT_EQ(GetMode(folder.File(name)), 0644u) << name;
    for (uint32_t mode : modes)
    {
        SCOPED_TRACE(mode);
        const std::string vorl = "net/" + std::to_string(mode) + ".vorl", ambrel = "net/" + std::to_string(mode) + ".ambrel";
        ExpectSuccess({"plain.ambrel", "-o", vorl, "-g", ambrel});
        EXPECT_TRUE(ReadWholeFile(folder.File(vorl.c_str())) == ReadWholeFile(folder.File("a.vorl")));
        EXPECT_TRUE(ReadWholeFile(folder.File(ambrel.c_str())) == ReadWholeFile(folder.File("a.ambrel")));
        for (const std::string &name : {vorl, ambrel}) EXPECT_EQ(GetMode(folder.File(name.c_str())), mode) << name;
    }
    EXPECT_EQ(FindTemporaries(), "");
    EXPECT_EQ(SketchFolder(mount.point).find(".vorlfont-"), std::string::npos) << SketchFolder(mount.point);
}

// The tests' own FUSE file system that passes through to a folder and renames nothing.
class RenamelessMount : public FuseMount
{
public:
    RenamelessMount(const std::string &source, const std::string &point, bool links = true, bool plainRenames = false)
        : FuseMount(test::BuildPath("tests/renameless_fs"), Arguments(source, point, links, plainRenames), point)
    {
    }

    // Whether the mount is there and refuses renames.
    bool Refuses() const { return mounted && !Names(point, rename); }

private:
    static std::vector<std::string> Arguments(const std::string &source, const std::string &point, bool links,
                                              bool plainRenames)
    {
        std::vector<std::string> arguments = {MakeFolder(source), point, "-s"};  // -s: requests in order
        if (!links) arguments.insert(arguments.begin(), "--no-links");
        if (plainRenames) arguments.insert(arguments.begin(), "--plain-renames");
        return arguments;
    }
};

// Outputs on a file system that renames nothing, with links and without: a new output has its one
// name, an existing one is written in place once the new data is complete, keeping its permissions;
// a failed run, its input or its write, leaves the old output as it was; nothing else stays.
TEST_F(VorlFontProgram, OutputsOnAFileSystemThatRenamesNothing)
{
    REQUIRE_FUSE();
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-g", "a.ambrel"});
    for (bool links : {true, false})
    {
        SCOPED_TRACE(links ? "with links" : "without links");
        const std::string stick = links ? "stick" : "bare", vorl = stick + "/a.vorl", ambrel = stick + "/a.ambrel";
        RenamelessMount mount(folder.File((stick + "-disk").c_str()), folder.File(stick.c_str()), links);
        ASSERT_TRUE(mount.Refuses()) << "the renameless file system did not mount, or renames";
        ASSERT_EQ(Names(mount.point, link), links);

        ExpectSuccess({"plain.ambrel", "-o", vorl, "-g", ambrel});
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), ReadWholeFile(folder.File("a.vorl")));
        EXPECT_EQ(ReadWholeFile(folder.File(ambrel.c_str())), ReadWholeFile(folder.File("a.ambrel")));
        EXPECT_EQ(SketchFolder(mount.point), "a.ambrel: (font)\na.vorl: (font)\n");

        std::ofstream(folder.File(vorl.c_str())) << "old";
        ASSERT_EQ(chmod(folder.File(vorl.c_str()).c_str(), 0604), 0);
        ExpectFailure({"broken.ambrel", "-o", vorl}, "Error: Invalid Ambrel input file.");
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), "old");
        ChildLimits limits;
        limits.fileSize = std::filesystem::file_size(folder.File("a.vorl")) / 2;
        ExpectFailure({"plain.ambrel", "-o", vorl}, "Error: Output file cannot be written.", limits);
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), "old");
        std::filesystem::remove(folder.File(ambrel.c_str()));
        limits.fileSize = std::filesystem::file_size(folder.File("a.ambrel")) / 2;
        ExpectFailure({"plain.ambrel", "-g", ambrel}, "Error: Output file cannot be written.", limits);
        EXPECT_EQ(SketchFolder(mount.point), "a.vorl: old\n");

        ExpectSuccess({"plain.ambrel", "-o", vorl});
        EXPECT_EQ(ReadWholeFile(folder.File(vorl.c_str())), ReadWholeFile(folder.File("a.vorl")));
        struct stat status = {};
        ASSERT_EQ(stat(folder.File(vorl.c_str()).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0604u);
        EXPECT_EQ(SketchFolder(mount.point), "a.vorl: (font)\n");
    }
}

// The temporary of a run killed as it writes goes at the next run to the same output; names of
// other outputs or patterns, links, folders, other owners' files and a temporary still held open stay.
TEST_F(VorlFontProgram, AKilledRunsTemporaryGoesAtTheNextRun)
{
    REQUIRE_FUSE();
    RenamelessMount mount(folder.File("disk"), folder.File("stick"));
    ASSERT_TRUE(mount.Refuses());
    EXPECT_TRUE(test::KillProgramAtFirstWrite(test::BuildPath("vorlfont/vorlfont").c_str(), folder.Path(),
                                              {"plain.ambrel", "-o", "stick/a.vorl"}));
    std::string left = SketchFolder(folder.File("stick"));
    ASSERT_EQ(left.size(), std::string("a.vorl.vorlfont-XXXXXX: \n").size()) << left;

    std::ofstream(folder.File("victim")) << "precious";
    const char *kept[] = {"a.vorl.vorlfont-12345", "a.vorl.vorlfont-abcdefg", "b.vorl.vorlfont-abcdef",
                          "a.vorl.vorlfont-ab.def", "xa.vorl.vorlfont-abcdef"};
    for (const char *name : kept) std::ofstream(folder.File(("stick/" + std::string(name)).c_str())) << "x";
    std::filesystem::create_symlink(folder.File("victim"), folder.File("stick/a.vorl.vorlfont-Linked"));
    std::filesystem::create_directory(folder.File("stick/a.vorl.vorlfont-Folder"));
    std::string others = folder.File("stick/a.vorl.vorlfont-Others");
    std::ofstream(others) << "x";
    bool otherOwner = geteuid() == 0 && chown(others.c_str(), 4242, 4242) == 0;
    if (!otherOwner) std::filesystem::remove(others);
    std::string held = folder.File("stick/a.vorl.vorlfont-XXXXXX");
    File heldFile;
    ASSERT_EQ(heldFile.CreateTemporary(held.data(), 0644), kFileOkay);
    std::string before = SketchFolder(folder.File("stick"));

    ExpectSuccess({"plain.ambrel", "-o", "stick/a.vorl"});
    std::string expected = before;
    expected.replace(expected.find(left), left.size(), "");
    std::filesystem::remove(folder.File("stick/a.vorl"));
    EXPECT_EQ(SketchFolder(folder.File("stick")), expected);
    EXPECT_EQ(ReadWholeFile(folder.File("victim")), "precious");
    EXPECT_EQ(std::filesystem::exists(others), otherOwner);
}

// A run killed once its first write into the output's own name is done (where nothing renames, the
// output is written in place: over the old file, or into a new one where nothing links either) leaves
// the old bytes aside; the next run, here one that fails, puts them back (or deletes the new file), and
// one after it writes the whole output.
TEST_F(VorlFontProgram, ARunKilledAsItWritesInPlaceIsUndoneByTheNextRun)
{
    REQUIRE_FUSE();
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl"});
    const std::string font = ReadWholeFile(folder.File("a.vorl"));
    for (bool links : {true, false})
    {
        SCOPED_TRACE(links ? "with links" : "without links");
        const std::string stick = links ? "stick" : "bare";
        RenamelessMount mount(folder.File((stick + "-disk").c_str()), folder.File(stick.c_str()), links);
        ASSERT_TRUE(mount.Refuses());
        std::ofstream(folder.File((stick + "/a.vorl").c_str())) << "old";
        // Only without links is a new output written under its name.
        std::vector<std::string> outputs = {stick + "/a.vorl"};
        if (!links) outputs.push_back(stick + "/b.vorl");
        for (const std::string &output : outputs)
        {
            SCOPED_TRACE(output);
            const std::string path = std::filesystem::canonical(folder.Path()).string() + "/" + output;
            // The old file once the first write over it is done; the new one (written at once) as it starts.
            const bool killAfter = output == outputs[0];
            int killed = test::TraceProgramCalls(test::BuildPath("vorlfont/vorlfont").c_str(), folder.Path(),
                                                 {"plain.ambrel", "-o", output},
                                                 [&](long, const std::string &file, bool returned) {
                                                     return file == path && returned == killAfter ? test::AtCall::kKill
                                                                                                  : test::AtCall::kGoOn;
                                                 });
            ASSERT_EQ(killed, test::kKilledAtCall) << "the run never wrote under the output's name";
            const std::string left = ReadWholeFile(folder.File(output.c_str()));
            EXPECT_TRUE(left != "old" && left != font) << "not part-written: " << left.size() << " bytes";

            ExpectFailure({"broken.ambrel", "-o", output}, "Error: Invalid Ambrel input file.");
            EXPECT_EQ(SketchFolder(mount.point), "a.vorl: old\n");
        }
        ExpectSuccess({"plain.ambrel", "-o", outputs.back()});
        EXPECT_TRUE(ReadWholeFile(folder.File(outputs.back().c_str())) == font);
    }
}

// On a file system that renames (without renameat2's flags) but does not link, a new output is named
// by a rename only while nothing bears its name: a file put there once the link was refused stays.
TEST_F(VorlFontProgram, AFileThatAppearsUnderANewOutputsNameStays)
{
    REQUIRE_FUSE();
    RenamelessMount mount(folder.File("disk"), folder.File("stick"), false, true);
    ASSERT_TRUE(mount.mounted);
    ASSERT_TRUE(Names(mount.point, rename));
    ASSERT_FALSE(Names(mount.point, link));
    bool planted = false;
    int exitCode = test::TraceProgramCalls(test::BuildPath("vorlfont/vorlfont").c_str(), folder.Path(),
                                           {"plain.ambrel", "-o", "stick/a.vorl"},
                                           [&](long call, const std::string &, bool returned) {
                                               if (call != SYS_link || !returned) return test::AtCall::kGoOn;
                                               std::ofstream(folder.File("stick/a.vorl")) << "planted";
                                               planted = true;
                                               return test::AtCall::kLetRun;
                                           });
    ASSERT_TRUE(planted);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(SketchFolder(mount.point), "a.vorl: planted\n");
}

// A tmpfs of the size mounted at a folder of the test (root only); unmounted at the end.
class SmallDisk
{
public:
    SmallDisk(const std::string &point, uint64_t size) : point(MakeFolder(point))
    {
        std::vector<std::string> arguments = {"-t", "tmpfs", "-o", "size=" + std::to_string(size), "tmpfs", point};
        mounted = test::RunProgram("/usr/bin/mount", point, arguments).exitCode == 0;
    }
    ~SmallDisk()
    {
        if (mounted) static_cast<void>(test::RunProgram("/usr/bin/umount", "/", {"-l", point}));
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    std::string point;
    bool mounted = false;
};

// On a file system that renames nothing, a replaced output is copied in: where the disk has room for
// the complete temporary but not for the old output's growth, the old output stays whole; where it
// has room, the output is replaced.
TEST_F(VorlFontProgram, AReplacedOutputWithoutRoomToGrowStaysWhole)
{
    REQUIRE_FUSE();
    REQUIRE_MACHINE(geteuid() == 0, "mounting a small tmpfs needs root");
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-no-compress"});
    uint64_t pages = (std::filesystem::file_size(folder.File("a.vorl")) + 4095) / 4096;
    ASSERT_GE(pages, 2u);
    // Room for the old output's page and the temporary's.
    SmallDisk disk(folder.File("disk"), (pages + 1) * 4096);
    ASSERT_TRUE(disk.mounted);
    RenamelessMount mount(folder.File("disk"), folder.File("stick"));
    ASSERT_TRUE(mount.Refuses());
    std::ofstream(folder.File("stick/a.vorl")) << "old";
    ExpectFailure({"plain.ambrel", "-o", "stick/a.vorl", "-no-compress"}, "Error: Output file cannot be written.");
    EXPECT_EQ(ReadWholeFile(folder.File("stick/a.vorl")), "old");
    EXPECT_EQ(SketchFolder(folder.File("stick")), "a.vorl: old\n");
    // A compressed output fits in the room.
    ExpectSuccess({"plain.ambrel", "-o", "b.vorl"});
    ExpectSuccess({"plain.ambrel", "-o", "stick/a.vorl"});
    EXPECT_EQ(ReadWholeFile(folder.File("stick/a.vorl")), ReadWholeFile(folder.File("b.vorl")));
    EXPECT_EQ(SketchFolder(folder.File("stick")), "a.vorl: (font)\n");
}

// On a file system that renames nothing, a replaced output is copied in over the old one, its old bytes
// aside. Where the copy runs out of room part-way through the old bytes (the old output holds no pages of its
// own: a sparse file), the old bytes go back at once: the old output reads as it was; what could not go back
// (the disk still full) waits aside for the next run, which, with room, leaves the old output alone.
TEST_F(VorlFontProgram, AReplacedOutputWhoseCopyFailsPartWayGetsItsOldBytesBack)
{
    REQUIRE_FUSE();
    REQUIRE_MACHINE(geteuid() == 0, "mounting a small tmpfs needs root");
    std::ofstream(folder.File("broken.ambrel")) << "Font (glyph_count = 1) {";
    ExpectSuccess({"plain.ambrel", "-o", "a.vorl", "-no-compress"});
    const uint64_t pages = (std::filesystem::file_size(folder.File("a.vorl")) + 4095) / 4096;
    ASSERT_GE(pages, 2u);
    // Room for the old bytes aside (with their mark) and the complete output, and one page more.
    SmallDisk disk(folder.File("disk"), (2 * pages + 2) * 4096);
    ASSERT_TRUE(disk.mounted);
    RenamelessMount mount(folder.File("disk"), folder.File("stick"));
    ASSERT_TRUE(mount.Refuses());
    const std::string target = folder.File("stick/a.vorl");
    std::ofstream(target).close();
    std::filesystem::resize_file(target, pages * 4096);
    const std::string old(size_t(pages * 4096), '\0');
    ASSERT_TRUE(ReadWholeFile(target) == old);
    ExpectFailure({"plain.ambrel", "-o", "stick/a.vorl", "-no-compress"}, "Error: Output file cannot be written.");
    EXPECT_TRUE(ReadWholeFile(target) == old) << "the old output was left part-written";
    ExpectFailure({"broken.ambrel", "-o", "stick/a.vorl"}, "Error: Invalid Ambrel input file.");
    EXPECT_TRUE(ReadWholeFile(target) == old);
    EXPECT_EQ(SketchFolder(folder.File("stick")), "a.vorl: (font)\n");
}

// Past a file-size limit with SIGXFSZ at its default (as a shell's ulimit -f leaves it), the run says
// so and exits with 1, the output as it was and nothing left behind, also where it waits in memory.
TEST_F(VorlFontProgram, APastTheFileSizeLimitRunSaysSo)
{
    ExpectSuccess({"plain.ambrel", "-g", "full.ambrel"});
    ChildLimits limits;
    limits.fileSize = std::filesystem::file_size(folder.File("full.ambrel")) * 2;
    limits.fileSizeSignal = true;
    limits.filePermissionsHold = true;
    std::filesystem::create_directory(folder.File("shut"));
    for (const char *output : {"a.vorl", "shut/a.vorl", "new.vorl"})
    {
        SCOPED_TRACE(output);
        if (std::string(output) != "new.vorl") std::ofstream(folder.File(output)) << "old";
        ASSERT_EQ(chmod(folder.File("shut").c_str(), 0555), 0);
        ExpectFailure({"plain.ambrel", "-o", output, "-no-compress"}, "Error: Output file cannot be written.", limits);
        ASSERT_EQ(chmod(folder.File("shut").c_str(), 0755), 0);
        if (std::string(output) != "new.vorl")
        {
            EXPECT_EQ(ReadWholeFile(folder.File(output)), "old");
        }
        EXPECT_FALSE(Exists("new.vorl"));
        EXPECT_EQ(FindTemporaries(), "");
    }
}

TEST_F(VorlFontProgram, AnOutputNamingTheInputLeavesItAlone)
{
    std::string before = ReadWholeFile(folder.File("plain.ambrel"));
    ExpectFailure({"plain.ambrel", "-o", "plain.ambrel"}, "Error: Cannot create Vorl output file.");
    EXPECT_EQ(ReadWholeFile(folder.File("plain.ambrel")), before);
    ExpectFailure({"plain.ambrel", "-o", "a.vorl", "-g", "plain.ambrel"}, "Error: Cannot create Ambrel output file.");
    EXPECT_EQ(ReadWholeFile(folder.File("plain.ambrel")), before);
    EXPECT_FALSE(Exists("a.vorl"));
    ExpectFailure({"plain.ambrel", "-o", "a.vorl", "-g", "a.vorl"}, "Error: Cannot create Ambrel output file.");
    EXPECT_FALSE(Exists("a.vorl"));
}

TEST_F(VorlFontProgram, WritesThatFailAreReported)
{
    ExpectSuccess({"plain.ambrel", "-g", "full.ambrel", "-o", "full.vorl", "-no-compress"});
    uint64_t ambrelSize = std::filesystem::file_size(folder.File("full.ambrel"));
    uint64_t vorlSize = std::filesystem::file_size(folder.File("full.vorl"));
    ASSERT_LT(ambrelSize * 4, vorlSize);

    ChildLimits limits;
    limits.fileSize = ambrelSize * 2;
    ExpectFailure({"plain.ambrel", "-o", "a.vorl", "-no-compress"}, "Error: Output file cannot be written.", limits);
    EXPECT_FALSE(Exists("a.vorl"));
    ExpectFailure({"plain.ambrel", "-g", "a.ambrel", "-o", "a.vorl", "-no-compress"},
                  "Error: Output file cannot be written.", limits);
    EXPECT_FALSE(Exists("a.vorl"));
    EXPECT_EQ(ReadWholeFile(folder.File("a.ambrel")), ReadWholeFile(folder.File("full.ambrel")));

    limits.fileSize = ambrelSize / 2;
    ExpectFailure({"plain.ambrel", "-g", "b.ambrel", "-o", "b.vorl"}, "Error: Output file cannot be written.", limits);
    EXPECT_FALSE(Exists("b.ambrel"));
    EXPECT_FALSE(Exists("b.vorl"));
    ExpectFailure({"plain.ambrel", "-g", "b.ambrel"}, "Error: Output file cannot be written.", limits);
    EXPECT_FALSE(Exists("b.ambrel"));
}

TEST_F(VorlFontProgram, InProcessAndProgramWriteTheSameBytes)
{
    const std::vector<std::vector<std::string>> runs = {
        {"plain.ambrel"},
        {"collection.ambrel", "-no-compress"},
        {"plain.ambrel", "-outline", "0.04", "-round", "-poly-edge-factor", "2", "-poly-vertex-count", "6",
         "-underline-size", "0.07", "-subscript-yoffset", "-0.3", "-no-underline"},
    };
    for (const std::vector<std::string> &run : runs)
    {
        SCOPED_TRACE(run.back());
        std::vector<std::string> arguments = run;
        arguments.insert(arguments.end(), {"-o", "program.vorl", "-g", "program.ambrel"});
        ExpectSuccess(arguments);

        std::vector<std::string> inProcess;
        for (const std::string &argument : run)
            inProcess.push_back(argument.find(".ambrel") != std::string::npos ? folder.File(argument.c_str()) : argument);
        std::string vorl = folder.File("inprocess.vorl");
        std::string ambrel = folder.File("inprocess.ambrel");
        inProcess.insert(inProcess.end(), {"-o", vorl, "-g", ambrel});
        std::vector<const char *> argv;
        for (const std::string &argument : inProcess) argv.push_back(argument.c_str());
        const char *message = nullptr;
        ASSERT_EQ(RunVorlFont(int32_t(argv.size()), argv.data(), &message), 0);
        EXPECT_EQ(message, nullptr);

        std::string bytes = ReadWholeFile(vorl);
        EXPECT_EQ(bytes, ReadWholeFile(folder.File("program.vorl")));
        EXPECT_EQ(ReadWholeFile(ambrel), ReadWholeFile(folder.File("program.ambrel")));
        test::ExpectReadableFontFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
}

// Font files import and compile (outlines still empty): the written file passes the checks, also
// for a shared collection and for the second Font of an independent one.
TEST_F(VorlFontProgram, FontFilesCompile)
{
    const std::vector<std::vector<std::string>> runs = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"},
        {"/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf", "-no-poly", "-contours", "-math"},
        {"/usr/share/fonts/opentype/freefont/FreeSerif.otf"},
        {"/usr/share/fonts/truetype/arphic/uming.ttc"},
        {test::SourcePath("fuzz/corpus/opentype_import_fuzz/independent.ttc"), "-f", "1"},
        {"/usr/share/wine/fonts/wingding.ttf"},
    };
    for (const std::vector<std::string> &run : runs)
    {
        SCOPED_TRACE(run.front());
        ASSERT_TRUE(std::filesystem::exists(run.front())) << "missing test font (make deps)";
        std::vector<std::string> arguments = run;
        arguments.insert(arguments.end(), {"-o", "font.vorl", "-g", "font.ambrel"});
        ExpectSuccess(arguments);
        EXPECT_NE(ReadWholeFile(folder.File("font.ambrel")).find("Font (glyph_count = "), std::string::npos);
    }
    // The shared CJK collection is one Font: a second one does not exist.
    ExpectFailure({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "-f", "1", "-o", "cjk.vorl"},
                  "Error: Invalid font index value.");
}

}  // namespace
}  // namespace oq
