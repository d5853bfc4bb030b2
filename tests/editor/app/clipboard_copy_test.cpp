// Copy and Cut with the in-process clipboard: what each format holds for the whole equation and for
// a part of it, and that a clipboard that refuses keeps its contents and the document.
#include "ClipboardFixture.h"
#include "EmfRecordWalker.h"
#include "SvgChecks.h"

#include "editor/editing/MenuCommands.h"
#include "editor/fonts/Preferences.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace oq {
namespace {

// x, y and z in the main group; a connector from x to y, a rectangle around z. The selection marks
// run from the row start to the end of y.
constexpr const char *kLinkedDocument = "Gr { Bg $B {} Sb $a {s{\"x\"}} Sb $E {s{\"y\"}} Sb $c {s{\"z\"}} }\n"
                                        "Cn (s,d=2) { X { ref{$a,$E} u32{0,0} i32{0,1} } }\n"
                                        "Rt (s) { X { ref{$c,$c} u32{0,0} i32{0,1} } }\n";
// What a copy of x and y holds: the two runs and the connector between them.
constexpr const char *kCopiedPart = "Gr { Bg {} Sb $a {s{\"x\"}} Sb $b {s{\"y\"}} }\n"
                                    "Cn (s,d=2) { X { ref{$a,$b} u32{0,0} i32{0,1} } }\n";

const std::vector<std::string> kAllFormats = {kEquationClipboardFormat, kSvgClipboardFormat, kEmfClipboardFormat,
                                              kEmfClipboardFormatAlias, kClipboardTextFormat};

class ClipboardCopyTest : public test::ClipboardFixture
{
protected:
    void LoadLinked()
    {
        ASSERT_TRUE(test::LoadTestDocument(editor, kLinkedDocument, 0, 1));
        ASSERT_TRUE(test::LayoutTestDocument(editor));
    }

    std::string Format(const char *name)
    {
        std::string bytes;
        EXPECT_TRUE(FindFormat(name, &bytes)) << name;
        return bytes;
    }

    // The alternative text of equation text read as a document.
    static std::string AltText(const std::string &text, uint32_t format)
    {
        EquationDocument document;
        EXPECT_EQ(document.ParseAndResolve(text.c_str()), 0u) << text;
        TextString alternative;
        document.WriteAltText(format, &alternative);
        return std::string(alternative, size_t(alternative.GetLength()));
    }
};

TEST_F(ClipboardCopyTest, WholeEquationCopiesEveryStructureAndLink)
{
    ASSERT_NO_FATAL_FAILURE(LoadLinked());
    editor->SelectAll();
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(FormatNames(), kAllFormats);
    std::string text = Format(kEquationClipboardFormat);
    EXPECT_EQ(text, ClipboardEquationText(kLinkedDocument));
    EXPECT_EQ(Format(kClipboardTextFormat), AltText(kLinkedDocument, kLatexAltText));
}

TEST_F(ClipboardCopyTest, PartCopiesOnlyTheSelectedNodesAndTheirLinks)
{
    ASSERT_NO_FATAL_FAILURE(LoadLinked());
    const std::string before = test::DumpState(editor);
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(FormatNames(), kAllFormats);
    EXPECT_EQ(Format(kEquationClipboardFormat), ClipboardEquationText(kCopiedPart));
    EXPECT_EQ(Format(kClipboardTextFormat), AltText(kCopiedPart, kLatexAltText));
    // Copying changes nothing, and no step.
    EXPECT_EQ(test::DumpState(editor), before);
}

// The pictures: well-formed SVG without a comment, described by the copied part; an EMF without a
// comment record under both names.
TEST_F(ClipboardCopyTest, PicturesShowAndDescribeTheCopiedPart)
{
    ASSERT_NO_FATAL_FAILURE(LoadLinked());
    editor->settings.preferences.options[kOptionAlternativeText] = true;
    for (uint32_t format : {kLatexAltText, kMathMLAltText})
    {
        SCOPED_TRACE(format == kLatexAltText ? "LaTeX" : "MathML");
        editor->settings.preferences.alternativeTextFormat = format;
        ASSERT_TRUE(editor->CopySelection());
        std::string svg = Format(kSvgClipboardFormat);
        std::string path = folder.File("copy.svg");
        ASSERT_TRUE(test::WriteFile(path, svg));
        EXPECT_EQ(test::CheckSvgFile(folder.Path(), path, format == kLatexAltText), "") << svg;
        EXPECT_EQ(svg.find("<!--"), std::string::npos);
        EXPECT_NE(svg.find("<path"), std::string::npos);
        std::smatch description;
        ASSERT_TRUE(std::regex_search(svg, description, std::regex("<desc>([^]*)</desc>"))) << svg;
        EXPECT_EQ(description[1].str(), AltText(kCopiedPart, format));
        EXPECT_NE(description[1].str(), AltText(kLinkedDocument, format));

        std::string emf = Format(kEmfClipboardFormat);
        EXPECT_EQ(Format(kEmfClipboardFormatAlias), emf);
        test::EmfWalk walk = test::WalkEmf(std::vector<uint8_t>(emf.begin(), emf.end()));
        EXPECT_EQ(walk.error, "");
        EXPECT_FALSE(walk.hasComment);
        EXPECT_FALSE(walk.fills.empty());
    }
}

// The whole equation's pictures come from a fresh layout when one is due.
TEST_F(ClipboardCopyTest, WholeCopyLaysOutFirst)
{
    ASSERT_NO_FATAL_FAILURE(LoadLinked());
    ASSERT_TRUE(test::TypeTestText(editor, "w"));
    editor->SelectAll();
    ASSERT_TRUE(editor->settings.layoutDue);
    ASSERT_TRUE(editor->CopySelection());
    std::string unlaid = Format(kSvgClipboardFormat);
    ASSERT_TRUE(test::LayoutTestDocument(editor));
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(Format(kSvgClipboardFormat), unlaid);
}

TEST_F(ClipboardCopyTest, TextFormatFollowsThePreference)
{
    // An empty equation has no LaTeX: no text format.
    ASSERT_TRUE(test::LayoutTestDocument(editor));
    ASSERT_TRUE(editor->CopySelection());
    EXPECT_EQ(FormatNames(), std::vector<std::string>(kAllFormats.begin(), kAllFormats.end() - 1));

    // MathML is a whole math element, even for the empty equation.
    editor->settings.preferences.clipboardFormat = kMathMLAltText;
    ASSERT_TRUE(editor->CopySelection());
    std::string text = Format(kClipboardTextFormat);
    EXPECT_EQ(text.rfind("<math>\n", 0), 0u) << text;
    EXPECT_GE(text.size(), 15u);
    EXPECT_EQ(text.substr(text.size() - 8), "</math>\n");
}

// A clipboard that refuses keeps what it held and each refusal is told; Cut then deletes nothing.
// With a working one Cut copies, then deletes the selection as one step.
TEST_F(ClipboardCopyTest, CutDeletesOnlyWhatWasCopied)
{
    ASSERT_NO_FATAL_FAILURE(LoadLinked());
    Offer({{kClipboardTextFormat, "old"}});
    clipboard.refuse = true;
    const std::string before = test::DumpState(editor);
    EXPECT_FALSE(editor->CopySelection());
    EXPECT_FALSE(editor->HandleMenuCommand(kMenuCut));
    EXPECT_EQ(test::DumpState(editor), before);
    EXPECT_EQ(FormatNames(), std::vector<std::string>{kClipboardTextFormat});
    EXPECT_EQ(windows.messages,
              std::vector<std::string>(2, "The equation could not be copied: the clipboard did not take it."));
    windows.messages.clear();

    clipboard.refuse = false;
    EXPECT_TRUE(editor->HandleMenuCommand(kMenuCut));
    EXPECT_EQ(Format(kEquationClipboardFormat), ClipboardEquationText(kCopiedPart));
    EXPECT_EQ(test::DescribeSteps(editor), "1/1");
    EXPECT_EQ(test::DocumentText(editor), ClipboardEquationText("Gr { Bg {} Sb $c {s{\"z\"}} }\n"
                                                                "Rt (s) { X { ref{$c,$c} u32{0,0} i32{0,1} } }\n"));
    // Edit Copy through the menu, too.
    editor->SelectAll();
    EXPECT_FALSE(editor->HandleMenuCommand(kMenuCopy));
    EXPECT_EQ(Format(kEquationClipboardFormat), test::DocumentText(editor));
    // Selected drawings are not what Copy takes: Cut leaves them.
    ASSERT_TRUE(test::SelectTestDrawings(editor));
    const std::string drawn = test::DumpState(editor);
    EXPECT_FALSE(editor->HandleMenuCommand(kMenuCut));
    EXPECT_EQ(test::DumpState(editor), drawn);
    EXPECT_TRUE(windows.messages.empty());
}

}  // namespace
}  // namespace oq
