// The editor's frames on the process's SDL main window under the offscreen driver: real SDL events
// through the loop turn, the main frame read back before its swap, drawings under and over glyphs,
// size changes, and the loop's host rules.
#include "FrameTestDrawing.h"
#include "SdlEditorFixture.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/SelectionOverlay.h"
#include "editor/platform/FakeWindowSystem.h"

#include <utility>
#include <vector>

namespace oq {
namespace {

using test::BoxDrawing;
using test::WindowEvent;

class FrameOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override { StartEditor("offscreen"); }

    // The box of the dark pixels in the strip; false when there are none.
    bool FindInk(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom)
    {
        *left = kWidth, *top = kHeight, *right = -1, *bottom = -1;
        for (int32_t y = TheEditor->toolBandHeight; y < kHeight - TheEditor->statusBandHeight; ++y)
        {
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint8_t *p = Pixel(x, y);
                if (p[0] >= 128 || p[1] >= 128 || p[2] >= 128) continue;
                *left = std::min(*left, x), *right = std::max(*right, x);
                *top = std::min(*top, y), *bottom = std::max(*bottom, y);
            }
        }
        return *right >= 0;
    }

    // The rows of dark pixels in the strip, as bands of consecutive rows: their first and last rows.
    std::vector<std::pair<int32_t, int32_t>> InkBands()
    {
        std::vector<std::pair<int32_t, int32_t>> bands;
        bool inside = false;
        for (int32_t y = TheEditor->toolBandHeight; y < kHeight - TheEditor->statusBandHeight; ++y)
        {
            bool ink = false;
            for (int32_t x = 0; x < kWidth && !ink; ++x)
            {
                const uint8_t *p = Pixel(x, y);
                ink = p[0] < 128 && p[1] < 128 && p[2] < 128;
            }
            if (ink && !inside) bands.emplace_back(y, y);
            if (ink) bands.back().second = y;
            inside = ink;
        }
        return bands;
    }
};

// The caret bar at the start of a row holding "x": the first frame scrolls its left edge onto the
// half-inch margin, so at zoom 2 the bar covers the pixel column at 48 exactly. Black at 0.75 over
// white, white at 0.75 over black; gone after the blink period.
TEST_F(FrameOffscreen, TheCaretBarBlinksInTheBackgroundsContrast)
{
    struct Case
    {
        uint32_t back;
        int32_t bar;
        int32_t background;
    } cases[] = {{0xFFFFFFFFu, 137, 255}, {0xFF000000u, 225, 0}};
    for (const Case &c : cases)
    {
        TheEditor->settings.preferences.colors[kColorBackground] = c.back;
        ASSERT_EQ(test::RunEditorScript("sdl focus\nsdl text x\n"), "");
        MathNode *rowStart = TheEditor->document.GetMainGroup()->GetFirstMathSubnode();
        TheEditor->SetSelection({rowStart, 0}, {rowStart, 0});
        TheEditor->DiscardSelectionOverlay();
        TheEditor->ResetView();
        TheEditor->viewChanged = true;
        Turn();
        const Box2D &box = TheEditor->caretBoxes[0];
        Point2D top = PixelOf({(box.min.x + box.max.x) * 0.5f, box.max.y});
        Point2D bottom = PixelOf({(box.min.x + box.max.x) * 0.5f, box.min.y});
        EXPECT_NEAR(PixelOf(box.min).x, 48.0f, 1e-3f);
        std::string probe = "expect pixel 48 " + std::to_string(int32_t((top.y + bottom.y) * 0.5f)) + " ";
        std::string bar = std::to_string(c.bar);
        std::string background = std::to_string(c.background);
        EXPECT_EQ(test::RunEditorScript(probe + bar + " " + bar + " " + bar + "\n"), "") << c.back;
        EXPECT_EQ(test::RunEditorScript("tick +530\n" + probe + background + " " + background + " " + background + "\n"),
                  "")
            << c.back;
        ASSERT_EQ(test::RunEditorScript("new\n"), "");
    }
}

// An idle editor's blink frames are the kept frame with the caret in its phase: pixel for pixel the
// frames drawn whole in the same phases.
TEST_F(FrameOffscreen, BlinkFramesShowWhatWholeFramesShow)
{
    ASSERT_EQ(test::RunEditorScript("sdl focus\nsdl text x\n"), "");
    ASSERT_TRUE(TheEditor->frameKept);
    std::vector<uint8_t> kept[2];
    for (std::vector<uint8_t> &frame : kept)
    {
        EXPECT_EQ(TheEditor->keptLoopEvents, GetLoopEventCount());
        int32_t count = MainFrame().count;
        ASSERT_EQ(test::RunEditorScript("tick +530\n"), "");
        ASSERT_EQ(MainFrame().count, count + 1);
        frame = MainFrame().rgba;
    }
    EXPECT_FALSE(kept[0] == kept[1]) << "the caret blinks";
    for (const std::vector<uint8_t> &frame : kept)
    {
        TheEditor->frameKept = false;
        ASSERT_EQ(test::RunEditorScript("tick +530\n"), "");
        EXPECT_TRUE(MainFrame().rgba == frame);
    }
}

// Boxes lie under the glyphs: inside the selection and outside ink the selection colour at 0.75
// over white, the glyph's ink in the box still dark.
TEST_F(FrameOffscreen, ASelectedRangeShowsItsBoxUnderTheGlyphs)
{
    ASSERT_EQ(test::RunEditorScript("sdl text xy\n"), "");
    int32_t left, top, right, bottom;
    ASSERT_TRUE(FindInk(&left, &top, &right, &bottom));
    ASSERT_TRUE(test::SelectTestRange(TheEditor, 1, 0, 1, 2));
    TheEditor->DiscardSelectionOverlay();
    TheEditor->settings.layoutDue = true;
    Turn();
    ASSERT_EQ(TheEditor->selectionOverlayKind, uint32_t('eqtn'));
    const Box2D &box = TheEditor->caretBoxes[0];
    Point2D corner = PixelOf({box.min.x, box.max.y});
    EXPECT_EQ(CheckPixel(int32_t(corner.x) + 2, int32_t(corner.y) + 2, 177, 220, 255), "");
    int32_t dark = 0;
    for (int32_t y = top; y <= bottom; ++y)
    {
        for (int32_t x = left; x <= right; ++x)
        {
            const uint8_t *p = Pixel(x, y);
            if (p[0] < 100 && p[1] < 100) ++dark;
        }
    }
    EXPECT_GT(dark, 0) << "the glyphs are drawn over the box";
}

TEST_F(FrameOffscreen, TextFromSdlTypesIntoTheViewAndShowsInk)
{
    Turn();
    ASSERT_GE(MainFrame().count, 1);
    EXPECT_EQ(CountInk(), 0);
    EXPECT_EQ(CheckPixel(200, 150, 255, 255, 255), "");
    EXPECT_EQ(test::RunEditorScript("sdl focus\nsdl text x\nexpect ink\n"), "");
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"x\u2038\" ]");
}

TEST_F(FrameOffscreen, ABackgroundDrawingShowsUnderAGlyphAndAForegroundOneHidesIt)
{
    Push(TextEvent("x"));
    Turn();
    int32_t left, top, right, bottom;
    ASSERT_TRUE(FindInk(&left, &top, &right, &bottom));
    int32_t inkX = (left + right) / 2;
    int32_t inkY = (top + bottom) / 2;
    ASSERT_LT(Pixel(inkX, inkY)[0], 128);

    // Opaque blue, filled and stroked, well around the glyph.
    const uint32_t blue = 0xFFFF0000u;
    auto *drawing = new BoxDrawing(Box2D({-10, -20}, {60, 40}), true, blue, blue);
    KettricStructure *root = TheEditor->document.GetRootStructure();
    root->PrependSubnode(drawing);
    TheEditor->settings.layoutDue = true;
    Turn();
    EXPECT_LT(Pixel(inkX, inkY)[2], 128) << "the glyph lies over the background drawing";
    EXPECT_EQ(CheckPixel(left - 4, inkY, 0, 0, 255), "");

    root->AppendSubnode(drawing);
    TheEditor->settings.layoutDue = true;
    Turn();
    EXPECT_EQ(CheckPixel(inkX, inkY, 0, 0, 255), "") << "the foreground drawing hides the glyph";
    EXPECT_EQ(CheckPixel(left - 4, inkY, 0, 0, 255), "");
}

TEST_F(FrameOffscreen, ASizeChangeEmptiesTheBandsAndRendersAtOnce)
{
    Turn();
    int32_t frames = MainFrame().count;
    EXPECT_EQ(test::RunEditorScript("sdl resize 500 420\n"), "");
    EXPECT_EQ(TheEditor->clientWidth, 500);
    EXPECT_EQ(TheEditor->clientHeight, 420);
    // The bands were emptied and built again at the new width by the frame the resize rendered.
    const Widget *bandBackground = TheEditor->toolBandRoot->GetFirstSubwidget();
    ASSERT_NE(bandBackground, nullptr);
    EXPECT_FLOAT_EQ(bandBackground->GetWidgetSize().x, 500.0f * TheEditor->uiScale);
    EXPECT_GE(MainFrame().count, frames + 1);
    // The editing area's top-left keeps its document point.
    Point2D before = TheEditor->viewCentre;
    EXPECT_EQ(test::RunEditorScript("sdl resize 400 300\n"), "");
    EXPECT_NE(TheEditor->viewCentre.x, before.x);
    TheEditor->ResetView();
    Point2D reset = TheEditor->viewCentre;
    EXPECT_EQ(test::RunEditorScript("sdl resize 520 300\nsdl resize 400 300\n"), "");
    EXPECT_FLOAT_EQ(TheEditor->viewCentre.x, reset.x);
    EXPECT_FLOAT_EQ(TheEditor->viewCentre.y, reset.y);
}

// A main group of rows that each hold "x", the caret after the last "x".
std::string RowsOfX(int32_t rows)
{
    std::string text = "load 1 1\nGr {\n";
    for (int32_t i = 0; i < rows; ++i) text += i + 1 < rows ? "Bg {} Sb {s{\"x\"}}\n" : "Bg {} Sb $B {s{\"x\"}}\n";
    return text + "}\nend\n";
}

// An equation that fits between the bands opens, and grows, shown whole; a taller one opens, and
// comes back after Reset View, with its first row under the tool band (its top on the half-inch
// margin). Judged by the rows of "x" seen in the frame.
TEST_F(FrameOffscreen, TheViewShowsAnEquationWholeOrFromItsTop)
{
    auto equationTop = [] {
        const GroupNode *group = TheEditor->document.GetMainGroup();
        return PixelOf({0.0f, group->absolutePosition.y + group->top}).y;
    };
    const int32_t margin = int32_t(TheEditor->dpi / 2.0f);
    // Four rows fit between the bands, though not inside the margins too.
    for (int32_t rows : {2, 4})
    {
        SCOPED_TRACE(rows);
        ASSERT_EQ(test::RunEditorScript(RowsOfX(rows)), "");
        Turn();
        EXPECT_EQ(int32_t(InkBands().size()), rows);
    }
    // The row typed at the end of a fitting equation brings the whole into view.
    ASSERT_EQ(test::RunEditorScript(RowsOfX(3)), "");
    Turn();
    ASSERT_EQ(test::RunEditorScript("sdl focus\nsdl key Return\nsdl text x\n"), "");
    Turn();
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"x\" ] row[ math\"x\" ] row[ math\"x\" ] row[ math\"x\u2038\" ]");
    EXPECT_EQ(int32_t(InkBands().size()), 4);

    // A tall one: Reset View, from anywhere, shows its top, though the caret is on its last row.
    ASSERT_EQ(test::RunEditorScript(RowsOfX(12)), "");
    Turn();
    for (float away : {200.0f, -300.0f})
    {
        TheEditor->viewCentre.y += away;
        TheEditor->UpdateViewTransform();
        ASSERT_TRUE(TheEditor->HandleMenuCommand(kMenuResetView));
        Turn();
        EXPECT_NEAR(equationTop(), float(TheEditor->toolBandHeight + margin), 1.0f);
        std::vector<std::pair<int32_t, int32_t>> bands = InkBands();
        ASSERT_GE(bands.size(), 2u);
        EXPECT_GE(bands[0].first, TheEditor->toolBandHeight + margin);
        EXPECT_LT(bands[0].first, TheEditor->toolBandHeight + 2 * margin);
    }
}

// A collapsed caret after a row's last glyph stands in the gap after its ink: every column the
// bar darkens lies right of the glyphs' ink (the frame with the bar blinked off).
TEST_F(FrameOffscreen, TheCaretAfterAGlyphStandsRightOfItsInk)
{
    for (const char *row : {"Sb $B {s{\"r\"}}", "Sb {s{\"r\"}} Sc $B { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } }"})
    {
        SCOPED_TRACE(row);
        bool script = std::string(row).find("Sc") != std::string::npos;
        ASSERT_EQ(test::RunEditorScript(std::string("load ") + (script ? "0 0" : "1 1") + "\nGr {\nBg {} " + row +
                                        "\n}\nend\nsdl focus\n"),
                  "");
        Turn();
        ASSERT_EQ(TheEditor->selectionOverlayKind, uint32_t(kSelectionOverlayCaret));
        std::vector<uint8_t> withBar(MainFrame().rgba);
        ASSERT_EQ(test::RunEditorScript("tick +530\n"), "");
        int32_t inkRight = -1;
        int32_t barLeft = kWidth;
        // Inside the strip, off the bands' edge lines.
        for (int32_t y = TheEditor->toolBandHeight + 2; y < kHeight - TheEditor->statusBandHeight - 2; ++y)
        {
            for (int32_t x = 0; x < kWidth / 2; ++x)  // the short row stands at the left
            {
                const uint8_t *p = Pixel(x, y);
                if (p[0] < 192 && p[1] < 192 && p[2] < 192) inkRight = std::max(inkRight, x);
                if (withBar[size_t(y * kWidth + x) * 4] != p[0]) barLeft = std::min(barLeft, x);
            }
        }
        ASSERT_GE(inkRight, 0);
        ASSERT_LT(barLeft, kWidth);
        EXPECT_GT(barLeft, inkRight);
        EXPECT_LE(barLeft, inkRight + 3);
    }
}

// A dialog that records the characters it gets.
class TextDialog : public DialogWindow
{
public:
    explicit TextDialog(WindowHandle owner) : DialogWindow(owner, "Text", 100, 50) {}
    void HandleCharacter(uint32_t codePoint, uint64_t) override { text += char(codePoint); }
    std::string text;
};

class HostOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override { StartEditor("offscreen"); }
};

TEST_F(HostOffscreen, MainWindowInputReachesTheEditorAndADialogsItsDialog)
{
    Push(TextEvent("a"));
    Turn();
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"a\u2038\" ]");

    auto *dialog = new TextDialog(windows.GetMainWindow());
    ASSERT_TRUE(dialog->IsOpen());
    TheEditor->SetActivePopup(dialog);
    SDL_Event toDialog = TextEvent("b");
    toDialog.text.windowID = dialog->GetWindow();
    Push(toDialog);
    Push(TextEvent("c"));  // the main window is disabled: dropped
    Turn();
    EXPECT_EQ(dialog->text, "b");
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"a\u2038\" ]");
    delete dialog;
    EXPECT_EQ(TheEditor->GetActivePopup(), nullptr);
    Push(TextEvent("d"));
    Turn();
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"ad\u2038\" ]");
}

TEST_F(HostOffscreen, AFrameIsDrawnOnlyWhenDue)
{
    EXPECT_EQ(test::RunEditorScript("sdl focus\n"), "");
    int32_t frames = MainFrame().count;
    ASSERT_GE(frames, 1);
    Turn(3);
    EXPECT_EQ(MainFrame().count, frames);
    // The blink is due 530 ms after the last phase change; focus lost: the phase turns, no frame.
    EXPECT_EQ(test::RunEditorScript("tick +530\n"), "");
    EXPECT_EQ(MainFrame().count, frames + 1);
    Push(WindowEvent(windows.GetMainWindow(), SDL_WINDOWEVENT_FOCUS_LOST));
    Turn();
    EXPECT_EQ(MainFrame().count, frames + 2) << "an activation change asks one frame";
    EXPECT_EQ(test::RunEditorScript("tick +530\ntick +530\n"), "");
    EXPECT_EQ(MainFrame().count, frames + 2);
}

// With the window system refusing windows, a dialog closes at the next turn and leaves no active
// popup; the main window's input reaches the editor again.
TEST_F(HostOffscreen, APopupWhoseWindowFailedLeavesNoActivePopup)
{
    test::FakeWindowSystem fake;
    fake.refuseWindows = true;
    SetWindowSystem(&fake);
    auto *dialog = new TextDialog(test::FakeWindowSystem::kMainWindow);
    EXPECT_FALSE(dialog->IsOpen());
    TheEditor->SetActivePopup(dialog);
    EXPECT_EQ(TheEditor->GetActivePopup(), dialog);
    CloseDeferredDialogs();
    EXPECT_EQ(TheEditor->GetActivePopup(), nullptr);
    EXPECT_TRUE(fake.IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
    SDL_Event text = TextEvent("z");
    text.text.windowID = test::FakeWindowSystem::kMainWindow;
    EXPECT_TRUE(DispatchWindowEvent(text, {}));
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"z\u2038\" ]");
    SetWindowSystem(&windows);
}

}  // namespace
}  // namespace oq
