// Saves of SVG, PDF and EMF files many times larger than the pieces they are written in: the file
// holds exactly the bytes the writer makes in memory, no block of the save grows with the file, its
// reader takes it, and it opens again.
#include "DocumentFileFixture.h"
#include "EmfRecordWalker.h"
#include "PdfChecks.h"
#include "SvgChecks.h"

#include "base/Memory.h"
#include "editor/app/ExportFiles.h"
#include "editor/document/EquationTextForms.h"
#include "editor/editing/EditorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace oq {
namespace {

using ExportStreaming = test::DocumentFileFixture;

// The program's allocator noting the largest block asked for.
struct LargestBlock
{
    static inline size_t largest = 0;

    static void *Allocate(size_t size)
    {
        largest = std::max(largest, size);
        return ::operator new(size, std::nothrow);
    }
    static void Release(void *block) { ::operator delete(block); }
};

TEST_F(ExportStreaming, LargeExportsAreWrittenWholeInPieces)
{
    // 160 rows of 200 symbols: several MiB in each format, against pieces of 1 MiB.
    std::string equation = "Gr { ";
    for (int row = 0; row < 160; ++row) equation += "Bg {} Sb {s{\"" + std::string(200, char('a' + row % 26)) + "\"}} ";
    equation += "}\n";
    ASSERT_TRUE(test::LoadTestDocument(editor, equation.c_str(), 0, 0));
    ASSERT_TRUE(test::LayoutTestDocument(editor));

    for (DocumentFileKind kind : {kDocumentFileSvg, kDocumentFilePdf, kDocumentFileEmf})
    {
        const char *name = kind == kDocumentFileSvg ? "big.svg" : kind == kDocumentFilePdf ? "big.pdf" : "big.emf";
        SCOPED_TRACE(name);
        // What the writer makes in memory, carrying the same text.
        TextBuffer payload;
        editor->document.WriteText(&payload, kExportPayloadText);
        TextBuffer inMemory;
        ASSERT_FALSE(WriteExportFile(kind, editor->document, ExportPayload{payload.data, payload.size},
                                     editor->settings.preferences, &inMemory)
                         .Failed());
        const std::string expected(inMemory.data, inMemory.size);
        const std::string text(payload.data, payload.size);
        inMemory.Free();
        payload.Free();
        ASSERT_GT(expected.size(), size_t(3) << 20);

        const std::string path = folder.File(name);
        LargestBlock::largest = 0;
        SetAllocator(LargestBlock::Allocate, LargestBlock::Release);
        const bool saved = !editor->SaveToFile(path.c_str(), true).Failed();
        SetAllocator(nullptr, nullptr);
        ASSERT_TRUE(saved);
        // No block of the save grows with the file.
        EXPECT_LE(LargestBlock::largest, size_t(2) << 20);
        const std::string written = test::ReadFile(path);
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
        std::string check;
        if (kind == kDocumentFileSvg) check = test::CheckSvgFile(folder.Path(), path, false);
        if (kind == kDocumentFilePdf) check = test::CheckPdfFile(folder.Path(), path, 64);
        if (kind == kDocumentFileEmf) check = test::WalkEmf(std::vector<uint8_t>(written.begin(), written.end())).error;
        EXPECT_EQ(check, "");

        // The file opens again as the same equation.
        ASSERT_FALSE(editor->OpenEquationFile(path.c_str()).Failed());
        TextBuffer reopened;
        editor->document.WriteText(&reopened, kExportPayloadText);
        EXPECT_TRUE(std::string(reopened.data, reopened.size) == text);
        reopened.Free();
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace oq
