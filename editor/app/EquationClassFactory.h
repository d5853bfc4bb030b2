#pragma once

#include "editor/app/EmbeddingLayer.h"

#include <atomic>
#include <cstdint>

namespace oq {

// Makes the embedded equation object for a container; the embedded start-up registers one.
class EquationClassFactory final : public ComObject<ClassFactory>
{
public:
    // A new factory (reference count 1, lock count 0); null when no memory is left.
    [[nodiscard]] static EquationClassFactory *Create();

    // No aggregation; the interface must be one the object can be created for (not the dispatch
    // stub); the new object becomes the editor's current embedded object.
    [[nodiscard]] ComResult CreateInstance(OleUnknown *outer, const Guid &interfaceId, OleUnknown **result) override;
    // Counts locks; they do not keep the process alive.
    [[nodiscard]] ComResult LockServer(bool lock) override;
    uint32_t GetLockCount() const { return lockCount.load(std::memory_order_relaxed); }

private:
    EquationClassFactory() = default;
    ~EquationClassFactory() override = default;
    [[nodiscard]] bool AnswersInterface(const Guid &interfaceId) const override;

    std::atomic<uint32_t> lockCount{0};
};

}  // namespace oq
