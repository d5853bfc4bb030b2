// The embedded equation's class factory (its queries, counts, locks and what it creates objects for)
// and format enumerator (its sequences, clones, queries and lifetime).
#include "editor/app/EmfFormatEnumerator.h"
#include "editor/app/EquationClassFactory.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/EditorFixture.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <functional>

namespace oq {
namespace {

// Compares the fields a container reads.
void ExpectEmfFormat(const FormatEtc &format)
{
    // Every format the enumerator hands out must carry these five fields: the enhanced metafile
    // format, no target device, the content aspect, index -1 and the enhanced metafile medium.
    EXPECT_EQ(format.clipboardFormat, kEnhancedMetafileFormat);
    EXPECT_EQ(format.targetDevice, nullptr);
    EXPECT_EQ(format.aspect, kAspectContent);
    EXPECT_EQ(format.index, -1);
    EXPECT_EQ(format.medium, kMediumEnhancedMetafile);
}

// Moves the enumerator one entry on and ignores both the answer and the count, so that a case can
// start past the single format it holds.
void NextOne(EnumFormats *e)
{
    FormatEtc format;
    static_cast<void>(e->Next(1, &format, nullptr));
}

// One row of the Next table: the calls made first on a new enumerator, the count asked, and the
// answer and fetched count expected.
struct NextCase
{
    const char *name;
    std::function<void(EnumFormats *)> before;  // calls made on a new enumerator first
    uint32_t count;
    ComResult answer;
    uint32_t fetched;
};

// The enumerator holds one format. Next answers kOk only when it fetches every entry asked for;
// for example, "two asked" fetches 1 of 2 and answers kFalse, and asking for none answers kOk only
// while the position is still at the start.
TEST(EmfFormatEnumerator, NextFollowsThePosition)
{
    // Trace of "reset after next": Next moves the position past the only format, Reset brings it
    // back to the start, so Next(1) fetches it again with kOk and a count of 1.
    const NextCase cases[] = {
        {"new", [](EnumFormats *) {}, 1, ComResult::kOk, 1},
        {"after next", NextOne, 1, ComResult::kFalse, 0},
        {"reset after next", [](EnumFormats *e) { NextOne(e), static_cast<void>(e->Reset()); }, 1, ComResult::kOk, 1},
        {"after skip 1", [](EnumFormats *e) { static_cast<void>(e->Skip(1)); }, 1, ComResult::kFalse, 0},
        {"after skip 0", [](EnumFormats *e) { static_cast<void>(e->Skip(0)); }, 1, ComResult::kOk, 1},
        {"two asked", [](EnumFormats *) {}, 2, ComResult::kFalse, 1},
        {"none asked", [](EnumFormats *) {}, 0, ComResult::kOk, 0},
        {"none asked after next", NextOne, 0, ComResult::kFalse, 0},
        // A skip past the end stays there: it never wraps back to the start.
        {"huge skips", [](EnumFormats *e) { static_cast<void>(e->Skip(0xFFFFFFFF)), static_cast<void>(e->Skip(2)); },
         1, ComResult::kFalse, 0},
    };
    for (const NextCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new enumerator so that positions never carry over; the final Release
        // must reach 0, so Create returns exactly one reference.
        EmfFormatEnumerator *enumerator = EmfFormatEnumerator::Create();
        ASSERT_NE(enumerator, nullptr);
        c.before(enumerator);
        FormatEtc formats[2];
        // The marker 77 shows whether the first slot was written: a case that fetches nothing must
        // leave it unchanged.
        formats[0].clipboardFormat = 77;
        // Starting at 99 proves that Next writes the count in every case, including the cases that
        // fetch nothing.
        uint32_t fetched = 99;
        EXPECT_EQ(enumerator->Next(c.count, formats, &fetched), c.answer);
        EXPECT_EQ(fetched, c.fetched);
        if (c.fetched == 1)
            ExpectEmfFormat(formats[0]);
        else
            EXPECT_EQ(formats[0].clipboardFormat, 77u);  // nothing written
        // The second slot is never written, even when two entries are asked for, because there is
        // only one format to give.
        EXPECT_EQ(formats[1].clipboardFormat, 0u);
        EXPECT_EQ(enumerator->Release(), 0u);
    }
}

// A null array is refused with kNullPointer, but a null fetched pointer is allowed when one entry
// is asked for.
TEST(EmfFormatEnumerator, FetchedIsOptionalAndTheArrayIsChecked)
{
    EmfFormatEnumerator *enumerator = EmfFormatEnumerator::Create();
    ASSERT_NE(enumerator, nullptr);
    EXPECT_EQ(enumerator->Next(1, nullptr, nullptr), ComResult::kNullPointer);
    FormatEtc format;
    EXPECT_EQ(enumerator->Next(1, &format, nullptr), ComResult::kOk);
    ExpectEmfFormat(format);
    enumerator->Release();
}

// A clone copies the position at the moment it is taken: the clone made before Next still yields
// the format, while the clone made after answers kFalse until it is Reset.
TEST(EmfFormatEnumerator, CloneKeepsThePosition)
{
    EmfFormatEnumerator *enumerator = EmfFormatEnumerator::Create();
    ASSERT_NE(enumerator, nullptr);
    EnumFormats *before = nullptr;
    // Taken at the start position, before any Next.
    ASSERT_EQ(enumerator->Clone(&before), ComResult::kOk);
    NextOne(enumerator);
    EnumFormats *after = nullptr;
    ASSERT_EQ(enumerator->Clone(&after), ComResult::kOk);
    // A null output pointer is refused and creates no clone.
    EXPECT_EQ(enumerator->Clone(nullptr), ComResult::kNullPointer);

    FormatEtc format;
    uint32_t fetched = 0;
    EXPECT_EQ(before->Next(1, &format, &fetched), ComResult::kOk);  // the format once more
    EXPECT_EQ(fetched, 1u);
    ExpectEmfFormat(format);
    EXPECT_EQ(after->Next(1, &format, &fetched), ComResult::kFalse);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(after->Reset(), ComResult::kOk);
    EXPECT_EQ(after->Next(1, &format, &fetched), ComResult::kOk);

    // Each is its own object with its own count; each is freed at 0 (ASan checks).
    EXPECT_EQ(before->Release(), 0u);
    // Both releases reach 0, which shows that the clones do not share a reference count with the
    // enumerator or with each other.
    EXPECT_EQ(after->Release(), 0u);
    EXPECT_EQ(enumerator->Release(), 0u);
}

TEST(EmfFormatEnumerator, AnswersItsOwnInterfacesOnly)
{
    EmfFormatEnumerator *enumerator = EmfFormatEnumerator::Create();
    ASSERT_NE(enumerator, nullptr);
    // The null check comes before the interface lookup, so the same interface that succeeds later
    // is refused here.
    EXPECT_EQ(enumerator->QueryInterface(kEnumFormatsInterface, nullptr), ComResult::kNullPointer);
    for (const Guid &id : {kUnknownInterface, kEnumFormatsInterface})
    {
        OleUnknown *found = nullptr;
        EXPECT_EQ(enumerator->QueryInterface(id, &found), ComResult::kOk);
        // Both supported interfaces return the same object pointer, and each successful query adds
        // one reference.
        EXPECT_EQ(found, static_cast<OleUnknown *>(enumerator));
    }
    // Trace: 1 from Create plus 2 successful queries gives 3; the refused queries below add
    // nothing.
    EXPECT_EQ(enumerator->GetReferenceCount(), 3u);
    for (const Guid &id : {kClassFactoryInterface, kDataObjectInterface, kDispatchInterface})
    {
        // Preset to a non-null value to prove that a refused query writes null.
        OleUnknown *found = enumerator;
        EXPECT_EQ(enumerator->QueryInterface(id, &found), ComResult::kNoInterface);
        EXPECT_EQ(found, nullptr);
    }
    // Four releases from 4 bring the count to 0 and free the object.
    EXPECT_EQ(enumerator->AddRef(), 4u);
    EXPECT_EQ(enumerator->Release(), 3u);
    EXPECT_EQ(enumerator->Release(), 2u);
    EXPECT_EQ(enumerator->Release(), 1u);
    EXPECT_EQ(enumerator->Release(), 0u);
}

class EquationFactory : public test::EditorFixture
{
protected:
    // Registers the structure and drawing kinds before the base fixture's SetUp, then creates one
    // factory holding the single reference that TearDown releases.
    void SetUp() override
    {
        RegisterStructureKinds();
        RegisterDrawingKinds();
        test::EditorFixture::SetUp();
        factory = EquationClassFactory::Create();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override
    {
        // Nothing else holds the factory: this frees it (ASan checks).
        if (factory != nullptr)
        {
            // Skipped when creation failed, because the SetUp assertion leaves the factory null.
            EXPECT_EQ(factory->Release(), 0u);
        }
        test::EditorFixture::TearDown();
    }

    EquationClassFactory *factory = nullptr;
};

TEST_F(EquationFactory, AnswersItsOwnInterfacesAndCountsReferences)
{
    // The count of 1 is the fixture's own reference.
    EXPECT_EQ(factory->GetReferenceCount(), 1u);
    EXPECT_EQ(factory->QueryInterface(kClassFactoryInterface, nullptr), ComResult::kNullPointer);
    for (const Guid &id : {kUnknownInterface, kClassFactoryInterface})
    {
        OleUnknown *found = nullptr;
        EXPECT_EQ(factory->QueryInterface(id, &found), ComResult::kOk);
        EXPECT_EQ(found, static_cast<OleUnknown *>(factory));
    }
    for (const Guid &id : {kOleObjectInterface, kEnumFormatsInterface, kDispatchInterface})
    {
        OleUnknown *found = factory;
        EXPECT_EQ(factory->QueryInterface(id, &found), ComResult::kNoInterface);
        EXPECT_EQ(found, nullptr);
    }
    // Trace: 1 plus 2 successful queries is 3, so AddRef gives 4. The three releases return the
    // count to 1, which TearDown then drops to 0.
    EXPECT_EQ(factory->AddRef(), 4u);
    EXPECT_EQ(factory->Release(), 3u);
    EXPECT_EQ(factory->Release(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
}

TEST_F(EquationFactory, LocksAreCountedAndNeverGoBelowZero)
{
    EXPECT_EQ(factory->LockServer(true), ComResult::kOk);
    EXPECT_EQ(factory->LockServer(true), ComResult::kOk);
    EXPECT_EQ(factory->GetLockCount(), 2u);
    // The third unlock, made after two locks, leaves the count at 0 instead of wrapping below it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(factory->LockServer(false), ComResult::kOk);
    EXPECT_EQ(factory->GetLockCount(), 0u);
    EXPECT_EQ(factory->LockServer(true), ComResult::kOk);
    EXPECT_EQ(factory->GetLockCount(), 1u);
    EXPECT_EQ(factory->GetReferenceCount(), 1u);  // locks are not references
}

// No refused case may leave a result pointer, set the editor's embedded object, or change the
// factory's reference count.
TEST_F(EquationFactory, RefusedCreationsMakeNoObject)
{
    const struct
    {
        const char *name;
        bool outer;
        Guid interfaceId;
        ComResult answer;
    } cases[] = {
        {"aggregation", true, kOleObjectInterface, ComResult::kNoAggregation},
        {"dispatch stub", false, kDispatchInterface, ComResult::kNoInterface},
        {"class factory", false, kClassFactoryInterface, ComResult::kNoInterface},
        {"format enumerator", false, kEnumFormatsInterface, ComResult::kNoInterface},
        {"storage", false, kStorageInterface, ComResult::kNoInterface},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Preset to the factory so that the test can see the refusal write null.
        OleUnknown *result = factory;
        EXPECT_EQ(factory->CreateInstance(c.outer ? factory : nullptr, c.interfaceId, &result), c.answer);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(editor->embeddedObject, nullptr);
    }
    // Aggregation is refused even when the output pointer is null, so the outer check runs before
    // the null check.
    EXPECT_EQ(factory->CreateInstance(factory, kOleObjectInterface, nullptr), ComResult::kNoAggregation);
    EXPECT_EQ(factory->CreateInstance(nullptr, kOleObjectInterface, nullptr), ComResult::kNullPointer);
    EXPECT_EQ(editor->embeddedObject, nullptr);
    EXPECT_EQ(factory->GetReferenceCount(), 1u);
}

// Each interface the object is created for: the answer carries the only reference, the object is the
// editor's current one while it lives, and its last release frees it and clears the editor's pointer.
TEST_F(EquationFactory, CreatesTheEditorsCurrentObjectForEachInterface)
{
    // Each of these five interfaces creates the object, while the interfaces in the refused cases
    // do not.
    for (const Guid &id : {kUnknownInterface, kOleObjectInterface, kDataObjectInterface, kPersistInterface,
                           kPersistStorageInterface})
    {
        SCOPED_TRACE(id.data1);
        OleUnknown *result = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, id, &result), ComResult::kOk);
        ASSERT_NE(result, nullptr);
        EXPECT_NE(editor->embeddedObject, nullptr);
        OleUnknown *again = nullptr;
        // The query adds a reference that is dropped right away, so its Release returns 1: the
        // single reference held by result.
        ASSERT_EQ(result->QueryInterface(id, &again), ComResult::kOk);
        EXPECT_EQ(again, result);  // the asked interface itself
        EXPECT_EQ(again->Release(), 1u);
        // Although not created for it, the object answers the dispatch stub.
        OleUnknown *dispatch = nullptr;
        EXPECT_EQ(result->QueryInterface(kDispatchInterface, &dispatch), ComResult::kOk);
        ASSERT_NE(dispatch, nullptr);
        EXPECT_EQ(dispatch->Release(), 1u);
        // The last release frees the object and clears the editor's pointer.
        EXPECT_EQ(result->Release(), 0u);
        EXPECT_EQ(editor->embeddedObject, nullptr);
    }
    EXPECT_EQ(factory->GetReferenceCount(), 1u);
}

// A second object made while the first lives becomes the current one; the first one's last release
// then leaves the pointer alone.
TEST_F(EquationFactory, ReleasingAnOlderObjectKeepsTheCurrentOne)
{
    // Trace: the first object sets the pointer to firstHooks, and the second replaces it with
    // secondHooks. Releasing the first leaves secondHooks in place; releasing the second clears
    // the pointer to null.
    OleUnknown *first = nullptr;
    OleUnknown *second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, kOleObjectInterface, &first), ComResult::kOk);
    EmbeddedObjectHooks *firstHooks = editor->embeddedObject;
    ASSERT_EQ(factory->CreateInstance(nullptr, kOleObjectInterface, &second), ComResult::kOk);
    EmbeddedObjectHooks *secondHooks = editor->embeddedObject;
    EXPECT_NE(firstHooks, secondHooks);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(editor->embeddedObject, secondHooks);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(editor->embeddedObject, nullptr);
}

}  // namespace
}  // namespace oq
