// The charm and bond-type pickers of the arrow and bond dialogs, and the compiled icon files of the
// structure palettes and the pickers.
#include "ProbePalette.h"
#include "ToolPanelFixture.h"

#include "editor/editing/BondTypesPicker.h"
#include "editor/editing/CharmsPicker.h"
#include "editor/editing/ToolPanel.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/Heap.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextWidget.h"
#include "editor/platform/WidgetProbe.h"
#include "vorl/geometry/VorlGraphicsFile.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace oq::test {
namespace {

const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};

// A renderer over the build's Data folder, for loading its icon files.
struct DataFolderRenderer
{
    DataFolderRenderer() : heap("test"), renderer(&device, DataFolder().c_str(), &heap)
    {
        EXPECT_TRUE(renderer.Start(nullptr, 64, 64, kWhite));
    }

    RecordingDevice device;
    Heap heap;
    Renderer renderer;
};

// Every icon file loads and holds one drawn icon per index the palettes and pickers use: the
// structure palettes number their icons over their named entries, the pickers index the "Charms"
// icons 0 to 80 and the "BondTypes" icons 0 to 14.
TEST(PaletteIcons, EveryFileLoadsWithOneDrawnIconPerIndex)
{
    struct Case
    {
        const char *name;
        int32_t icons;
    };
    const Case cases[] = {{"Spaces", 24},     {"Marks", 56},    {"Brackets", 32}, {"Structures", 32},
                          {"Iterations", 40}, {"Integrals", 24}, {"Widemarks", 32}, {"Arrows", 56},
                          {"Bonds", 32},      {"Matrices", 14}, {"Charms", 81},   {"BondTypes", 15}};
    // The pickers' tables use every icon of their files.
    int32_t charmIcons = 0;
    for (const PickerTable *table : {&kLeftEndCharms, &kRightEndCharms, &kMiddleCharms})
        for (int32_t i = 0; i < table->count; ++i) charmIcons = std::max(charmIcons, table->entries[i].icon + 1);
    int32_t bondTypeIcons = 0;
    for (int32_t i = 0; i < kBondTypes.count; ++i) bondTypeIcons = std::max(bondTypeIcons, kBondTypes.entries[i].icon + 1);
    EXPECT_EQ(charmIcons, cases[10].icons);
    EXPECT_EQ(bondTypeIcons, cases[11].icons);

    DataFolderRenderer data;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        GlyphTexturePair *icons = LoadIconFile(data.renderer, c.name);
        ASSERT_NE(icons, nullptr);
        const auto *header = reinterpret_cast<const VorlGraphicsHeader *>(icons->fileData + kVorlGraphicsHeaderOffset);
        EXPECT_EQ(header->iconCount, c.icons);
        const auto *records = reinterpret_cast<const VorlIconRecord *>(reinterpret_cast<const uint8_t *>(header) +
                                                                       header->iconRecordOffset);
        for (int32_t i = 0; i < header->iconCount && i < c.icons; ++i) EXPECT_GT(records[i].layerCount, 0) << "icon " << i;
        FreeLoadedTexturePair(data.renderer, icons);
    }
    EXPECT_EQ(data.heap.GetBytesInUse(), 0U);
}

// The four pickers the dialogs open: the three charm tables in their grids and the bond types.
enum PickerKind
{
    kLeftEnd,
    kRightEnd,
    kMiddle,
    kBondType,
};

// The tool panel fixture (UI font, started renderer) with the pickers' icon files in its Data folder.
// Chosen cells go to a log through the picker's callback.
class PickerTest : public ToolPanelFixture
{
protected:
    void SetUp() override
    {
        ToolPanelFixture::SetUp();
        const std::string data = GetRenderer()->GetDataFolder();
        for (const char *name : {"Charms", "BondTypes"})
        {
            const std::vector<uint8_t> icons = ReadFileBytes(std::string(DataFolder() + "/") + name + ".vorl");
            ASSERT_FALSE(icons.empty()) << name;
            ASSERT_TRUE(WriteBytes(data + "/" + name + ".vorl", icons.data(), icons.size()));
        }
    }

    static void Chosen(IconPicker &picker, void *owner)
    {
        auto *test = static_cast<PickerTest *>(owner);
        test->chosen.push_back(picker.GetChosenIndex());
        test->chooser = &picker;
    }

    IconPicker *Make(PickerKind kind)
    {
        IconPicker *picker = nullptr;
        const Point2D place(20, 30);
        switch (kind)
        {
        case kLeftEnd: picker = new CharmsPicker(kLeftEndCharms, place, 9.0F, 8, 4); break;
        case kRightEnd: picker = new CharmsPicker(kRightEndCharms, place, 9.0F, 8, 4); break;
        case kMiddle: picker = new CharmsPicker(kMiddleCharms, place, 9.0F, 7, 3); break;
        case kBondType: picker = new BondTypesPicker(place, 9.0F); break;
        }
        picker->SetChosenCallback(Chosen, this);
        link.SetTarget(picker);
        return picker;
    }

    static bool Hidden(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetHidden) != 0; }

    std::vector<int32_t> chosen;
    IconPicker *chooser = nullptr;
    Link<PopupPalette> link;
};

TEST_F(PickerTest, LookAndOneIconPerNamedCell)
{
    struct Case
    {
        PickerKind kind;
        float width;
        float height;
        int32_t icons;
        int32_t lastIcon;     // of the last icon widget
        Point2D lastPlace;
    };
    const Case cases[] = {
        {kLeftEnd, 256, 144, 31, 30, Point2D(196, 100)},    // cell 30; cell 31 is empty
        {kRightEnd, 256, 144, 31, 60, Point2D(196, 100)},
        {kMiddle, 224, 112, 21, 80, Point2D(196, 68)},      // cell 20, all used
        {kBondType, 128, 144, 15, 8, Point2D(100, 100)},    // cell 15; cell 11 is empty
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<IconPicker> picker(Make(c.kind));
        EXPECT_EQ(picker->GetLocalPosition().x, 20.0F);
        EXPECT_EQ(picker->GetLocalPosition().y, 30.0F);
        EXPECT_EQ(picker->GetWidgetSize().x, c.width);
        EXPECT_EQ(picker->GetWidgetSize().y, c.height);
        // After the frame: the hidden name text on the footer's baseline, then the icons.
        std::vector<const Widget *> children;
        for (const Widget *w = picker->GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget()) children.push_back(w);
        const auto text = std::find(children.begin(), children.end(), picker->GetNameText());
        ASSERT_NE(text, children.end());
        EXPECT_EQ(FourCC(children[size_t(text - children.begin()) - 2]->GetWidgetType()), "shad");
        EXPECT_TRUE(Hidden(*text));
        EXPECT_EQ((*text)->GetLocalPosition().x, 6.0F);
        EXPECT_EQ((*text)->GetLocalPosition().y, c.height - 5.0F);
        EXPECT_EQ(picker->GetNameText()->layoutState.size, 9.0F);
        ASSERT_EQ(children.end() - text - 1, c.icons);
        const auto *first = static_cast<const IconWidget *>(*(text + 1));
        const auto *last = static_cast<const IconWidget *>(children.back());
        // Loaded by the first picker and kept for the later ones.
        EXPECT_NE(first->iconFile, nullptr);
        EXPECT_EQ(first->iconFile, c.kind == kBondType ? GetBondTypeIcons() : GetCharmIcons());
        EXPECT_EQ(first->iconIndex, 0);
        EXPECT_EQ(first->GetLocalPosition().x, 4.0F);
        EXPECT_EQ(first->GetWidgetSize().x, 24.0F);
        EXPECT_EQ(last->iconIndex, c.lastIcon);
        EXPECT_EQ(last->GetLocalPosition().x, c.lastPlace.x);
        EXPECT_EQ(last->GetLocalPosition().y, c.lastPlace.y);
    }
}

// Every left press closes the picker; only a named cell is chosen, reported through the callback
// with the picker's chosen index. The empty cells and the footer choose nothing.
TEST_F(PickerTest, PressesChooseNamedCellsOnlyAndAlwaysClose)
{
    struct Case
    {
        PickerKind kind;
        float x;
        float y;
        int32_t chosen;  // -1: nothing
    };
    const Case cases[] = {
        {kLeftEnd, 5, 5, 0},          // "None" is a choice
        {kLeftEnd, 32, 0, 1},         // on a grid line: the cell right of it
        {kLeftEnd, 200, 100, 30},
        {kLeftEnd, 230, 100, -1},     // cell 31 has no entry
        {kRightEnd, 255, 127, -1},
        {kRightEnd, 100, 70, 19},
        {kMiddle, 223, 95, 20},
        {kMiddle, 10, 100, -1},       // the footer
        {kBondType, 110, 70, -1},     // cell 11
        {kBondType, 96, 64, -1},      // the corner of cell 11 on the grid lines
        {kBondType, 70, 70, 10},
        {kBondType, 5, 100, 12},
        {kBondType, 127, 127, 15},
        {kBondType, 64, 136, -1},     // the footer
        {kBondType, 130, 10, -1},     // right of the grid
        {kBondType, -1, 10, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.x << "," << c.y);
        chosen.clear();
        chooser = nullptr;
        IconPicker *picker = Make(c.kind);
        picker->HandleMouseEvent(PaletteEvent('lmdn', c.x, c.y));
        EXPECT_EQ(link.GetTarget(), nullptr);
        if (c.chosen < 0)
        {
            EXPECT_TRUE(chosen.empty());
        }
        else
        {
            EXPECT_EQ(chosen, std::vector<int32_t>{c.chosen});
            EXPECT_EQ(chooser, picker);
        }
    }
}

TEST_F(PickerTest, EscapeClosesWithoutChoosingOtherKeysDoNot)
{
    IconPicker *picker = Make(kBondType);
    picker->HandleMouseEvent(PaletteEvent('msmv', 10, 10));
    UIEvent key;
    key.type = 'kydn';
    for (int32_t code : {13, 32, 9, 37})
    {
        key.key = code;
        picker->HandleKeyEvent(key);
    }
    ASSERT_EQ(link.GetTarget(), picker);
    key.key = 27;
    picker->HandleKeyEvent(key);
    EXPECT_EQ(link.GetTarget(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

// The name and the highlight show over named cells only, and come back over the same cell.
TEST_F(PickerTest, HoverShowsNameAndHighlightOverEntriesOnly)
{
    struct Step
    {
        float x;
        float y;
        const char *name;  // null: name and highlight hidden
        Point2D highlight;
    };
    const Step steps[] = {
        {40, 10, "Left arrow", Point2D(32, 0)},
        {230, 100, nullptr, Point2D()},            // empty cell 31
        {200, 100, "Left downward loop", Point2D(192, 96)},
        {100, 140, nullptr, Point2D()},            // the footer
        {300, 10, nullptr, Point2D()},             // outside
        {200, 100, "Left downward loop", Point2D(192, 96)},
        {0, 0, "None", Point2D(0, 0)},
    };
    std::unique_ptr<IconPicker> picker(Make(kLeftEnd));
    const TextWidget *name = picker->GetNameText();
    for (const Step &step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.x << "," << step.y);
        picker->Render(Matrix4D());  // clears the redraw flag
        picker->HandleMouseEvent(PaletteEvent('msmv', step.x, step.y));
        const Widget *highlight = picker->GetFirstSubwidget()->GetNextWidget();
        EXPECT_EQ(Hidden(name), step.name == nullptr);
        EXPECT_EQ(Hidden(highlight), step.name == nullptr);
        if (step.name == nullptr) continue;
        EXPECT_STREQ(name->text.GetText(), step.name);
        EXPECT_EQ(highlight->GetLocalPosition().x, step.highlight.x);
        EXPECT_EQ(highlight->GetLocalPosition().y, step.highlight.y);
    }
    EXPECT_TRUE(chosen.empty());
}

// Cells outside a table or without a name hold nothing, whatever grid a caller asks for: a short
// table in a larger grid, and grids outside 1 to 16 cells a side.
TEST_F(PickerTest, TableLookupAndGridStayInBounds)
{
    struct Lookup
    {
        const PickerTable *table;
        int32_t index;
        uint32_t item;  // 1: no entry
    };
    const Lookup lookups[] = {
        {&kLeftEndCharms, 0, 0},       {&kLeftEndCharms, 30, 'ldlp'}, {&kLeftEndCharms, 31, 1},
        {&kRightEndCharms, 1, 'rarw'}, {&kMiddleCharms, 20, 'sdrt'},  {&kMiddleCharms, 21, 1},
        {&kBondTypes, 11, 1},          {&kBondTypes, 12, 'trip'},     {&kBondTypes, 16, 1},
        {&kBondTypes, -1, 1},          {&kLeftEndCharms, 1 << 30, 1},
    };
    for (const Lookup &l : lookups)
    {
        const PickerEntry *entry = FindPickerEntry(*l.table, l.index);
        EXPECT_EQ(entry == nullptr ? 1U : entry->item, l.item) << l.index;
    }
    EXPECT_EQ(FindPickerEntry(PickerTable{nullptr, 5}, 0), nullptr);

    // The middle table in an outer grid: cells 21 to 31 are empty.
    CharmsPicker *wide = new CharmsPicker(kMiddleCharms, Point2D(0, 0), 9.0F, 8, 4);
    wide->SetChosenCallback(Chosen, this);
    wide->HandleMouseEvent(PaletteEvent('lmdn', 200, 100));
    EXPECT_TRUE(chosen.empty());
    for (const auto &grid : {std::pair<int32_t, int32_t>{0, -3}, {100000, 2}, {3, 1 << 30}})
    {
        std::unique_ptr<CharmsPicker> picker(new CharmsPicker(kLeftEndCharms, Point2D(0, 0), 9.0F, grid.first, grid.second));
        EXPECT_GE(picker->GetWidgetSize().x, 32.0F);
        EXPECT_LE(picker->GetWidgetSize().x, 16.0F * 32.0F);
        EXPECT_LE(picker->GetWidgetSize().y, 16.0F * 32.0F + 16.0F);
    }
}

}  // namespace
}  // namespace oq::test
