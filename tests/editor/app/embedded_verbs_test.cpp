// The embedded equation object's verbs: which show the window and what they answer, with and
// without a site; and the silent updates 1 and 2 run by the tick with the fake font compilers,
// which save the equation into the container's storage, hide the window and end the editor.
#include "EmbeddedObjectFixture.h"
#include "editor/editing/FontReloadFixture.h"

#include "base/File.h"
#include "editor/fonts/DesignFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace oq {
namespace {

// Checks what DoVerb answers for each verb and whether it shows the window, with and without a
// client site, and how verbs 1 and 2 are only queued on the editor and then run by its tick. The
// first fixture counts shows from the fake window system's log. The second builds on the font
// reload fixture and loads a script into a scripted container. Its RunVerb pairs the container's
// request with one tick, after which the equation is saved back, the site told save and hide, and
// quit requested.
class EmbeddedVerbs : public test::EmbeddedObjectFixture
{
protected:
    // Counts the "show 1" entries in the window log, so a test compares the count before and after
    // a verb.
    int64_t Shows() const { return std::count(windows.log.begin(), windows.log.end(), "show 1"); }
};

TEST_F(EmbeddedVerbs, ShowVerbsShowTheWindowOnlyWithASite)
{
    // One row per verb: the answer expected with or without a site, whether it shows when a site
    // is set, and the verb left pending. The rows expect 3 and 5 to answer kInvalidVerb yet still
    // show, -3 and -9 to show nothing, and 1 and 2 to be queued without a show.
    struct Case
    {
        int32_t verb;
        ComResult answer;
        bool shows;    // with a site
        int32_t pends;  // the editor's pending verb afterwards
    } cases[] = {
        {0, ComResult::kOk, true, 0},           {-1, ComResult::kOk, true, 0},
        {-2, ComResult::kOk, true, 0},          {3, ComResult::kInvalidVerb, true, 0},
        {5, ComResult::kInvalidVerb, true, 0},  {-3, ComResult::kNotImplemented, false, 0},
        {-9, ComResult::kNotImplemented, false, 0}, {1, ComResult::kOk, false, 1},
        {2, ComResult::kOk, false, 2},
    };
    ASSERT_EQ(container.persist->InitNew(container.storage), ComResult::kOk);
    for (bool withSite : {false, true})
    {
        ASSERT_EQ(container.object->SetClientSite(withSite ? container.site : nullptr), ComResult::kOk);
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "verb " << c.verb << (withSite ? " with a site" : " without"));
            int64_t shows = Shows();
            size_t told = container.site->calls.size();
            // Cleared before each verb so the check below sees only this verb's pending value.
            editor->verbRequest = 0;
            EXPECT_EQ(container.object->DoVerb(c.verb, container.site), c.answer);
            // Without a site no verb shows: verb 0 without a site still answers kOk, but the show
            // count stays put.
            bool shown = withSite && c.shows;
            EXPECT_EQ(Shows(), shows + (shown ? 1 : 0));
            EXPECT_EQ(container.site->calls.size(), told + (shown ? 1 : 0));
            if (shown)
            {
                EXPECT_EQ(container.site->calls.back(), "show");
            }
            EXPECT_EQ(editor->verbRequest, c.pends);
        }
    }
    // Clears the 2 left pending by the last row.
    editor->verbRequest = 0;
    // Showing with a site has started the renderer.
    EXPECT_TRUE(recording.renderer.IsStarted());
}

TEST_F(EmbeddedVerbs, ARendererThatCannotStartCannotShowTheObjectNow)
{
    StartNew();
    recording.device.failStart = true;
    // While the start fails, verb 7 also gets kCannotDoVerbNow rather than kInvalidVerb.
    EXPECT_EQ(container.object->DoVerb(0, container.site), ComResult::kCannotDoVerbNow);
    EXPECT_EQ(container.object->DoVerb(7, container.site), ComResult::kCannotDoVerbNow);
    EXPECT_TRUE(container.site->calls.empty()) << "the site is not told of a window that did not start";
    recording.device.failStart = false;
    EXPECT_EQ(container.object->DoVerb(-1, container.site), ComResult::kOk);
    EXPECT_EQ(container.site->calls, std::vector<std::string>{"show"});
}

// Verbs 1 and 2 on the tick, with the font reload's fixture and fake compilers.
class EmbeddedUpdateVerbs : public test::FontReloadFixture
{
protected:
    void SetUp() override
    {
        // A failure in the base SetUp stops here rather than running on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(test::FontReloadFixture::SetUp());
        RegisterStructureKinds();
        RegisterDrawingKinds();
        editor->embedded = true;
        ASSERT_NE(container.CreateObject(*editor), nullptr);
        container.storage->SetStreamText("Gr { Bg {} Br { Gr { Bg {} Fx (w=6,t=30,b=-12) {} } } }\n");
        ASSERT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
        ASSERT_EQ(container.persist->Load(container.storage), ComResult::kOk);
    }

    void TearDown() override
    {
        container.ReleaseObject();
        test::FontReloadFixture::TearDown();
    }

    // Asks for the verb as the container does and runs the editor's next tick.
    void RunVerb(int32_t verb)
    {
        ASSERT_EQ(container.object->DoVerb(verb, container.site), ComResult::kOk);
        EXPECT_FALSE(QuitRequested());
        uint64_t next = 0;
        // The verb runs on this tick, not inside DoVerb, so quit is asked for only after it; the
        // tick itself returns false.
        EXPECT_FALSE(editor->TickAt(2000, false, &next));
        EXPECT_TRUE(QuitRequested());
    }

    test::ScriptedContainer container;
};

TEST_F(EmbeddedUpdateVerbs, VerbOneTakesTheUserDesignImportsItsFontsAndSavesBack)
{
    Design user;
    NameSlots(&user, {{4, "Single"}});
    user.SetBaseFontSize(20.0F);
    ASSERT_EQ(SaveUserDefaultDesign(user), kFileOkay);
    // The document's size of 14 differs from the user's 20. So the checks show that verb 1 takes
    // the user's font names but keeps the document's size.
    editor->document.design.SetBaseFontSize(14.0F);
    RunVerb(1);
    EXPECT_EQ(LoadedName(4), "Single");
    EXPECT_EQ(editor->document.design.GetBaseFontSize(), 14.0F);
    EXPECT_EQ(container.site->calls, (std::vector<std::string>{"save", "hide"}));
    EXPECT_EQ(container.storage->StreamText(), SavedText());
    EXPECT_NE(SavedText().find("Single"), std::string::npos);
    EXPECT_NE(SavedText().find("Br"), std::string::npos);
    EXPECT_FALSE(editor->modified);
}

TEST_F(EmbeddedUpdateVerbs, VerbTwoKeepsThePlainContainersSizeAndSavesBack)
{
    uint32_t connection = 0;
    FormatEtc format{kEnhancedMetafileFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile};
    // With flags 0 the sink gets data with a medium, logged as "data+medium".
    ASSERT_EQ(container.data->DAdvise(&format, 0, container.sink, &connection), ComResult::kOk);
    NameSlots(&editor->document.design, {{4, "Single"}});
    float size = editor->document.design.GetBaseFontSize();
    RunVerb(2);
    EXPECT_EQ(editor->document.design.GetBaseFontSize(), size);
    EXPECT_EQ(LoadedName(4), "Single");
    EXPECT_EQ(container.sink->calls, std::vector<std::string>{"data+medium"});
    EXPECT_EQ(container.site->calls, (std::vector<std::string>{"save", "hide"}));
    EXPECT_EQ(container.storage->StreamText(), SavedText());
    EXPECT_TRUE(windows.log.end() == std::find(windows.log.begin(), windows.log.end(), "show 1"))
        << "the silent verbs never show the window";
}

}  // namespace
}  // namespace oq
