// The object embedding layer's storage, holders and reference counting.
#include "editor/app/EmbeddingLayer.h"

#include "editor/platform/Heap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace oq {

namespace {

// A stream never grows past 4 GiB - 1: a write beyond takes only what fits.
constexpr uint64_t kMaxMemoryStreamSize = std::numeric_limits<uint32_t>::max();

// A stream over bytes that its storage keeps; it holds a reference to the storage.
class MemoryStream : public ComObject<Stream>
{
public:
    // The stream reads and writes the storage's vector in place, so it keeps a reference to the
    // storage, and with it that vector, for its whole life; the destructor drops it.
    MemoryStream(MemoryStorage *owner, std::vector<uint8_t> *content) : storage(owner), bytes(content)
    {
        storage->AddRef();
    }

    [[nodiscard]] ComResult Read(void *buffer, uint32_t size, uint32_t *read) override
    {
        if (read != nullptr) *read = 0;
        if (buffer == nullptr && size != 0) return ComResult::kNullPointer;
        // Reading at or past the end copies nothing and still returns kOk; ReadWhole takes such a
        // zero read as an early end.
        uint64_t available = position < bytes->size() ? bytes->size() - position : 0;
        // The count never exceeds size, so the cast fits; with 10 bytes, position 7 and size 8, it
        // is 3 and the position becomes 10.
        uint32_t count = uint32_t(std::min<uint64_t>(available, size));
        if (count != 0) std::memcpy(buffer, bytes->data() + position, count);
        position += count;
        if (read != nullptr) *read = count;
        return ComResult::kOk;
    }

    [[nodiscard]] ComResult Write(const void *buffer, uint32_t size, uint32_t *written) override
    {
        if (written != nullptr) *written = 0;
        if (buffer == nullptr && size != 0) return ComResult::kNullPointer;
        // Room left under the cap: a 32-byte write at position 0xFFFFFFF0 takes only 15 bytes.
        uint64_t room = position < kMaxMemoryStreamSize ? kMaxMemoryStreamSize - position : 0;
        uint32_t count = uint32_t(std::min<uint64_t>(room, size));
        // A non-empty write with no room fails with nothing written; an empty write always
        // succeeds.
        if (count == 0) return size == 0 ? ComResult::kOk : ComResult::kFailed;
        // The vector grows only to cover the written range; a write inside the existing bytes
        // overwrites them and never shrinks the stream.
        if (position + count > bytes->size()) bytes->resize(size_t(position + count));
        std::memcpy(bytes->data() + position, buffer, count);
        position += count;
        if (written != nullptr) *written = count;
        return ComResult::kOk;
    }

    [[nodiscard]] ComResult GetSize(uint64_t *size) override
    {
        if (size == nullptr) return ComResult::kNullPointer;
        *size = bytes->size();
        return ComResult::kOk;
    }

protected:
    // Protected, so outside code ends the stream only through its reference count; this gives back
    // the storage reference taken by the constructor.
    ~MemoryStream() override { storage->Release(); }
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override
    {
        return interfaceId == kStreamInterface;
    }

private:
    MemoryStorage *storage;
    std::vector<uint8_t> *bytes;
    uint64_t position = 0;
};

// Adds the sink to the list with the next connection number (never 0).
ComResult AddConnection(std::vector<AdviseConnection> &connections, uint32_t &lastConnection, AdviseSink *sink,
                        const FormatEtc &format, uint32_t flags, uint32_t *connection)
{
    // Cleared first so that every failure leaves 0, a number never handed out.
    if (connection != nullptr) *connection = 0;
    if (sink == nullptr) return ComResult::kInvalidArgument;
    if (connection == nullptr) return ComResult::kNullPointer;
    // Numbers skip 0 when they wrap: after 0xFFFFFFFF the next is 1.
    if (++lastConnection == 0) ++lastConnection;
    // The list owns one reference per sink, given back by RemoveConnection or ReleaseConnections.
    sink->AddRef();
    connections.push_back(AdviseConnection{lastConnection, sink, format, flags});
    *connection = lastConnection;
    return ComResult::kOk;
}

ComResult RemoveConnection(std::vector<AdviseConnection> &connections, uint32_t connection)
{
    auto found = std::find_if(connections.begin(), connections.end(),
                              [connection](const AdviseConnection &c) { return c.connection == connection; });
    // An unknown number, 0 included, gives kFailed and releases nothing.
    if (found == connections.end()) return ComResult::kFailed;
    AdviseSink *sink = found->sink;
    // The entry leaves the list before its sink is released, so code run by that release sees the
    // list without it.
    connections.erase(found);
    sink->Release();
    return ComResult::kOk;
}

void ReleaseConnections(std::vector<AdviseConnection> &connections)
{
    // Moving the list out first empties the member before any sink's Release runs; clear puts the
    // moved-from vector in a known empty state.
    std::vector<AdviseConnection> held = std::move(connections);
    connections.clear();
    for (AdviseConnection &c : held) c.sink->Release();
}

// A copy of the list whose sinks hold a reference each, so that a sink may unadvise while told.
std::vector<AdviseConnection> HoldConnections(const std::vector<AdviseConnection> &connections)
{
    // The caller must give the copy back with ReleaseConnections, which drops exactly these extra
    // references.
    std::vector<AdviseConnection> held = connections;
    for (AdviseConnection &c : held) c.sink->AddRef();
    return held;
}

}  // namespace

// A noexcept allocation function lets new return null instead of throwing, which is why the Create
// functions below test for nullptr.
void *EmbeddingHeapObject::operator new(size_t size) noexcept { return AllocateMemory(GetMemoryManagerHeap(), size); }

void EmbeddingHeapObject::operator delete(void *memory) { FreeMemory(GetMemoryManagerHeap(), memory); }

// Returns the count after the decrement; acq_rel orders each owner's earlier writes before
// whatever the last release does.
uint32_t ReferenceCount::Decrement() { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

void ReleaseStorageMedium(StorageMedium *medium)
{
    if (medium == nullptr) return;
    // Swapping with an empty vector frees the capacity as well as the bytes.
    std::vector<uint8_t>().swap(medium->enhancedMetafile);
    Storage *storage = medium->storage;
    OleUnknown *releaseObject = medium->releaseObject;
    medium->storage = nullptr;
    medium->releaseObject = nullptr;
    medium->medium = kMediumNull;
    // The fields are cleared first, so a second call releases nothing; a release object, when set,
    // takes the place of releasing the storage.
    if (releaseObject != nullptr)
        releaseObject->Release();
    else if (storage != nullptr)
        storage->Release();
}

MemoryStorage *MemoryStorage::Create() { return new MemoryStorage(); }

bool MemoryStorage::AnswersInterface(const Guid &interfaceId) const { return interfaceId == kStorageInterface; }

ComResult MemoryStorage::CreateStream(const std::u16string &name, uint32_t mode, Stream **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = nullptr;
    auto found = streams.find(name);
    // Creating an existing name needs kStorageCreate, and then empties the old bytes; without it
    // the call fails.
    if (found != streams.end() && (mode & kStorageCreate) == 0) return ComResult::kFailed;
    bool added = found == streams.end();
    if (added) found = streams.emplace(name, std::vector<uint8_t>()).first;
    MemoryStream *stream = new MemoryStream(this, &found->second);
    // On allocation failure a newly added entry is erased, so the map is left as it was.
    if (stream == nullptr)
    {
        if (added) streams.erase(found);
        return ComResult::kOutOfMemory;
    }
    // Cleared only after the stream exists, so a failed create keeps the old bytes.
    found->second.clear();
    *result = stream;
    return ComResult::kOk;
}

// The mode is ignored: any number of streams may be open on one name, sharing its bytes, each with
// its own position.
ComResult MemoryStorage::OpenStream(const std::u16string &name, uint32_t, Stream **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = nullptr;
    auto found = streams.find(name);
    if (found == streams.end()) return ComResult::kFailed;
    MemoryStream *stream = new MemoryStream(this, &found->second);
    if (stream == nullptr) return ComResult::kOutOfMemory;
    *result = stream;
    return ComResult::kOk;
}

ComResult MemoryStorage::SetClass(const Guid &newClassId)
{
    classId = newClassId;
    return ComResult::kOk;
}

ComResult MemoryStorage::GetClass(Guid *result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = classId;
    return ComResult::kOk;
}

ComResult MemoryStorage::WriteFormatAndUserType(uint32_t newFormat, const std::u16string &newUserType)
{
    hasFormatRecord = true;
    format = newFormat;
    userType = newUserType;
    return ComResult::kOk;
}

ComResult MemoryStorage::ReadFormatAndUserType(uint32_t *resultFormat, std::u16string *resultUserType)
{
    if (resultFormat == nullptr || resultUserType == nullptr) return ComResult::kNullPointer;
    // Fails until WriteFormatAndUserType has been called once on this storage.
    if (!hasFormatRecord) return ComResult::kFailed;
    *resultFormat = format;
    *resultUserType = userType;
    return ComResult::kOk;
}

const std::vector<uint8_t> *MemoryStorage::FindStreamBytes(const std::u16string &name) const
{
    auto found = streams.find(name);
    return found == streams.end() ? nullptr : &found->second;
}

void MemoryStorage::SetStreamBytes(const std::u16string &name, std::vector<uint8_t> content)
{
    // Creates or replaces the bytes that open streams on this name share; a stream whose position
    // now lies past the end reads nothing.
    streams[name] = std::move(content);
}

// Every sink still advised loses the reference the list held.
OleAdviseHolder::~OleAdviseHolder() { ReleaseConnections(connections); }

bool OleAdviseHolder::AnswersInterface(const Guid &interfaceId) const
{
    return interfaceId == kOleAdviseHolderInterface;
}

ComResult OleAdviseHolder::Advise(AdviseSink *sink, uint32_t *connection)
{
    // OLE advises carry no format or flags, so each is kept with an empty FormatEtc and 0.
    return AddConnection(connections, lastConnection, sink, FormatEtc{}, 0, connection);
}

ComResult OleAdviseHolder::Unadvise(uint32_t connection) { return RemoveConnection(connections, connection); }

ComResult OleAdviseHolder::EnumAdvise(std::vector<AdviseConnection> *result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = connections;
    return ComResult::kOk;
}

ComResult OleAdviseHolder::SendOnClose()
{
    std::vector<AdviseConnection> held = HoldConnections(connections);
    for (AdviseConnection &c : held) c.sink->OnClose();
    ReleaseConnections(held);
    return ComResult::kOk;
}

DataAdviseHolder::~DataAdviseHolder() { ReleaseConnections(connections); }

bool DataAdviseHolder::AnswersInterface(const Guid &interfaceId) const
{
    return interfaceId == kDataAdviseHolderInterface;
}

ComResult DataAdviseHolder::Advise(DataObject *, const FormatEtc *format, uint32_t flags, AdviseSink *sink,
                                   uint32_t *connection)
{
    // A sink without a format gives kNullPointer here; a null sink goes on to AddConnection, which
    // answers kInvalidArgument.
    if (format == nullptr && sink != nullptr)
    {
        if (connection != nullptr) *connection = 0;
        return ComResult::kNullPointer;
    }
    return AddConnection(connections, lastConnection, sink, format != nullptr ? *format : FormatEtc{}, flags,
                         connection);
}

ComResult DataAdviseHolder::Unadvise(uint32_t connection) { return RemoveConnection(connections, connection); }

ComResult DataAdviseHolder::EnumAdvise(std::vector<AdviseConnection> *result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = connections;
    return ComResult::kOk;
}

ComResult DataAdviseHolder::SendOnDataChange(DataObject *data, uint32_t, uint32_t)
{
    std::vector<AdviseConnection> held = HoldConnections(connections);
    for (AdviseConnection &c : held)
    {
        StorageMedium medium;
        // Data is fetched per connection in that connection's format; kAdviseNoData, a null data
        // object or a failed GetData gives the sink a null medium.
        bool withData = (c.flags & kAdviseNoData) == 0 && data != nullptr && Succeeded(data->GetData(&c.format, &medium));
        c.sink->OnDataChange(c.format, withData ? &medium : nullptr);
        // Released on every turn, whether or not GetData filled it.
        ReleaseStorageMedium(&medium);
    }
    ReleaseConnections(held);
    return ComResult::kOk;
}

ComResult CreateOleAdviseHolder(OleAdviseHolder **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = new OleAdviseHolder();
    // Null comes from the noexcept operator new when the heap has no room.
    return *result == nullptr ? ComResult::kOutOfMemory : ComResult::kOk;
}

ComResult CreateDataAdviseHolder(DataAdviseHolder **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = new DataAdviseHolder();
    return *result == nullptr ? ComResult::kOutOfMemory : ComResult::kOk;
}

}  // namespace oq
