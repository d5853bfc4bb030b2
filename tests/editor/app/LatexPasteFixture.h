#pragma once

// The fixture of the LaTeX input tests: LaTeX read into a fresh empty document as the paste does,
// and the main group's content on one line.

#include "base/TextString.h"
#include "editor/app/LatexParser.h"
#include "editor/document/EquationTextForms.h"
#include "editor/editing/EditorFixture.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/structures/StructureKinds.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace oq::test {

// A document's text on one line is the main group's head, its content and its tail.
constexpr const char *kMainGroupHead = "Gr { Bg {} ";
constexpr const char *kMainGroupTail = "} ";

// The text in a heap block of exactly its size and NUL, so that a read past the NUL is caught
// under the address sanitizer.
inline std::unique_ptr<char[]> ExactText(const std::string &text)
{
    auto block = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(block.get(), text.c_str(), text.size() + 1);
    return block;
}

// One pasted text and the LaTeX the document then writes.
struct LatexOutCase
{
    const char *latex;
    const char *written;
};

// A pasted formula, the LaTeX the editor writes for it and the main group's content it gives.
struct LatexFormulaCase
{
    const char *latex;
    const char *written;
    const char *content;
};

// One pasted text and the main group's content it gives.
struct PasteCase
{
    const char *latex;
    const char *content;
};

// Every copy compiles in pdflatex (amsmath, amssymb and the options' preamble) and converts in MathJax's default
// page; each failure names its copy.
inline void ExpectEachCopyRenders(const std::vector<std::string> &copies, const LatexOracleOptions &options)
{
    for (const auto &[index, error] : CompileEachWithPdflatex(copies, options))
        ADD_FAILURE() << "pdflatex: " << (index < copies.size() ? copies[index] : "the run") << "\n" << error;
    for (const auto &[index, error] : ConvertEachWithMathJax(copies, options))
        ADD_FAILURE() << "MathJax: " << (index < copies.size() ? copies[index] : "the run") << "\n" << error;
}

class LatexPasteFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        RegisterStructureKinds();
        EditorFixture::SetUp();
    }

    // Reads the text at the caret inside one edit batch, as the paste does.
    void ParseInBatch(const std::string &latex)
    {
        std::unique_ptr<char[]> text = ExactText(latex);
        editor->BeginEditBatch();
        ParseLatexText(*editor, text.get());
        editor->EndEditBatch();
    }

    // Reads the text into a fresh empty document in the mode; what the main group holds after its
    // row start, on one line.
    std::string Paste(const std::string &latex, uint32_t mode = kEditModeMath)
    {
        ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(mode);
        ParseInBatch(latex);
        EXPECT_EQ(CheckEditorInvariants(editor), "") << latex;
        const std::string head = kMainGroupHead;
        const std::string tail = kMainGroupTail;
        std::string text = CompactDocumentText(editor);
        if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + tail.size()) return text;
        return text.substr(head.size(), text.size() - head.size() - tail.size());
    }

    // Loads the main group into a fresh empty document; the document's text on one line.
    std::string LoadGroup(const char *group)
    {
        ResetTheEditor();
        editor = TheEditor;
        EXPECT_TRUE(LoadTestDocument(editor, group, 0, 0)) << group;
        return CompactDocumentText(editor);
    }

    // The LaTeX of the document as a copy writes it, laid out: rows without marks take their group's
    // default alignment from the layout (laid out only then, which keeps the corpus runs fast).
    std::string WriteDocumentLatex()
    {
        TextString text;
        editor->document.WriteAltText(kLatexAltText, &text);
        std::string written = text.GetText();
        if (written.find("\\begin{gathered}") == std::string::npos && written.find("\\begin{aligned}") == std::string::npos &&
            written.find("\\substack{") == std::string::npos && written.find("{subarray}") == std::string::npos)
            return written;
        EXPECT_TRUE(LayoutTestDocument(editor));
        editor->document.WriteAltText(kLatexAltText, &text);
        return text.GetText();
    }

    // The pasted formula gives the content and the editor writes the LaTeX for it, which reads back to
    // the same content and writes itself again (one round trip, a fixed point).
    void ExpectLatexRoundTrip(const LatexFormulaCase &formula)
    {
        SCOPED_TRACE(formula.latex);
        EXPECT_EQ(Paste(formula.latex), formula.content);
        const std::string written = WriteDocumentLatex();
        EXPECT_EQ(written, formula.written);
        EXPECT_EQ(Paste(written), formula.content);
        EXPECT_EQ(WriteDocumentLatex(), written);
    }

    // Reads the text into a fresh empty document as Paste does; the LaTeX the document then writes.
    std::string PasteToLatex(const std::string &latex)
    {
        (void)Paste(latex);
        return WriteDocumentLatex();
    }
};

// The paste fixture with a fake window system that keeps the messages a paste tells.
class LatexToldPasteFixture : public LatexPasteFixture
{
protected:
    void SetUp() override
    {
        LatexPasteFixture::SetUp();
        SetWindowSystem(&windows);
    }

    void TearDown() override
    {
        SetWindowSystem(nullptr);
        LatexPasteFixture::TearDown();
    }

    // Pastes the text: its content, and the one message the paste shows (empty for none).
    std::string PasteTold(const std::string &latex, std::string *message)
    {
        windows.messages.clear();
        const std::string content = Paste(latex);
        EXPECT_LE(windows.messages.size(), 1u) << latex;
        *message = windows.messages.empty() ? "" : windows.messages[0];
        return content;
    }

    FakeWindowSystem windows;
};

}  // namespace oq::test
