#pragma once

// The object embedding layer: identifiers, result codes, reference-counted interfaces, an in-memory
// structured storage, advise holders and the class-object registry through which a container
// application embeds an equation. Nothing here talks to an operating system: containers, registries
// and clipboards are interfaces that tests fake.
//
// Our names and the names the embedding documents use:
//
// | ours                                   | documented name                         |
// |----------------------------------------|-----------------------------------------|
// | Guid                                   | GUID (CLSID, IID)                       |
// | kUnknownInterface                      | IID_IUnknown                            |
// | kClassFactoryInterface                 | IID_IClassFactory                       |
// | kOleObjectInterface                    | IID_IOleObject                          |
// | kDataObjectInterface                   | IID_IDataObject                         |
// | kPersistInterface                      | IID_IPersist                            |
// | kPersistStorageInterface               | IID_IPersistStorage                     |
// | kDispatchInterface                     | IID_IDispatch                           |
// | kEnumFormatsInterface                  | IID_IEnumFORMATETC                      |
// | kClientSiteInterface                   | IID_IOleClientSite                      |
// | kAdviseSinkInterface                   | IID_IAdviseSink                         |
// | kOleAdviseHolderInterface              | IID_IOleAdviseHolder                    |
// | kDataAdviseHolderInterface             | IID_IDataAdviseHolder                   |
// | kStorageInterface, kStreamInterface    | IID_IStorage, IID_IStream               |
// | kEquationObjectClass                   | the equation object's CLSID             |
// | ComResult::kOk, kFalse                 | S_OK, S_FALSE                           |
// | ComResult::kNoInterface                | E_NOINTERFACE                           |
// | ComResult::kNullPointer                | E_POINTER                               |
// | ComResult::kFailed                     | E_FAIL                                  |
// | ComResult::kNotImplemented             | E_NOTIMPL                               |
// | ComResult::kInvalidArgument            | E_INVALIDARG                            |
// | ComResult::kOutOfMemory                | E_OUTOFMEMORY                           |
// | ComResult::kNoAggregation              | CLASS_E_NOAGGREGATION                   |
// | ComResult::kAlreadyInitialized         | CO_E_ALREADYINITIALIZED                 |
// | ComResult::kBadFormat                  | DV_E_FORMATETC                          |
// | ComResult::kBadAspect                  | DV_E_DVASPECT                           |
// | ComResult::kBadIndex                   | DV_E_LINDEX                             |
// | ComResult::kBadMedium                  | DV_E_TYMED                              |
// | ComResult::kAdviseNotSupported         | OLE_E_ADVISENOTSUPPORTED                |
// | ComResult::kInvalidVerb                | OLEOBJ_S_INVALIDVERB                    |
// | ComResult::kCannotDoVerbNow            | OLEOBJ_S_CANNOT_DOVERB_NOW              |
// | ComResult::kNoCacheUpdated             | CACHE_E_NOCACHE_UPDATED                 |
// | ComResult::kSameFormat                 | DATA_S_SAMEFORMATETC                    |
// | ComResult::kUseRegistry                | OLE_S_USEREG                            |
// | OleUnknown                             | IUnknown                                |
// | ClassFactory                           | IClassFactory                           |
// | OleObject                              | IOleObject                              |
// | DataObject                             | IDataObject                             |
// | Persist, PersistStorage                | IPersist, IPersistStorage               |
// | Dispatch                               | IDispatch                               |
// | EnumFormats                            | IEnumFORMATETC                          |
// | ClientSite                             | IOleClientSite                          |
// | AdviseSink                             | IAdviseSink                             |
// | OleAdviseHolder, DataAdviseHolder      | IOleAdviseHolder, IDataAdviseHolder     |
// | CreateOleAdviseHolder/DataAdviseHolder | CreateOleAdviseHolder/DataAdviseHolder  |
// | Storage, Stream                        | IStorage, IStream                       |
// | Storage::WriteFormatAndUserType        | WriteFmtUserTypeStg                     |
// | Storage::SetClass, GetClass            | IStorage::SetClass, Stat's clsid        |
// | Stream::GetSize                        | IStream::Stat without the name          |
// | MemoryStorage                          | an in-memory compound file              |
// | FormatEtc, StorageMedium               | FORMATETC, STGMEDIUM                    |
// | StorageMedium::enhancedMetafile        | HENHMETAFILE (SetEnhMetaFileBits)       |
// | ReleaseStorageMedium                   | ReleaseStgMedium                        |
// | ExtentSize                             | SIZEL                                   |
// | std::u16string results                 | CoTaskMemAlloc'd strings                |
// | ClassObjectRegistry::RegisterClassObject | CoRegisterClassObject                 |
// | ClassObjectRegistry::RevokeClassObject | CoRevokeClassObject                     |
// | OleClipboard::GetDataObject            | OleGetClipboard                         |
// | kEnhancedMetafileFormat, kBitmapFormat, kDibFormat, kMetafilePictureFormat | CF_ENHMETAFILE, CF_BITMAP, CF_DIB, CF_METAFILEPICT |
// | kEquationFormat, kEmbedSourceFormat    | EquationClipboardFormat, EmbedSourceClipboardFormat |
// | kAspect..., kMedium..., kDirection..., kUserType..., kClose..., kAdvise..., kStorageMode..., kMiscRenderingIsDeviceIndependent, kSingleUse | DVASPECT_, TYMED_, DATADIR_, USERCLASSTYPE_, OLECLOSE_, ADVF_, STGM_, OLEMISC_RENDERINGISDEVICEINDEPENDENT, REGCLS_SINGLEUSE |

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace oq {

// A 128-bit identifier of a class or an interface.
struct Guid
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const Guid &, const Guid &) = default;
};

// Our interface identifiers: one family that differs in the first word.
constexpr Guid MakeInterfaceId(uint32_t number)
{
    return Guid{0x33B6C400u + number, 0x6A04, 0x4B86, {0xBB, 0x31, 0xB7, 0x85, 0x4F, 0x09, 0xE6, 0x4B}};
}
inline constexpr Guid kUnknownInterface = MakeInterfaceId(0);
inline constexpr Guid kClassFactoryInterface = MakeInterfaceId(1);
inline constexpr Guid kOleObjectInterface = MakeInterfaceId(2);
inline constexpr Guid kDataObjectInterface = MakeInterfaceId(3);
inline constexpr Guid kPersistInterface = MakeInterfaceId(4);
inline constexpr Guid kPersistStorageInterface = MakeInterfaceId(5);
inline constexpr Guid kDispatchInterface = MakeInterfaceId(6);
inline constexpr Guid kEnumFormatsInterface = MakeInterfaceId(7);
inline constexpr Guid kClientSiteInterface = MakeInterfaceId(8);
inline constexpr Guid kAdviseSinkInterface = MakeInterfaceId(9);
inline constexpr Guid kOleAdviseHolderInterface = MakeInterfaceId(10);
inline constexpr Guid kDataAdviseHolderInterface = MakeInterfaceId(11);
inline constexpr Guid kStorageInterface = MakeInterfaceId(12);
inline constexpr Guid kStreamInterface = MakeInterfaceId(13);

// The one class of the product: the embedded equation object.
inline constexpr Guid kEquationObjectClass{
    0x588FEC83, 0xE4AE, 0x44C5, {0xB3, 0x48, 0x74, 0x90, 0x5A, 0x10, 0x39, 0x2B}};

// What an operation of the layer answers. Success codes test true with Succeeded.
enum class ComResult : uint32_t
{
    kOk,
    kFalse,
    kSameFormat,
    kUseRegistry,
    kInvalidVerb,
    kCannotDoVerbNow,
    kNoInterface,
    kNullPointer,
    kFailed,
    kNotImplemented,
    kInvalidArgument,
    kOutOfMemory,
    kNoAggregation,
    kAlreadyInitialized,
    kBadFormat,
    kBadAspect,
    kBadIndex,
    kBadMedium,
    kAdviseNotSupported,
    kNoCacheUpdated,
};

// True for the codes that report success (S_OK, S_FALSE and the other _S_ codes).
constexpr bool Succeeded(ComResult result) { return result <= ComResult::kCannotDoVerbNow; }

// Clipboard formats: the standard ones by number, our two registered ones fixed.
constexpr uint32_t kBitmapFormat = 2;
constexpr uint32_t kMetafilePictureFormat = 3;
constexpr uint32_t kDibFormat = 8;
constexpr uint32_t kEnhancedMetafileFormat = 14;
constexpr uint32_t kEquationFormat = 0xC001;
constexpr uint32_t kEmbedSourceFormat = 0xC002;

// Aspects, media (bit sets), directions, user-type forms, close options, advise flags.
constexpr uint32_t kAspectContent = 1;
constexpr uint32_t kAspectThumbnail = 2;
constexpr uint32_t kAspectIcon = 4;
constexpr uint32_t kAspectDocPrint = 8;
constexpr uint32_t kMediumNull = 0;
constexpr uint32_t kMediumGlobalMemory = 1;
constexpr uint32_t kMediumStorage = 8;
constexpr uint32_t kMediumEnhancedMetafile = 64;
constexpr uint32_t kDirectionGet = 1;
constexpr uint32_t kDirectionSet = 2;
constexpr uint32_t kUserTypeFull = 1;
constexpr uint32_t kUserTypeShort = 2;
constexpr uint32_t kUserTypeApplication = 3;
constexpr uint32_t kCloseSaveIfDirty = 0;
constexpr uint32_t kCloseNoSave = 1;
constexpr uint32_t kClosePromptSave = 2;
constexpr uint32_t kAdviseNoData = 1;
constexpr uint32_t kMiscRenderingIsDeviceIndependent = 0x200;

// Storage and stream modes (bit sets).
constexpr uint32_t kStorageModeRead = 0;
constexpr uint32_t kStorageModeReadWrite = 2;
constexpr uint32_t kStorageShareExclusive = 0x10;
constexpr uint32_t kStorageCreate = 0x1000;

// Class-object registration: one object per registration (the process serves one container).
constexpr uint32_t kSingleUse = 0;

// What data is asked for or offered: a format, the target device (always none here), an aspect,
// an index (-1 for all) and the media that may carry it.
struct FormatEtc
{
    uint32_t clipboardFormat = 0;
    const void *targetDevice = nullptr;
    uint32_t aspect = kAspectContent;
    int32_t index = -1;
    uint32_t medium = kMediumNull;
};

class OleUnknown;
class Storage;

// Data handed over: the medium kind and its content (EMF bytes, a storage with a reference), and
// an object to release instead of the content, when given.
struct StorageMedium
{
    uint32_t medium = kMediumNull;
    std::vector<uint8_t> enhancedMetafile;
    Storage *storage = nullptr;
    OleUnknown *releaseObject = nullptr;
};

// Frees what the medium holds (the metafile bytes, the storage's reference, the release object's
// reference) and makes it empty.
void ReleaseStorageMedium(StorageMedium *medium);

// An object's size as SetExtent and GetExtent pass it.
struct ExtentSize
{
    int32_t width = 0;
    int32_t height = 0;
};

// One advise connection as an enumeration lists it (the sink without a reference of its own).
class AdviseSink;
struct AdviseConnection
{
    uint32_t connection = 0;
    AdviseSink *sink = nullptr;
    FormatEtc format;
    uint32_t flags = 0;
};

// Base of every interface: reference counting and the query by interface identifier. The result of
// a successful query carries a reference; a failed query sets it to null.
class OleUnknown
{
public:
    [[nodiscard]] virtual ComResult QueryInterface(const Guid &interfaceId, OleUnknown **result) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~OleUnknown() = default;
};

// Queries an object for the interface T whose identifier is given: T derives once from OleUnknown.
template <class T>
[[nodiscard]] ComResult QueryAs(OleUnknown *object, const Guid &interfaceId, T **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = nullptr;
    if (object == nullptr) return ComResult::kNullPointer;
    OleUnknown *found = nullptr;
    ComResult answer = object->QueryInterface(interfaceId, &found);
    *result = static_cast<T *>(found);
    return answer;
}

// Releases a held interface, when there is one, and forgets it.
template <class T>
void ReleaseInterface(T *&held)
{
    if (held == nullptr) return;
    T *old = held;
    held = nullptr;
    old->Release();
}

// Storage of the layer's objects: the "MemoryManager" heap. A new that finds no memory yields null.
struct EmbeddingHeapObject
{
    static void *operator new(size_t size) noexcept;
    static void operator delete(void *memory);
};

// An atomic reference count that starts at 1; it never goes below 0.
class ReferenceCount
{
public:
    uint32_t Increment() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The new count; 0 exactly once, for the call that releases the last reference.
    uint32_t Decrement();
    uint32_t Get() const { return count.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> count{1};
};

// A one-interface object of the layer: it answers its interface's identifiers and kUnknownInterface,
// counts references and deletes itself when the count reaches 0.
template <class Interface>
class ComObject : public Interface, public EmbeddingHeapObject
{
public:
    [[nodiscard]] ComResult QueryInterface(const Guid &interfaceId, OleUnknown **result) override
    {
        if (result == nullptr) return ComResult::kNullPointer;
        if (interfaceId == kUnknownInterface || AnswersInterface(interfaceId))
        {
            *result = this;
            AddRef();
            return ComResult::kOk;
        }
        *result = nullptr;
        return ComResult::kNoInterface;
    }
    uint32_t AddRef() override { return references.Increment(); }
    uint32_t Release() override
    {
        uint32_t count = references.Decrement();
        if (count == 0) delete this;
        return count;
    }
    uint32_t GetReferenceCount() const { return references.Get(); }

protected:
    virtual ~ComObject() = default;
    // The identifiers besides kUnknownInterface that the object answers with itself.
    [[nodiscard]] virtual bool AnswersInterface(const Guid &interfaceId) const = 0;

private:
    ReferenceCount references;
};

class DataObject;
class EnumFormats;

// A container's notifications receiver.
class AdviseSink : public OleUnknown
{
public:
    // The data changed; the medium is null for a connection made with kAdviseNoData.
    virtual void OnDataChange(const FormatEtc &format, const StorageMedium *medium) = 0;
    virtual void OnClose() = 0;
};

// The container's side of an embedded object.
class ClientSite : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult SaveObject() = 0;
    // The container document (with a reference), queried for its own object interfaces.
    [[nodiscard]] virtual ComResult GetContainer(OleUnknown **container) = 0;
    [[nodiscard]] virtual ComResult OnShowWindow(bool shown) = 0;
};

// The object's own interface towards its container.
class OleObject : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult SetClientSite(ClientSite *site) = 0;
    [[nodiscard]] virtual ComResult GetClientSite(ClientSite **site) = 0;
    // Null names are not given.
    [[nodiscard]] virtual ComResult SetHostNames(const std::u16string *application, const std::u16string *object) = 0;
    [[nodiscard]] virtual ComResult Close(uint32_t option) = 0;
    [[nodiscard]] virtual ComResult SetMoniker(uint32_t which, OleUnknown *moniker) = 0;
    [[nodiscard]] virtual ComResult GetMoniker(uint32_t assign, uint32_t which, OleUnknown **moniker) = 0;
    [[nodiscard]] virtual ComResult InitFromData(DataObject *data, bool creation) = 0;
    [[nodiscard]] virtual ComResult GetClipboardData(DataObject **data) = 0;
    // The verb on the active site; the window and rectangle arguments have no meaning here.
    [[nodiscard]] virtual ComResult DoVerb(int32_t verb, ClientSite *activeSite) = 0;
    [[nodiscard]] virtual ComResult EnumVerbs(OleUnknown **verbs) = 0;
    [[nodiscard]] virtual ComResult Update() = 0;
    [[nodiscard]] virtual ComResult IsUpToDate() = 0;
    [[nodiscard]] virtual ComResult GetUserClassID(Guid *classId) = 0;
    [[nodiscard]] virtual ComResult GetUserType(uint32_t form, std::u16string *name) = 0;
    [[nodiscard]] virtual ComResult SetExtent(uint32_t aspect, const ExtentSize *size) = 0;
    [[nodiscard]] virtual ComResult GetExtent(uint32_t aspect, ExtentSize *size) = 0;
    [[nodiscard]] virtual ComResult Advise(AdviseSink *sink, uint32_t *connection) = 0;
    [[nodiscard]] virtual ComResult Unadvise(uint32_t connection) = 0;
    [[nodiscard]] virtual ComResult EnumAdvise(std::vector<AdviseConnection> *connections) = 0;
    [[nodiscard]] virtual ComResult GetMiscStatus(uint32_t aspect, uint32_t *status) = 0;
    [[nodiscard]] virtual ComResult SetColorScheme(const void *palette) = 0;
};

// Data transfer: an embedded object's presentation, or what the OLE clipboard holds.
class DataObject : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetData(const FormatEtc *format, StorageMedium *medium) = 0;
    [[nodiscard]] virtual ComResult GetDataHere(const FormatEtc *format, StorageMedium *medium) = 0;
    [[nodiscard]] virtual ComResult QueryGetData(const FormatEtc *format) = 0;
    [[nodiscard]] virtual ComResult GetCanonicalFormatEtc(const FormatEtc *in, FormatEtc *out) = 0;
    [[nodiscard]] virtual ComResult SetData(const FormatEtc *format, StorageMedium *medium, bool release) = 0;
    [[nodiscard]] virtual ComResult EnumFormatEtc(uint32_t direction, EnumFormats **formats) = 0;
    [[nodiscard]] virtual ComResult DAdvise(const FormatEtc *format, uint32_t flags, AdviseSink *sink,
                                            uint32_t *connection) = 0;
    [[nodiscard]] virtual ComResult DUnadvise(uint32_t connection) = 0;
    [[nodiscard]] virtual ComResult EnumDAdvise(std::vector<AdviseConnection> *connections) = 0;
};

// An object that names its class.
class Persist : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetClassID(Guid *classId) = 0;
};

// An object kept in a container's structured storage.
class PersistStorage : public Persist
{
public:
    [[nodiscard]] virtual ComResult IsDirty() = 0;
    [[nodiscard]] virtual ComResult InitNew(Storage *storage) = 0;
    [[nodiscard]] virtual ComResult Load(Storage *storage) = 0;
    [[nodiscard]] virtual ComResult Save(Storage *storage, bool sameAsLoad) = 0;
    [[nodiscard]] virtual ComResult SaveCompleted(Storage *storage) = 0;
    [[nodiscard]] virtual ComResult HandsOffStorage() = 0;
};

// Late-bound calls; the equation object's is a stub by which containers hand it back.
class Dispatch : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetTypeInfoCount(uint32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetTypeInfo(uint32_t index, uint32_t locale, OleUnknown **info) = 0;
    [[nodiscard]] virtual ComResult GetIDsOfNames(const std::u16string *names, uint32_t count, uint32_t locale,
                                                  int32_t *ids) = 0;
    [[nodiscard]] virtual ComResult Invoke(int32_t member, uint32_t locale, uint16_t flags) = 0;
};

// A cursor over the data formats an object offers.
class EnumFormats : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult Next(uint32_t count, FormatEtc *formats, uint32_t *fetched) = 0;
    [[nodiscard]] virtual ComResult Skip(uint32_t count) = 0;
    [[nodiscard]] virtual ComResult Reset() = 0;
    [[nodiscard]] virtual ComResult Clone(EnumFormats **result) = 0;
};

// Makes objects of one class.
class ClassFactory : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult CreateInstance(OleUnknown *outer, const Guid &interfaceId,
                                                   OleUnknown **result) = 0;
    [[nodiscard]] virtual ComResult LockServer(bool lock) = 0;
};

// A byte stream of a storage, read and written from one position.
class Stream : public OleUnknown
{
public:
    // Reads at most size bytes; *read (when given) is the number read, 0 at the end.
    [[nodiscard]] virtual ComResult Read(void *buffer, uint32_t size, uint32_t *read) = 0;
    // *written (when given) is the number of bytes the stream took.
    [[nodiscard]] virtual ComResult Write(const void *buffer, uint32_t size, uint32_t *written) = 0;
    [[nodiscard]] virtual ComResult GetSize(uint64_t *size) = 0;
};

// A structured storage: a class identifier, a format and user-type record, and named streams.
class Storage : public OleUnknown
{
public:
    // kStorageCreate replaces a stream of that name; without it an existing name fails.
    [[nodiscard]] virtual ComResult CreateStream(const std::u16string &name, uint32_t mode, Stream **result) = 0;
    // A missing stream answers kFailed with a null result.
    [[nodiscard]] virtual ComResult OpenStream(const std::u16string &name, uint32_t mode, Stream **result) = 0;
    [[nodiscard]] virtual ComResult SetClass(const Guid &classId) = 0;
    [[nodiscard]] virtual ComResult GetClass(Guid *classId) = 0;
    [[nodiscard]] virtual ComResult WriteFormatAndUserType(uint32_t format, const std::u16string &userType) = 0;
    // kFailed when none was written.
    [[nodiscard]] virtual ComResult ReadFormatAndUserType(uint32_t *format, std::u16string *userType) = 0;
};

// A storage in memory; its streams share its bytes and hold a reference to it.
class MemoryStorage : public ComObject<Storage>
{
public:
    // Null when no memory is left.
    [[nodiscard]] static MemoryStorage *Create();

    [[nodiscard]] ComResult CreateStream(const std::u16string &name, uint32_t mode, Stream **result) override;
    [[nodiscard]] ComResult OpenStream(const std::u16string &name, uint32_t mode, Stream **result) override;
    [[nodiscard]] ComResult SetClass(const Guid &classId) override;
    [[nodiscard]] ComResult GetClass(Guid *classId) override;
    [[nodiscard]] ComResult WriteFormatAndUserType(uint32_t format, const std::u16string &userType) override;
    [[nodiscard]] ComResult ReadFormatAndUserType(uint32_t *format, std::u16string *userType) override;

    // The bytes of a stream, or null when there is none of that name.
    const std::vector<uint8_t> *FindStreamBytes(const std::u16string &name) const;
    // Creates or replaces a stream with the bytes.
    void SetStreamBytes(const std::u16string &name, std::vector<uint8_t> bytes);
    size_t GetStreamCount() const { return streams.size(); }

protected:
    MemoryStorage() = default;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override;

private:
    Guid classId;
    bool hasFormatRecord = false;
    uint32_t format = 0;
    std::u16string userType;
    std::map<std::u16string, std::vector<uint8_t>> streams;
};

// The list of sinks of an embedded object's notifications.
class OleAdviseHolder : public ComObject<OleUnknown>
{
public:
    // A null sink answers kInvalidArgument, a null connection kNullPointer; the sink is held.
    [[nodiscard]] ComResult Advise(AdviseSink *sink, uint32_t *connection);
    // kFailed for a connection it does not hold.
    [[nodiscard]] ComResult Unadvise(uint32_t connection);
    [[nodiscard]] ComResult EnumAdvise(std::vector<AdviseConnection> *connections);
    // Tells every sink that the object closes.
    [[nodiscard]] ComResult SendOnClose();
    size_t GetConnectionCount() const { return connections.size(); }

protected:
    friend ComResult CreateOleAdviseHolder(OleAdviseHolder **result);
    OleAdviseHolder() = default;
    ~OleAdviseHolder() override;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override;

private:
    std::vector<AdviseConnection> connections;
    uint32_t lastConnection = 0;
};

// The list of sinks of a data object's change notifications, each with its format and flags.
class DataAdviseHolder : public ComObject<OleUnknown>
{
public:
    // The data object is not kept. Null sink: kInvalidArgument; null format or connection: kNullPointer.
    [[nodiscard]] ComResult Advise(DataObject *data, const FormatEtc *format, uint32_t flags, AdviseSink *sink,
                                   uint32_t *connection);
    [[nodiscard]] ComResult Unadvise(uint32_t connection);
    [[nodiscard]] ComResult EnumAdvise(std::vector<AdviseConnection> *connections);
    // Tells every sink that the data changed, with the data object's GetData in its format unless
    // the connection asked for no data (a failed GetData sends no medium).
    [[nodiscard]] ComResult SendOnDataChange(DataObject *data, uint32_t reserved, uint32_t flags);
    size_t GetConnectionCount() const { return connections.size(); }

protected:
    friend ComResult CreateDataAdviseHolder(DataAdviseHolder **result);
    DataAdviseHolder() = default;
    ~DataAdviseHolder() override;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override;

private:
    std::vector<AdviseConnection> connections;
    uint32_t lastConnection = 0;
};

// New holders with reference count 1; kOutOfMemory (and null) when no memory is left.
[[nodiscard]] ComResult CreateOleAdviseHolder(OleAdviseHolder **result);
[[nodiscard]] ComResult CreateDataAdviseHolder(DataAdviseHolder **result);

// Where a local server's class objects are made known to containers.
class ClassObjectRegistry
{
public:
    virtual ~ClassObjectRegistry() = default;
    // Holds a reference to the object until revoked; the cookie names the registration.
    [[nodiscard]] virtual ComResult RegisterClassObject(const Guid &classId, OleUnknown *object, uint32_t usage,
                                                        uint32_t *cookie) = 0;
    // Releases the registration's reference.
    [[nodiscard]] virtual ComResult RevokeClassObject(uint32_t cookie) = 0;
};

// The OLE clipboard: the data object it holds now.
class OleClipboard
{
public:
    virtual ~OleClipboard() = default;
    // The data object with a reference; kFailed and null when the clipboard holds none.
    [[nodiscard]] virtual ComResult GetDataObject(DataObject **data) = 0;
};

}  // namespace oq
