// The menu bar on SDL's offscreen driver: the strip above the client area (27 pixels at 96 dpi),
// its titles and the open menu's rows, menus opened by Alt + mnemonic and by the pointer with
// UpdateMenus run first, the keys and pointer events an open menu takes, commands sent through the
// main window, greyed items that send nothing, and the accelerators off while a menu is open.
#include "RecordedCommands.h"
#include "editor/app/MenuBar.h"
#include "editor/app/MenuBarInput.h"
#include "editor/app/MenuBarView.h"
#include "editor/app/MenuPopup.h"
#include "editor/app/MenuTables.h"
#include "editor/app/MenuText.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"
#include "editor/editing/SdlEditorFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace oq {
namespace {

constexpr int32_t kStrip = 27;  // 20 points at 96 dpi, rounded up

class MenuBarOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override
    {
        StartEditor("offscreen");
        test::StartRecordingShell();
        // The process's 400 x 300 window: the strip on top, the client area below it.
        TheEditor->menuStripHeight = kStrip;
        ASSERT_TRUE(TheEditor->OnSize(kWidth, kHeight - kStrip));
    }

    void TearDown() override
    {
        if (TheEditor != nullptr) static_cast<void>(TheEditor->OnSize(kWidth, kHeight));
        test::StopRecordingShell();
        test::SdlEditorTest::TearDown();
    }

    static MenuBarView &Strip() { return *GetMenuStrip(*TheEditor); }
    static MenuPopup *Open() { return GetOpenMenu(*TheEditor); }
    static int32_t OpenNumber() { return Open() != nullptr ? Open()->GetMenu() : 0; }
    static int32_t HighlightedId() { return Open() != nullptr ? Open()->GetRowId(Open()->GetHighlight()) : 0; }

    // A key-down (and the text it types, when given) through one loop turn.
    void Key(SDL_Keycode key, uint16_t mod = KMOD_NONE, const char *text = nullptr)
    {
        SDL_Event event = test::KeyDownEvent(windows.GetMainWindow(), key, mod);
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(event);
        if (text != nullptr) Push(TextEvent(text));
        Turn();
    }

    // Window pixels of a title's centre and of a row's centre in the open menu.
    static Point2D TitlePixel(int32_t menu)
    {
        float scale = TheEditor->uiScale;
        return {(Strip().GetTitleLeft(menu) + Strip().GetTitleRight(menu)) * 0.5f / scale, float(kStrip) * 0.5f};
    }
    static Point2D RowPixel(int32_t row)
    {
        float scale = TheEditor->uiScale;
        MenuPopup *popup = Open();
        float x = popup->GetLocalPosition().x + popup->GetWidgetSize().x * 0.5f;
        float y = (popup->GetRowTop(row) + popup->GetRowBottom(row)) * 0.5f;
        return {x / scale, y / scale + float(kStrip)};
    }
    // The row of an id in the open menu; -1 when absent.
    static int32_t RowOf(int32_t id)
    {
        for (int32_t row = 0; Open() != nullptr && row < Open()->GetRowCount(); ++row)
        {
            if (Open()->GetRowId(row) == id) return row;
        }
        return -1;
    }

    void Click(const Point2D &pixel)
    {
        SendMouse(SDL_MOUSEBUTTONDOWN, pixel);
        SendMouse(SDL_MOUSEBUTTONUP, pixel);
    }

    // A range over "xy" (Cut and Copy enabled) or a caret only.
    static void SelectRange() { ASSERT_TRUE(test::LoadTestDocument(TheEditor, "Gr { Bg {} Sb $B {s{\"xy\"}} }", 0, 2)); }
    static void PlaceCaret() { ASSERT_TRUE(test::LoadTestDocument(TheEditor, "Gr { Bg {} Sb $B {s{\"xy\"}} }", 1, 1)); }
};

TEST(MenuText, SplitsLabelMnemonicAndShortcut)
{
    struct Case
    {
        const char *text;
        const char *label;
        int32_t mnemonicByte;
        uint32_t mnemonic;
        const char *shortcut;
    } cases[] = {
        {"&File", "File", 0, 'F', ""},
        {"Save &As...\tCtrl+Shift+S", "Save As...", 5, 'A', "Ctrl+Shift+S"},
        {"Undo All\tCtrl+Alt+Z", "Undo All", -1, 0, "Ctrl+Alt+Z"},
        {"Zoom &100%\tCtrl+1", "Zoom 100%", 5, '1', "Ctrl+1"},
        {"Decrease Size\tCtrl+Alt+,", "Decrease Size", -1, 0, "Ctrl+Alt+,"},
        {"Fish && &Chips", "Fish & Chips", 7, 'C', ""},
        {"&", "", -1, 0, ""},
        {"tail&\tF1", "tail", -1, 0, "F1"},
        {"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 0, 0, ""},  // a mnemonic beyond ASCII has no key
        {"", "", -1, 0, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        MenuText text = ParseMenuText(c.text);
        EXPECT_STREQ(text.label, c.label);
        EXPECT_EQ(text.mnemonicByte, c.mnemonicByte);
        EXPECT_EQ(text.mnemonic, c.mnemonic);
        EXPECT_STREQ(text.shortcut, c.shortcut);
    }
    EXPECT_EQ(ParseMenuText(nullptr).label[0], 0);
    // Too long for the buffers: cut before a character that does not fit whole.
    std::string longText(100, 'a');
    longText[62] = '\xC3';
    longText[63] = '\xA9';
    longText += "\t" + std::string(40, 'b');
    MenuText cut = ParseMenuText(longText.c_str());
    EXPECT_EQ(std::string(cut.label), std::string(62, 'a'));
    EXPECT_EQ(std::string(cut.shortcut), std::string(MenuText::kShortcutCapacity - 1, 'b'));
}

TEST_F(MenuBarOffscreen, StripTitlesAndRowsHaveTheirPlaces)
{
    for (auto [dpi, pixels] : {std::pair{72.0f, 20}, {96.0f, 27}, {120.0f, 34}, {144.0f, 40}, {0.0f, 20}, {NAN, 20}})
        EXPECT_EQ(ComputeMenuStripHeight(dpi), pixels) << dpi;
    // Titles side by side from the left, each holding its centre.
    for (int32_t menu = 1; menu <= kMenuCount; ++menu)
    {
        SCOPED_TRACE(menu);
        EXPECT_EQ(Strip().GetTitleLeft(menu), menu > 1 ? Strip().GetTitleRight(menu - 1) : 2.0f);
        EXPECT_GT(Strip().GetTitleRight(menu) - Strip().GetTitleLeft(menu), 14.0f);
        EXPECT_EQ(Strip().FindTitleAt((Strip().GetTitleLeft(menu) + Strip().GetTitleRight(menu)) * 0.5f), menu);
    }
    EXPECT_EQ(Strip().FindTitleAt(1.0f), 0);
    EXPECT_EQ(Strip().FindTitleAt(Strip().GetTitleRight(kMenuCount) + 1.0f), 0);
    EXPECT_EQ(Strip().FindTitleMnemonic('Q'), kMenuEquation);
    EXPECT_EQ(Strip().FindTitleMnemonic('T'), kMenuCount);
    EXPECT_EQ(Strip().FindTitleMnemonic('Z'), 0);

    // Every menu's rows follow one another under its title: items 18 points, separators 7.
    const auto &bar = *static_cast<const MenuBar *>(TheEditor->menuBar);
    for (int32_t menu = 1; menu <= kMenuCount; ++menu)
    {
        SCOPED_TRACE(menu);
        MenuPopup popup(menu, bar, Strip().GetFont(), Strip().GetTitleLeft(menu), 1000.0f);
        const MenuRecord *record = GetMenuRecord(menu);
        ASSERT_EQ(popup.GetRowCount(), record->itemCount);
        EXPECT_EQ(popup.GetLocalPosition().x, Strip().GetTitleLeft(menu));
        for (int32_t row = 0; row < popup.GetRowCount(); ++row)
        {
            EXPECT_EQ(popup.GetRowId(row), record->items[row].id);
            float height = record->items[row].id != 0 ? MenuPopup::kItemHeight : MenuPopup::kSeparatorHeight;
            EXPECT_EQ(popup.GetRowBottom(row) - popup.GetRowTop(row), height);
            EXPECT_EQ(popup.GetRowTop(row), row > 0 ? popup.GetRowBottom(row - 1) : MenuPopup::kBorder);
        }
        EXPECT_EQ(popup.GetWidgetSize().y, popup.GetRowBottom(popup.GetRowCount() - 1) + MenuPopup::kBorder);
        // The smallest client area (496 points) holds the longest menu.
        EXPECT_LE(popup.GetWidgetSize().y, 496.0f);
    }
    // A menu that would reach past the client's right edge moves left, never past its left edge.
    MenuPopup right(kMenuSettings, bar, Strip().GetFont(), 290.0f, 300.0f);
    EXPECT_FLOAT_EQ(right.GetLocalPosition().x + right.GetWidgetSize().x, 300.0f);
    MenuPopup narrow(kMenuSettings, bar, Strip().GetFont(), 290.0f, 50.0f);
    EXPECT_EQ(narrow.GetLocalPosition().x, 0.0f);
}

TEST_F(MenuBarOffscreen, KeysOpenMoveSwitchChooseAndClose)
{
    // Keys after Alt+E (Edit) with a range or a caret: the open menu, its highlighted id and the
    // ids sent.
    struct Case
    {
        const char *name;
        bool range;
        std::vector<std::pair<SDL_Keycode, uint16_t>> keys;
        int32_t openMenu;
        int32_t highlighted;
        std::vector<int32_t> sent;
    } cases[] = {
        // The undo items start greyed; Cut and Copy follow the selection.
        {"opens at the first choosable item", true, {}, kMenuEdit, kMenuCut, {}},
        {"caret: Cut and Copy greyed", false, {}, kMenuEdit, kMenuPaste, {}},
        {"Down skips the greyed Delete", false, {{SDLK_DOWN, 0}}, kMenuEdit, kMenuSelectAll, {}},
        {"Up wraps past greyed items", false, {{SDLK_UP, 0}}, kMenuEdit, kMenuTakeColor, {}},
        {"Down wraps to the top", true, {{SDLK_UP, 0}, {SDLK_DOWN, 0}}, kMenuEdit, kMenuCut, {}},
        {"Enter on Copy sends it", true, {{SDLK_DOWN, 0}, {SDLK_RETURN, 0}}, 0, 0, {kMenuCopy}},
        {"a mnemonic chooses", false, {{SDLK_p, 0}}, 0, 0, {kMenuPaste}},
        {"a greyed item's mnemonic does nothing", false, {{SDLK_d, 0}}, kMenuEdit, kMenuPaste, {}},
        {"Right opens Equation", true, {{SDLK_RIGHT, 0}}, kMenuEquation, kMenuMathMode, {}},
        {"Left opens File", true, {{SDLK_LEFT, 0}}, kMenuFile, kMenuNew, {}},
        {"Left twice wraps to Settings", true, {{SDLK_LEFT, 0}, {SDLK_LEFT, 0}}, kMenuSettings,
         kMenuSettings * 256 + 1, {}},
        {"Alt+V switches to View", true, {{SDLK_v, KMOD_LALT}}, kMenuView, kMenuResetView, {}},
        {"Escape closes", true, {{SDLK_ESCAPE, 0}}, 0, 0, {}},
        {"accelerators are off", true, {{SDLK_n, KMOD_LCTRL}, {SDLK_6, KMOD_LCTRL | KMOD_LSHIFT}}, kMenuEdit,
         kMenuCut, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.range)
            SelectRange();
        else
            PlaceCaret();
        std::string before = test::DocumentText(TheEditor);
        test::RecordedCommands().clear();
        Key(SDLK_e, KMOD_LALT, "e");
        ASSERT_EQ(OpenNumber(), kMenuEdit);
        for (auto [key, mod] : c.keys) Key(key, mod, key == SDLK_p || key == SDLK_d ? "x" : nullptr);
        EXPECT_EQ(OpenNumber(), c.openMenu);
        EXPECT_EQ(HighlightedId(), c.highlighted);
        EXPECT_EQ(test::RecordedCommands(), c.sent);
        EXPECT_EQ(test::DocumentText(TheEditor), before) << "the menu's keys type nothing";
        static_cast<void>(CloseMenu(*TheEditor));
    }
    // Right Alt types: no menu opens; nor does Alt with a letter no title underlines.
    Key(SDLK_e, KMOD_RALT);
    Key(SDLK_z, KMOD_LALT);
    EXPECT_EQ(Open(), nullptr);
    // Closed again, the accelerators act.
    test::RecordedCommands().clear();
    Key(SDLK_n, KMOD_LCTRL);
    EXPECT_EQ(test::RecordedCommands(), std::vector<int32_t>({kMenuNew}));
}

TEST_F(MenuBarOffscreen, OpeningRunsUpdateMenusAndClosesADropDownWithOneFrame)
{
    // The states shown are those UpdateMenus set as the menu opened.
    PlaceCaret();
    Key(SDLK_e, KMOD_LALT);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Open()->IsRowGreyed(RowOf(kMenuCut)));
    EXPECT_FALSE(Open()->IsRowGreyed(RowOf(kMenuPaste)));
    static_cast<void>(CloseMenu(*TheEditor));
    SelectRange();
    Key(SDLK_e, KMOD_LALT);
    EXPECT_FALSE(Open()->IsRowGreyed(RowOf(kMenuCut)));
    static_cast<void>(CloseMenu(*TheEditor));
    Key(SDLK_q, KMOD_LALT);
    EXPECT_TRUE(Open()->IsRowChecked(RowOf(kMenuMathMode)));
    static_cast<void>(CloseMenu(*TheEditor));

    Turn();
    TheEditor->openDropDown.SetTarget(CreateColorPalette(*TheEditor, kColorPaletteFill));
    ASSERT_NE(TheEditor->openDropDown.GetTarget(), nullptr);
    int64_t frames = TheEditor->counters.frames;
    EXPECT_TRUE(OpenMenu(*TheEditor, kMenuDrawing, false));
    EXPECT_EQ(TheEditor->openDropDown.GetTarget(), nullptr);
    EXPECT_EQ(TheEditor->counters.frames, frames + 1);
    EXPECT_EQ(OpenNumber(), kMenuDrawing);
    EXPECT_EQ(HighlightedId(), 0) << "opened by the pointer: nothing highlighted";
}

TEST_F(MenuBarOffscreen, PointerOpensHoversChoosesAndClosesOutside)
{
    PlaceCaret();
    // What reaches the view: event types and positions.
    static std::vector<UIEvent> viewEvents;
    viewEvents.clear();
    SetMainWindowEventObserver([](const UIEvent &event) { viewEvents.push_back(event); });

    // A press on a title opens its menu, a second one closes it; the view sees neither.
    SendMouse(SDL_MOUSEBUTTONDOWN, TitlePixel(kMenuEdit));
    EXPECT_EQ(OpenNumber(), kMenuEdit);
    EXPECT_EQ(Strip().GetOpenTitle(), kMenuEdit);
    SendMouse(SDL_MOUSEBUTTONUP, TitlePixel(kMenuEdit));
    EXPECT_EQ(OpenNumber(), kMenuEdit);
    SendMouse(SDL_MOUSEBUTTONDOWN, TitlePixel(kMenuEdit));
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Strip().GetOpenTitle(), 0);
    SendMouse(SDL_MOUSEBUTTONUP, TitlePixel(kMenuEdit));
    EXPECT_TRUE(viewEvents.empty());

    // Moving over another title switches; over a row highlights it; greyed rows take no highlight.
    SendMouse(SDL_MOUSEBUTTONDOWN, TitlePixel(kMenuEdit));
    SendMouse(SDL_MOUSEMOTION, TitlePixel(kMenuGroup));
    EXPECT_EQ(OpenNumber(), kMenuGroup);
    SendMouse(SDL_MOUSEMOTION, TitlePixel(kMenuEdit));
    ASSERT_EQ(OpenNumber(), kMenuEdit);
    SendMouse(SDL_MOUSEMOTION, RowPixel(RowOf(kMenuSelectAll)));
    EXPECT_EQ(HighlightedId(), kMenuSelectAll);
    SendMouse(SDL_MOUSEMOTION, RowPixel(RowOf(kMenuCut)));
    EXPECT_EQ(HighlightedId(), 0);

    // A release on a greyed item sends nothing and keeps the menu; on an enabled one it sends.
    test::RecordedCommands().clear();
    Click(RowPixel(RowOf(kMenuCut)));
    EXPECT_EQ(test::RecordedCommands(), std::vector<int32_t>());
    EXPECT_EQ(OpenNumber(), kMenuEdit);
    Click(RowPixel(RowOf(kMenuPaste)));
    EXPECT_EQ(test::RecordedCommands(), std::vector<int32_t>({kMenuPaste}));
    EXPECT_EQ(Open(), nullptr);

    // A press outside closes the menu and goes no further.
    SendMouse(SDL_MOUSEBUTTONDOWN, TitlePixel(kMenuView));
    SendMouse(SDL_MOUSEBUTTONUP, TitlePixel(kMenuView));
    ASSERT_EQ(OpenNumber(), kMenuView);
    Click({390.0f, 250.0f});
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(viewEvents.empty());
    // Closed, the view below the strip gets its input again, in client pixels.
    SendMouse(SDL_MOUSEMOTION, {390.0f, 250.0f});
    ASSERT_EQ(viewEvents.size(), 1u);
    EXPECT_EQ(viewEvents[0].type, 'msmv');
    EXPECT_EQ(viewEvents[0].position.y, 250.0f - float(kStrip));
    SetMainWindowEventObserver(nullptr);
}

TEST_F(MenuBarOffscreen, StripAndMenuAreDrawnAboveAndOverTheView)
{
    // The view below the strip: the origin ResetView places is the same client pixel with or
    // without it.
    TheEditor->ResetView();
    Matrix4D withStrip = TheEditor->GetDocumentTransform();
    TheEditor->menuStripHeight = 0;
    TheEditor->ResetView();
    Matrix4D without = TheEditor->GetDocumentTransform();
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(without(i / 4, i % 4), withStrip(i / 4, i % 4)) << i;
    TheEditor->menuStripHeight = kStrip;
    // The capture holds the whole window: the strip's rows on top, then the client's.
    RenderEditorFrame();
    EXPECT_EQ(CheckPixel(395, 5, 250, 250, 250), "") << "the strip";
    int32_t ink = 0;
    for (int32_t y = 0; y < kStrip; ++y)
    {
        for (int32_t x = 0; x < int32_t(Strip().GetTitleRight(kMenuCount) / TheEditor->uiScale); ++x)
        {
            const uint8_t *p = Pixel(x, y);
            if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++ink;
        }
    }
    EXPECT_GT(ink, 50) << "the titles";

    // The open menu over the tool band and the view, its title and its first item highlighted.
    Key(SDLK_e, KMOD_LALT);
    ASSERT_NE(Open(), nullptr);
    RenderEditorFrame();
    Point2D title = TitlePixel(kMenuEdit);
    EXPECT_EQ(CheckPixel(int32_t(title.x) - 10, 3, 204, 228, 247), "") << "the open title";
    auto left = int32_t((Open()->GetLocalPosition().x + 4.0f) / TheEditor->uiScale);
    EXPECT_EQ(CheckPixel(left, int32_t(RowPixel(Open()->GetHighlight()).y), 204, 228, 247), "") << "the highlight";
    auto plainY = int32_t(RowPixel(RowOf(kMenuSelectAll)).y);
    EXPECT_EQ(CheckPixel(left, plainY, 249, 249, 249), "") << "the menu";
    static_cast<void>(CloseMenu(*TheEditor));
    RenderEditorFrame();
    EXPECT_EQ(CheckPixel(left, plainY, 255, 255, 255), "") << "the view again";
}

}  // namespace
}  // namespace oq
