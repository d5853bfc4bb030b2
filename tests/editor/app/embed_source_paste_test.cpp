// Paste's first source: an equation object a container copied ("Embed Source") on the OLE clipboard.
// Ours is pasted; anything else on that road falls through to the equation format.
#include "ClipboardFixture.h"
#include "EmbeddingFakes.h"

#include "editor/app/EmbedSourcePaste.h"
#include "editor/app/OleEquationObject.h"
#include "editor/fonts/DesignWriter.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

constexpr Guid kOtherClass{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

class EmbedSourcePaste : public test::ClipboardFixture
{
protected:
    void SetUp() override
    {
        ClipboardFixture::SetUp();
        SetOleClipboard(&oleClipboard);
    }

    void TearDown() override
    {
        SetOleClipboard(nullptr);
        ClipboardFixture::TearDown();
    }

    // Whether the document holds the symbol text, as its file writes it.
    bool Holds(const char *symbol) { return FileText(editor).find(symbol) != std::string::npos; }

    test::FakeOleClipboard oleClipboard;
};

TEST_F(EmbedSourcePaste, OnlyOurObjectsWholeTextIsPasted)
{
    Design large;
    large.SetBaseFontSize(30.0F);
    TextBuffer block;
    WriteDesignBlock(large, &block);
    std::string designed = std::string(block.data, block.size) +
                           "Gr { Bg $a {} Sb {s{\"y\"}} }\nRt (s) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n";
    block.Free();
    struct Case
    {
        const char *name;
        bool offered;         // a data object on the OLE clipboard
        const Guid *classId;  // null: the storage's class is never set
        const char *text;     // the stream's text; null: no stream
        uint64_t reportedSize;
        bool ours;            // pasted from the object, not from the equation format
    } cases[] = {
        {"our object", true, &kEquationObjectClass, "Gr { Bg {} Sb {s{\"y\"}} }\n", 0, true},
        {"our object with a drawing and a design block", true, &kEquationObjectClass, designed.c_str(), 0, true},
        {"another class", true, &kOtherClass, "Gr { Bg {} Sb {s{\"y\"}} }\n", 0, false},
        {"no class", true, nullptr, "Gr { Bg {} Sb {s{\"y\"}} }\n", 0, false},
        {"no stream", true, &kEquationObjectClass, nullptr, 0, false},
        {"text that does not parse", true, &kEquationObjectClass, "Gr { Bg {} Sb {s{\"y\"}", 0, false},
        {"a stream past the document limit", true, &kEquationObjectClass, "Gr { Bg {} Sb {s{\"y\"}} }\n",
         uint64_t(1) << 40, false},
        {"a stream shorter than it says", true, &kEquationObjectClass, "Gr { Bg {} Sb {s{\"y\"}} }\n", 100, false},
        {"nothing on the OLE clipboard", false, nullptr, nullptr, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ResetTheEditor();
        editor = TheEditor;
        Offer({{kEquationClipboardFormat, "Gr { Bg {} Sb {s{\"x\"}} }\n"}});
        test::EmbedSourceData *data = test::EmbedSourceData::Create();
        if (c.classId != nullptr)
        {
            ASSERT_EQ(data->storage->SetClass(*c.classId), ComResult::kOk);
        }
        if (c.text != nullptr) data->storage->SetStreamText(c.text);
        data->storage->reportedSize = c.reportedSize;
        ReleaseInterface(oleClipboard.held);
        if (c.offered)
            oleClipboard.held = data;
        else
            data->Release();

        float size = editor->document.design.GetBaseFontSize();
        ASSERT_TRUE(editor->Paste());
        EXPECT_EQ(Holds("\"y\""), c.ours);
        EXPECT_EQ(Holds("\"x\""), !c.ours);
        EXPECT_EQ(test::DescribeSteps(editor), "1/1") << "one undo step";
        EXPECT_EQ(editor->document.design.GetBaseFontSize(), size) << "a pasted design block changes nothing";
        if (!c.offered) continue;
        ASSERT_EQ(data->asked.size(), 1u);
        const FormatEtc &asked = data->asked.front();
        EXPECT_EQ(asked.clipboardFormat, kEmbedSourceFormat);
        EXPECT_EQ(asked.targetDevice, nullptr);
        EXPECT_EQ(asked.aspect, kAspectContent);
        EXPECT_EQ(asked.index, -1);
        EXPECT_EQ(asked.medium, kMediumStorage);
        EXPECT_EQ(data->GetReferenceCount(), 1u) << "the paste released the data object";
        EXPECT_EQ(data->storage->GetReferenceCount(), 1u) << "and the storage medium";
    }
}

// Another class's object, and then no OLE clipboard at all: the plain text pastes, the object is not read.
TEST_F(EmbedSourcePaste, WithoutAnObjectTheOtherSourcesPaste)
{
    test::EmbedSourceData *data = test::EmbedSourceData::Create();
    data->storage->SetStreamText("Gr { Bg {} Sb {s{\"y\"}} }\n");
    oleClipboard.held = data;
    Offer({{kClipboardTextFormat, "z"}});
    ASSERT_EQ(data->storage->SetClass(kOtherClass), ComResult::kOk);
    ASSERT_TRUE(editor->Paste());
    EXPECT_TRUE(Holds("\"z\""));
    EXPECT_FALSE(Holds("\"y\""));

    SetOleClipboard(nullptr);
    ASSERT_EQ(data->storage->SetClass(kEquationObjectClass), ComResult::kOk);
    ASSERT_TRUE(editor->Paste());
    EXPECT_FALSE(Holds("\"y\""));
    EXPECT_EQ(data->asked.size(), 1u);
}

}  // namespace
}  // namespace oq
