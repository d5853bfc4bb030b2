// The character palettes of the running editor on Xvfb: each palette button clicked (and clicked
// with Ctrl), the window's screenshot shows ink inside every cell that holds a character, at the
// place the same window's tool panel, laid out in-process, puts the palette; under openbox one click
// opens a palette after another program had the focus. Keys cut short by their time limit are not
// left down.
#include "EditorProgram.h"
#include "ProgramWorld.h"
#include "WindowScreenshot.h"
#include "XvfbProgramFixture.h"
#include "editor/app/MenuBarView.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/editing/PaletteTables.h"
#include "editor/editing/PopupPalette.h"
#include "editor/editing/ToolPanel.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "XvfbDesktop.h"

namespace oq {
namespace {

constexpr float kDpi = 96.0F;
constexpr float kPixelsPerPoint = kDpi / 72.0F;
// The seven character palette buttons come first among the palette buttons.
constexpr int32_t kCharacterButtons = 7;

using test::Screenshot;

// Ink: well below the palette's white and the hover highlight's 0xF0 (a rule of 1.5 pixels leaves
// no pixel near black).
constexpr int32_t kInkLimit = 192;

// One palette as the window shows it: the button's middle and the cells that hold a character,
// in window pixels (the menu strip included).
struct PaletteView
{
    int32_t palette = 0;
    bool control = false;
    float buttonX = 0.0F;
    float buttonY = 0.0F;
    struct Cell
    {
        int32_t index;
        uint32_t codePoint;
        int32_t left, top, right, bottom;
    };
    std::vector<Cell> cells;
};

// Lays the tool panel out in-process for a client area of the size at 96 dpi and places every
// character palette under its button as the drop-down opener does.
std::vector<PaletteView> PredictPalettes(int32_t width, int32_t height, int32_t strip, std::string *error)
{
    std::vector<PaletteView> views;
    test::ProgramWorld world(width, height, kDpi);
    if (!world.started)
    {
        *error = "the renderer did not start";
        return views;
    }
    test::ResetTheEditor();
    Editor *editor = TheEditor;
    editor->dpi = kDpi;
    editor->AttachMainWindow(1, width, height);
    editor->BuildToolPanel();  // as the first frame does
    editor->toolBandRoot->UpdatePosition();
    for (int32_t p = 0; p < kCharacterButtons; ++p)
    {
        const Widget *button = editor->panel.dropDownButtons[kDropDownFirstPalette + p].GetTarget();
        if (button == nullptr)
        {
            *error = "no button for palette " + std::to_string(p + 1);
            break;
        }
        Point2D place(0.0F, 0.0F);
        for (const Widget *w = button; w != nullptr && w->GetSuperWidget() != nullptr; w = w->GetSuperWidget())
            place = place + Vector2D(w->GetLocalPosition().x, w->GetLocalPosition().y);
        for (bool control : {false, true})
        {
            const PaletteTable &table = kCharacterPalettes[p == 6 && control ? kSecondArrowTable : p];
            const int32_t rows = p == 2 && !control ? kUnitPaletteShortRows : table.rows;
            // Kept inside the window as the opener keeps it.
            const float paletteWidth = kPanelPaletteCell * float(table.columns);
            const float windowWidth = float(width) / kPixelsPerPoint;
            float x = place.x;
            if (x + paletteWidth > windowWidth - 6.0F) x = std::max(windowWidth - 6.0F - paletteWidth, 6.0F);
            const float y = place.y + button->GetWidgetSize().y + 2.0F;
            PaletteView view;
            view.palette = p;
            view.control = control;
            view.buttonX = (place.x + button->GetWidgetSize().x / 2) * kPixelsPerPoint;
            view.buttonY = (place.y + button->GetWidgetSize().y / 2) * kPixelsPerPoint + float(strip);
            for (int32_t i = 0; i < table.columns * rows; ++i)
            {
                const PaletteEntry *entry = FindPaletteEntry(table, i);
                if (entry == nullptr || entry->codePoint == 0) continue;
                const float left = x + kPanelPaletteCell * float(i % table.columns);
                const float top = y + kPanelPaletteCell * float(i / table.columns);
                // Inside the grid lines, and below the tool band's edge that the first row covers.
                constexpr int32_t inset = 6;
                view.cells.push_back({i, entry->codePoint, int32_t(left * kPixelsPerPoint) + inset,
                                      int32_t(top * kPixelsPerPoint) + strip + inset,
                                      int32_t((left + kPanelPaletteCell) * kPixelsPerPoint) - inset,
                                      int32_t((top + kPanelPaletteCell) * kPixelsPerPoint) + strip - inset});
            }
            views.push_back(view);
        }
    }
    editor->ReleaseToolPanelResources();
    editor->DetachMainWindow();
    test::DestroyTheEditor();
    return views;
}

// The cells of the view with fewer dark pixels than the least a glyph at 28 points leaves.
std::string BlankCells(const Screenshot &shot, const PaletteView &view)
{
    std::string blank;
    for (const PaletteView::Cell &cell : view.cells)
    {
        int32_t ink = 0;
        for (int32_t y = cell.top; y < cell.bottom; ++y)
            for (int32_t x = cell.left; x < cell.right; ++x) ink += shot.Dark(x, y, kInkLimit);
        if (ink < 6)
        {
            char text[32];
            std::snprintf(text, sizeof(text), " %d:U+%04X", cell.index, cell.codePoint);
            blank += text;
        }
    }
    return blank;
}

// Where a cell of the view shows a dark pixel, empty when none does (the palette is closed).
std::string InkLeft(const Screenshot &shot, const PaletteView &view)
{
    for (const PaletteView::Cell &cell : view.cells)
        for (int32_t y = cell.top; y < cell.bottom; ++y)
            for (int32_t x = cell.left; x < cell.right; ++x)
                if (shot.Dark(x, y, kInkLimit))
                    return "cell " + std::to_string(cell.index) + " at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// What a start whose tool band never showed left: whether the program runs, its windows, the
// screenshots the window answered for and the last one's inked pixels, the program's output.
std::string DescribeUndrawnStart(const test::EditorProgram &program, const std::string &window,
                                 const Screenshot &shot, int32_t taken)
{
    int32_t inked = 0;
    for (int32_t y = 0; y < shot.height; ++y)
        for (int32_t x = 0; x < shot.width; ++x) inked += shot.Dark(x, y, kInkLimit);
    return std::string(program.Running() ? "the program runs" : "the program ended") + "; window " + window +
           "; its windows: " + test::Capture("xdotool search --all --pid " + std::to_string(program.pid) + " --name .") +
           "; " + std::to_string(taken) + " drawn screenshots, the last " + std::to_string(shot.width) + "x" +
           std::to_string(shot.height) + " with " + std::to_string(inked) + " inked pixels; output:\n" +
           program.Output();
}

// Screenshots of the window until its first frame shows the window at its size with the tool band
// drawn (dark icons in its top rows), 120 s at most; how many were taken is counted.
bool TakeToolBandDrawn(const std::string &window, int32_t strip, const std::string &png, const std::string &scratch,
                       Screenshot *shot, int32_t *taken)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120); std::chrono::steady_clock::now() < end;)
    {
        if (shot->TakeDrawn(window, png, scratch))
        {
            ++*taken;
            for (int32_t x = 0; x < shot->width; ++x)
                for (int32_t y = strip + 2; y < strip + 50; ++y)
                    if (shot->Dark(x, y, kInkLimit)) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

// Screenshots until every cell of the view shows ink (empty) or 20 s passed: the blank cells.
std::string WaitForPaletteInk(const std::string &window, const PaletteView &view, const std::string &png,
                              const std::string &scratch, Screenshot *shot)
{
    std::string blank = "no screenshot";
    for (int32_t attempt = 0; attempt < 80 && !blank.empty(); ++attempt)
    {
        if (shot->TakeDrawn(window, png, scratch)) blank = BlankCells(*shot, view);
        if (!blank.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return blank;
}

using PalettesXvfb = test::XvfbProgramFixture;

// The editor started on an empty document at 96 dpi, its window resized when a size is given
// ("900 650"), shown with its tool band drawn, and its palettes as the tool panel places them.
struct PaletteWindow
{
    std::string window, png, scratch;
    int32_t strip = ComputeMenuStripHeight(kDpi);
    Screenshot shot;
    std::vector<PaletteView> views;

    void Start(test::EditorProgram &program, const std::string &size = "")
    {
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        setenv("ORLENDOQUIST_DPI", "96", 1);
        ASSERT_TRUE(test::WriteFile(program.folder.File("x.quist"), test::TypedDocumentText("")));
        ASSERT_TRUE(program.Start({"x.quist"}));
        unsetenv("ORLENDOQUIST_DPI");
        window = test::FindEditorWindow(program.pid);
        ASSERT_FALSE(window.empty()) << program.Output();
        if (!size.empty())
        {
            ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowsize --sync " + window + " " + size + " windowmove --sync " +
                                                   window + " 0 0"));
        }
        png = program.folder.File("shot.png");
        scratch = program.folder.File("shot.rgb");
        int32_t taken = 0;
        ASSERT_TRUE(TakeToolBandDrawn(window, strip, png, scratch, &shot, &taken))
            << DescribeUndrawnStart(program, window, shot, taken);
        std::string error;
        views = PredictPalettes(shot.width, shot.height - strip, strip, &error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(views.size(), size_t(2 * kCharacterButtons));
    }
};

TEST_F(PalettesXvfb, EveryCellOfEveryCharacterPaletteShowsInk)
{
    test::EditorProgram program;
    PaletteWindow started;
    ASSERT_NO_FATAL_FAILURE(started.Start(program));
    const std::string &window = started.window, &png = started.png, &scratch = started.scratch;
    Screenshot &shot = started.shot;
    const std::vector<PaletteView> &views = started.views;
    int32_t cellsChecked = 0;
    for (const PaletteView &view : views)
    {
        SCOPED_TRACE("palette " + std::to_string(view.palette + 1) + (view.control ? " with Ctrl" : ""));
        ASSERT_FALSE(view.cells.empty());
        const std::string at = std::to_string(int32_t(view.buttonX)) + " " + std::to_string(int32_t(view.buttonY));
        const std::string click = view.control ? "keydown ctrl click 1 keyup ctrl" : "click 1";
        ASSERT_TRUE(test::TypeIntoWindow(window, "mousemove --window " + window + " " + at + " " + click));
        EXPECT_EQ(WaitForPaletteInk(window, view, png, scratch, &shot), "");
        cellsChecked += int32_t(view.cells.size());
        // Escape closes it before the next button is clicked.
        ASSERT_TRUE(test::PressKeys(window, "Escape"));
        std::string left = "no screenshot";
        for (int32_t attempt = 0; attempt < 80 && !left.empty(); ++attempt)
        {
            if (shot.TakeDrawn(window, png, scratch)) left = InkLeft(shot, view);
            if (!left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        ASSERT_EQ(left, "");
    }
    // Palettes 1-7 and their Ctrl forms: 403 character cells and the forms that repeat them.
    EXPECT_GT(cellsChecked, 403);
    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// Under a window manager, after the user worked in another program, one click on a palette button
// of the main window opens its palette: the press that activates the window is the button's too,
// also when the program takes the focus and the press in together (it was busy).
TEST_F(PalettesXvfb, AfterAnotherProgramOneClickOpensAPalette)
{
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    ASSERT_TRUE(desktop.StartWindowManager());
    test::EditorProgram program;
    PaletteWindow started;
    ASSERT_NO_FATAL_FAILURE(started.Start(program, "900 650"));
    const std::string &window = started.window;
    const PaletteView &view = started.views.front();
    ASSERT_FALSE(view.cells.empty());

    test::OtherProgramWindow another("Another program", 1000, 780, 240, 120);
    ASSERT_TRUE(another.Activate(desktop));
    const std::string at = std::to_string(int32_t(view.buttonX)) + " " + std::to_string(int32_t(view.buttonY));
    ASSERT_TRUE(desktop.ClickWhileBusy(program.pid, "mousemove --window " + window + " " + at + " sleep 0.1 click 1",
                                       Window(std::stoul(window))));
    EXPECT_EQ(WaitForPaletteInk(window, view, started.png, started.scratch, &started.shot), "")
        << "the click opened no palette";
    ASSERT_TRUE(test::PressKeys(window, "Escape"));
    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// The names of the keys the server's keyboard holds down, each followed by a space.
std::string HeldKeys()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) return "no display";
    char map[32] = {};
    XQueryKeymap(display, map);
    std::string held;
    for (int32_t code = 8; code < 256; ++code)
    {
        if ((uint8_t(map[code / 8]) & (1U << (code % 8))) == 0) continue;
        const char *name = XKeysymToString(XkbKeycodeToKeysym(display, KeyCode(code), 0, 0));
        held += (name != nullptr ? std::string(name) : std::to_string(code)) + " ";
    }
    XCloseDisplay(display);
    return held;
}

// A key command ended by its time limit while it held keys leaves none down: the next key typed is
// not taken with Ctrl or Shift.
TEST_F(PalettesXvfb, AKeyCommandCutShortLeavesNoKeyDown)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(test::WriteFile(program.folder.File("x.quist"), test::TypedDocumentText("")));
    ASSERT_TRUE(program.Start({"x.quist"}));
    std::string window = test::FindEditorWindow(program.pid);
    ASSERT_FALSE(window.empty()) << program.Output();
    ASSERT_EQ(HeldKeys(), "");
    const char *const commands[] = {"keydown ctrl keydown shift keydown Escape sleep 30", "key --delay 30000 ctrl+Escape+F12"};
    for (const char *command : commands)
    {
        SCOPED_TRACE(command);
        EXPECT_FALSE(test::TypeIntoWindow(window, command, 2));
        EXPECT_EQ(HeldKeys(), "");
    }
    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

}  // namespace
}  // namespace oq
