// The vorlicon program: runs of the built binary in a temporary folder, their messages, exit codes
// and the files they write.
#include "support/ChildProcess.h"
#include "support/TempDirectory.h"
#include "vorlicon/VorlIconTool.h"
#include "vorl/geometry/VorlGraphicsValidator.h"
#include "vorl/text/VorlFileHeader.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oq {
namespace {

// What one run returns to a test: its exit code and its text.
struct RunOutcome
{
    int exitCode;
    std::string output;
};

// Runs vorlicon with the arguments (separated by single spaces) inside the folder; the output
// holds both standard output and standard error.
RunOutcome RunTool(const test::TempDirectory &folder, const std::string &arguments, test::ChildLimits limits = {})
{
    // Splits on single spaces only, and drops the empty pieces that doubled, leading or trailing
    // spaces leave. So "in.ambrel -o out.alb " (with an empty switch list appended) gives three
    // words, and an empty string gives none, which the no-input case relies on.
    std::vector<std::string> words;
    for (size_t start = 0; start < arguments.size();)
    {
        size_t end = arguments.find(' ', start);
        if (end == std::string::npos) end = arguments.size();
        if (end > start) words.push_back(arguments.substr(start, end - start));
        // Steps past the space; at the end of the string this moves start one past size, which
        // ends the loop.
        start = end + 1;
    }
    // Set here rather than left to the caller, so every test sees standard error in the output
    // whatever limits it passes.
    limits.withErrors = true;
    test::ProgramOutcome outcome =
        test::RunProgram(test::BuildPath("vorlicon/vorlicon").c_str(), folder.Path(), words, limits);
    return {outcome.exitCode, outcome.output};
}

void WriteTextFile(const std::string &name, const std::string &text)
{
    // Binary mode writes the text byte for byte, so the line breaks in the Ambrel text reach the
    // tool unchanged.
    std::ofstream file(name, std::ios::binary);
    file << text;
}

// Reads a whole file as native-order 32-bit words; a trailing partial word is dropped, and a
// missing file yields no words.
std::vector<uint32_t> ReadImage(const std::string &name)
{
    std::ifstream file(name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string data = bytes.str();
    // The buffer is rounded up to whole words so that copying a length not divisible by four stays
    // inside it. The resize then drops the partial word: 141 bytes give 36 words for the copy and
    // 35 kept.
    std::vector<uint32_t> image((data.size() + 3) / 4);
    std::memcpy(image.data(), data.data(), data.size());
    image.resize(data.size() / 4);
    return image;
}

// stat follows symbolic links, so a link counts as existing only while the file it names exists.
bool Exists(const std::string &name)
{
    struct stat status;
    return stat(name.c_str(), &status) == 0;
}

// Two Layers and a Circle outside them. The Circle is the one geometry the warnings count as left
// out, and the icon compile is expected to give two icons.
constexpr const char kTwoLayers[] = R"(Canvas {Range {float[2] {{0, 16}, {0, 16}}}}
Layer {Rect {Fill {Color {float[3] {{1, 0, 0}}}} float[2] {{2, 2}, {14, 14}}}}
Layer {Line {Stroke {float {2}} float[2] {{2, 2}, {14, 14}}}}
Circle {Fill {} Radius {float {3}} float[2] {{8, 8}}}
)";

// One gradient-filled Circle and no Layer. The icon compile gives one icon with no message, while
// the canvas compile warns that it draws the gradient in the Fill colour.
constexpr const char kGradient[] = R"(Circle {Fill {Gradient {float[3] {{1, 0, 0}} Color {float[3] {{1, 1, 1}, {0, 0, 0}}}}} Radius {float {3}} float[2] {{8, 8}}}
)";

TEST(VorlIconToolTest, CompilesBothKindsIntoValidFiles)
{
    struct Case
    {
        const char *switches;
        const char *text;
        // The expected value of the word at index 22 of the output; every canvas compile expects
        // 0.
        int32_t icons;
        const char *warning;  // part of the output, or empty for none
    };
    const Case cases[] = {
        {"", kTwoLayers, 2, "Warning: 1 filled or stroked geometries outside the Layers are left out"},
        {"-float -compress", kTwoLayers, 2, "outside the Layers"},
        {"-canvas", kTwoLayers, 0, "outside the Layers"},
        {"-canvas -compress", kGradient, 0, "Warning: The canvas compile draws 1 gradient fills in their Fill colour"},
        {"", kGradient, 1, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.switches);
        test::TempDirectory folder;
        WriteTextFile(folder.File("in.ambrel"), c.text);
        RunOutcome outcome = RunTool(folder, std::string("in.ambrel -o out.alb ") + c.switches);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        // An empty warning demands entirely empty output, so any unexpected message fails the
        // case.
        if (*c.warning == 0) EXPECT_EQ(outcome.output, "");
        else EXPECT_NE(outcome.output.find(c.warning), std::string::npos) << outcome.output;
        std::vector<uint32_t> image = ReadImage(folder.File("out.alb"));
        // Checks the size before the header and word reads below, which would otherwise run past
        // the buffer of a short or missing file.
        ASSERT_GE(image.size() * 4, 140u);
        EXPECT_TRUE(ValidateVorlGraphicsFile(image.data(), image.size() * 4));
        EXPECT_EQ(int32_t(image[20 + 2]), c.icons);
        const auto *header = reinterpret_cast<const VorlFileHeader *>(image.data());
        // The band texture is compressed exactly when -compress is given. The curve texture uses
        // float texels only with -float, and half texels otherwise.
        bool compressed = std::strstr(c.switches, "-compress") != nullptr;
        EXPECT_EQ(header->bandTexture.compression == kTextureCompressed, compressed);
        EXPECT_EQ(header->curveTexture.format, std::strstr(c.switches, "-float") ? kTexelFormatFloat4 : kTexelFormatHalf4);
    }
}

TEST(VorlIconToolTest, FailuresPrintOneErrorAndExitWithOne)
{
    struct Case
    {
        const char *arguments;
        const char *input;  // written to in.ambrel unless null
        const char *message;
    };
    // A single Path of 9000 line segments that zigzag between x 0 and 1 as y climbs to 9000. Its
    // size, not its syntax, is what makes the canvas compile fail.
    std::string manyCurves = "Layer {Path {Fill {} float[2]* {Z{0, 0}";
    for (int i = 1; i <= 9000; ++i) manyCurves += ", L{" + std::to_string(i % 2) + ", " + std::to_string(i) + "}";
    manyCurves += "}}}\n";
    // Each entry is matched only against the start of the output. Messages written without their
    // newline, such as the invalid-text one followed by a line number, check just that beginning.
    const Case cases[] = {
        {"", nullptr, "Error: No input file."},
        {"in.ambrel", kGradient, "Error: No output file (-o).\n"},
        {"in.ambrel -o", kGradient, "Error: -o needs a file name.\n"},
        {"in.ambrel -x -o out.alb", kGradient, "Error: Unknown switch \"-x\".\n"},
        {"in.ambrel other.ambrel -o out.alb", kGradient, "Error: More than one input file.\n"},
        {"in.ambrel -canvas -float -o out.alb", kGradient, "Error: -float applies to the icon compile only.\n"},
        {"missing.ambrel -o out.alb", nullptr, "Error: Cannot open the input file \"missing.ambrel\".\n"},
        {"in.ambrel -o out.alb", "Layer {\n Rect {float[2] {{0, 0}}\n", "Error: The Ambrel text is not valid (line "},
        {"in.ambrel -o no/such/folder/out.alb", kGradient, "Error: Cannot create the output file \"no/such/folder/out.alb\".\n"},
        {"in.ambrel -canvas -o out.alb", manyCurves.c_str(), "Error: The drawing does not fit into a graphics file"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.arguments);
        test::TempDirectory folder;
        // A null input leaves the folder without in.ambrel.
        if (c.input != nullptr) WriteTextFile(folder.File("in.ambrel"), c.input);
        RunOutcome outcome = RunTool(folder, c.arguments);
        EXPECT_EQ(outcome.exitCode, 1);
        // rfind from position 0 can only match at the start, so this tests that the output begins
        // with the message.
        EXPECT_EQ(outcome.output.rfind(c.message, 0), 0u) << outcome.output;
        // Exactly one newline means a single line of output, with no warning or second error
        // before or after the message.
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
        EXPECT_FALSE(Exists(folder.File("out.alb")));  // a failed compile leaves no file
    }
}

// Numbers that are not finite (overflowing decimal literals, bit patterns of infinity and NaN)
// fail the compile as invalid text at their line; an output file of that name stays untouched.
TEST(VorlIconToolTest, NonFiniteNumbersAreInvalidText)
{
    struct Case
    {
        const char *what;
        const char *input;
        int32_t line;
    };
    const Case cases[] = {
        {"a Rect corner at 1e39", "Layer {\n Rect {Fill {} float[2] {{2, 2}, {1e39, 14}}}\n}\n", 2},
        {"a Rect corner at -1.0e+9999", "Layer {\n Rect {Fill {}\n float[2] {{-1.0e+9999, 2}, {14, 14}}}\n}\n", 3},
        {"an infinite bit pattern", "Layer {Rect {Fill {} float[2] {{2, 2}, {0x7F800000, 14}}}}\n", 1},
        {"a NaN bit pattern", "Layer {Rect {Fill {} float[2] {{2, 0x7FC00000}, {14, 14}}}}\n", 1},
        {"an infinite Radius", "Circle {Fill {} Radius {float {1e39}} float[2] {{8, 8}}}\n", 1},
        {"a NaN colour", "Circle {Fill {Color {float[3] {{1, 0x7FC00000, 0}}}} Radius {float {3}} float[2] {{8, 8}}}\n", 1},
        {"an infinite stroke width", "Layer {Line {Stroke {float {1e39}} float[2] {{2, 2}, {14, 14}}}}\n", 1},
        {"an infinite miter limit", "Layer {Line {Stroke (miter = 1e39) {float {2}} float[2] {{2, 2}, {14, 14}}}}\n", 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each input is compiled both as icons and as a canvas, and must fail the same way in
        // both.
        for (const char *switches : {"", " -canvas"})
        {
            test::TempDirectory folder;
            WriteTextFile(folder.File("in.ambrel"), c.input);
            RunOutcome outcome = RunTool(folder, std::string("in.ambrel -o out.alb") + switches);
            EXPECT_EQ(outcome.exitCode, 1);
            // The full output is fixed, and 'nfin' is the code for every kind of non-finite
            // number.
            EXPECT_EQ(outcome.output,
                      "Error: The Ambrel text is not valid (line " + std::to_string(c.line) + ", code 'nfin').\n");
            EXPECT_FALSE(Exists(folder.File("out.alb")));
        }
    }
}

TEST(VorlIconToolTest, WriteFailuresDeleteOnlyTheCreatedFile)
{
    test::TempDirectory folder;
    WriteTextFile(folder.File("in.ambrel"), kGradient);
    test::ChildLimits limits;
    limits.fileSize = 64;  // files cannot grow past the first bytes of the header
    // Under this limit the file is created but a write fails, which the tool reports as a write
    // error rather than a create error.
    RunOutcome outcome = RunTool(folder, "in.ambrel -o out.alb", limits);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.output, "Error: Cannot write the output file \"out.alb\".\n");
    EXPECT_FALSE(Exists(folder.File("out.alb")));  // the partial file is deleted

    // Written through a symbolic link: the link is no regular file and stays, with what it names.
    WriteTextFile(folder.File("target.alb"), "old");
    // link.alb names target.alb and the tool writes through it. After the failure, lstat (which
    // does not follow the link) must still find the link, and target.alb must still exist.
    ASSERT_EQ(symlink("target.alb", folder.File("link.alb").c_str()), 0);
    // The same size limit makes this write fail too.
    outcome = RunTool(folder, "in.ambrel -o link.alb", limits);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.output, "Error: Cannot write the output file \"link.alb\".\n");
    struct stat status;
    ASSERT_EQ(lstat(folder.File("link.alb").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_TRUE(Exists(folder.File("target.alb")));

    // A FIFO cannot be created as the output and stays as it was.
    ASSERT_EQ(mkfifo(folder.File("pipe.alb").c_str(), 0600), 0);
    // No size limit here. The failure comes from creating the output over an existing FIFO, it is
    // reported as a create error, and lstat shows the FIFO still in place.
    outcome = RunTool(folder, "in.ambrel -o pipe.alb");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.output, "Error: Cannot create the output file \"pipe.alb\".\n");
    ASSERT_EQ(lstat(folder.File("pipe.alb").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(VorlIconToolTest, OutOfMemoryIsReported)
{
    // 'MEMY' is a four-character code the compile can report. The message table maps it to its
    // text, and code 0 has no message.
    EXPECT_STREQ(GetGraphicsCompileMessage('MEMY'), "Error: Out of memory.");
    EXPECT_EQ(GetGraphicsCompileMessage(0), nullptr);
}

// A small drawing takes texture buffers of the rows its shapes use, not of the format's largest
// textures (192 MB and more): every kind compiles where blocks of 32 MB and more fail.
TEST(VorlIconToolTest, ASmallDrawingCompilesWithoutLargeBlocks)
{
    test::TempDirectory folder;
    WriteTextFile(folder.File("in.ambrel"), kGradient);
    test::ChildLimits noLargeBlocks;
    // Every option set runs under this same limit, in the same folder, on the same input.
    noLargeBlocks.noLargeBlocks = true;
    for (const char *options : {"", " -canvas", " -float", " -float -compress"})
    {
        SCOPED_TRACE(options);
        RunOutcome outcome = RunTool(folder, std::string("in.ambrel -o out.alb") + options, noLargeBlocks);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_TRUE(Exists(folder.File("out.alb")));
        // Removing the output between runs makes each Exists check see only the file that this run
        // wrote.
        std::remove(folder.File("out.alb").c_str());
    }
}

}  // namespace
}  // namespace oq
