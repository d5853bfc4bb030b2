// The process-wide table of dialog construction functions.
#include "editor/editing/DialogFactory.h"

namespace oq {

namespace {

// Sets, replaces or (null) removes the entry whose key matches; removal keeps the others' order.
template <typename Entry, typename Key, typename Function>
bool SetEntry(Entry *entries, int32_t *count, int32_t capacity, Key Entry::*key, Key value, Function construct)
{
    // Entries are searched linearly through the member the key pointer names, so each key appears
    // at most once and a later registration replaces the earlier function.
    for (int32_t i = 0; i < *count; ++i)
    {
        if (entries[i].*key != value)
        {
            continue;
        }
        if (construct)
        {
            entries[i].construct = construct;
            return true;
        }
        // Removal shifts later entries down one place and clears the vacated last slot: removing
        // index 1 of 4 moves entries 2 and 3 to 1 and 2 and resets slot 3.
        for (int32_t j = i + 1; j < *count; ++j)
        {
            entries[j - 1] = entries[j];
        }
        --*count;
        entries[*count] = Entry{};
        return true;
    }
    // Removing a key that is not registered is reported as success.
    if (!construct)
    {
        return true;
    }
    // Only a new key can fail, and only when every slot is taken.
    if (*count >= capacity)
    {
        return false;
    }
    entries[*count].*key = value;
    entries[*count].construct = construct;
    ++*count;
    return true;
}

}  // namespace

Outcome DialogFactory::SetMenuDialog(int32_t commandId, OwnerDialogFunction construct)
{
    // The bool from SetEntry becomes the Outcome, false only for a full table.
    return Outcome::From(SetEntry(menuDialogs, &menuDialogCount, kMenuDialogCapacity, &MenuDialogEntry::commandId, commandId,
                                  construct));
}

Outcome DialogFactory::SetPropertyDialog(uint32_t kind, PropertyDialogFunction construct)
{
    return Outcome::From(SetEntry(propertyDialogs, &propertyDialogCount, kPropertyDialogCapacity, &PropertyDialogEntry::kind, kind,
                                  construct));
}

OwnerDialogFunction DialogFactory::FindMenuDialog(int32_t commandId) const
{
    for (int32_t i = 0; i < menuDialogCount; ++i)
    {
        if (menuDialogs[i].commandId == commandId)
        {
            return menuDialogs[i].construct;
        }
    }
    return nullptr;
}

PropertyDialogFunction DialogFactory::FindPropertyDialog(uint32_t kind) const
{
    for (int32_t i = 0; i < propertyDialogCount; ++i)
    {
        if (propertyDialogs[i].kind == kind)
        {
            return propertyDialogs[i].construct;
        }
    }
    return nullptr;
}

DialogFactory &GetDialogFactory()
{
    // A function-local static, built on the first call and shared by every caller afterwards.
    static DialogFactory factory;
    return factory;
}

}  // namespace oq
