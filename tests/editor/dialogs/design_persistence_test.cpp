// What the design dialogs keep beyond the document: "Make default for new equations" writes
// design.quist with only the dialog's parameters changed and shows a failed write; anchors and
// rails set in Drawing Design survive a saved and reopened document and design.quist.
#include "DesignDialogFixture.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/DesignWriter.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextBuffer.h"
#include "base/Memory.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace oq {
namespace {

using DesignPersistence = test::DesignDialogFixture;

// Serialises the design with WriteDesignBlock into a TextBuffer, copies the written bytes into a
// string and then releases the buffer's data with MemoryRelease.
std::string BlockOf(const Design &design)
{
    TextBuffer buffer(1024);
    WriteDesignBlock(design, &buffer);
    std::string text(buffer.data, buffer.size);
    MemoryRelease(buffer.data);
    return text;
}

// Reads the whole file as raw bytes so it can be compared exactly with BlockOf; a file that cannot
// be opened yields an empty string.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// In each pass a value of 3 is typed into a page-0 field with make-default set, the dialog is
// confirmed, and design.quist must equal a factory design that carries the document's changed
// parameters.
TEST_F(DesignPersistence, MakeDefaultWritesOnlyTheDialogsParameters)
{
    test::FolderEnvironment environment;
    std::string path = GetUserDesignPath().GetText();
    ASSERT_FALSE(path.empty());
    for (bool drawing : {false, true})
    {
        DesignDialog *dialog = OpenOn(drawing, 0);
        ASSERT_NE(dialog, nullptr);
        // The assertion that follows requires the make-default box to be ticked after this call.
        TypeValue(dialog, dialog->pages[0].fields[drawing ? 0 : 5], "3", true);
        ASSERT_EQ(dialog->makeDefaultBox->marked, 1);
        Enter();
        ASSERT_EQ(Dialog(), nullptr);
        // The factory design with the document's (now changed) parameters of the kind, and of the
        // kind written before.
        Design expected;
        // The equation pass writes the file first, so the file expected after the drawing pass
        // still holds those equation parameters as well.
        expected.CopyEquationParams(DocumentDesign());
        if (drawing) expected.CopyDrawingParams(DocumentDesign());
        EXPECT_EQ(ReadFile(path), BlockOf(expected)) << drawing;
        // A successful write shows no message.
        EXPECT_TRUE(Windows().messages.empty());
    }
    // A new design read from the file starts with the padding and the tab advance.
    Design fresh;
    EditorDesignEffects effects(editor);
    LoadUserDefaultDesign(&effects, &fresh, false, false);
    // Drawing page 0 edits the anchors group, so anchors row 0 holds the 3 typed in the drawing
    // pass, and equation row 5 holds the 3 from the equation pass.
    EXPECT_FLOAT_EQ(fresh.GetParam(kDesignGroupAnchors, kDesignGroupTables[kDesignGroupAnchors].rows[0]), 3.0F);
    // GetGeneral is indexed by the row's offset divided by 4.
    EXPECT_FLOAT_EQ(fresh.GetGeneral(kDesignGroupTables[0].rows[5].offset / 4), 3.0F);
}

TEST_F(DesignPersistence, AFailedWriteOfMakeDefaultIsShown)
{
    test::FolderEnvironment environment;
    // Points the config folder at a fresh directory in which the app's folder name is taken by a
    // plain file, so design.quist cannot be created under it.
    test::FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config"));
    ASSERT_EQ(mkdir(environment.Path("config").c_str(), 0700), 0);
    std::ofstream(environment.Path("config/OrlendoQuist")) << "not a folder";
    for (bool drawing : {false, true})
    {
        Windows().messages.clear();
        DesignDialog *dialog = OpenOn(drawing, 1);
        ASSERT_NE(dialog, nullptr);
        TypeValue(dialog, dialog->pages[1].fields[0], "2", true);
        Enter();
        ASSERT_EQ(Dialog(), nullptr);
        // Exactly one message per pass, naming the full path in curly quotes.
        EXPECT_EQ(Windows().messages,
                  std::vector<std::string>{"Could not write \u201C" +
                                           environment.Path("config/OrlendoQuist/design.quist") +
                                           "\u201D: the file could not be created."});
        // The document took the value all the same.
        int32_t group = drawing ? DrawingDesignGroup(1) : EquationDesignGroup(1);
        // The stored value is 2 clamped to the row's range; a row with a maximum of 1, for
        // example, keeps 1.
        EXPECT_FLOAT_EQ(DocumentDesign().GetParam(group, kDesignGroupTables[group].rows[0]),
                        std::clamp(2.0F, kDesignGroupTables[group].rows[0].minimum,
                                   kDesignGroupTables[group].rows[0].maximum));
    }
}

TEST_F(DesignPersistence, AnchorsAndRailsSurviveSaveAndReopen)
{
    test::TempDirectory folder;
    DesignDialog *dialog = OpenOn(true, 0);
    ASSERT_NE(dialog, nullptr);
    // Drawing page 0's field 1 is anchors row 1, and page 1, reached by clicking its button, has
    // rails row 19 as its field 19.
    TypeValue(dialog, dialog->pages[0].fields[1], "7", false);
    ClickWidget(dialog->pages[1].button);
    TypeValue(dialog, dialog->pages[1].fields[19], "12.5", false);
    // Clearing the flag first shows that confirming the dialog is what sets it.
    editor->modified = false;
    Enter();
    EXPECT_TRUE(editor->modified);
    const DesignParamRow &padding = kDesignGroupTables[kDesignGroupAnchors].rows[1];
    const DesignParamRow &rail = kDesignGroupTables[kDesignGroupRails].rows[19];
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kDesignGroupAnchors, padding), 7.0F);
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kDesignGroupRails, rail), 12.5F);

    std::string path = folder.File("anchors.quist");
    ASSERT_TRUE(editor->SaveToFile(path.c_str(), false));
    // Resetting before the reopen means the values read back can come only from the saved file.
    DocumentDesign().ResetToFactory();
    ASSERT_TRUE(editor->OpenEquationFile(path.c_str()));
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kDesignGroupAnchors, padding), 7.0F);
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kDesignGroupRails, rail), 12.5F);

    // The block carries the two groups.
    std::string block = BlockOf(DocumentDesign());
    // The block marks each group with a four-character tag, and both tags must be present.
    EXPECT_NE(block.find("ancr"), std::string::npos);
    EXPECT_NE(block.find("rail"), std::string::npos);
}

}  // namespace
}  // namespace oq
