// The colour palettes: their look, the hit rule with the "more" row, the two highlights, choosing a
// palette entry (colour, swatch, marker, preferences flag) and opening the colour dialog.
#include "RecordingDialogFactory.h"
#include "ToolPanelFixture.h"

#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/TextWidget.h"
#include "editor/platform/WidgetProbe.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// Builds a pointer event of the given four-character type at a palette-local point; only the type
// and the position are set, and every other field keeps UIEvent's default.
UIEvent At(uint32_t type, float x, float y)
{
    UIEvent event;
    event.type = type;
    event.position = Point2D(x, y);
    return event;
}

// Gathers the subwidgets in sibling order so the tests can index them by position: 0 the
// background, 1 and 2 the two highlights, 12 to 27 the swatches, 28 to 43 the outlines and the
// last one the label.
std::vector<Widget *> Children(const Widget &widget)
{
    std::vector<Widget *> children;
    for (Widget *w = widget.GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget()) children.push_back(w);
    return children;
}

// A widget counts as hidden only through the kWidgetHidden flag, so the highlight checks read this
// flag and ignore where the widget sits.
bool IsHidden(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetHidden) != 0; }

// Formats a widget as "type x,y wxh" plus " hidden", for example "quad 0,192 192x24 hidden". %g
// drops trailing zeros, so 48 prints as 48 and 47.5 as 47.5, which is the form the expected
// strings use.
std::string Box(const Widget *w)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s %g,%g %gx%g%s", FourCC(w->GetWidgetType()).c_str(),
                  double(w->GetLocalPosition().x), double(w->GetLocalPosition().y), double(w->GetWidgetSize().x),
                  double(w->GetWidgetSize().y), IsHidden(w) ? " hidden" : "");
    return text;
}

// The panel fixture with its bands built, a distinct design palette, a fake window system for the
// dialogs and the recording dialog factory.
class ColourPalettes : public ToolPanelFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolPanelFixture::SetUp());
        SetWindowSystem(&windows);
        // Entry i is 0x10305070 + i * 0x0B0907 with the alpha forced to FF. For example, i = 1
        // gives 0x103B5977, stored as 0xFF3B5977. Every entry differs, so a swatch that shows the
        // wrong index fails its colour check.
        for (int i = 0; i < 16; ++i) editor->document.design.palette[i] = 0xFF000000U | uint32_t(0x10305070 + i * 0x0B0907);
        // The bands are built after the palette is filled, so Swatch and Marker find live widgets
        // in every test.
        editor->BuildToolPanel();
    }

    void TearDown() override
    {
        // The active popup is cleared before the recorded dialogs are deleted, so the editor never
        // holds a dialog that no longer exists. The window system is unset only after the fixture
        // has torn down.
        editor->SetActivePopup(nullptr);
        for (const RecordingDialogFactory::Call &call : recording.calls) delete call.dialog;
        recording.calls.clear();
        ToolPanelFixture::TearDown();
        SetWindowSystem(nullptr);
    }

    // Registers the new palette as the open drop-down; a press that chooses an item or lands
    // outside is expected to clear this link.
    PopupPalette *Open(int32_t which)
    {
        PopupPalette *palette = CreateColorPalette(*editor, which);
        editor->openDropDown.SetTarget(palette);
        return palette;
    }

    // Presses a cell of an open palette (0..15 swatches, 16 the "more" row).
    void Choose(int32_t which, int32_t index)
    {
        PopupPalette *palette = Open(which);
        // The press lands at the centre of a 48-pixel cell. For example, index 6 gives x = 2*48+20
        // = 116 and y = 1*48+20 = 68, inside the cell from 96,48 to 144,96. The "more" press at
        // 100,200 falls in the row from y = 192 to 216.
        const float x = index == 16 ? 100.0F : float(index % 4) * 48.0F + 20.0F;
        const float y = index == 16 ? 200.0F : float(index / 4) * 48.0F + 20.0F;
        palette->HandleMouseEvent(At('lmdn', x, y));
        // Every press closes the palette, whether it opens the dialog or picks a swatch.
        EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
    }

    Widget *Swatch(int32_t which)
    {
        // which must be 0, 1 or 2 (equation, fill, stroke); the array is not bounds-checked.
        Link<Widget> *links[3] = {&editor->panel.equationSwatch, &editor->panel.fillSwatch, &editor->panel.strokeSwatch};
        return links[which]->GetTarget();
    }
    Widget *Marker(int32_t which)
    {
        Link<Widget> *links[3] = {&editor->panel.equationMarker, &editor->panel.fillMarker, &editor->panel.strokeMarker};
        return links[which]->GetTarget();
    }

    FakeWindowSystem windows;
    RecordingDialogFactory recording;
};

TEST_F(ColourPalettes, LookOfEachPalette)
{
    const char *labels[3] = {"Equation color...", "Fill color...", "Stroke color..."};
    for (int32_t which = 0; which < 3; ++which)
    {
        std::unique_ptr<PopupPalette> palette(CreateColorPalette(*editor, which));
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->GetWidgetSize().x, 192.0F);
        EXPECT_EQ(palette->GetWidgetSize().y, 216.0F);
        const std::vector<Widget *> children = Children(*palette);
        // 45 children. The frame list below checks the first eleven. Child 11 has the same type as
        // the sixteen outlines at 28 to 43, which is why the count has a second 2 before the two
        // blocks of 16.
        ASSERT_EQ(children.size(), 1u + 2 + 4 + 3 + 2 + 16 + 16 + 1);
        const std::vector<std::string> frame = {
            "quad 0,0 192x216", "quad 0,0 48x48 hidden", "quad 0,192 192x24 hidden",
            "fill 0,47.5 192x1", "fill 0,95.5 192x1", "fill 0,143.5 192x1", "fill 0,191.5 192x1",
            "fill 47.5,0 1x192", "fill 95.5,0 1x192", "fill 143.5,0 1x192", "shad 0,0 192x216",
        };
        // The "which" and child index are streamed so a failure names the palette and the child.
        for (size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(Box(children[i]), frame[i]) << which << " " << i;
        EXPECT_EQ(WidgetColor(*children[0], *device), " #FFFFFF");
        EXPECT_EQ(WidgetColor(*children[1], *device), " #F0F0F0");
        EXPECT_EQ(WidgetColor(*children[2], *device), " #F0F0F0");
        EXPECT_EQ(WidgetColor(*children[3], *device), " #E0E0E0");
        for (int32_t i = 0; i < 16; ++i)
        {
            const Widget *swatch = children[12 + size_t(i)];
            char place[64];
            // Each swatch sits 8 pixels inside its cell, so a 32x32 swatch is centred in the
            // 48-pixel cell. For example, i = 5 gives "quad 56,56 32x32".
            std::snprintf(place, sizeof(place), "quad %d,%d 32x32", (i % 4) * 48 + 8, (i / 4) * 48 + 8);
            EXPECT_EQ(Box(swatch), place);
            EXPECT_EQ(WidgetColor(*swatch, *device), " " + Hex(editor->document.design.palette[i])) << i;
            const Widget *outline = children[28 + size_t(i)];
            EXPECT_EQ(outline->GetWidgetType(), children[11]->GetWidgetType());  // shape outlines
        }
        const auto *label = static_cast<const TextWidget *>(children.back());
        ASSERT_EQ(label->GetWidgetType(), uint32_t('text'));
        EXPECT_STREQ(label->text.GetText(), labels[which]);
        EXPECT_EQ(label->layoutState.size, 11.0F);
        EXPECT_EQ(label->GetLocalPosition().x, 8.0F);
        EXPECT_EQ(label->GetLocalPosition().y, 208.0F);
    }
    // Only 0 to 2 name a palette; 3 and -1 produce no palette.
    EXPECT_EQ(CreateColorPalette(*editor, 3), nullptr);
    EXPECT_EQ(CreateColorPalette(*editor, -1), nullptr);
}

TEST_F(ColourPalettes, HitRuleWithTheMoreRow)
{
    // The hit rule uses a 4x4 grid of 48-pixel cells, so index = row*4 + col. For example, 48,48
    // is row 1, col 1, giving 5. The band y = 192 to under 216, for x = 0 to under 192, gives 16.
    // Anything on or past x = 192 or y = 216, or below 0, gives -1.
    std::unique_ptr<PopupPalette> palette(CreateColorPalette(*editor, 0));
    const struct
    {
        float x;
        float y;
        int32_t index;
    } cases[] = {
        {0, 0, 0},          {47.99F, 47.99F, 0}, {48, 48, 5},   {191.99F, 191.99F, 15}, {0, 192, 16},
        {191.99F, 215.99F, 16}, {100, 204, 16},  {192, 200, -1}, {-0.01F, 200, -1},     {10, 216, -1},
        {100, 250, -1},     {200, 10, -1},       {-1, 10, -1},  {10, -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(palette->FindItemAt(Point2D(c.x, c.y)), c.index) << c.x << "," << c.y;
}

TEST_F(ColourPalettes, ChoosingAnEntrySetsColourSwatchAndMarker)
{
    for (int32_t which = 0; which < 3; ++which)
    {
        for (int32_t index : {0, 6, 15})
        {
            *editor->GetPanelColor(which) = {-1, 0xFF123456U};
            editor->ShowPanelColor(which);
            ASSERT_TRUE(IsHidden(Marker(which)));
            editor->toolBandRoot->Render(Identity());  // clears its redraw flag
            Choose(which, index);
            const EditorColor color = *editor->GetPanelColor(which);
            EXPECT_EQ(color.paletteIndex, index);
            // Choosing an entry stores its index and resets the explicit 32-bit colour to 0.
            EXPECT_EQ(color.color, 0U);
            EXPECT_EQ(WidgetColor(*Swatch(which), *device), " " + Hex(editor->document.design.palette[index]));
            EXPECT_FALSE(IsHidden(Marker(which)));
            // The render just above cleared the redraw flag, so true here means the choice itself
            // asked for a redraw.
            EXPECT_TRUE(static_cast<WindowWidget *>(editor->toolBandRoot)->IsRedrawNeeded());
        }
    }
    // The entry already in use: the 32-bit colour still goes back to 0.
    editor->settings.state.toolPanel.fillColor = {4, 0xFF00FF00U};
    Choose(kColorPaletteFill, 4);
    EXPECT_EQ(editor->settings.state.toolPanel.fillColor.color, 0U);
    EXPECT_EQ(editor->settings.state.toolPanel.fillColor.paletteIndex, 4);
    // Without bands the choice is still made.
    editor->DeleteToolPanel();
    Choose(kColorPaletteStroke, 2);
    EXPECT_EQ(editor->settings.state.toolPanel.strokeColor.paletteIndex, 2);
}

// A choice marks the preferences changed only when the option that saves that colour is on.
TEST_F(ColourPalettes, PreferencesFlagFollowsTheOptionThatSavesTheColour)
{
    const struct
    {
        // Each row gives the palette, then the three option flags in the order set below (tool
        // state, equation colour, drawing colours), then the expected preferencesChanged value.
        int32_t which;
        bool tool;
        bool equation;
        bool drawing;
        bool changed;
    } cases[] = {
        {kColorPaletteEquation, false, true, false, true},  {kColorPaletteEquation, true, false, true, false},
        {kColorPaletteEquation, true, false, false, false}, {kColorPaletteFill, false, false, true, true},
        {kColorPaletteFill, true, true, false, false},      {kColorPaletteStroke, false, false, true, true},
        {kColorPaletteStroke, true, true, false, false},
    };
    for (const auto &c : cases)
    {
        bool *options = editor->settings.preferences.options;
        // All three options are set in every row, so no flag carries over from the row before.
        options[kOptionRememberToolState] = c.tool;
        options[kOptionRememberEquationColor] = c.equation;
        options[kOptionRememberDrawingColors] = c.drawing;
        editor->settings.preferencesChanged = false;
        Choose(c.which, 7);
        EXPECT_EQ(editor->settings.preferencesChanged, c.changed) << c.which << c.tool << c.equation << c.drawing;
        // Opening the dialog changes nothing until it reports.
        editor->settings.preferencesChanged = false;
        // Index 16 presses the "more" row and only opens the dialog; the flag is cleared first so
        // any change made by opening would show.
        Choose(c.which, 16);
        EXPECT_FALSE(editor->settings.preferencesChanged);
    }
}

TEST_F(ColourPalettes, MoreRowOpensTheColourDialog)
{
    const char *titles[3] = {"Equation Color", "Fill Color", "Stroke Color"};
    const ColorResultHandler handlers[3] = {Editor::OnEquationColorChanged, Editor::OnFillColorChanged,
                                            Editor::OnStrokeColorChanged};
    for (int32_t which = 0; which < 3; ++which)
    {
        for (bool explicitColor : {false, true})
        {
            // The two starting states are an explicit colour with index -1, and palette entry 11
            // with colour 0. The dialog's starting colour comes from the explicit colour in the
            // first case and from the entry in the second, as checked below.
            const EditorColor before = explicitColor ? EditorColor{-1, 0x80402010U} : EditorColor{11, 0};
            *editor->GetPanelColor(which) = before;
            Choose(which, 16);
            ASSERT_FALSE(recording.calls.empty());
            const RecordingDialogFactory::Call &call = recording.calls.back();
            EXPECT_EQ(call.entry, "color");
            EXPECT_EQ(call.owner, editor->mainWindow);
            EXPECT_EQ(call.title, titles[which]);
            EXPECT_EQ(call.color, explicitColor ? 0x80402010U : editor->document.design.palette[11]);
            // The whole 16-entry palette goes to the dialog, in order.
            EXPECT_EQ(call.palette, std::vector<uint32_t>(editor->document.design.palette,
                                                          editor->document.design.palette + 16));
            EXPECT_EQ(call.handler, handlers[which]);
            EXPECT_EQ(call.object, editor);
            EXPECT_EQ(editor->GetActivePopup(), call.dialog);
            // Until the dialog reports through its handler, the panel colour stays exactly as it
            // was.
            EXPECT_EQ(editor->GetPanelColor(which)->paletteIndex, before.paletteIndex);
            EXPECT_EQ(editor->GetPanelColor(which)->color, before.color);
            // The popup is cleared so the next iteration's dialog can become the active one.
            editor->SetActivePopup(nullptr);
        }
    }
    // A dialog that could not be made, and no colour dialog at all: nothing opens.
    recording.makeDialogs = false;
    Choose(kColorPaletteFill, 16);
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    // With no colour dialog entry the factory is not called at all, which is why the recorded call
    // count must stay the same.
    GetDialogFactory().colorDialog = nullptr;
    const size_t calls = recording.calls.size();
    Choose(kColorPaletteFill, 16);
    EXPECT_EQ(recording.calls.size(), calls);
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
}

TEST_F(ColourPalettes, PressesOutsideChooseNothing)
{
    // The points lie just under the "more" row (y = 216), well below it, just right of the grid (x
    // = 192), and far outside.
    for (const Point2D &point : {Point2D(10, 216), Point2D(10, 300), Point2D(192, 10), Point2D(250, 200)})
    {
        editor->settings.state.toolPanel.equationColor = {-1, 0xFF0000FFU};
        PopupPalette *palette = Open(0);
        palette->HandleMouseEvent(At('lmdn', point.x, point.y));
        EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
        // An explicit colour was set first, so an index still at -1 proves that nothing was
        // chosen.
        EXPECT_EQ(editor->settings.state.toolPanel.equationColor.paletteIndex, -1);
        EXPECT_TRUE(recording.calls.empty());
    }
}

// After any path of moves at most one highlight shows: the swatch highlight on the swatch under the
// pointer, the "more" highlight over the "more" row, none elsewhere.
RC_GTEST_PROP(ColourPaletteProperties, OneHighlightFollowsThePointer, (const std::vector<std::pair<int16_t, int16_t>> &path))
{
    // Every generated path starts from a fresh editor, so a run, including one rapidcheck replays
    // while shrinking, sees no state left by an earlier run.
    DestroyTheEditor();
    ResetTheEditor();
    RC_ASSERT(LayoutTestDocument(TheEditor));
    std::unique_ptr<PopupPalette> palette(CreateColorPalette(*TheEditor, 1));
    const std::vector<Widget *> children = Children(*palette);
    const Widget *swatchHighlight = children[1];
    const Widget *moreHighlight = children[2];
    for (const auto &step : path)
    {
        // int16 % 240 keeps the sign, so x spans -263 to 215 and y spans -287 to 239. Both cover
        // every edge of the 192x216 palette from either side. Even values add 0.5, which also
        // reaches half-pixel points such as 47.5 on the rule lines.
        const float x = float(step.first % 240) - 24.0F + ((step.first & 1) != 0 ? 0.0F : 0.5F);
        const float y = float(step.second % 264) - 24.0F;
        palette->HandleMouseEvent(At('msmv', x, y));
        const int32_t index = palette->FindItemAt(Point2D(x, y));
        // The hover index must match FindItemAt at the same point, so the highlight follows the
        // same hit rule as a press.
        RC_ASSERT(palette->GetHoverIndex() == index);
        RC_ASSERT(IsHidden(moreHighlight) == (index != 16));
        RC_ASSERT(IsHidden(swatchHighlight) == (index < 0 || index == 16));
        if (index >= 0 && index < 16)
        {
            // The swatch highlight sits at the cell origin. For example, index 7 puts it at
            // 144,48.
            RC_ASSERT(swatchHighlight->GetLocalPosition().x == float(index % 4) * 48.0F);
            RC_ASSERT(swatchHighlight->GetLocalPosition().y == float(index / 4) * 48.0F);
        }
    }
}

}  // namespace
}  // namespace oq::test
