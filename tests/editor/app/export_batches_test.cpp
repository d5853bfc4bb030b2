// Exports of a document walked in batches: the walk never holds all the items, and each writer's
// file is byte for byte the one it writes from the whole display list.
#include "DocumentFileFixture.h"
#include "KindDocuments.h"

#include "editor/app/ExportEmf.h"
#include "editor/app/ExportFiles.h"
#include "editor/app/ExportItemSource.h"
#include "editor/app/ExportPdf.h"
#include "editor/document/EquationTextForms.h"
#include "editor/editing/EditorHarness.h"
#include "editor/fonts/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace oq {
namespace {

class ExportBatches : public test::DocumentFileFixture
{
protected:
    // The file of the kind from the whole display list, carrying the same payload as Save.
    std::string WholeListFile(DocumentFileKind kind)
    {
        TextBuffer payload;
        editor->document.WriteText(&payload, kExportPayloadText);
        ExportPayload carried{payload.data, payload.size};
        const Preferences &preferences = editor->settings.preferences;
        DisplayList list;
        BuildExportDisplayList(editor->document, &list);
        TextBuffer output;
        Outcome written = kind == kDocumentFileSvg ? ExportSvg(&editor->document, &list, &output, &carried, preferences)
                          : kind == kDocumentFilePdf ? ExportPdf(&list, &output, &carried, preferences)
                                                     : ExportEmf(&list, &output, &carried, preferences, nullptr);
        EXPECT_FALSE(written.Failed());
        std::string file(output.data, output.size);
        output.Free();
        payload.Free();
        list.Purge();
        return file;
    }

    // The file of the kind as Save makes it, from the document walked in batches.
    std::string BatchedFile(DocumentFileKind kind)
    {
        TextBuffer payload;
        editor->document.WriteText(&payload, kExportPayloadText);
        TextBuffer output;
        EXPECT_FALSE(WriteExportFile(kind, editor->document, ExportPayload{payload.data, payload.size},
                                     editor->settings.preferences, &output)
                         .Failed());
        std::string file(output.data, output.size);
        output.Free();
        payload.Free();
        return file;
    }

    // Every kind of file, rectangles reshaped and not, from both walks.
    void ExpectSameFiles()
    {
        for (bool reshape : {false, true})
        {
            editor->settings.preferences.options[kOptionObfuscateRectangles] = reshape;
            for (DocumentFileKind kind : {kDocumentFileSvg, kDocumentFilePdf, kDocumentFileEmf})
            {
                SCOPED_TRACE(std::to_string(int(kind)) + (reshape ? ", reshaped" : ""));
                const std::string whole = WholeListFile(kind);
                const std::string batched = BatchedFile(kind);
                EXPECT_EQ(batched.size(), whole.size());
                EXPECT_TRUE(batched == whole);
            }
        }
    }
};

// Counts the batches and items of a walk.
struct BatchCounter : ExportItemConsumer
{
    void TakeExportItems(DisplayList *batch) override
    {
        int64_t count = batch->GetListElementCount();
        ++batches;
        items += count;
        largest = std::max(largest, count);
    }

    int64_t batches = 0;
    int64_t items = 0;
    int64_t largest = 0;
};

// Rows of symbols, fractions (whose bars are rectangles) and radicals.
std::string MixedRows(int rows)
{
    std::string equation = "Gr { ";
    for (int row = 0; row < rows; ++row)
    {
        equation += "Bg {} Sb {s{\"" + std::string(40, char('a' + row % 26)) + "\"}} ";
        equation += "Fr { Gr (t='numr') { Bg {} Sb {s{\"x+1\"}} } Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } ";
        equation += "Sb (ro='oper') {s{\"=\"}} ";
    }
    return equation + "}\n";
}

TEST_F(ExportBatches, EveryKindWritesTheWholeListsFile)
{
    std::vector<test::KindDocument> documents(std::begin(test::kKindDocuments), std::end(test::kKindDocuments));
    for (const test::KindDocument &document : documents)
    {
        SCOPED_TRACE(document.name);
        const std::string source = folder.File("source.quist");
        ASSERT_TRUE(test::WriteFile(source, test::KindDocumentText(document)));
        ASSERT_FALSE(editor->OpenEquationFile(source.c_str()).Failed());
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        ExpectSameFiles();
    }
}

TEST_F(ExportBatches, LargeDocumentIsWalkedInBoundedBatches)
{
    ASSERT_TRUE(test::LoadTestDocument(editor, MixedRows(200).c_str(), 0, 0));
    ASSERT_TRUE(test::LayoutTestDocument(editor));

    DisplayList list;
    BuildExportDisplayList(editor->document, &list);
    const int64_t total = list.GetListElementCount();
    list.Purge();

    DocumentExportItems items(&editor->document);
    for (bool reshape : {false, true})
    {
        BatchCounter counter;
        items.WalkExportItems(reshape, &counter);
        EXPECT_EQ(counter.items, total);
        EXPECT_GT(counter.batches, 8);
        EXPECT_LE(counter.largest, 4 * ExportItemBatches::kOffersPerBatch);
    }
    ExpectSameFiles();
}

}  // namespace
}  // namespace oq
