#pragma once

// Fakes of the embedding layer's outside world: notification sinks, the class-object registry and
// the embedded start-up's services; the scripted container and the OLE clipboard follow.
#include "StartupServices.h"
#include "editor/app/EmbeddingLayer.h"
#include "editor/app/OleEquationObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace oq::test {

// --- Sinks, registry and runtime ---

// A sink that records what it is told: 'data' (with or without a medium) and 'clos'.
class RecordingSink : public ComObject<AdviseSink>
{
public:
    static RecordingSink *Create() { return new RecordingSink(); }

    void OnDataChange(const FormatEtc &format, const StorageMedium *medium) override
    {
        calls.push_back(medium != nullptr ? "data+medium" : "data");
        formats.push_back(format.clipboardFormat);
        if (medium != nullptr) mediumBytes.push_back(medium->enhancedMetafile);
    }
    void OnClose() override { calls.push_back("close"); }

    std::vector<std::string> calls;
    std::vector<uint32_t> formats;
    std::vector<std::vector<uint8_t>> mediumBytes;

protected:
    RecordingSink() = default;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override
    {
        return interfaceId == kAdviseSinkInterface;
    }
};

// A registry that holds what is registered until it is revoked, and can refuse registrations.
class FakeClassObjectRegistry : public ClassObjectRegistry
{
public:
    struct Registration
    {
        Guid classId;
        OleUnknown *object = nullptr;  // holds a reference while registered
        uint32_t usage = 0;
        uint32_t cookie = 0;
        bool revoked = false;
    };

    ~FakeClassObjectRegistry() override
    {
        for (Registration &r : registrations)
            if (!r.revoked) r.object->Release();
    }

    [[nodiscard]] ComResult RegisterClassObject(const Guid &classId, OleUnknown *object, uint32_t usage,
                                                uint32_t *cookie) override
    {
        if (cookie == nullptr || object == nullptr) return ComResult::kInvalidArgument;
        *cookie = 0;
        if (refuse) return ComResult::kFailed;
        object->AddRef();
        registrations.push_back(Registration{classId, object, usage, nextCookie, false});
        *cookie = nextCookie++;
        return ComResult::kOk;
    }

    [[nodiscard]] ComResult RevokeClassObject(uint32_t cookie) override
    {
        revokedCookies.push_back(cookie);
        for (Registration &r : registrations)
        {
            if (r.cookie != cookie || r.revoked) continue;
            r.revoked = true;
            r.object->Release();
            return ComResult::kOk;
        }
        return ComResult::kInvalidArgument;
    }

    // The object registered for the class and not revoked, or null (no reference added).
    OleUnknown *FindClassObject(const Guid &classId) const
    {
        for (const Registration &r : registrations)
            if (!r.revoked && r.classId == classId) return r.object;
        return nullptr;
    }

    std::vector<Registration> registrations;
    std::vector<uint32_t> revokedCookies;
    uint32_t nextCookie = 7;
    bool refuse = false;
};

// Start-up services with an OLE runtime: the fake registry, so "-Embedding" starts the local server.
class EmbeddingServices : public StartupServices
{
public:
    ClassObjectRegistry *GetClassObjectRegistry() override { return &registry; }

    FakeClassObjectRegistry registry;
};

// --- Scripted container and OLE clipboard (object tests) ---

// A storage in front of a memory storage whose "OQ" stream can misbehave: take only half of a write
// or report a size of its own.
class ScriptedStorage : public ComObject<Storage>
{
public:
    static ScriptedStorage *Create() { return new ScriptedStorage(); }

    [[nodiscard]] ComResult CreateStream(const std::u16string &name, uint32_t mode, Stream **result) override
    {
        if (refuseCreate)
        {
            *result = nullptr;
            return ComResult::kFailed;
        }
        return Wrap(memory->CreateStream(name, mode, result), result);
    }
    [[nodiscard]] ComResult OpenStream(const std::u16string &name, uint32_t mode, Stream **result) override
    {
        return Wrap(memory->OpenStream(name, mode, result), result);
    }
    [[nodiscard]] ComResult SetClass(const Guid &classId) override { return memory->SetClass(classId); }
    [[nodiscard]] ComResult GetClass(Guid *classId) override { return memory->GetClass(classId); }
    [[nodiscard]] ComResult WriteFormatAndUserType(uint32_t format, const std::u16string &userType) override
    {
        return memory->WriteFormatAndUserType(format, userType);
    }
    [[nodiscard]] ComResult ReadFormatAndUserType(uint32_t *format, std::u16string *userType) override
    {
        return memory->ReadFormatAndUserType(format, userType);
    }

    // The text of the stream "OQ"; "<none>" when there is none.
    std::string StreamText() const
    {
        const std::vector<uint8_t> *bytes = memory->FindStreamBytes(u"OQ");
        return bytes != nullptr ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    void SetStreamText(const std::string &text) { memory->SetStreamBytes(u"OQ", {text.begin(), text.end()}); }

    MemoryStorage *memory = MemoryStorage::Create();
    bool refuseCreate = false;
    bool halfWrites = false;      // the stream takes half of each write and says so
    uint64_t reportedSize = 0;    // not 0: the size the stream reports

protected:
    ScriptedStorage() = default;
    ~ScriptedStorage() override { memory->Release(); }
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override
    {
        return interfaceId == kStorageInterface;
    }

private:
    class ScriptedStream : public ComObject<Stream>
    {
    public:
        ScriptedStream(Stream *wrapped, const ScriptedStorage &script) : inner(wrapped), owner(script) {}
        [[nodiscard]] ComResult Read(void *buffer, uint32_t size, uint32_t *read) override
        {
            return inner->Read(buffer, size, read);
        }
        [[nodiscard]] ComResult Write(const void *buffer, uint32_t size, uint32_t *written) override
        {
            return inner->Write(buffer, owner.halfWrites ? size / 2 : size, written);
        }
        [[nodiscard]] ComResult GetSize(uint64_t *size) override
        {
            if (owner.reportedSize == 0) return inner->GetSize(size);
            *size = owner.reportedSize;
            return ComResult::kOk;
        }

    protected:
        ~ScriptedStream() override { inner->Release(); }
        [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override
        {
            return interfaceId == kStreamInterface;
        }

    private:
        Stream *inner;
        const ScriptedStorage &owner;
    };

    ComResult Wrap(ComResult answer, Stream **result)
    {
        if (answer == ComResult::kOk && *result != nullptr) *result = new ScriptedStream(*result, *this);
        return answer;
    }
};

// A container's site, recording what the object tells it ("show", "hide", "save"). Asked to save, it
// does what a container's save helper does: writes the object's class into its storage, saves the
// object into it and completes the save; it answers the save's result (or saveAnswer when set).
class ScriptedSite : public ComObject<ClientSite>
{
public:
    static ScriptedSite *Create() { return new ScriptedSite(); }

    [[nodiscard]] ComResult SaveObject() override
    {
        calls.push_back("save");
        if (object == nullptr || storage == nullptr) return saveAnswer;
        Guid classId;
        // A container's save: the class and the completion are bookkeeping; the object's Save decides.
        if (object->GetClassID(&classId) == ComResult::kOk) static_cast<void>(storage->SetClass(classId));
        ComResult saved = object->Save(storage, true);
        static_cast<void>(object->SaveCompleted(nullptr));  // see above
        return saved != ComResult::kOk ? saved : saveAnswer;
    }
    [[nodiscard]] ComResult GetContainer(OleUnknown **result) override
    {
        *result = container;
        if (container == nullptr) return ComResult::kNoInterface;
        container->AddRef();
        return ComResult::kOk;
    }
    [[nodiscard]] ComResult OnShowWindow(bool shown) override
    {
        calls.push_back(shown ? "show" : "hide");
        return ComResult::kOk;
    }

    std::vector<std::string> calls;
    ComResult saveAnswer = ComResult::kOk;
    PersistStorage *object = nullptr;  // not held: the object holds the site
    Storage *storage = nullptr;        // not held: the container holds it
    OleUnknown *container = nullptr;   // the container document, when set (not held)

protected:
    ScriptedSite() = default;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override
    {
        return interfaceId == kClientSiteInterface;
    }
};

// A container document holding one embedded equation: its storage, its site, a sink for both kinds of
// notifications and the object's interfaces (each with a reference), released in reverse order.
struct ScriptedContainer
{
    ScriptedContainer() { site->storage = storage; }
    ~ScriptedContainer() { ReleaseObject(); }

    // A new equation object of the editor, taken as the container takes what the factory made; the
    // object is returned without a reference of its own (null when none could be made).
    OleEquationObject *CreateObject(Editor &editor)
    {
        OleEquationObject *created = OleEquationObject::Create(editor);
        if (created == nullptr) return nullptr;
        TakeObject(static_cast<OleObject *>(created));
        created->Release();
        return created;
    }

    // Takes the object the container asked the factory for.
    void TakeObject(OleUnknown *created)
    {
        static_cast<void>(QueryAs(created, kOleObjectInterface, &object));
        static_cast<void>(QueryAs(created, kDataObjectInterface, &data));
        static_cast<void>(QueryAs(created, kPersistStorageInterface, &persist));
        site->object = persist;
    }
    void ReleaseObject()
    {
        if (site != nullptr) site->object = nullptr;
        ReleaseInterface(persist);
        ReleaseInterface(data);
        ReleaseInterface(object);
        ReleaseInterface(sink);
        ReleaseInterface(site);
        ReleaseInterface(storage);
    }

    ScriptedStorage *storage = ScriptedStorage::Create();
    ScriptedSite *site = ScriptedSite::Create();
    RecordingSink *sink = RecordingSink::Create();
    OleObject *object = nullptr;
    DataObject *data = nullptr;
    PersistStorage *persist = nullptr;
};

// What another application put on the OLE clipboard: a data object that offers one storage under
// "Embed Source" and nothing else.
class EmbedSourceData : public ComObject<DataObject>
{
public:
    static EmbedSourceData *Create() { return new EmbedSourceData(); }

    [[nodiscard]] ComResult GetData(const FormatEtc *format, StorageMedium *medium) override
    {
        asked.push_back(*format);
        if (format->clipboardFormat != kEmbedSourceFormat) return ComResult::kBadFormat;
        if ((format->medium & kMediumStorage) == 0) return ComResult::kBadMedium;
        medium->medium = kMediumStorage;
        medium->storage = storage;
        storage->AddRef();
        return ComResult::kOk;
    }
    [[nodiscard]] ComResult GetDataHere(const FormatEtc *, StorageMedium *) override { return ComResult::kNotImplemented; }
    [[nodiscard]] ComResult QueryGetData(const FormatEtc *) override { return ComResult::kNotImplemented; }
    [[nodiscard]] ComResult GetCanonicalFormatEtc(const FormatEtc *, FormatEtc *) override
    {
        return ComResult::kNotImplemented;
    }
    [[nodiscard]] ComResult SetData(const FormatEtc *, StorageMedium *, bool) override { return ComResult::kNotImplemented; }
    [[nodiscard]] ComResult EnumFormatEtc(uint32_t, EnumFormats **) override { return ComResult::kNotImplemented; }
    [[nodiscard]] ComResult DAdvise(const FormatEtc *, uint32_t, AdviseSink *, uint32_t *) override
    {
        return ComResult::kAdviseNotSupported;
    }
    [[nodiscard]] ComResult DUnadvise(uint32_t) override { return ComResult::kAdviseNotSupported; }
    [[nodiscard]] ComResult EnumDAdvise(std::vector<AdviseConnection> *) override
    {
        return ComResult::kAdviseNotSupported;
    }

    ScriptedStorage *storage = ScriptedStorage::Create();
    std::vector<FormatEtc> asked;

protected:
    EmbedSourceData() = default;
    ~EmbedSourceData() override { storage->Release(); }
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override
    {
        return interfaceId == kDataObjectInterface;
    }
};

// The OLE clipboard: holds one data object (with a reference) or none.
class FakeOleClipboard : public OleClipboard
{
public:
    ~FakeOleClipboard() override { ReleaseInterface(held); }

    [[nodiscard]] ComResult GetDataObject(DataObject **data) override
    {
        *data = held;
        if (held == nullptr) return ComResult::kFailed;
        held->AddRef();
        return ComResult::kOk;
    }

    DataObject *held = nullptr;
};

}  // namespace oq::test
