// Copy's pictures are made from what was copied when a program first asks for them: the targets
// stay those of every copy, the picture equals the one the copied equation exports, and an
// equation whose picture would pass the clipboard's limit offers its text only, said once.
#include "ClipboardFixture.h"

#include "editor/app/CopiedPicture.h"
#include "editor/app/ExportEmf.h"
#include "editor/app/ExportFiles.h"
#include "editor/app/ExportSvg.h"
#include "editor/editing/EditorHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

// x and y with a rule above them, and a rectangle drawn around y.
constexpr const char *kDocument = "Gr { Bg $B {} Sb $a {s{\"x\"}} Sb $E {s{\"y\"}} }\n"
                                  "Rt (s) { X { ref{$E,$E} u32{0,0} i32{0,1} } }\n";

class ClipboardPictures : public test::ClipboardFixture
{
protected:
    const ClipboardFormat *Offered(const char *name)
    {
        for (const ClipboardFormat &format : clipboard.formats)
        {
            if (format.name == name) return &format;
        }
        return nullptr;
    }

    // The picture of the editor's document as it stands, written as Copy writes it.
    std::string Picture(DocumentFileKind kind)
    {
        DisplayList list;
        BuildExportDisplayList(editor->document, &list);
        TextBuffer output;
        bool written = kind == kDocumentFileSvg
                           ? !ExportSvg(&editor->document, &list, &output, nullptr, editor->settings.preferences).Failed()
                           : !ExportEmf(&list, &output, nullptr, editor->settings.preferences, nullptr).Failed();
        list.Purge();
        std::string bytes(output.data != nullptr ? output.data : "", output.size);
        output.Free();
        EXPECT_TRUE(written);
        return bytes;
    }
};

TEST_F(ClipboardPictures, PicturesAreMadeFromTheCopyWhenFirstAskedFor)
{
    ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 0, 1));
    ASSERT_TRUE(test::LayoutTestDocument(editor));
    editor->SelectAll();
    const std::string svg = Picture(kDocumentFileSvg);
    const std::string emf = Picture(kDocumentFileEmf);
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(FormatNames(), (std::vector<std::string>{kEquationClipboardFormat, kSvgClipboardFormat,
                                                       kEmfClipboardFormat, kEmfClipboardFormatAlias,
                                                       kClipboardTextFormat}));
    // Nothing is drawn at the copy.
    for (const char *name : {kSvgClipboardFormat, kEmfClipboardFormat, kEmfClipboardFormatAlias})
    {
        ASSERT_NE(Offered(name), nullptr) << name;
        EXPECT_NE(Offered(name)->source, nullptr) << name;
        EXPECT_TRUE(Offered(name)->bytes.empty()) << name;
    }

    // The document changes after the copy; the pictures still show what was copied.
    ASSERT_TRUE(test::DeleteTestNode(editor));
    std::string bytes;
    ASSERT_TRUE(FindFormat(kSvgClipboardFormat, &bytes));
    EXPECT_EQ(bytes, svg);
    EXPECT_NE(Offered(kEmfClipboardFormat)->source, nullptr) << "made only when asked for";
    ASSERT_TRUE(FindFormat(kEmfClipboardFormatAlias, &bytes));
    EXPECT_EQ(bytes, emf);
    // One picture under two names is made once.
    EXPECT_EQ(Offered(kEmfClipboardFormat)->source, nullptr);
    EXPECT_EQ(Offered(kEmfClipboardFormat)->bytes, Offered(kEmfClipboardFormatAlias)->bytes);
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(ClipboardPictures, AnEquationTooLargeForAPictureOffersItsTextOnly)
{
    // One visible character more than a picture within the limit is reckoned to hold; the spaces
    // draw nothing and count only as the run's node.
    const size_t characters = kClipboardPictureLimit / kPictureBytesPerCharacter + 1;
    std::string run(characters, 'x');
    std::string text = "Gr { Bg {} Sb {s{\"" + std::string(100000, ' ') + "\"}} Sb {s{\"" + run + "\"}} }\n";
    ASSERT_TRUE(test::LoadTestDocument(editor, text.c_str(), 0, 0));
    editor->SelectAll();
    EXPECT_GT(EstimatePictureBytes(editor->document), kClipboardPictureLimit);
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(FormatNames(), (std::vector<std::string>{kEquationClipboardFormat, kClipboardTextFormat}));
    std::string bytes;
    ASSERT_TRUE(FindFormat(kEquationClipboardFormat, &bytes));
    EXPECT_EQ(bytes, ClipboardEquationText(text));
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_NE(windows.messages[0].find("text only"), std::string::npos) << windows.messages[0];

    // As long a run of white space offers its pictures.
    std::string spaces = "Gr { Bg {} Sb {s{\"" + std::string(characters * 4, ' ') + "\"}} }\n";
    ASSERT_TRUE(test::LoadTestDocument(editor, spaces.c_str(), 0, 0));
    editor->SelectAll();
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(FormatNames().size(), 5u) << "white space draws nothing";
    EXPECT_EQ(windows.messages.size(), 1u);
}

// A picture source that cannot make its picture (here: no equation format beside it) withdraws
// its format: a read finds nothing, and the format is no longer offered.
TEST_F(ClipboardPictures, APictureThatCannotBeMadeIsWithdrawn)
{
    std::vector<ClipboardFormat> formats;
    formats.push_back(ClipboardFormat{kSvgClipboardFormat, {},
                                      std::make_shared<CopiedPictureSource>(kDocumentFileSvg, "", editor->settings.preferences)});
    formats.push_back(ClipboardFormat{kClipboardTextFormat, {'x'}});
    ASSERT_TRUE(clipboard.SetFormats(std::move(formats)));
    std::string bytes;
    EXPECT_FALSE(FindFormat(kSvgClipboardFormat, &bytes));
    EXPECT_TRUE(clipboard.formats[0].withdrawn);
    EXPECT_FALSE(FindFormat(kSvgClipboardFormat, &bytes)) << "asked again";
    ASSERT_TRUE(FindFormat(kClipboardTextFormat, &bytes));
    EXPECT_EQ(bytes, "x");
}

}  // namespace
}  // namespace oq
