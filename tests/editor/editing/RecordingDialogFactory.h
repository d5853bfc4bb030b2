#pragma once

// The dialog factory's recording fake: while it lives every entry of GetDialogFactory() makes a
// plain DialogWindow (a window system must be installed) and records the call; it puts the
// factory back as it was when it goes.
#include "editor/editing/DialogFactory.h"
#include "editor/platform/DialogWindow.h"

#include <string>
#include <vector>

namespace oq::test {

class RecordingDialogFactory
{
public:
    // One construction call: "fontSize", "zoom", "color", "menu", "property" or "saveChangesPrompt",
    // with the key (command id or node kind), the owner and the node; the prompt's name and embedded
    // flag; a colour dialog's title, colour, palette (empty for none), result handler and its object.
    struct Call
    {
        std::string entry;
        uint32_t key = 0;
        WindowHandle owner = 0;
        DocumentNode *node = nullptr;
        DialogWindow *dialog = nullptr;
        std::string name;
        bool embedded = false;
        std::string title;
        uint32_t color = 0;
        std::vector<uint32_t> palette;
        ColorResultHandler handler = nullptr;
        void *object = nullptr;
    };

    // Fills the two named entries and the menu and property entries of the ids and kinds given.
    explicit RecordingDialogFactory(std::vector<int32_t> menuIds = {}, std::vector<uint32_t> kinds = {})
        : saved(GetDialogFactory())
    {
        active = this;
        DialogFactory &factory = GetDialogFactory();
        factory.fontSizeDialog = [](WindowHandle owner) { return active->Record("fontSize", 0, owner, nullptr); };
        factory.zoomDialog = [](WindowHandle owner) { return active->Record("zoom", 0, owner, nullptr); };
        factory.saveChangesPrompt = [](WindowHandle owner, const char *name, bool embedded) {
            DialogWindow *dialog = active->Record("saveChangesPrompt", 0, owner, nullptr);
            active->calls.back().name = name;
            active->calls.back().embedded = embedded;
            return dialog;
        };
        factory.colorDialog = [](WindowHandle owner, const char *title, uint32_t color, const uint32_t *palette,
                                 ColorResultHandler handler, void *object) {
            DialogWindow *dialog = active->Record("color", 0, owner, nullptr);
            Call &call = active->calls.back();
            call.title = title != nullptr ? title : "";
            call.color = color;
            if (palette != nullptr) call.palette.assign(palette, palette + 16);
            call.handler = handler;
            call.object = object;
            return dialog;
        };
        for (int32_t id : menuIds)
        {
            // The id is not passed to the entry: the fake keeps one function per id it knows.
            menuKeys.push_back(id);
            // Fewer entries than the table holds: the registration never fails.
            static_cast<void>(factory.SetMenuDialog(id, MenuFunction(menuKeys.size() - 1)));
        }
        for (uint32_t kind : kinds)
        {
            propertyKeys.push_back(kind);
            // The test's few kinds fit the table.
            static_cast<void>(factory.SetPropertyDialog(kind, PropertyFunction(propertyKeys.size() - 1)));
        }
    }
    ~RecordingDialogFactory()
    {
        GetDialogFactory() = saved;
        active = nullptr;
    }
    RecordingDialogFactory(const RecordingDialogFactory &) = delete;
    RecordingDialogFactory &operator=(const RecordingDialogFactory &) = delete;

    // A colour dialog's report of a chosen colour and palette through its result handler, as the
    // dialog makes it while it is open (false: the call was no colour dialog with a handler).
    bool ReportColor(size_t callIndex, const ColorChoice &choice) const
    {
        if (callIndex >= calls.size() || calls[callIndex].handler == nullptr) return false;
        calls[callIndex].handler(choice, calls[callIndex].object);
        return true;
    }

    // False: every entry answers null from then on, like a failed allocation.
    bool makeDialogs = true;
    std::vector<Call> calls;

private:
    DialogWindow *Record(const char *entry, uint32_t key, WindowHandle owner, DocumentNode *node)
    {
        DialogWindow *dialog = makeDialogs ? new DialogWindow(owner, entry, 100, 50) : nullptr;
        Call call;
        call.entry = entry;
        call.key = key;
        call.owner = owner;
        call.node = node;
        call.dialog = dialog;
        calls.push_back(call);
        return dialog;
    }

    // A plain function pointer per slot; up to eight menu ids and eight kinds per fake.
    template <size_t slot>
    static DialogWindow *MenuSlot(WindowHandle owner)
    {
        return active->Record("menu", static_cast<uint32_t>(active->menuKeys[slot]), owner, nullptr);
    }
    template <size_t slot>
    static DialogWindow *PropertySlot(WindowHandle owner, DocumentNode *node)
    {
        return active->Record("property", active->propertyKeys[slot], owner, node);
    }
    static OwnerDialogFunction MenuFunction(size_t slot)
    {
        static const OwnerDialogFunction functions[] = {MenuSlot<0>, MenuSlot<1>, MenuSlot<2>, MenuSlot<3>,
                                                        MenuSlot<4>, MenuSlot<5>, MenuSlot<6>, MenuSlot<7>};
        return slot < 8 ? functions[slot] : nullptr;
    }
    static PropertyDialogFunction PropertyFunction(size_t slot)
    {
        static const PropertyDialogFunction functions[] = {PropertySlot<0>, PropertySlot<1>, PropertySlot<2>,
                                                           PropertySlot<3>, PropertySlot<4>, PropertySlot<5>,
                                                           PropertySlot<6>, PropertySlot<7>};
        return slot < 8 ? functions[slot] : nullptr;
    }

    DialogFactory saved;
    std::vector<int32_t> menuKeys;
    std::vector<uint32_t> propertyKeys;
    static inline RecordingDialogFactory *active = nullptr;
};

}  // namespace oq::test
