// The embedded equation object's class factory.
#include "editor/app/EquationClassFactory.h"

#include "editor/app/OleEquationObject.h"
#include "editor/editing/Editor.h"

namespace oq {

namespace {

// The interfaces an object is created for; the dispatch stub is answered only to queries.
bool IsCreatableInterface(const Guid &interfaceId)
{
    // kDispatchInterface is not listed, so a creation asking for it answers kNoInterface before
    // any object is made.
    return interfaceId == kUnknownInterface || interfaceId == kOleObjectInterface ||
           interfaceId == kDataObjectInterface || interfaceId == kPersistInterface ||
           interfaceId == kPersistStorageInterface;
}

}  // namespace

EquationClassFactory *EquationClassFactory::Create() { return new EquationClassFactory(); }

bool EquationClassFactory::AnswersInterface(const Guid &interfaceId) const
{
    return interfaceId == kClassFactoryInterface;
}

ComResult EquationClassFactory::CreateInstance(OleUnknown *outer, const Guid &interfaceId, OleUnknown **result)
{
    // Cleared first, so every failing path below leaves the result null.
    if (result != nullptr) *result = nullptr;
    // Aggregation is refused before the null-result check, so a non-null outer answers
    // kNoAggregation even when result is null.
    if (outer != nullptr) return ComResult::kNoAggregation;
    if (result == nullptr) return ComResult::kNullPointer;
    if (!IsCreatableInterface(interfaceId)) return ComResult::kNoInterface;
    if (TheEditor == nullptr) return ComResult::kFailed;
    OleEquationObject *object = OleEquationObject::Create(*TheEditor);
    if (object == nullptr) return ComResult::kOutOfMemory;
    // The query adds the caller's reference, and the Release then drops the one that came from
    // Create. When the query fails, that Release leaves the object with no caller reference.
    ComResult answer = object->QueryInterface(interfaceId, result);
    object->Release();
    return answer;
}

ComResult EquationClassFactory::LockServer(bool lock)
{
    if (lock)
    {
        lockCount.fetch_add(1, std::memory_order_relaxed);
        return ComResult::kOk;
    }
    // An unlock without a lock leaves the count at 0.
    uint32_t count = lockCount.load(std::memory_order_relaxed);
    // On failure, compare_exchange_weak reloads count, so the loop retries with the current value.
    // It stops once it has decremented or sees 0. For example, two unlocks racing at count 1 give
    // 0, and the second one leaves it at 0.
    while (count != 0 && !lockCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed))
    {
    }
    return ComResult::kOk;
}

}  // namespace oq
