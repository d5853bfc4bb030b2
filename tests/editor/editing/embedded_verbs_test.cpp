#include "FontReloadFixture.h"
#include "RecordingEmbeddedObject.h"

#include "base/File.h"
#include "editor/fonts/DesignFiles.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

// The verbs 1 and 2 of an embedded equation on the recording stand-in.
class EmbeddedVerbs : public test::FontReloadFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::FontReloadFixture::SetUp());
        embedded = std::make_unique<test::RecordingEmbeddedObject>(editor);
        editor->embeddedObject = embedded.get();
    }

    // Runs the verb as the tick does; the layouts it did.
    int64_t RunVerb(int32_t verb)
    {
        int64_t layouts = editor->counters.updateLayout;
        editor->verbRequest = verb;
        uint64_t next = 0;
        EXPECT_FALSE(editor->TickAt(2000, false, &next));
        EXPECT_EQ(next, 2000U);
        EXPECT_TRUE(QuitRequested());
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
        return editor->counters.updateLayout - layouts;
    }

    std::unique_ptr<test::RecordingEmbeddedObject> embedded;
};

TEST_F(EmbeddedVerbs, VerbOneImportsTheUserDesignsFontsKeepingTheBaseSize)
{
    Design user;
    NameSlots(&user, {{3, "Shared B"}, {4, "Single"}});
    user.SetBaseFontSize(20.0F);
    ASSERT_EQ(SaveUserDefaultDesign(user), kFileOkay);
    editor->document.design.SetBaseFontSize(14.0F);

    EXPECT_EQ(RunVerb(1), 2);
    EXPECT_EQ(embedded->calls, "change save hide ");
    const Design &design = editor->document.design;
    EXPECT_EQ(design.GetBaseFontSize(), 14.0F);
    EXPECT_STREQ(design.fontNames[3].GetText(), "Shared B");
    EXPECT_EQ(LoadedName(3), "Shared B");
    EXPECT_EQ(LoadedName(4), "Single");
}

TEST_F(EmbeddedVerbs, VerbTwoTakesTheContainersFontSize)
{
    NameSlots(&editor->document.design, {{4, "Single"}});
    embedded->containerFontSize = 18.0F;
    EXPECT_EQ(RunVerb(2), 2);
    EXPECT_EQ(embedded->calls, "sync change save hide ");
    EXPECT_EQ(editor->document.design.GetBaseFontSize(), 18.0F);
    EXPECT_EQ(LoadedName(4), "Single");
}

// With nothing missing the object is still updated and saved; a name the font manager does not
// know starts no job and stays as the user chose it.
TEST_F(EmbeddedVerbs, NothingToImportOrUnknownNamesStillSaveAndQuit)
{
    NameSlots(&editor->document.design, {});
    EXPECT_EQ(RunVerb(2), 1);
    EXPECT_EQ(embedded->calls, "sync change save hide ");

    SetQuitRequested(false);
    embedded->calls.clear();
    NameSlots(&editor->document.design, {{3, "Nobody Has This"}});
    EXPECT_EQ(RunVerb(2), 2);
    EXPECT_EQ(embedded->calls, "sync change save hide ");
    EXPECT_STREQ(editor->document.design.fontNames[3].GetText(), "Nobody Has This");
    EXPECT_NE(LoadedName(3), "");
    EXPECT_EQ(LeftoversBeside(""), std::vector<std::string>{});
}

// Imports that outlive the wait are stopped and joined before their jobs go (run under
// ThreadSanitizer too): the slot keeps its name, nothing is written, no compiler is left.
TEST_F(EmbeddedVerbs, ACompilerOutlivingTheWaitIsEndedBeforeItsJobGoes)
{
    UseCompiler("sleeps.sh");
    editor->reloadWaitMilliseconds = 200;
    NameSlots(&editor->document.design, {{3, "Shared B"}, {4, "Single"}});
    EXPECT_EQ(RunVerb(2), 2);
    EXPECT_EQ(embedded->calls, "sync change save hide ");
    EXPECT_STREQ(editor->document.design.fontNames[3].GetText(), "Shared B");
    EXPECT_NE(LoadedName(3), "Shared B");
    EXPECT_EQ(LeftoversBeside(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace oq
