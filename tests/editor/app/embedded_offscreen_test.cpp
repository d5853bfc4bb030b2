// The embedded equation on SDL's offscreen driver, through the real window system, renderer and
// loop turn: a container loads it, a press arrives in the same turn, it is shown, presented and
// closed.
#include "EmbeddingFakes.h"
#include "EmfRecordWalker.h"

#include "editor/app/OleEquationObject.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/SdlEditorFixture.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/structures/StructureKinds.h"
#include "support/MesaLeakSuppressions.h"

namespace oq {
namespace {

// Each test gets an editor on SDL's offscreen driver, marked embedded, with a scripted container's
// object created on it. The test then plays the container: it sets the site, connects both sinks,
// loads a script, queues mouse events, turns the loop, runs verb 0, fetches the drawn metafile and
// closes with saving. The editor and the quit flag are shared globals. So the fixture releases the
// object and clears the flag before the base teardown runs.
class EmbeddedOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override
    {
        StartEditor("offscreen");
        // The popup host and both kind registries are set up before the object is created and
        // anything is loaded into it.
        SetPopupHost(&GetShellPopupHost());
        RegisterStructureKinds();
        RegisterDrawingKinds();
        TheEditor->embedded = true;
        ASSERT_NE(container.CreateObject(*TheEditor), nullptr);
    }

    void TearDown() override
    {
        container.ReleaseObject();
        // Close asked for quit; clearing the flag keeps that from reaching the next test.
        SetQuitRequested(false);
        test::SdlEditorTest::TearDown();
    }

    test::ScriptedContainer container;
};

TEST_F(EmbeddedOffscreen, AContainerLoadsShowsPresentsAndClosesTheEquation)
{
    ASSERT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
    uint32_t connection = 0;
    FormatEtc format{kEnhancedMetafileFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile};
    ASSERT_EQ(container.object->Advise(container.sink, &connection), ComResult::kOk);
    // With kAdviseNoData the sink is told of changes without a medium, so the close below logs a
    // bare "data" rather than "data+medium".
    ASSERT_EQ(container.data->DAdvise(&format, kAdviseNoData, container.sink, &connection), ComResult::kOk);

    // The load and a press on where the old equation was, in one turn.
    Turn();
    container.storage->SetStreamText("Gr { Bg {} Br { Gr { Bg {} Fx (w=6,t=30,b=-12) {} } } }\n");
    ASSERT_EQ(container.persist->Load(container.storage), ComResult::kOk);
    // Down and up at the window centre are queued before the Turn, so that one turn handles them
    // together with the load.
    Push(test::ButtonEvent(windows.GetMainWindow(), SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2));
    Push(test::ButtonEvent(windows.GetMainWindow(), SDL_MOUSEBUTTONUP, kWidth / 2, kHeight / 2));
    int64_t frames = TheEditor->counters.frames;
    Turn();
    // At least one frame was drawn in that turn, and no layout was left due after it.
    EXPECT_GT(TheEditor->counters.frames, frames);
    EXPECT_FALSE(TheEditor->settings.layoutDue);

    // Verb 0 with a site set shows the window and tells the site exactly once.
    EXPECT_EQ(container.object->DoVerb(0, container.site), ComResult::kOk);
    EXPECT_EQ(container.site->calls, std::vector<std::string>{"show"});
    Turn();
    StorageMedium medium;
    // After the Turn the object hands out its drawing as an enhanced metafile; the walk must parse
    // it without error and find at least one fill.
    ASSERT_EQ(container.data->GetData(&format, &medium), ComResult::kOk);
    test::EmfWalk walk = test::WalkEmf(medium.enhancedMetafile);
    ReleaseStorageMedium(&medium);
    EXPECT_EQ(walk.error, "");
    EXPECT_FALSE(walk.fills.empty());

    // Marked dirty so kCloseSaveIfDirty saves: the site is told save then hide, and the sink data
    // then close. The script, with its Br, lands in the storage stream, the flag is cleared and
    // quit is requested.
    TheEditor->modified = true;
    ASSERT_EQ(container.object->Close(kCloseSaveIfDirty), ComResult::kOk);
    EXPECT_EQ(container.sink->calls, (std::vector<std::string>{"data", "close"}));
    EXPECT_EQ(container.site->calls, (std::vector<std::string>{"show", "save", "hide"}));
    EXPECT_NE(container.storage->StreamText().find("Br"), std::string::npos);
    EXPECT_FALSE(TheEditor->modified);
    EXPECT_TRUE(QuitRequested());
}

}  // namespace
}  // namespace oq
