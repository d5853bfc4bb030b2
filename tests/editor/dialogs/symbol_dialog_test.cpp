// The symbol properties dialog: the flags shown from a run (three negated, the radios in a group of
// their own), written to the selected characters only with runs split at the selection's ends and
// merged back where they match, one undo step each; Cancel changes nothing.
#include "PropertyDialogFixture.h"
#include "editor/dialogs/SymbolPropertiesDialog.h"
#include "editor/document/SymbolRunNode.h"

#include <string>
#include <vector>

namespace oq {
namespace {

class SymbolDialog : public test::PropertyDialogFixture
{
protected:
    // The runs of the main group's first row: text and flag bits.
    std::string Runs()
    {
        std::string out;
        MathNode *row = FindNode(kRowBeginKind);
        for (MathNode *node = row; node != nullptr; node = node->GetNextMathNode())
        {
            if (node->GetKind() != kSymbolRunKind) continue;
            auto *run = static_cast<SymbolRunNode *>(node);
            out += std::string(run->text) + ":" + std::to_string(run->GetFlagBits()) + " ";
        }
        return out;
    }
};

TEST_F(SymbolDialog, FlagsReachOnlyTheSelectedCharacters)
{
    struct Case
    {
        const char *name;
        const char *document;
        int32_t start;
        int32_t end;
        std::vector<const char *> clicks;
        const char *runs;
    };
    const uint32_t zr = kRunFlagSlashedZero;
    const std::string middle = "a:" + std::to_string(zr) + " bc:" + std::to_string(zr | kRunFlagProportionalFigures) +
                               " d:" + std::to_string(zr) + " ";
    const std::string whole = "ab:0 12:" + std::to_string(kRunFlagSlashedZero) + " ";
    const std::string merged = "abcd:" + std::to_string(zr) + " ";
    const std::string dotless = "abcd:" + std::to_string(zr | kRunFlagNoDotless) + " ";
    const std::string twoRuns = "Gr { Bg {} Sb $B {s{\"ab\"}} Sb $E (ro='nmbr') {s{\"12\"}} }";
    const Case cases[] = {
        {"a few characters split out", "Gr { Bg {} Sb $B (zr) {s{\"abcd\"}} }", 1, 3, {"Proportional width"},
         middle.c_str()},
        {"unchanged flags merge back", "Gr { Bg {} Sb $B (zr) {s{\"abcd\"}} }", 1, 3, {},
         merged.c_str()},
        {"one whole run, no split", twoRuns.c_str(), 2, 2, {"Apply slashed zero alternate (if available)"},
         whole.c_str()},
        {"dotless off writes nd", "Gr { Bg {} Sb $B (zr) {s{\"abcd\"}} }", 0, 4, {"Enable dotless base symbols"},
         dotless.c_str()},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.document, c.start, c.end));
        std::string before = Text();
        ASSERT_NE(OpenProperties(kSymbolRunKind), nullptr);
        for (const char *label : c.clicks) ClickBox(label);
        ClickOk();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Steps(), "1/1");
        EXPECT_EQ(Runs(), c.runs);
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
        ASSERT_TRUE(editor->Undo());
        EXPECT_EQ(Text(), before);
    }
}

TEST_F(SymbolDialog, ShowsTheRunsFlagsAndKeepsBothFigureFlags)
{
    ASSERT_TRUE(Load("Gr { Bg {} Sb $B (pf,ma,nd,nb) {s{\"12\"}} }", 0, 2));
    // Reading keeps only "pf" of the two; a run holding both is made in place.
    static_cast<SymbolRunNode *>(FindNode(kSymbolRunKind))->strictFixedWidth = true;
    auto *dialog = dynamic_cast<SymbolPropertiesDialog *>(OpenProperties(kSymbolRunKind));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Windows().titles[dialog->GetWindow()], "Symbol Properties");
    // The radios share a container of their own; the boxes stand on the dialog.
    EXPECT_EQ(dialog->strictRadio->GetSuperNode(), dialog->proportionalRadio->GetSuperNode());
    EXPECT_NE(dialog->strictRadio->GetSuperNode(), static_cast<TreeBase *>(dialog));
    EXPECT_FALSE(Marked("Trimmed fixed width"));
    EXPECT_TRUE(Marked("Strict fixed width") && Marked("Proportional width"));
    EXPECT_TRUE(Marked("Shift math axis for capitals"));
    EXPECT_FALSE(Marked("Apply small caps substitution (if available)"));
    EXPECT_FALSE(Marked("Enable dotless base symbols"));
    EXPECT_TRUE(Marked("Enable accent mark italic shift"));
    EXPECT_FALSE(Marked("Enable bold accent marks"));
    ClickOk();
    EXPECT_EQ(Steps(), "1/1");
    uint32_t expected = kRunFlagStrictFixedWidth | kRunFlagProportionalFigures | kRunFlagMathAxisOffset |
                        kRunFlagNoDotless | kRunFlagNoBoldMarks;
    EXPECT_EQ(Runs(), "12:" + std::to_string(expected) + " ");

    // A click on "Proportional width" clears the others; Cancel writes nothing.
    ASSERT_TRUE(Load("Gr { Bg {} Sb $B (tf) {s{\"12\"}} }", 0, 2));
    ASSERT_NE(OpenProperties(kSymbolRunKind), nullptr);
    ClickBox("Proportional width");
    EXPECT_FALSE(Marked("Strict fixed width") || Marked("Trimmed fixed width"));
    std::string steps = Steps();
    ClickWidget(CancelButton());
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Runs(), "12:" + std::to_string(kRunFlagStrictFixedWidth) + " ");
}

}  // namespace
}  // namespace oq
