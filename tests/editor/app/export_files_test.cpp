// Every node kind and drawing kind saved as SVG, PDF and EMF through Save, checked by the outside
// tools and opened again as the same document.
#include "DocumentFileFixture.h"
#include "EmfRecordWalker.h"
#include "KindDocuments.h"
#include "PdfChecks.h"
#include "SvgChecks.h"

#include "editor/document/EquationTextForms.h"
#include "editor/fonts/Preferences.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::ReadFile;
using test::WriteFile;

// Documents beyond one per kind: drawings solid and dashed, filled and stroked, in palette and
// explicit colours; glyphs above the baseline only; hyphens in a string (the payload writes them
// escaped, so the comment holds no "--"); an aligned equation whose LaTeX holds "&" and "<".
const test::KindDocument kExportDocuments[] = {
    {"drawings in every style",
     "Gr { Bg $a {} Sb {s{\"x+y\"}} }\n"
     "Rt (s,d=2) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n"
     "El (f,fco=0xFF00FF00) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n"
     "Rr (f,fpi=3,s,spi=5,w=2,d=1) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n"
     "Ln (s,sco=0xFF0000FF,w=3,d=3) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n"
     "Jo (f,s,spi=2,t='brck') { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n"},
    {"glyphs above the baseline", "Gr { Bg {} Sb {s{\"'\\\"'\"}} }\n"},
    {"hyphens the comment must not see", "Gr { Bg {} Sb {s{\"a--b-->c-\"}} }\n"},
    {"aligned equation", "Gr { Bg {} Sb {s{\"x\"}} Al {} Sb {s{\"<y\"}} Bg {} Al {} Sb {s{\"=z\"}} }\n"},
};

struct Options
{
    const char *name;
    bool altText;
    uint32_t format;
    bool reshape;
};

const Options kOptions[] = {
    {"plain", false, kLatexAltText, false},
    {"LaTeX description, rectangles reshaped", true, kLatexAltText, true},
    {"MathML description", true, kMathMLAltText, false},
};

std::string PayloadText(Editor *editor)
{
    TextBuffer buffer;
    editor->document.WriteText(&buffer, kExportPayloadText);
    std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
    buffer.Free();
    return text;
}

class ExportFilesTest : public test::DocumentFileFixture
{
protected:
    // A fresh editor reading the real kinds.
    void Restart()
    {
        test::ResetTheEditor();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        editor = TheEditor;
    }

    // A fresh editor with the document opened from a file and laid out with the test faces.
    void OpenDocument(const test::KindDocument &document)
    {
        Restart();
        std::string source = folder.File("source.quist");
        ASSERT_TRUE(WriteFile(source, test::KindDocumentText(document)));
        ASSERT_TRUE(editor->OpenEquationFile(source.c_str()));
        ASSERT_TRUE(test::LayoutTestDocument(editor));
    }
};

TEST_F(ExportFilesTest, EveryKindSavesAsSvgAndOpensAgain)
{
    std::vector<test::KindDocument> documents(std::begin(test::kKindDocuments), std::end(test::kKindDocuments));
    documents.insert(documents.end(), std::begin(kExportDocuments), std::end(kExportDocuments));
    std::string path = folder.File("export.svg");
    for (const test::KindDocument &document : documents)
    {
        for (const Options &options : kOptions)
        {
            SCOPED_TRACE(std::string(document.name) + ", " + options.name);
            ASSERT_NO_FATAL_FAILURE(OpenDocument(document));
            editor->settings.preferences.options[kOptionAlternativeText] = options.altText;
            editor->settings.preferences.options[kOptionObfuscateRectangles] = options.reshape;
            editor->settings.preferences.alternativeTextFormat = options.format;
            std::string text = FileText(editor);
            std::string payload = PayloadText(editor);
            editor->modified = true;
            ASSERT_TRUE(editor->SaveToFile(path.c_str(), false));
            EXPECT_FALSE(editor->modified);
            std::string svg = ReadFile(path);
            // Only empty rows, spaces, phantoms and a line without stroke draw nothing.
            std::string name = document.name;
            bool empty = name == "minimal.quist" || name == "seed_space_phantom_000.txt" || name == "matrix_linked.quist";
            EXPECT_EQ(svg.find("<path") == std::string::npos, empty) << svg;
            bool againstDtd = !options.altText || options.format == kLatexAltText;
            EXPECT_EQ(test::CheckSvgFile(folder.Path(), path, againstDtd), "") << svg;
            EXPECT_EQ(test::ReadSvgPayload(folder.Path(), path), payload);

            Restart();
            ASSERT_TRUE(editor->OpenEquationFile(path.c_str()));
            EXPECT_EQ(FileText(editor), text);
        }
    }
    EXPECT_TRUE(windows.messages.empty());
}

// The same documents as PDF (qpdf, the rebuilt table, pdftoppm) and EMF (the record walker), with
// rectangles plain and reshaped; each opens again as the document it was.
TEST_F(ExportFilesTest, EveryKindSavesAsPdfAndEmfAndOpensAgain)
{
    ASSERT_EQ(test::FindPdfTools(), "");
    std::vector<test::KindDocument> documents(std::begin(test::kKindDocuments), std::end(test::kKindDocuments));
    documents.insert(documents.end(), std::begin(kExportDocuments), std::end(kExportDocuments));
    for (const test::KindDocument &document : documents)
    {
        for (bool reshape : {false, true})
        {
            for (const char *name : {"export.pdf", "export.emf"})
            {
                SCOPED_TRACE(std::string(document.name) + ", " + name + (reshape ? ", reshaped" : ""));
                std::string path = folder.File(name);
                ASSERT_NO_FATAL_FAILURE(OpenDocument(document));
                editor->settings.preferences.options[kOptionObfuscateRectangles] = reshape;
                std::string text = FileText(editor);
                ASSERT_TRUE(editor->SaveToFile(path.c_str(), false));
                std::string bytes = ReadFile(path);
                if (std::string(name) == "export.pdf")
                    EXPECT_EQ(test::CheckPdfFile(folder.Path(), path), "");
                else
                    EXPECT_EQ(test::WalkEmf(std::vector<uint8_t>(bytes.begin(), bytes.end())).error, "");

                Restart();
                ASSERT_TRUE(editor->OpenEquationFile(path.c_str()));
                EXPECT_EQ(FileText(editor), text);
            }
        }
    }
    EXPECT_TRUE(windows.messages.empty());
}

// The box of an equation whose glyphs all lie above the baseline still reaches down to it.
TEST_F(ExportFilesTest, TheBoxCountsFromTheBaseline)
{
    std::string path = folder.File("export.svg");
    ASSERT_NO_FATAL_FAILURE(OpenDocument(kExportDocuments[1]));
    ASSERT_TRUE(editor->SaveToFile(path.c_str(), false));
    std::smatch match;
    std::string svg = ReadFile(path);
    ASSERT_TRUE(std::regex_search(svg, match, std::regex("viewBox=\"([^ ]+) ([^ ]+) ([^ ]+) ([^\"]+)\"")));
    float top = -std::stof(match[2].str());
    EXPECT_GT(top, 0.0F);
    EXPECT_EQ(std::stof(match[4].str()), top);  // the floor of the lowest point is 0
}

}  // namespace
}  // namespace oq
