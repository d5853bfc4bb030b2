#include "editor/document/SharedRunStates.h"

#include "base/Memory.h"

#include <array>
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

// 0xFF on the bytes of a state's fields, 0 on its padding: ResetTextLayoutState stores every field,
// so the bytes it leaves alone in two states filled with different bytes are the padding.
const std::array<unsigned char, sizeof(TextLayoutState)> &GetFieldByteMask()
{
    static const auto mask = [] {
        TextLayoutState zeros, ones;
        std::memset(static_cast<void *>(&zeros), 0x00, sizeof(zeros));
        std::memset(static_cast<void *>(&ones), 0xFF, sizeof(ones));
        ResetTextLayoutState(&zeros);
        ResetTextLayoutState(&ones);
        std::array<unsigned char, sizeof(TextLayoutState)> bytes = {};
        const auto *a = reinterpret_cast<const unsigned char *>(&zeros);
        const auto *b = reinterpret_cast<const unsigned char *>(&ones);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (a[i] == b[i]) ? 0xFF : 0x00;
        return bytes;
    }();
    return mask;
}

// The states' bytes with their padding cleared: states that differ only in padding (which copies
// may or may not carry) are equal.
std::string GetStateKey(const TextLayoutState *states, int32_t count)
{
    const auto &mask = GetFieldByteMask();
    std::string bytes(reinterpret_cast<const char *>(states), sizeof(TextLayoutState) * size_t(count));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(static_cast<unsigned char>(bytes[i]) & mask[i % mask.size()]);
    return bytes;
}

}  // namespace

const TextLayoutState *SharedRunStates::Hold(const TextLayoutState *states, int32_t count)
{
    if (states == nullptr || count <= 0) return nullptr;
    HeldTables &tables = GetTables();
    std::string bytes = GetStateKey(states, count);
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
