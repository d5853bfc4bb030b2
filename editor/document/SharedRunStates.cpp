#include "editor/document/SharedRunStates.h"

#include "base/Memory.h"
#include "vorl/text/TextRun.h"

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

// The placeholder widths the state reads.
size_t CountPlaceholderWidths(const TextLayoutState &state)
{
    return state.placeholderWidths != nullptr ? size_t(GetPlaceholderCount(&state)) : 0;
}

// The states' bytes with their padding cleared, then the placeholder widths they read: states that differ
// only in padding (which copies may or may not carry) are equal, and a width array rewritten in place is
// read afresh.
std::string GetStateKey(const TextLayoutState *states, int32_t count)
{
    const auto &mask = GetFieldByteMask();
    std::string bytes(reinterpret_cast<const char *>(states), sizeof(TextLayoutState) * size_t(count));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(static_cast<unsigned char>(bytes[i]) & mask[i % mask.size()]);
    for (int32_t i = 0; i < count; ++i)
        bytes.append(reinterpret_cast<const char *>(states[i].placeholderWidths), sizeof(float) * CountPlaceholderWidths(states[i]));
    return bytes;
}

// A block of copies of the states, each reading its own copy of its placeholder widths after them.
TextLayoutState *CopyStates(const TextLayoutState *states, int32_t count)
{
    size_t widthCount = 0;
    for (int32_t i = 0; i < count; ++i) widthCount += CountPlaceholderWidths(states[i]);
    const size_t stateBytes = sizeof(TextLayoutState) * size_t(count);
    auto *copies = static_cast<TextLayoutState *>(MemoryAllocate(stateBytes + sizeof(float) * widthCount));
    auto *widths = reinterpret_cast<float *>(reinterpret_cast<char *>(copies) + stateBytes);
    for (int32_t i = 0; i < count; ++i)
    {
        CopyTextLayoutState(&copies[i], &states[i]);
        const size_t n = CountPlaceholderWidths(states[i]);
        if (n == 0) continue;
        std::memcpy(widths, states[i].placeholderWidths, sizeof(float) * n);
        copies[i].placeholderWidths = widths;
        widths += n;
    }
    return copies;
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
    held->states = CopyStates(states, count);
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
