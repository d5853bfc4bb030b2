// The clipboard's text readers over the in-process store: UTF-8 first, Latin-1 after, cut or whole.
#include "editor/platform/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace oq {
namespace {

// Builds an in-process clipboard holding one format with the given name and bytes.
InProcessClipboard Holding(const char *name, const std::string &bytes)
{
    InProcessClipboard clipboard;
    clipboard.formats.push_back({name, ClipboardBytes(bytes.begin(), bytes.end())});
    return clipboard;
}

TEST(ClipboardText, Utf8WinsAndLatin1IsConverted)
{
    // Latin-1 comes first in the list, yet the UTF-8 text is the one read.
    InProcessClipboard both = Holding(kClipboardLatin1Format, "latin");
    both.formats.push_back({kClipboardTextFormat, {'u', 't', 'f'}});
    EXPECT_EQ(ReadClipboardText(&both, 2000, 100), "utf");

    InProcessClipboard latin1 = Holding(kClipboardLatin1Format, "caf\xE9");
    // The Latin-1 byte 0xE9 becomes the two UTF-8 bytes C3 A9, so 4 held bytes give 5.
    EXPECT_EQ(ReadClipboardText(&latin1, 2000, 100), "caf\xC3\xA9");
    ClipboardText whole;
    ASSERT_TRUE(ReadWholeClipboardText(&latin1, 2000, 100, &whole));
    EXPECT_EQ(whole, "caf\xC3\xA9");

    InProcessClipboard empty;
    EXPECT_EQ(ReadClipboardText(&empty, 2000, 100), "");
    // Presetting "kept" shows that a refused whole read leaves its output untouched, both for an
    // empty clipboard and for a null one.
    whole = "kept";
    EXPECT_FALSE(ReadWholeClipboardText(&empty, 2000, 100, &whole));
    EXPECT_FALSE(ReadWholeClipboardText(nullptr, 2000, 100, &whole));
    EXPECT_EQ(whole, "kept");
}

TEST(ClipboardText, WholeTextIsNeverCutAndRefusedPastTheLimit)
{
    struct Case
    {
        std::string bytes;
        size_t limit;
        bool read;
        std::string text;
    };
    // The whole reader's limit applies to the held bytes, not the converted text. "abcde" is 5
    // bytes against a limit of 4 and is refused, while four invalid bytes under a limit of 4 are
    // read as 12 bytes.
    const Case cases[] = {
        {"abcd", 4, true, "abcd"},
        {"abcde", 4, false, "kept"},
        // Invalid bytes grow threefold and are still read whole.
        {"\xFF\xFF\xFF\xFF", 4, true, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", 4, true, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.bytes);
        InProcessClipboard clipboard = Holding(kClipboardTextFormat, c.bytes);
        ClipboardText text = "kept";
        EXPECT_EQ(ReadWholeClipboardText(&clipboard, 2000, c.limit, &text), c.read);
        EXPECT_EQ(std::string(text.data(), text.size()), c.text);
    }
    // The cutting reader keeps only what fits.
    InProcessClipboard invalid = Holding(kClipboardTextFormat, "\xFF\xFF\xFF\xFF");
    // The cutting reader's limit applies to its output: one U+FFFD (3 bytes) fits in 4, but a
    // second would make 6.
    EXPECT_EQ(ReadClipboardText(&invalid, 2000, 4), "\xEF\xBF\xBD");
}

// The NUL that ends a text (a C string's end) is dropped in either format and by either reader; every
// other NUL is U+FFFD and reported, and the dropped one counts for no limit.
TEST(ClipboardText, AnEndingNulIsDroppedAndOthersAreReported)
{
    using namespace std::string_literals;
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case
    {
        std::string bytes;
        size_t limit;
        bool read;
        std::string text;
        bool heldNul;
    };
    // Only a final NUL is dropped before the limit applies. "abcd\0" is read at a limit of 4,
    // while in "abcd\0e" the NUL is not at the end and counts, giving 6 bytes. In "ab\0\0" only
    // the last NUL goes, and the other becomes U+FFFD.
    const Case cases[] = {
        {"ab\0"s, 100, true, "ab", false},
        {"\0"s, 100, true, "", false},
        {"a\0b"s, 100, true, "a" + fffd + "b", true},
        {"a\0b\0"s, 100, true, "a" + fffd + "b", true},
        {"ab\0\0"s, 100, true, "ab" + fffd, true},
        {"abcd\0"s, 4, true, "abcd", false},
        {"abcde\0"s, 4, false, "kept", false},
        {"abcd\0e"s, 4, false, "kept", false},
    };
    // The case bytes are all ASCII, so both formats give the same text.
    for (const char *format : {kClipboardTextFormat, kClipboardLatin1Format})
    {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(c.bytes.size()) + " " + std::to_string(c.limit));
            InProcessClipboard clipboard = Holding(format, c.bytes);
            ClipboardText text = "kept";
            // The flag starts at the opposite of the expected value, which proves the reader
            // writes it, including on a refused read.
            bool heldNul = !c.heldNul;
            EXPECT_EQ(ReadWholeClipboardText(&clipboard, 2000, c.limit, &text, nullptr, &heldNul), c.read);
            EXPECT_EQ(std::string(text.data(), text.size()), c.text);
            EXPECT_EQ(heldNul, c.heldNul);
            // The cutting reader is checked only where the whole read succeeds, since for refused
            // cases it would return cut text rather than "kept".
            if (c.read)
            {
                EXPECT_EQ(ReadClipboardText(&clipboard, 2000, c.limit), c.text);
            }
        }
    }
}

}  // namespace
}  // namespace oq
