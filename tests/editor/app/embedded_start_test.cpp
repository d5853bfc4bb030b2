// The embedded start ("-Embedding") through a fake OLE runtime: the class factory registered
// single-use while the program runs, nothing drawn or loaded until the container shows the object,
// no document from the command line, the registration revoked and the factory freed at the end.
#include "EmbeddingFakes.h"
#include "StartupFixture.h"
#include "base/File.h"
#include "editor/app/EmbeddingLayer.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/Renderer.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace oq {
namespace {

class EmbeddedStart : public test::StartupFixture<test::EmbeddingServices>
{
};

// What one turn of the loop saw of the program.
struct Observed
{
    bool embedded = false;
    bool rendererStarted = true;
    bool sharedResources = true;
    bool modified = true;
    std::string documentPath = "unset";
    float baseFontSize = 0.0f;
};

Observed Observe()
{
    Observed seen;
    seen.embedded = TheEditor->embedded;
    seen.rendererStarted = GetRenderer() != nullptr && GetRenderer()->IsStarted();
    seen.sharedResources = GetSharedUiResources().created;
    seen.modified = TheEditor->modified;
    seen.documentPath = std::string(TheEditor->documentPath);
    seen.baseFontSize = TheEditor->document.design.GetBaseFontSize();
    return seen;
}

TEST_F(EmbeddedStart, RegistersTheFactoryWhileRunningAndFreesItAtTheEnd)
{
    test::FakeClassObjectRegistry &registry = services.registry;
    OleUnknown *factory = nullptr;
    uint32_t countWhileRunning = 0;
    ClassFactory *asFactory = nullptr;
    services.step = [&](int) {
        factory = registry.FindClassObject(kEquationObjectClass);
        if (factory == nullptr) return SetQuitRequested(true);
        // Held by the registry and by the start-up; the test's own reference outlives the run.
        countWhileRunning = factory->AddRef();
        static_cast<void>(QueryAs(factory, kClassFactoryInterface, &asFactory));
        if (asFactory != nullptr) asFactory->Release();
        SetQuitRequested(true);
    };
    EXPECT_EQ(Run({"-Embedding"}), kExitSuccess);
    EXPECT_TRUE(services.errors.empty());
    ASSERT_EQ(registry.registrations.size(), 1u);
    const test::FakeClassObjectRegistry::Registration &registration = registry.registrations[0];
    EXPECT_EQ(registration.classId, kEquationObjectClass);
    EXPECT_EQ(registration.usage, kSingleUse);
    EXPECT_TRUE(registration.revoked);
    EXPECT_EQ(registry.revokedCookies, std::vector<uint32_t>{registration.cookie});
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(asFactory, nullptr);
    EXPECT_EQ(countWhileRunning, 3u);
    EXPECT_EQ(factory->Release(), 0u);  // the start-up's reference is gone: this frees it
    EXPECT_EQ(TheEditor, nullptr);
}

TEST_F(EmbeddedStart, NothingIsDrawnOrLoadedUntilTheContainerShowsTheObject)
{
    // A user default design that a plain start takes and an embedded one does not.
    Design userDesign;
    userDesign.SetBaseFontSize(23.0f);
    ASSERT_EQ(SaveUserDefaultDesign(userDesign), kFileOkay);
    test::TempDirectory folder;
    ASSERT_TRUE(test::WriteFile(folder.File("doc.quist"), "not read"));
    const std::string document = folder.File("doc.quist");

    Observed atStart;
    Observed afterShow;
    bool shown = false;
    services.step = [&](int turn) {
        if (turn == 1) atStart = Observe();
        if (turn == 2)
        {
            shown = !TheEditor->ShowWindowForEmbedding().Failed();
            afterShow = Observe();
            SetQuitRequested(true);
        }
    };
    EXPECT_EQ(Run({"-Embedding", document.c_str()}), kExitSuccess);
    EXPECT_TRUE(services.fatalMessages.empty());
    EXPECT_TRUE(services.windows.mainWindowHidden);
    EXPECT_TRUE(atStart.embedded);
    EXPECT_FALSE(atStart.rendererStarted);
    EXPECT_FALSE(atStart.sharedResources);
    EXPECT_FALSE(atStart.modified);
    EXPECT_EQ(atStart.documentPath, "");
    EXPECT_NE(atStart.baseFontSize, 23.0f);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(afterShow.rendererStarted);
    EXPECT_TRUE(afterShow.sharedResources);

    // The same folders on a plain start: the user's design, a visible window, the renderer at once.
    services.step = [&](int) {
        atStart = Observe();
        SetQuitRequested(true);
    };
    EXPECT_EQ(Run({"-x"}), kExitSuccess);
    EXPECT_FALSE(services.windows.mainWindowHidden);
    EXPECT_FALSE(atStart.embedded);
    EXPECT_TRUE(atStart.rendererStarted);
    EXPECT_TRUE(atStart.sharedResources);
    EXPECT_EQ(atStart.baseFontSize, 23.0f);
    EXPECT_EQ(services.registry.registrations.size(), 1u);  // registered by the embedded start only
}

// A container takes the object from the registered factory; a server lock does not keep the program
// running once the object is closed.
TEST_F(EmbeddedStart, TheContainersObjectComesFromTheFactoryAndItsCloseEndsTheProgram)
{
    bool current = false;
    ComResult created = ComResult::kFailed;
    ComResult closed = ComResult::kFailed;
    services.step = [&](int turn) {
        if (turn > 1) return;
        ClassFactory *factory = nullptr;
        if (QueryAs(services.registry.FindClassObject(kEquationObjectClass), kClassFactoryInterface, &factory) !=
            ComResult::kOk)
            return;
        static_cast<void>(factory->LockServer(true));
        OleUnknown *unknown = nullptr;
        created = factory->CreateInstance(nullptr, kOleObjectInterface, &unknown);
        factory->Release();
        if (unknown == nullptr) return;
        OleObject *object = static_cast<OleObject *>(unknown);
        current = TheEditor->embeddedObject != nullptr;
        closed = object->Close(kCloseNoSave);
        object->Release();
    };
    EXPECT_EQ(Run({"-Embedding"}), kExitSuccess);
    EXPECT_EQ(created, ComResult::kOk);
    EXPECT_TRUE(current);
    EXPECT_EQ(closed, ComResult::kOk);
    EXPECT_EQ(services.turns, 1);
    ASSERT_EQ(services.registry.registrations.size(), 1u);
    EXPECT_TRUE(services.registry.registrations[0].revoked);
}

TEST_F(EmbeddedStart, ARefusedRegistrationRunsOnAndRevokesNothing)
{
    services.registry.refuse = true;
    EXPECT_EQ(Run({"-Embedding"}), kExitSuccess);
    EXPECT_GE(services.turns, 1);
    EXPECT_TRUE(services.registry.registrations.empty());
    EXPECT_TRUE(services.registry.revokedCookies.empty());
}

TEST_F(EmbeddedStart, WithoutAWindowItEndsWithTheGraphicsFailureAndRevokes)
{
    services.windows.refuseMainWindow = true;
    EXPECT_EQ(Run({"-Embedding"}), kExitFailure);
    EXPECT_EQ(services.fatalMessages, std::vector<std::string>{kNoGraphicsMessage});
    EXPECT_EQ(services.turns, 0);
    ASSERT_EQ(services.registry.registrations.size(), 1u);
    EXPECT_TRUE(services.registry.registrations[0].revoked);
}

}  // namespace
}  // namespace oq
