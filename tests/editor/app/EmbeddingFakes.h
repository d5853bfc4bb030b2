#pragma once

// Fakes of the embedding layer's outside world: notification sinks, the class-object registry and
// the embedded start-up's services; the scripted container and the OLE clipboard follow.
#include "StartupServices.h"
#include "editor/app/EmbeddingLayer.h"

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

}  // namespace oq::test
