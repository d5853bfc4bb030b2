#include "editor/document/SharedRunStates.h"

#include "base/Memory.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace oq {

namespace {

// One held list: its bytes (the key) and its holders.
struct HeldStates
{
    std::string bytes;
    int64_t holders = 0;
    TextLayoutState *states = nullptr;
};

struct HeldTables
{
    std::unordered_map<std::string, HeldStates *> byBytes;
    std::unordered_map<const TextLayoutState *, HeldStates *> byStates;
};

HeldTables &GetTables()
{
    static HeldTables *tables = new HeldTables;
    return *tables;
}

}  // namespace

const TextLayoutState *SharedRunStates::Hold(const TextLayoutState *states, int32_t count)
{
    if (states == nullptr || count <= 0) return nullptr;
    HeldTables &tables = GetTables();
    std::string bytes(reinterpret_cast<const char *>(states), sizeof(TextLayoutState) * size_t(count));
    auto found = tables.byBytes.find(bytes);
    if (found != tables.byBytes.end())
    {
        ++found->second->holders;
        return found->second->states;
    }
    auto *held = new HeldStates;
    held->states = static_cast<TextLayoutState *>(MemoryAllocate(sizeof(TextLayoutState) * size_t(count)));
    for (int32_t i = 0; i < count; ++i) CopyTextLayoutState(&held->states[i], &states[i]);
    held->bytes = std::move(bytes);
    held->holders = 1;
    tables.byBytes.emplace(held->bytes, held);
    tables.byStates.emplace(held->states, held);
    return held->states;
}

void SharedRunStates::Release(const TextLayoutState *states)
{
    if (states == nullptr) return;
    HeldTables &tables = GetTables();
    auto found = tables.byStates.find(states);
    if (found == tables.byStates.end()) return;
    HeldStates *held = found->second;
    if (--held->holders > 0) return;
    tables.byStates.erase(found);
    tables.byBytes.erase(held->bytes);
    MemoryRelease(held->states);
    delete held;
}

int64_t SharedRunStates::GetHeldCount() { return int64_t(GetTables().byStates.size()); }

}  // namespace oq
