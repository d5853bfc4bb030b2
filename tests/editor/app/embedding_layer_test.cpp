// The embedding layer: the in-memory storage and its streams, the advise holders, reference counts
// and queries.
#include "EmbeddingFakes.h"
#include "editor/app/EmbeddingLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

using test::RecordingSink;

// Exercises the in-memory storage, its streams and the two advise holders directly, checking
// reference counts after each call. MemoryStorage keeps stream bytes by name, and each stream
// opened on it holds a reference to it. The OLE advise holder keeps a reference to each sink until
// it is unadvised or the holder is released. The data advise holder asks the data object it is
// given for a medium only for sinks that want one. FixedDataObject supplies that data and counts
// its requests; ReadAll reads a stream back.
const std::u16string kStreamName = u"OQ";

// A data object that answers every request with the same bytes, counting the requests.
class FixedDataObject : public ComObject<DataObject>
{
public:
    // Built on the heap by Create because the constructor is protected; the caller owns the first
    // reference and ends it with Release.
    static FixedDataObject *Create() { return new FixedDataObject(); }
    ComResult GetData(const FormatEtc *, StorageMedium *medium) override
    {
        // Each call is counted, so a test can tell how many times a holder asked for data.
        ++requests;
        medium->medium = kMediumEnhancedMetafile;
        medium->enhancedMetafile = {1, 2, 3};
        return ComResult::kOk;
    }
    // The remaining calls refuse or are not implemented; the holder tests use only GetData.
    ComResult GetDataHere(const FormatEtc *, StorageMedium *) override { return ComResult::kFailed; }
    ComResult QueryGetData(const FormatEtc *) override { return ComResult::kOk; }
    ComResult GetCanonicalFormatEtc(const FormatEtc *, FormatEtc *) override { return ComResult::kNotImplemented; }
    ComResult SetData(const FormatEtc *, StorageMedium *, bool) override { return ComResult::kNotImplemented; }
    ComResult EnumFormatEtc(uint32_t, EnumFormats **) override { return ComResult::kNotImplemented; }
    ComResult DAdvise(const FormatEtc *, uint32_t, AdviseSink *, uint32_t *) override
    {
        return ComResult::kNotImplemented;
    }
    ComResult DUnadvise(uint32_t) override { return ComResult::kNotImplemented; }
    ComResult EnumDAdvise(std::vector<AdviseConnection> *) override { return ComResult::kNotImplemented; }
    int requests = 0;

protected:
    FixedDataObject() = default;
    // Only kDataObjectInterface is answered here.
    bool AnswersInterface(const Guid &interfaceId) const override { return interfaceId == kDataObjectInterface; }
};

// One Read of at most 64 bytes; the vector is cut to the count read, so a stream already at its
// end gives an empty vector.
std::vector<uint8_t> ReadAll(Stream *stream)
{
    std::vector<uint8_t> bytes(64);
    uint32_t read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), uint32_t(bytes.size()), &read), ComResult::kOk);
    bytes.resize(read);
    return bytes;
}

TEST(EmbeddingLayer, SuccessCodesAreTheOkFalseAndInformationalOnes)
{
    // kInvalidVerb and kCannotDoVerbNow count as success codes, so a caller testing Succeeded on a
    // DoVerb answer treats them like kOk.
    for (ComResult r : {ComResult::kOk, ComResult::kFalse, ComResult::kSameFormat, ComResult::kUseRegistry,
                        ComResult::kInvalidVerb, ComResult::kCannotDoVerbNow})
        EXPECT_TRUE(Succeeded(r)) << int(r);
    for (ComResult r : {ComResult::kNoInterface, ComResult::kNullPointer, ComResult::kFailed,
                        ComResult::kNotImplemented, ComResult::kInvalidArgument, ComResult::kOutOfMemory,
                        ComResult::kNoAggregation, ComResult::kAlreadyInitialized, ComResult::kBadFormat,
                        ComResult::kBadAspect, ComResult::kBadIndex, ComResult::kBadMedium,
                        ComResult::kAdviseNotSupported, ComResult::kNoCacheUpdated})
        EXPECT_FALSE(Succeeded(r)) << int(r);
    EXPECT_NE(kEquationObjectClass, kUnknownInterface);
    EXPECT_NE(kPersistInterface, kPersistStorageInterface);
}

TEST(EmbeddingLayer, StreamsWriteReportBytesAndReadBack)
{
    MemoryStorage *storage = MemoryStorage::Create();
    ASSERT_NE(storage, nullptr);
    Stream *stream = nullptr;
    ASSERT_EQ(storage->CreateStream(kStreamName, kStorageCreate | kStorageModeReadWrite, &stream), ComResult::kOk);
    // Preset to 99 so each Write must set the count itself: 5 for the five bytes, then 0 on the
    // null buffer.
    uint32_t written = 99;
    EXPECT_EQ(stream->Write("hello", 5, &written), ComResult::kOk);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(stream->Write(nullptr, 3, &written), ComResult::kNullPointer);
    EXPECT_EQ(written, 0u);
    uint64_t size = 0;
    EXPECT_EQ(stream->GetSize(&size), ComResult::kOk);
    EXPECT_EQ(size, 5u);
    // Releasing the stream leaves its bytes in the storage.
    stream->Release();

    // The storage holds the bytes; an opened stream reads them from the start, then nothing.
    ASSERT_NE(storage->FindStreamBytes(kStreamName), nullptr);
    EXPECT_EQ(*storage->FindStreamBytes(kStreamName), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    ASSERT_EQ(storage->OpenStream(kStreamName, kStorageModeRead, &stream), ComResult::kOk);
    EXPECT_EQ(ReadAll(stream), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    // The first read left the position at the end.
    EXPECT_TRUE(ReadAll(stream).empty());
    stream->Release();

    // Creating an existing stream needs kStorageCreate, which empties it; missing streams do not open.
    EXPECT_EQ(storage->CreateStream(kStreamName, kStorageModeReadWrite, &stream), ComResult::kFailed);
    // The failed create also sets the out pointer to null.
    EXPECT_EQ(stream, nullptr);
    ASSERT_EQ(storage->CreateStream(kStreamName, kStorageCreate, &stream), ComResult::kOk);
    EXPECT_TRUE(storage->FindStreamBytes(kStreamName)->empty());
    stream->Release();
    EXPECT_EQ(storage->OpenStream(u"missing", kStorageModeRead, &stream), ComResult::kFailed);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(storage->GetStreamCount(), 1u);
    // Zero: both streams have been released, so the storage's own reference was the last one.
    EXPECT_EQ(storage->Release(), 0u);
}

TEST(EmbeddingLayer, StorageKeepsClassAndFormatRecord)
{
    MemoryStorage *storage = MemoryStorage::Create();
    ASSERT_NE(storage, nullptr);
    // Preset to a nonzero id, so reading back the zero Guid shows that GetClass wrote it for a
    // storage with no class set.
    Guid classId = kUnknownInterface;
    EXPECT_EQ(storage->GetClass(&classId), ComResult::kOk);
    EXPECT_EQ(classId, Guid{});
    uint32_t format = 0;
    std::u16string userType;
    // Fails until a format record has been written.
    EXPECT_EQ(storage->ReadFormatAndUserType(&format, &userType), ComResult::kFailed);

    EXPECT_EQ(storage->SetClass(kEquationObjectClass), ComResult::kOk);
    EXPECT_EQ(storage->WriteFormatAndUserType(kEquationFormat, u"Orlendo Quist Equation"), ComResult::kOk);
    EXPECT_EQ(storage->GetClass(&classId), ComResult::kOk);
    EXPECT_EQ(classId, kEquationObjectClass);
    EXPECT_EQ(storage->ReadFormatAndUserType(&format, &userType), ComResult::kOk);
    EXPECT_EQ(format, kEquationFormat);
    EXPECT_EQ(userType, u"Orlendo Quist Equation");
    EXPECT_EQ(storage->GetClass(nullptr), ComResult::kNullPointer);
    storage->Release();
}

TEST(EmbeddingLayer, StreamOutlivesItsStorageReference)
{
    MemoryStorage *storage = MemoryStorage::Create();
    ASSERT_NE(storage, nullptr);
    storage->SetStreamBytes(kStreamName, {'a', 'b'});
    Stream *stream = nullptr;
    ASSERT_EQ(storage->OpenStream(kStreamName, kStorageModeRead, &stream), ComResult::kOk);
    // The storage's own reference plus the one the opened stream holds.
    EXPECT_EQ(storage->GetReferenceCount(), 2u);
    EXPECT_EQ(storage->Release(), 1u);  // the stream's reference keeps it
    EXPECT_EQ(ReadAll(stream), (std::vector<uint8_t>{'a', 'b'}));
    // The stream's last release also drops the storage's last reference.
    EXPECT_EQ(stream->Release(), 0u);  // and frees it with the stream (ASan checks)
}

TEST(EmbeddingLayer, QueriesAnswerOwnIdentifiersAndCountReferences)
{
    MemoryStorage *storage = MemoryStorage::Create();
    ASSERT_NE(storage, nullptr);
    // A null out pointer is refused before the interface is checked.
    EXPECT_EQ(storage->QueryInterface(kStorageInterface, nullptr), ComResult::kNullPointer);
    // Preset to non-null so the failed query visibly sets it to null.
    OleUnknown *found = storage;
    EXPECT_EQ(storage->QueryInterface(kStreamInterface, &found), ComResult::kNoInterface);
    EXPECT_EQ(found, nullptr);
    Storage *asStorage = nullptr;
    EXPECT_EQ(QueryAs(storage, kUnknownInterface, &asStorage), ComResult::kOk);
    EXPECT_EQ(asStorage, storage);
    // 3 counts the creation reference, the one QueryAs added and this AddRef.
    EXPECT_EQ(storage->AddRef(), 3u);
    EXPECT_EQ(storage->Release(), 2u);
    // Drops the queried reference and sets the pointer to null.
    ReleaseInterface(asStorage);
    EXPECT_EQ(asStorage, nullptr);
    EXPECT_EQ(storage->Release(), 0u);
}

TEST(EmbeddingLayer, OleAdviseHolderTellsEverySinkAndReleasesThem)
{
    OleAdviseHolder *holder = nullptr;
    ASSERT_EQ(CreateOleAdviseHolder(&holder), ComResult::kOk);
    RecordingSink *first = RecordingSink::Create();
    RecordingSink *second = RecordingSink::Create();
    uint32_t connection1 = 0, connection2 = 0, refused = 5;
    // A null sink is refused and the connection zeroed (it was 5); a null connection pointer gives
    // kNullPointer.
    EXPECT_EQ(holder->Advise(nullptr, &refused), ComResult::kInvalidArgument);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(holder->Advise(first, nullptr), ComResult::kNullPointer);
    ASSERT_EQ(holder->Advise(first, &connection1), ComResult::kOk);
    ASSERT_EQ(holder->Advise(second, &connection2), ComResult::kOk);
    // Connections are nonzero and distinct from each other.
    EXPECT_NE(connection1, 0u);
    EXPECT_NE(connection1, connection2);
    // 2 counts the test's reference plus the holder's.
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    std::vector<AdviseConnection> listed;
    EXPECT_EQ(holder->EnumAdvise(&listed), ComResult::kOk);
    ASSERT_EQ(listed.size(), 2u);
    // Sinks are listed in the order they were advised.
    EXPECT_EQ(listed[1].sink, second);

    EXPECT_EQ(holder->SendOnClose(), ComResult::kOk);
    EXPECT_EQ(first->calls, std::vector<std::string>{"close"});
    EXPECT_EQ(second->calls, std::vector<std::string>{"close"});
    EXPECT_EQ(holder->Unadvise(connection2), ComResult::kOk);
    // A connection ends once: unadvising it again fails, and its sink is back to the test's single
    // reference.
    EXPECT_EQ(holder->Unadvise(connection2), ComResult::kFailed);
    EXPECT_EQ(second->GetReferenceCount(), 1u);
    // Releasing the holder drops its reference to the sinks still connected.
    EXPECT_EQ(holder->Release(), 0u);
    EXPECT_EQ(first->GetReferenceCount(), 1u);
    first->Release();
    second->Release();
}

TEST(EmbeddingLayer, DataAdviseHolderSendsDataUnlessAskedNot)
{
    DataAdviseHolder *holder = nullptr;
    ASSERT_EQ(CreateDataAdviseHolder(&holder), ComResult::kOk);
    FixedDataObject *data = FixedDataObject::Create();
    RecordingSink *withData = RecordingSink::Create();
    RecordingSink *noData = RecordingSink::Create();
    FormatEtc format{kEnhancedMetafileFormat, nullptr, kAspectContent, -1, kMediumEnhancedMetafile};
    uint32_t connection = 0;
    // A null format gives kNullPointer, and a null sink gives kInvalidArgument.
    EXPECT_EQ(holder->Advise(data, nullptr, 0, withData, &connection), ComResult::kNullPointer);
    EXPECT_EQ(holder->Advise(data, &format, 0, nullptr, &connection), ComResult::kInvalidArgument);
    ASSERT_EQ(holder->Advise(data, &format, 0, withData, &connection), ComResult::kOk);
    ASSERT_EQ(holder->Advise(data, &format, kAdviseNoData, noData, &connection), ComResult::kOk);
    EXPECT_EQ(data->GetReferenceCount(), 1u);  // the holder does not keep the data object

    // One GetData feeds the sink that wants data, while the kAdviseNoData sink is told only the
    // format, so requests stays at 1.
    EXPECT_EQ(holder->SendOnDataChange(data, 0, 0), ComResult::kOk);
    EXPECT_EQ(withData->calls, std::vector<std::string>{"data+medium"});
    ASSERT_EQ(withData->mediumBytes.size(), 1u);
    EXPECT_EQ(withData->mediumBytes[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(noData->calls, std::vector<std::string>{"data"});
    EXPECT_EQ(noData->formats, std::vector<uint32_t>{kEnhancedMetafileFormat});
    EXPECT_EQ(data->requests, 1);

    // connection holds the last one made, the noData sink's, which leaves withData connected.
    EXPECT_EQ(holder->Unadvise(connection), ComResult::kOk);
    EXPECT_EQ(holder->GetConnectionCount(), 1u);
    holder->Release();
    // Both reach 0: the holder released noData on Unadvise and withData on its own release.
    EXPECT_EQ(withData->Release(), 0u);
    EXPECT_EQ(noData->Release(), 0u);
    data->Release();
}

TEST(EmbeddingLayer, ReleasingAMediumFreesItsContent)
{
    MemoryStorage *storage = MemoryStorage::Create();
    ASSERT_NE(storage, nullptr);
    storage->AddRef();
    StorageMedium medium;
    medium.medium = kMediumStorage;
    medium.storage = storage;
    // Bytes are set as well, to check that the release clears them along with the storage.
    medium.enhancedMetafile = {1};
    ReleaseStorageMedium(&medium);
    EXPECT_EQ(medium.medium, kMediumNull);
    EXPECT_EQ(medium.storage, nullptr);
    EXPECT_TRUE(medium.enhancedMetafile.empty());
    // The release dropped the reference added above, taking the count from 2 to 1.
    EXPECT_EQ(storage->GetReferenceCount(), 1u);
    // A null medium is accepted.
    ReleaseStorageMedium(nullptr);
    storage->Release();
}

}  // namespace
}  // namespace oq
