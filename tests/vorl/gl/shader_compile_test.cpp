/*
 * Checks that every pixel shader variant file builds and links with the shared vertex shader as
 * GLSL 3.30 core. A sample of variants is also built with VORL_LOP3 defined right after the
 * version line. File names are derived from the variant number.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gl/GLHarness.h"
#include "vorl/text/ShaderSource.h"
#include "support/BuildFolders.h"

namespace oq::test {
namespace {

std::string DataFile(const char *name)
{
    std::string text;
    // A missing file is a non-fatal failure naming the file.
    EXPECT_TRUE(ReadTextFile(DataFolder() + "/" + name, &text)) << name;
    return text;
}

std::string PixelFileName(uint32_t variant)
{
    char name[32];
    // Two uppercase hex digits: variant 0x3F gives vorlfs3F.glsl.
    std::snprintf(name, sizeof(name), "vorlfs%02X.glsl", variant);
    return name;
}

// The source with a macro defined right after the version line.
std::string WithMacro(const std::string &source, const char *macro)
{
    // With no newline, find gives npos and npos + 1 wraps to 0, so the define goes first.
    size_t line = source.find('\n') + 1;
    return source.substr(0, line) + "#define " + macro + "\n" + source.substr(line);
}

TEST(ShaderGL, EveryPixelVariantCompilesAndLinks)
{
    std::string error;
    ASSERT_TRUE(StartGL(&error)) << error;
    std::string vertex = DataFile("vorlvs00.glsl");
    // rfind at position 0 tests only for the prefix.
    ASSERT_EQ(vertex.rfind("#version 330 core\n", 0), 0U);
    for (uint32_t variant = 0; variant < kShaderVariantCount; ++variant)
    {
        std::string pixel = DataFile(PixelFileName(variant).c_str());
        ASSERT_EQ(pixel.rfind("#version 330 core\n", 0), 0U) << variant;
        GLuint program = 0;
        std::string log;
        EXPECT_TRUE(BuildProgram(vertex, pixel, &program, &log)) << std::hex << variant << "\n" << log;
        // Each program is deleted before the next variant is built.
        glDeleteProgram(program);
    }
}

TEST(ShaderGL, BitwiseRootCodeCompiles)
{
    std::string error;
    ASSERT_TRUE(StartGL(&error)) << error;
    std::string vertex = DataFile("vorlvs00.glsl");
    for (uint32_t variant : {0x00U, 0x04U, 0x3FU, 0x7FU})
    {
        GLuint program = 0;
        std::string log;
        EXPECT_TRUE(BuildProgram(vertex, WithMacro(DataFile(PixelFileName(variant).c_str()), "VORL_LOP3"), &program, &log))
            << variant << "\n" << log;
        glDeleteProgram(program);
    }
}

}   // namespace
}   // namespace oq::test
