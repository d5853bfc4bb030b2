// Message texts broken into lines that fit a box: at spaces, after slashes of a long path, or at
// the limit inside one long word; UTF-8 characters count once and are never split; nothing else
// of the text changes.
#include "editor/platform/MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Characters of a line as a box draws them at most: a byte that is no UTF-8 continuation byte, or
// the fourth continuation byte in a row, starts one.
size_t Characters(const std::string &line)
{
    size_t count = 0;
    int32_t run = 0;
    for (char c : line)
    {
        bool continuation = (uint8_t(c) & 0xC0) == 0x80;
        run = continuation ? run + 1 : 0;
        count += !continuation || run > 3;
    }
    return count;
}

// The text without line breaks and spaces: what wrapping must keep.
std::string Ink(const std::string &text)
{
    std::string ink;
    for (char c : text)
    {
        if (c != ' ' && c != '\n') ink += c;
    }
    return ink;
}

TEST(WrapMessageText, BreaksAtSpacesThenSlashesThenTheLimit)
{
    const struct
    {
        const char *text;
        int32_t columns;
        const char *wrapped;
    } cases[] = {
        {"short", 10, "short"},
        {"", 10, ""},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly10c next", 10, "exactly10c\nnext"},
        {"keep\n\nbreaks and wrap them", 9, "keep\n\nbreaks\nand wrap\nthem"},
        {"file /usr/share/fonts/truetype/x.vorl", 12, "file\n/usr/share/\nfonts/\ntruetype/\nx.vorl"},
        {"abcdefghijklmnop", 5, "abcde\nfghij\nklmno\np"},
        {"\u201C\u00E9\u00E9\u00E9\u00E9\u201D \u00E9", 6, "\u201C\u00E9\u00E9\u00E9\u00E9\u201D\n\u00E9"},
        {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", 3, "\u00E9\u00E9\u00E9\n\u00E9\u00E9\u00E9\n\u00E9"},
    };
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WrapMessageText(row.text, row.columns), row.wrapped);
    }
}

// The start-up and damaged-installation messages with a long path: every line within the limit,
// the text otherwise whole.
TEST(WrapMessageText, LongMessagesFitTheLimitWhole)
{
    std::string path = "/home/someone/programs/orlendo-quist/build-relwithdebinfo/editor/Data/";
    for (int i = 0; i < 5; ++i) path += "folder-with-a-long-name-" + std::to_string(i) + "/";
    const std::string texts[] = {
        "The installation is damaged: the built-in font file \u201C" + path +
            "2.vorl\u201D is missing or cannot be read. Equations are not drawn in full until it is installed "
            "again; saving keeps the equation's design as it is.",
        "This application cannot run because no compatible graphics processor is available.\n\n"
        "Orlendo Quist requires OpenGL 3.3.",
        std::string(300, 'x') + " \xFF\xFE\x80\x80 " + std::string(100, '\xC3') + " " + std::string(500, '\x80'),
    };
    for (const std::string &text : texts)
    {
        std::string wrapped = WrapMessageText(text.c_str());
        for (const std::string &line : Lines(wrapped))
            EXPECT_LE(Characters(line), size_t(kMessageLineCharacters)) << line;
        EXPECT_EQ(Ink(wrapped), Ink(text));
        EXPECT_EQ(Lines(wrapped).size() > 1, Characters(text) > size_t(kMessageLineCharacters));
    }
}

}  // namespace
}  // namespace oq
