// The embedded equation object driven by a scripted container: a new equation shown, presented,
// saved and closed; the presentation's format checks and extent; File Save in the embedded editor;
// the storage failures; the small operations; and the editor's plain pointers to the object.
#include "EmbeddedObjectFixture.h"
#include "EmfRecordWalker.h"

#include "editor/app/ExportFiles.h"
#include "editor/app/MainWindowProc.h"
#include "base/File.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/document/GroupNode.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

using test::EmbeddedObjectFixture;

// Loaded in several tests below: its drawing has fills and reaches below the baseline, and its
// saved text contains "Br", which tells it apart from the empty equation.
constexpr const char *kBracketText = "Gr { Bg {} Br { Gr { Bg {} Fx (w=6,t=30,b=-12) {} } } }\n";

// Adds only a presentation reader to the shared fixture; each test gets the fixture's container,
// editor and created object.
class EmbeddedObject : public EmbeddedObjectFixture
{
protected:
    // The presentation's bytes; empty when GetData refuses.
    std::vector<uint8_t> Presentation()
    {
        // Filled by GetData on success; on a refusal the early return never reads or releases it.
        StorageMedium medium;
        FormatEtc format = kEmf;
        // The container's data view is asked for the enhanced-metafile format; any answer but kOk
        // gives an empty vector, which callers can compare or walk.
        if (container.data->GetData(&format, &medium) != ComResult::kOk) return {};
        EXPECT_EQ(medium.medium, kMediumEnhancedMetafile);
        // The bytes are copied out before the medium is released, so the returned vector outlives
        // the medium.
        std::vector<uint8_t> bytes = medium.enhancedMetafile;
        ReleaseStorageMedium(&medium);
        return bytes;
    }
};

// Covers a new object from InitNew through showing, presenting and saving, checking the storage,
// the dirty state and the stream text at each step.
TEST_F(EmbeddedObject, ANewEquationIsShownPresentedAndSavedAsItsText)
{
    // A new equation takes the user's default design as it is, its base size included.
    Design user;
    // A size that differs from any other size the tests set, so the check on the new document
    // shows where its base size came from.
    user.SetBaseFontSize(20.0F);
    ASSERT_EQ(SaveUserDefaultDesign(user), kFileOkay);
    StartNew();
    EXPECT_EQ(editor->document.design.GetBaseFontSize(), 20.0F);
    uint32_t format = 0;
    std::u16string userType;
    // InitNew has already written the class format and the full user type into the container's
    // storage, before any save.
    ASSERT_EQ(container.storage->ReadFormatAndUserType(&format, &userType), ComResult::kOk);
    EXPECT_EQ(format, kEquationFormat);
    EXPECT_EQ(userType, u"Orlendo Quist Equation");
    // A new equation starts unsaved: the object reports itself dirty (kOk from IsDirty) until the
    // first Save.
    EXPECT_TRUE(created->IsCreatedNew());
    EXPECT_TRUE(editor->saveEnabled);
    EXPECT_EQ(container.persist->IsDirty(), ComResult::kOk);

    // Both the object advise and the data advise are registered before DoVerb, so the sink is in
    // place for any later notification.
    uint32_t oleConnection = 0;
    uint32_t dataConnection = 0;
    FormatEtc format14 = kEmf;
    EXPECT_EQ(container.object->Advise(container.sink, &oleConnection), ComResult::kOk);
    EXPECT_EQ(container.data->DAdvise(&format14, 0, container.sink, &dataConnection), ComResult::kOk);
    // Verb 0 shows the window, starts the renderer and makes one "show" call on the site; no other
    // site call is expected.
    EXPECT_EQ(container.object->DoVerb(0, container.site), ComResult::kOk);
    EXPECT_TRUE(Logged("show 1"));
    EXPECT_TRUE(recording.renderer.IsStarted());
    EXPECT_EQ(container.site->calls, std::vector<std::string>{"show"});

    std::vector<uint8_t> bytes = Presentation();
    // WalkEmf must parse the whole record stream without error; a comment record would mean
    // equation text had leaked into the presentation.
    test::EmfWalk walk = test::WalkEmf(bytes);
    EXPECT_EQ(walk.error, "");
    EXPECT_FALSE(walk.hasComment) << "the presentation carries no equation text";

    // The stream holds the design block and the main group, no header, exactly as the document writes it.
    ASSERT_EQ(container.persist->Save(container.storage, true), ComResult::kOk);
    // Save with the same-storage flag set writes the document's stream text and clears both the
    // object's dirty answer (kFalse) and the editor's modified flag.
    std::string text = container.storage->StreamText();
    EXPECT_EQ(text, StreamTextOf(editor));
    EXPECT_EQ(text.find("//"), std::string::npos);
    EXPECT_NE(text.find("Gr"), std::string::npos);
    EXPECT_EQ(container.persist->IsDirty(), ComResult::kFalse);
    EXPECT_FALSE(editor->modified);
}

// Close: modified and asked to save (or prompt), it notifies, saves and ends; never with NOSAVE.
TEST_F(EmbeddedObject, CloseSavesOnlyWhenAskedAndModifiedThenEnds)
{
    // Each case gives the close option, whether the editor is modified, and the calls expected on
    // the advise sink and on the site, in order.
    struct Case
    {
        uint32_t option;
        bool modified;
        std::vector<std::string> sink, site;
    } cases[] = {
        {kCloseSaveIfDirty, true, {"data+medium", "close"}, {"save", "hide"}},
        {kClosePromptSave, true, {"data+medium", "close"}, {"save", "hide"}},
        {kCloseSaveIfDirty, false, {"close"}, {"hide"}},
        {kCloseNoSave, true, {"close"}, {"hide"}},
    };
    for (const Case &c : cases)
    {
        // The trace names the option number and the modified state, so a failing case can be
        // picked out of the four.
        SCOPED_TRACE(testing::Message() << "option " << c.option << (c.modified ? " modified" : ""));
        // A fresh container per case keeps sink and site call lists, connections and storage from
        // one case out of the next.
        test::ScriptedContainer other;
        ASSERT_NE(other.CreateObject(*editor), nullptr);
        ASSERT_EQ(other.object->SetClientSite(other.site), ComResult::kOk);
        ASSERT_EQ(other.persist->InitNew(other.storage), ComResult::kOk);
        uint32_t connection = 0;
        FormatEtc format = kEmf;
        ASSERT_EQ(other.object->Advise(other.sink, &connection), ComResult::kOk);
        // Advise flags 0 ask for data with the medium, which is why a saving close logs
        // "data+medium" rather than "data".
        ASSERT_EQ(other.data->DAdvise(&format, 0, other.sink, &connection), ComResult::kOk);
        editor->modified = c.modified;
        SetQuitRequested(false);
        EXPECT_EQ(other.object->Close(c.option), ComResult::kOk);
        EXPECT_EQ(other.sink->calls, c.sink);
        EXPECT_EQ(other.site->calls, c.site);
        EXPECT_EQ(other.storage->StreamText() != "<none>", c.site.front() == "save");
        // Every close, saving or not, ends the editor by requesting quit.
        EXPECT_TRUE(QuitRequested());
    }
}

// The data view's checks run in a fixed order: format, then aspect, then index, then medium; the
// "before" cases make two fields wrong at once to show which check answers.
TEST_F(EmbeddedObject, PresentationChecksComeInOrder)
{
    // A started object is needed so that a passing request actually yields metafile bytes.
    StartNew();
    struct Case
    {
        const char *name;
        FormatEtc format;
        ComResult answer;
    } cases[] = {
        {"metafile", kEmf, ComResult::kOk},
        {"bitmap", {kBitmapFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile}, ComResult::kBadFormat},
        {"dib", {kDibFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile}, ComResult::kBadFormat},
        {"old metafile", {kMetafilePictureFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile},
         ComResult::kBadFormat},
        {"format before aspect", {kDibFormat, nullptr, kAspectIcon, 0, kMediumNull}, ComResult::kBadFormat},
        {"icon aspect", {kEnhancedMetafileFormat, nullptr, kAspectIcon, -1, kMediumEnhancedMetafile},
         ComResult::kBadAspect},
        {"aspect before index", {kEnhancedMetafileFormat, nullptr, kAspectThumbnail, 0, kMediumNull},
         ComResult::kBadAspect},
        {"one index", {kEnhancedMetafileFormat, nullptr, kAspectContent, 0, kMediumEnhancedMetafile},
         ComResult::kBadIndex},
        {"index before medium", {kEnhancedMetafileFormat, nullptr, kAspectContent, 2, kMediumGlobalMemory},
         ComResult::kBadIndex},
        {"memory medium", {kEnhancedMetafileFormat, nullptr, kAspectContent, -1, kMediumGlobalMemory},
         ComResult::kBadMedium},
        {"media that include the metafile", {kEnhancedMetafileFormat, nullptr, kAspectContent, -1,
                                             kMediumGlobalMemory | kMediumEnhancedMetafile},
         ComResult::kOk},
    };
    // QueryGetData and GetData must give the same answer for every request.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(container.data->QueryGetData(&c.format), c.answer);
        StorageMedium medium;
        EXPECT_EQ(container.data->GetData(&c.format, &medium), c.answer);
        // The medium carries bytes only on kOk; a refused request leaves it empty, which makes the
        // release that follows harmless.
        EXPECT_EQ(medium.enhancedMetafile.empty(), c.answer != ComResult::kOk);
        ReleaseStorageMedium(&medium);
    }
    // Null pointers are refused before any format check; the second call shows a valid format does
    // not help a null medium.
    EXPECT_EQ(container.data->GetData(nullptr, nullptr), ComResult::kNullPointer);
    FormatEtc format = kEmf;
    EXPECT_EQ(container.data->GetData(&format, nullptr), ComResult::kNullPointer);

    // The old metafile maps to the enhanced one; anything else comes back as it was. The target
    // device is never handed on.
    int device = 0;
    // Each case pairs an input, the expected answer and the expected output; the target device
    // pointer is set so that its clearing can be seen.
    struct Canonical
    {
        FormatEtc in;
        ComResult answer;
        FormatEtc out;
    } canonical[] = {
        {{kMetafilePictureFormat, &device, kAspectThumbnail, 3, kMediumGlobalMemory}, ComResult::kOk,
         {kEnhancedMetafileFormat, nullptr, kAspectThumbnail, 3, kMediumEnhancedMetafile}},
        {{kDibFormat, &device, kAspectIcon, 1, kMediumGlobalMemory}, ComResult::kSameFormat,
         {kDibFormat, nullptr, kAspectIcon, 1, kMediumGlobalMemory}},
    };
    // The old metafile maps to the enhanced one with the medium changed to match, while aspect and
    // index are kept (thumbnail, 3); the DIB request is unchanged apart from the device and so
    // answers kSameFormat.
    for (const Canonical &c : canonical)
    {
        FormatEtc out;
        ASSERT_EQ(container.data->GetCanonicalFormatEtc(&c.in, &out), c.answer);
        EXPECT_EQ(out.clipboardFormat, c.out.clipboardFormat);
        EXPECT_EQ(out.targetDevice, nullptr);
        EXPECT_EQ(out.aspect, c.out.aspect);
        EXPECT_EQ(out.index, c.out.index);
        EXPECT_EQ(out.medium, c.out.medium);
    }
}

// The expected numbers follow each box dimension times 4/3, rounded up: 5 and 7 give 6.67 and
// 9.33, so 7 and 10; a box from -3 to 3 is 6 wide, so 8; a zero-height box gives 0.
TEST_F(EmbeddedObject, TheExtentIsThePresentationsBoxInWholeUnits)
{
    struct Case
    {
        ExportBox box;
        int32_t width, height;
    } cases[] = {
        {{0.0F, 0.0F, 5.0F, 7.0F}, 7, 10},
        {{0.0F, 0.0F, 10.5F, 12.0F}, 14, 16},  // single precision: 10.5 x 1.3333334 is 14 exactly
        {{-3.0F, -12.0F, 3.0F, 0.0F}, 8, 16},
        {{0.0F, 0.0F, 0.1F, 0.0F}, 1, 0},
    };
    // ComputeObjectExtent is called on the bare box, with no object or editor involved.
    for (const Case &c : cases)
    {
        ExtentSize size = ComputeObjectExtent(c.box);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }

    // The empty equation has no items: 5 x 7 points. The aspect is not looked at.
    StartNew();
    ExtentSize size;
    // The icon aspect still yields the content extent of the empty equation, the same 7 by 10 as
    // the first case above.
    ASSERT_EQ(container.object->GetExtent(kAspectIcon, &size), ComResult::kOk);
    EXPECT_EQ(size.width, 7);
    EXPECT_EQ(size.height, 10);
    EXPECT_EQ(container.object->GetExtent(kAspectContent, nullptr), ComResult::kNullPointer);
    // SetExtent answers kOk; nothing here checks whether the size is kept.
    EXPECT_EQ(container.object->SetExtent(kAspectContent, &size), ComResult::kOk);
}

// File Save in the embedded editor: the container is told and asked; only its saying so is success,
// and every other answer is told to the user.
TEST_F(EmbeddedObject, FileSaveNotifiesTheContainerAndAsksItsSite)
{
    // The same message is shown for every failed save in this test, whatever caused the failure.
    const std::string kNotSaved = "The equation could not be saved: its document did not save it.";
    // With no object started there is no site to ask, so Save fails and the user sees the message
    // once.
    EXPECT_EQ(editor->Save(), SaveResult::kFailed) << "no site yet";
    EXPECT_EQ(windows.messages, std::vector<std::string>{kNotSaved});
    windows.messages.clear();
    StartNew();
    uint32_t connection = 0;
    FormatEtc format = kEmf;
    // kAdviseNoData asks for notification without the data, so the sink logs "data" rather than
    // the "data+medium" seen under flags 0.
    ASSERT_EQ(container.data->DAdvise(&format, kAdviseNoData, container.sink, &connection), ComResult::kOk);
    // The editor notifies the sink, then asks the site to save; the container's save writes the
    // stream and clears modified.
    EXPECT_EQ(editor->Save(), SaveResult::kSaved);
    EXPECT_EQ(container.sink->calls, std::vector<std::string>{"data"});
    EXPECT_EQ(container.site->calls, std::vector<std::string>{"save"});
    EXPECT_EQ(container.storage->StreamText(), StreamTextOf(editor));
    EXPECT_FALSE(editor->modified) << "the container's save cleared it";
    EXPECT_TRUE(windows.messages.empty());

    // Both a kFalse and a kFailed answer from the site count as failure; each one still makes one
    // more call, bringing the site's total to 3.
    editor->modified = true;
    container.site->saveAnswer = ComResult::kFalse;
    EXPECT_EQ(editor->Save(), SaveResult::kFailed);
    container.site->saveAnswer = ComResult::kFailed;
    EXPECT_EQ(editor->Save(), SaveResult::kFailed);
    EXPECT_EQ(container.site->calls.size(), 3u);

    // Once the client site is cleared, Save fails without calling the site; the messages add up to
    // 3: the answers at kFalse and kFailed, and this one.
    ASSERT_EQ(container.object->SetClientSite(nullptr), ComResult::kOk);
    EXPECT_EQ(editor->Save(), SaveResult::kFailed);
    EXPECT_EQ(container.site->calls.size(), 3u);
    EXPECT_EQ(windows.messages, std::vector<std::string>(3, kNotSaved));
    // Count 1 is the container's own reference, so clearing the site dropped the object's
    // reference and the editor's pointer with it.
    EXPECT_EQ(container.site->GetReferenceCount(), 1u) << "the object holds no site";
    EXPECT_EQ(editor->containerSite, nullptr);
}

// Load sets up a laid-out equation in the same turn: presentation, extent and baseline must all
// reflect the bracket before any explicit layout.
TEST_F(EmbeddedObject, ALoadedEquationReplacesTheEmptyOneAndIsLaidOutBeforeItIsPresented)
{
    // A load is not a new equation and leaves the editor unmodified, but marks layout as due.
    ASSERT_EQ(StartLoaded(kBracketText), ComResult::kOk);
    EXPECT_FALSE(created->IsCreatedNew());
    EXPECT_TRUE(editor->saveEnabled);
    EXPECT_FALSE(editor->modified);
    EXPECT_TRUE(editor->settings.layoutDue);
    // The caret is collapsed at the end of the loaded main group's last math subnode.
    GroupNode *main = editor->document.GetMainGroup();
    ASSERT_NE(main, nullptr);
    MathNode *last = main->GetLastMathSubnode();
    EXPECT_EQ(editor->document.selection.start.node, last);
    EXPECT_EQ(editor->document.selection.start.index, last->GetEndIndex());
    EXPECT_EQ(editor->document.selection.end.node, last);

    // Right after the load, in the same turn: the presentation and extent of the laid-out bracket.
    std::vector<uint8_t> bytes = Presentation();
    ExtentSize size;
    ASSERT_EQ(container.object->GetExtent(kAspectContent, &size), ComResult::kOk);
    test::EmfWalk walk = test::WalkEmf(bytes);
    EXPECT_EQ(walk.error, "");
    EXPECT_FALSE(walk.fills.empty()) << "the bracket is drawn";
    EXPECT_EQ(created->GetBaselineDepth(), 3) << "the drawn bracket reaches 2.625 points below the baseline";
    TextString missing[kDesignFontSlotCount];
    // An explicit layout afterwards gives identical bytes, showing the earlier presentation was
    // already laid out.
    static_cast<void>(editor->document.UpdateLayout(missing));
    EXPECT_EQ(Presentation(), bytes);
    DisplayList list;
    BuildExportDisplayList(editor->document, &list);
    // The object's extent must match the one computed from the export display list's box, the same
    // path the presentation uses.
    ExtentSize expected = ComputeObjectExtent(ComputeExportBox(&list, false));
    list.Purge();
    EXPECT_EQ(size.width, expected.width);
    EXPECT_EQ(size.height, expected.height);
    // Taller than the empty equation's 10, so the bracket's size and not the empty default was
    // measured.
    EXPECT_GT(size.height, 10);

    // Saved back, the text is the loaded equation's.
    ASSERT_EQ(container.persist->Save(container.storage, true), ComResult::kOk);
    EXPECT_EQ(container.storage->StreamText(), StreamTextOf(editor));
    EXPECT_NE(container.storage->StreamText().find("Br"), std::string::npos);
}

// A loaded equation replaces the tree: a press in the same turn, before any layout, meets no
// pointer into the old one (run under ASan).
TEST_F(EmbeddedObject, APressRightAfterTheLoadIsSafe)
{
    // The clicks and hover leave press and hover state that points into the tree the load is about
    // to replace.
    Run("type x+y\nclick 5 5\nhover 20 3");
    ASSERT_EQ(StartLoaded(kBracketText), ComResult::kOk);
    // Presses in the same turn as the load, before any layout, must find no pointer into the old
    // tree.
    Run("click 2 3\nclick 30 40\ntype z");
    EXPECT_NE(StreamTextOf(editor).find("Br"), std::string::npos);
}

TEST_F(EmbeddedObject, StorageFailuresChangeNothingTheyShouldNot)
{
    // The text of the empty equation, against which each case checks whether the document was
    // replaced.
    const std::string empty = StreamTextOf(editor);
    struct Case
    {
        const char *name;
        // The stream text and its reported size can disagree, which is how the size cases below
        // are built.
        const char *text;        // the stream's text; null: no stream
        uint64_t reportedSize;   // not 0: the size the stream reports
        ComResult answer;
        bool replaced;
    } cases[] = {
        {"no stream keeps the empty equation", nullptr, 0, ComResult::kOk, false},
        {"text that does not parse", "Gr { Bg {} Sb {s{\"x\"}", 0, ComResult::kFailed, false},
        {"no main group", "Cn (s) {}\n", 0, ComResult::kFailed, false},
        {"two main groups", "Gr { Bg {} }\nGr { Bg {} }\n", 0, ComResult::kFailed, false},
        {"a stream past the document limit", kBracketText, uint64_t(1) << 31, ComResult::kOutOfMemory, false},
        {"a stream that says it is longer than it is", kBracketText, 4096, ComResult::kFailed, false},
        {"a whole equation", kBracketText, 0, ComResult::kOk, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScriptedContainer other;
        ASSERT_NE(other.CreateObject(*editor), nullptr);
        // With no text the fake storage has no stream, which Load treats as the empty equation and
        // answers kOk.
        if (c.text != nullptr) other.storage->SetStreamText(c.text);
        other.storage->reportedSize = c.reportedSize;
        // Only the whole-equation case replaces the tree; every failure keeps a main group and
        // leaves save enabled.
        EXPECT_EQ(other.persist->Load(other.storage), c.answer);
        EXPECT_NE(editor->document.GetMainGroup(), nullptr);
        EXPECT_EQ(StreamTextOf(editor) != empty, c.replaced);
        EXPECT_TRUE(editor->saveEnabled);
        // The storage is held whatever the load answered: a second one is refused.
        EXPECT_EQ(other.persist->Load(other.storage), ComResult::kAlreadyInitialized);
        EXPECT_EQ(other.persist->InitNew(other.storage), ComResult::kAlreadyInitialized);
        // Two references: the container's own and the one the object kept from Load.
        EXPECT_EQ(other.storage->GetReferenceCount(), 2u);
    }
}

// Once initialised, neither InitNew nor Load with another storage, nor a null storage, touches the
// object, the editor or that storage.
TEST_F(EmbeddedObject, ASecondInitialisationChangesNothing)
{
    StartNew();
    // Both flags are cleared first so that any change by the refused calls would show.
    editor->modified = false;
    editor->saveEnabled = false;
    test::ScriptedStorage *second = test::ScriptedStorage::Create();
    second->SetStreamText(kBracketText);
    EXPECT_EQ(container.persist->InitNew(second), ComResult::kAlreadyInitialized);
    EXPECT_EQ(container.persist->Load(second), ComResult::kAlreadyInitialized);
    EXPECT_EQ(container.persist->InitNew(nullptr), ComResult::kAlreadyInitialized);
    // Count 1 means the refused calls kept no reference to the second storage.
    EXPECT_EQ(second->GetReferenceCount(), 1u);
    uint32_t format = 0;
    std::u16string type;
    // Reading fails because InitNew was refused before it wrote the format and user type.
    EXPECT_EQ(second->ReadFormatAndUserType(&format, &type), ComResult::kFailed);
    EXPECT_FALSE(editor->modified);
    EXPECT_FALSE(editor->saveEnabled);
    // The first and last math subnodes are still the same node, so the bracket text in the second
    // storage was never loaded.
    EXPECT_EQ(editor->document.GetMainGroup()->GetLastMathSubnode(), editor->document.GetMainGroup()->GetFirstMathSubnode());
    second->Release();
}

// A stream that takes half the text: the save fails, the document stays modified.
TEST_F(EmbeddedObject, AShortWriteIsNoSave)
{
    // A save into a storage other than the object's own, with the same-storage flag false.
    ASSERT_EQ(StartLoaded(kBracketText), ComResult::kOk);
    editor->modified = true;
    test::ScriptedStorage *target = test::ScriptedStorage::Create();
    // The fake storage accepts only half of each write; the object must treat the short write as
    // failure.
    target->halfWrites = true;
    EXPECT_EQ(container.persist->Save(target, false), ComResult::kFailed);
    EXPECT_TRUE(editor->modified);
    EXPECT_EQ(container.persist->IsDirty(), ComResult::kOk);
    // Half of the document's text reached the stream, yet the editor stays modified and the object
    // dirty.
    EXPECT_EQ(target->StreamText().size(), StreamTextOf(editor).size() / 2);
    target->halfWrites = false;
    // A storage that refuses to create the stream also fails the save and keeps modified.
    target->refuseCreate = true;
    EXPECT_EQ(container.persist->Save(target, false), ComResult::kFailed);
    EXPECT_TRUE(editor->modified);
    target->refuseCreate = false;
    // Once the fake behaves, the same object saves, the text matches and modified is cleared.
    EXPECT_EQ(container.persist->Save(target, false), ComResult::kOk);
    EXPECT_EQ(target->StreamText(), StreamTextOf(editor));
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(container.persist->Save(nullptr, false), ComResult::kNullPointer);
    target->Release();
}

// Data advise accepts only enhanced-metafile requests; the unadvise and enumerate calls fail until
// something has been registered.
TEST_F(EmbeddedObject, AdviseAnswersWhatTheHoldersAnswer)
{
    FormatEtc format = kEmf;
    uint32_t connection = 0;
    // Clipboard format 0 with an enhanced-metafile medium is accepted as a request for any format.
    FormatEtc any{0, nullptr, kAspectContent, -1, kMediumEnhancedMetafile};
    FormatEtc text{kDibFormat, nullptr, kAspectContent, -1, kMediumGlobalMemory};
    // A DIB request in global memory is refused with kAdviseNotSupported rather than registered.
    EXPECT_EQ(container.data->DAdvise(&text, 0, container.sink, &connection), ComResult::kAdviseNotSupported);
    std::vector<AdviseConnection> connections;
    EXPECT_EQ(container.data->DUnadvise(1), ComResult::kFailed) << "no holder yet";
    EXPECT_EQ(container.data->EnumDAdvise(&connections), ComResult::kFailed);
    EXPECT_EQ(container.object->Unadvise(1), ComResult::kFailed);
    EXPECT_EQ(container.object->EnumAdvise(&connections), ComResult::kFailed);

    // A refused registration is reported, not passed off as made.
    EXPECT_EQ(container.data->DAdvise(&format, 0, nullptr, &connection), ComResult::kInvalidArgument);
    EXPECT_EQ(container.data->DAdvise(&format, 0, container.sink, nullptr), ComResult::kNullPointer);
    EXPECT_EQ(container.object->Advise(nullptr, &connection), ComResult::kInvalidArgument);
    ASSERT_EQ(container.data->DAdvise(&any, 0, container.sink, &connection), ComResult::kOk);
    ASSERT_EQ(container.data->EnumDAdvise(&connections), ComResult::kOk);
    EXPECT_EQ(connections.size(), 1u);
    EXPECT_EQ(container.data->DUnadvise(connection), ComResult::kOk);
    // A connection can be removed once; the second removal fails.
    EXPECT_EQ(container.data->DUnadvise(connection), ComResult::kFailed);
    ASSERT_EQ(container.object->Advise(container.sink, &connection), ComResult::kOk);
    EXPECT_EQ(container.object->Unadvise(connection), ComResult::kOk);
}

// Each small operation's fixed answer, and that out pointers are cleared whenever the call gives
// nothing back.
TEST_F(EmbeddedObject, TheSmallOperationsAnswerAsDocumented)
{
    OleObject *object = container.object;
    // Set to a non-null value so that the failed GetMoniker can be seen clearing it.
    OleUnknown *none = container.object;
    EXPECT_EQ(object->SetMoniker(0, nullptr), ComResult::kFailed);
    EXPECT_EQ(object->GetMoniker(0, 0, &none), ComResult::kFailed);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(object->InitFromData(container.data, true), ComResult::kNotImplemented);
    DataObject *data = container.data;
    // data starts non-null; a not-implemented GetClipboardData still clears it.
    EXPECT_EQ(object->GetClipboardData(&data), ComResult::kNotImplemented);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(object->EnumVerbs(&none), ComResult::kUseRegistry);
    EXPECT_EQ(object->Update(), ComResult::kNoCacheUpdated);
    EXPECT_EQ(object->IsUpToDate(), ComResult::kOk);
    EXPECT_EQ(object->SetColorScheme(nullptr), ComResult::kNotImplemented);
    Guid classId;
    ASSERT_EQ(object->GetUserClassID(&classId), ComResult::kOk);
    EXPECT_EQ(classId, kEquationObjectClass);
    classId = Guid{};
    ASSERT_EQ(container.persist->GetClassID(&classId), ComResult::kOk);
    EXPECT_EQ(classId, kEquationObjectClass);
    // Preset to 7 so that the icon aspect's answer of 0 shows the value was written, not left.
    uint32_t status = 7;
    EXPECT_EQ(object->GetMiscStatus(kAspectContent, &status), ComResult::kOk);
    EXPECT_EQ(status, kMiscRenderingIsDeviceIndependent);
    EXPECT_EQ(object->GetMiscStatus(kAspectIcon, &status), ComResult::kOk);
    EXPECT_EQ(status, 0u);

    struct Name
    {
        uint32_t form;
        ComResult answer;
        const char16_t *name;
    } names[] = {{kUserTypeFull, ComResult::kOk, u"Orlendo Quist Equation"},
                 {kUserTypeShort, ComResult::kOk, u"OQ Equation"},
                 {kUserTypeApplication, ComResult::kOk, u"Orlendo Quist Equation Editor"},
                 {0, ComResult::kInvalidArgument, u""},
                 {4, ComResult::kInvalidArgument, u""}};
    // Forms 1 to 3 name the object; 0 and 4 are refused and leave the name empty.
    for (const Name &n : names)
    {
        std::u16string name;
        EXPECT_EQ(object->GetUserType(n.form, &name), n.answer);
        EXPECT_EQ(name, n.name);
    }

    EnumFormats *formats = nullptr;
    // Only the get direction lists formats, and the enhanced metafile comes first.
    EXPECT_EQ(container.data->EnumFormatEtc(kDirectionSet, &formats), ComResult::kNotImplemented);
    ASSERT_EQ(container.data->EnumFormatEtc(kDirectionGet, &formats), ComResult::kOk);
    FormatEtc listed;
    uint32_t fetched = 0;
    EXPECT_EQ(formats->Next(1, &listed, &fetched), ComResult::kOk);
    EXPECT_EQ(listed.clipboardFormat, kEnhancedMetafileFormat);
    formats->Release();
    StorageMedium medium;
    FormatEtc format = kEmf;
    // GetDataHere fails and SetData is not implemented; the object supplies data only through
    // GetData.
    EXPECT_EQ(container.data->GetDataHere(&format, &medium), ComResult::kFailed);
    EXPECT_EQ(container.data->SetData(&format, &medium, false), ComResult::kNotImplemented);

    Dispatch *dispatch = nullptr;
    // The dispatch interface exists, but every one of its calls answers kNotImplemented.
    ASSERT_EQ(QueryAs(container.object, kDispatchInterface, &dispatch), ComResult::kOk);
    uint32_t count = 0;
    int32_t id = 0;
    std::u16string member = u"Anything";
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), ComResult::kNotImplemented);
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &none), ComResult::kNotImplemented);
    EXPECT_EQ(dispatch->GetIDsOfNames(&member, 1, 0, &id), ComResult::kNotImplemented);
    EXPECT_EQ(dispatch->Invoke(1, 0, 1), ComResult::kNotImplemented);
    dispatch->Release();
}

// Every interface answers the same object; each query adds one reference.
TEST_F(EmbeddedObject, EveryInterfaceIsTheSameObject)
{
    // The count before any query; each successful query must add exactly one, and the release take
    // it back.
    uint32_t before = created->GetReferenceCount();
    struct Case
    {
        const Guid *id;
        OleUnknown *expected;
    } cases[] = {
        {&kUnknownInterface, static_cast<OleObject *>(created)},
        {&kOleObjectInterface, static_cast<OleObject *>(created)},
        {&kDataObjectInterface, static_cast<DataObject *>(created)},
        {&kPersistInterface, static_cast<PersistStorage *>(created)},
        {&kPersistStorageInterface, static_cast<PersistStorage *>(created)},
        {&kDispatchInterface, static_cast<Dispatch *>(created)},
    };
    // The same checks run through each of the three views the container holds.
    OleUnknown *views[] = {container.object, container.data, container.persist};
    for (OleUnknown *view : views)
    {
        for (const Case &c : cases)
        {
            OleUnknown *found = nullptr;
            ASSERT_EQ(view->QueryInterface(*c.id, &found), ComResult::kOk);
            EXPECT_EQ(found, c.expected);
            EXPECT_EQ(created->GetReferenceCount(), before + 1);
            found->Release();
        }
        OleUnknown *found = view;
        // An unsupported interface answers kNoInterface and clears the out pointer even though it
        // started non-null.
        EXPECT_EQ(view->QueryInterface(kClassFactoryInterface, &found), ComResult::kNoInterface);
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(view->QueryInterface(kOleObjectInterface, nullptr), ComResult::kNullPointer);
        // AddRef and Release return the new count, so one each goes from before to before + 1 and
        // back.
        EXPECT_EQ(view->AddRef(), before + 1);
        EXPECT_EQ(view->Release(), before);
    }
}

TEST_F(EmbeddedObject, TheHostNameAfterItsLastBackslashTitlesTheWindow)
{
    // The title uses only the object name's part after its last backslash; the application name
    // does not show.
    std::u16string application = u"Word";
    std::u16string path = u"C:\\Users\\ada\\Documents\\Notes.docx";
    ASSERT_EQ(container.object->SetHostNames(&application, &path), ComResult::kOk);
    EXPECT_EQ(windows.titles[test::FakeWindowSystem::kMainWindow], "Orlendo Quist - Equation in Notes.docx");
    // A null object name leaves the title as it was.
    ASSERT_EQ(container.object->SetHostNames(&application, nullptr), ComResult::kOk);
    EXPECT_EQ(windows.titles[test::FakeWindowSystem::kMainWindow], "Orlendo Quist - Equation in Notes.docx");
    std::u16string plain = u"Sheet";
    // A name with no backslash is used whole.
    ASSERT_EQ(container.object->SetHostNames(nullptr, &plain), ComResult::kOk);
    EXPECT_EQ(windows.titles[test::FakeWindowSystem::kMainWindow], "Orlendo Quist - Equation in Sheet");
    // At most 229 units of the name, never half a pair.
    std::u16string longName = u"D:\\" + std::u16string(228, u'n') + u"\U0001D465tail";
    ASSERT_EQ(container.object->SetHostNames(nullptr, &longName), ComResult::kOk);
    EXPECT_EQ(windows.titles[test::FakeWindowSystem::kMainWindow],
              "Orlendo Quist - Equation in " + std::string(228, 'n'));
}

// The editor's plain pointers go with the object's last reference, only when they point at it.
TEST_F(EmbeddedObject, TheLastReleaseClearsTheEditorsPointersToTheObject)
{
    // The object puts its own interfaces in the editor's two plain pointers when it starts.
    StartNew();
    EXPECT_EQ(editor->embeddedObject, static_cast<EmbeddedObjectHooks *>(created));
    EXPECT_EQ(editor->containerSite, static_cast<ContainerSite *>(created));
    // Closing the unmodified window tells the container through the object.
    editor->modified = false;
    // With the editor unmodified, closing the window only hides through the site and requests
    // quit, with no save.
    RunCloseRule(*editor);
    EXPECT_EQ(container.site->calls, std::vector<std::string>{"hide"});
    EXPECT_TRUE(QuitRequested());
    // The last container reference clears both editor pointers, since both pointed at the released
    // object.
    container.ReleaseObject();
    EXPECT_EQ(editor->embeddedObject, nullptr);
    EXPECT_EQ(editor->containerSite, nullptr);

    test::ScriptedContainer first;
    ASSERT_NE(first.CreateObject(*editor), nullptr);
    ASSERT_EQ(first.object->SetClientSite(first.site), ComResult::kOk);
    // Two references: the test container's and the one the object took in SetClientSite.
    EXPECT_EQ(first.site->GetReferenceCount(), 2u);
    uint32_t storageCount = first.storage->GetReferenceCount();
    // InitNew takes one storage reference, HandsOffStorage drops it, SaveCompleted with the
    // storage takes it back, and SaveCompleted with null then keeps the count.
    ASSERT_EQ(first.persist->InitNew(first.storage), ComResult::kOk);
    EXPECT_EQ(first.storage->GetReferenceCount(), storageCount + 1);
    EXPECT_EQ(first.persist->HandsOffStorage(), ComResult::kOk);
    EXPECT_EQ(first.storage->GetReferenceCount(), storageCount);
    EXPECT_EQ(first.persist->SaveCompleted(first.storage), ComResult::kOk);
    EXPECT_EQ(first.persist->SaveCompleted(nullptr), ComResult::kOk);
    EXPECT_EQ(first.storage->GetReferenceCount(), storageCount + 1);
    ClientSite *site = nullptr;
    // GetClientSite returns the stored site with a reference the caller must release.
    ASSERT_EQ(first.object->GetClientSite(&site), ComResult::kOk);
    EXPECT_EQ(site, first.site);
    site->Release();

    // Another object took the editor: the first one's release leaves it alone.
    OleEquationObject *second = OleEquationObject::Create(*editor);
    editor->containerSite = nullptr;
    first.ReleaseObject();
    EXPECT_EQ(editor->embeddedObject, static_cast<EmbeddedObjectHooks *>(second));
    second->Release();
    EXPECT_EQ(editor->embeddedObject, nullptr);
    ClientSite *noSite = first.site;
    // A new object has no client site: GetClientSite fails and clears the out pointer.
    OleEquationObject *third = OleEquationObject::Create(*editor);
    EXPECT_EQ(third->GetClientSite(&noSite), ComResult::kFailed);
    EXPECT_EQ(noSite, nullptr);
    third->Release();

    // An object a container holds past the editor's end leaves the ended record alone.
    OleEquationObject *late = OleEquationObject::Create(*editor);
    test::DestroyTheEditor();
    EXPECT_EQ(late->Release(), 0u);
    test::ResetTheEditor();
    editor = TheEditor;
}

}  // namespace
}  // namespace oq
