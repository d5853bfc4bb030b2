// The main window's geometry on the work area and the view cases the shell adds: sizes below one
// pixel, a target that cannot follow a size, and the slack of the left and top edges.
#include "editor/app/MainWindow.h"
#include "editor/app/MainWindowGeometry.h"
#include "editor/editing/EditorFixture.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/RendererProbe.h"

#include <algorithm>

#include <climits>

namespace oq {
namespace {

// Each row gives ComputeMainWindowGeometry a work area, a dpi and a menu strip height, and checks
// the client size, the minimum size and the window rectangle. The 72 dpi sizes scale by dpi/72 and
// are cut to whole pixels: 796*96/72 = 1061.3 gives 1061 and 496*96/72 = 661.3 gives 661. The
// window is centred on the work area, so (1920 - 1061)/2 = 429.5 gives a left edge of 430.
TEST(MainWindowGeometry, FollowsTheDpiAndHalfTheWorkAreaWithinTheWorkArea)
{
    // The minimum stays at the dpi size while a large screen's client grows to half the work area
    // (1920 x 1080 of 3840 x 2160). At 120 dpi, 496*120/72 = 826.7 exceeds 768, so the height and
    // its minimum are held to the work area, and the 1326-wide window sits at (1366 - 1326)/2 =
    // 20. A dpi of 96.9 gives the 96 row. An empty work area leaves the size alone and centres the
    // window on the origin, from -530 to 531.
    struct Case
    {
        const char *name;
        WindowRect work;
        float dpi;
        // Taken off the client height only: in the strip row the client shrinks from 768 to 748
        // while the window rectangle still ends at 768.
        int32_t strip;
        int32_t width, height, minimumWidth, minimumHeight;
        WindowRect window;
    } cases[] = {
        {"72 dpi on 1024 x 768: the design's sizes", {0, 0, 1024, 768}, 72, 0, 796, 496, 796, 496, {114, 136, 910, 632}},
        {"96 dpi on 1920 x 1080", {0, 0, 1920, 1080}, 96, 0, 1061, 661, 1061, 661, {430, 210, 1491, 871}},
        {"half of a large screen", {0, 0, 3840, 2160}, 96, 0, 1920, 1080, 1061, 661, {960, 540, 2880, 1620}},
        {"120 dpi on 1366 x 768: held to the height", {0, 0, 1366, 768}, 120, 0, 1326, 768, 1326, 768, {20, 0, 1346, 768}},
        {"the menu strip comes off the height", {0, 0, 1366, 768}, 120, 20, 1326, 748, 1326, 748, {20, 0, 1346, 768}},
        {"144 dpi on an offset work area", {100, 30, 1124, 798}, 144, 0, 1024, 768, 1024, 768, {100, 30, 1124, 798}},
        {"a fractional dpi counts whole", {0, 0, 1920, 1080}, 96.9f, 0, 1061, 661, 1061, 661, {430, 210, 1491, 871}},
        {"an unknown work area holds nothing", {0, 0, 0, 0}, 96, 0, 1061, 661, 1061, 661, {-530, -330, 531, 331}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MainWindowGeometry geometry = ComputeMainWindowGeometry(c.work, c.dpi, c.strip);
        EXPECT_EQ(geometry.clientWidth, c.width);
        EXPECT_EQ(geometry.clientHeight, c.height);
        EXPECT_EQ(geometry.minimumWidth, c.minimumWidth);
        EXPECT_EQ(geometry.minimumHeight, c.minimumHeight);
        EXPECT_EQ(geometry.window.left, c.window.left);
        EXPECT_EQ(geometry.window.top, c.window.top);
        EXPECT_EQ(geometry.window.right, c.window.right);
        EXPECT_EQ(geometry.window.bottom, c.window.bottom);
    }
    // Hostile values: no overflow, never below one pixel.
    MainWindowGeometry tiny = ComputeMainWindowGeometry({0, 0, 1, 1}, 100000.0f, 5);
    // A dpi of 100000 on a one-pixel work area must still give a one-pixel client, not zero or an
    // overflowed size.
    EXPECT_EQ(tiny.clientWidth, 1);
    EXPECT_EQ(tiny.clientHeight, 1);
    // A negative dpi and an INT_MIN strip are checked only for bounds: a minimum width of at least
    // one pixel and a client no taller than the 600-pixel work area.
    MainWindowGeometry odd = ComputeMainWindowGeometry({0, 0, 800, 600}, -3.0f, INT_MIN);
    EXPECT_GE(odd.minimumWidth, 1);
    EXPECT_LE(odd.clientHeight, 600);
}

// An editor whose recording renderer is started and whose main window is attached, so resizing and
// scrolling act on a real target.
class ShellView : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(recording.WriteShaders());
        // The renderer starts at the same 400 x 300 that the window is attached with, so target
        // and client agree before any OnSize.
        ASSERT_TRUE(recording.Start(400, 300));
        SetRenderer(&recording.renderer);
        editor->AttachMainWindow(1, 400, 300);
    }
    void TearDown() override
    {
        // The fixture tears down while the renderer is still set; it is cleared only afterwards.
        EditorFixture::TearDown();
        SetRenderer(nullptr);
    }

    test::RecordingRenderer recording;
};

// Zero and negative sizes, and the unchanged 400 x 300, each make OnSize return false and leave
// the client size, the view centre and a finite document projection as they were.
TEST_F(ShellView, SizesBelowOnePixelTheSameSizeAndAFailedTargetChangeNothing)
{
    Point2D centre = editor->viewCentre;
    int64_t frames = editor->counters.frames;
    const int32_t sizes[][2] = {{0, 300}, {400, 0}, {0, 0}, {-5, 200}, {200, INT_MIN}, {400, 300}};
    for (const auto &size : sizes)
    {
        EXPECT_FALSE(editor->OnSize(size[0], size[1])) << size[0] << " x " << size[1];
        EXPECT_EQ(editor->clientWidth, 400);
        EXPECT_EQ(editor->clientHeight, 300);
        EXPECT_EQ(editor->viewCentre.x, centre.x);
        EXPECT_EQ(editor->viewCentre.y, centre.y);
        EXPECT_TRUE(std::isfinite(editor->documentProjection(0, 0)));
    }
    // Checked after the loop: none of the six sizes may have counted a frame.
    EXPECT_EQ(editor->counters.frames, frames) << "no frame for a size that changes nothing";

    // The swap chain cannot follow: the old size and target stay.
    recording.device.targets.erase(recording.renderer.mainTarget.surface);
    EXPECT_FALSE(editor->OnSize(640, 480));
    EXPECT_EQ(editor->clientWidth, 400);
    EXPECT_EQ(recording.renderer.mainTarget.width, 400);
    EXPECT_EQ(editor->counters.frames, frames);
}

TEST_F(ShellView, AnEdgeInsideTheSlackKeepsTheViewWhateverTheOppositeEdge)
{
    // The limits of the reset view in document points (400 x 300 at 96 dpi, zoom 2).
    float s = editor->pixelScale;
    Point2D c = editor->viewCentre;
    float left = c.x + (48.0f - 200.0f) * s;
    float right = c.x + (400.0f - 48.0f - 200.0f) * s;
    float top = c.y + (150.0f - float(editor->toolBandHeight) - 48.0f) * s;
    float bottom = c.y + (150.0f - (300.0f - float(editor->statusBandHeight) - 48.0f)) * s;
    // A box wider than the view keeps its left edge: 0.5 inside the limit moves nothing, though
    // the right edge is 30 past; 2 outside moves the centre by -2. A box taller than the view
    // keeps its top: 10 above the limit moves the centre up 10, though the bottom is past its
    // limit.
    struct Case
    {
        const char *name;
        Box2D box;
        Point2D move;
    } cases[] = {
        {"left edge in the slack, right edge past the limit", Box2D({left + 0.5f, 0}, {right + 30, 1}), {0, 0}},
        {"left edge past the slack", Box2D({left - 2.0f, 0}, {right + 30, 1}), {-2.0f, 0}},
        {"top edge in the slack, bottom past the limit", Box2D({0, bottom - 30}, {1, top - 0.5f}), {0, 0}},
        {"taller than the view: its top shows", Box2D({0, bottom - 30}, {1, top + 10}), {0, 10}},
    };
    for (const Case &row : cases)
    {
        SCOPED_TRACE(row.name);
        // ScrollToShowBox moves the centre, so each row starts again from the reset one.
        editor->viewCentre = c;
        editor->ScrollToShowBox(row.box);
        EXPECT_NEAR(editor->viewCentre.x - c.x, row.move.x, 1e-3f);
        EXPECT_NEAR(editor->viewCentre.y - c.y, row.move.y, 1e-3f);
    }
}

// The main window opened through the window system, and an embedded editor's late start.
class ShellWindow : public test::EditorFixture
{
protected:
    // The renderer is set but not started, so the embedded test can see it start only when
    // ShowWindowForEmbedding succeeds.
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(recording.WriteShaders());
        SetWindowSystem(&windows);
        SetRenderer(&recording.renderer);
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        SetRenderer(nullptr);
        SetWindowSystem(nullptr);
    }
    // Exact match against a line of the fake window system's log.
    bool Logged(const char *line) const
    {
        return std::find(windows.log.begin(), windows.log.end(), line) != windows.log.end();
    }

    test::FakeWindowSystem windows;
    test::RecordingRenderer recording;
};

// At 120 dpi the strip is 20*120/72 = 33.3, rounded up to 34, and the client is 768 - 34 = 734
// high. The window request keeps the left edge 20, width 1326 and bottom 768 of the geometry
// test's 120 dpi rows.
TEST_F(ShellWindow, OpensThroughTheWindowSystemAndGoesWithTheEditor)
{
    windows.dpi = 120.0f;
    ASSERT_TRUE(OpenMainWindow(*editor));
    EXPECT_EQ(editor->menuStripHeight, 34) << "20 points at 120 dpi, rounded up";
    EXPECT_STREQ(windows.mainRequest.title, "Orlendo Quist");
    EXPECT_EQ(windows.mainRequest.rect.left, 20);
    EXPECT_EQ(windows.mainRequest.rect.top, 0);
    EXPECT_EQ(windows.mainRequest.rect.bottom, 768) << "the strip and the client fill the work area";
    EXPECT_EQ(windows.mainRequest.minimumWidth, 1326);
    EXPECT_EQ(windows.mainRequest.minimumHeight, 768);
    EXPECT_FALSE(windows.mainRequest.hidden);
    EXPECT_EQ(editor->mainWindow, test::FakeWindowSystem::kMainWindow);
    EXPECT_EQ(editor->clientWidth, 1326);
    EXPECT_EQ(editor->clientHeight, 734);
    EXPECT_EQ(editor->dpi, 120.0f);
    EXPECT_EQ(editor->toolBandHeight, 66);
    // Destroying the editor takes its main window with it, which the "destroy main" log line
    // shows; ResetTheEditor then gives the fixture an editor again.
    test::DestroyTheEditor();
    EXPECT_TRUE(Logged("destroy main"));
    test::ResetTheEditor();
}

TEST_F(ShellWindow, AWindowThatCannotBeOpenedLeavesTheEditorAsItWas)
{
    // A refused window leaves the handle 0, the client width 0 and ownership unset; with no window
    // system at all the open fails too.
    windows.refuseWindows = true;
    EXPECT_FALSE(OpenMainWindow(*editor));
    EXPECT_EQ(editor->mainWindow, 0u);
    EXPECT_EQ(editor->clientWidth, 0);
    EXPECT_FALSE(editor->ownsMainWindow);
    SetWindowSystem(nullptr);
    EXPECT_FALSE(OpenMainWindow(*editor));
}

TEST_F(ShellWindow, AnEmbeddedWindowStartsHiddenAndShowsWithItsRenderer)
{
    editor->embedded = true;
    ASSERT_TRUE(OpenMainWindow(*editor));
    EXPECT_TRUE(Logged("create main hidden"));
    // No device: the window is shown all the same.
    recording.device.failStart = true;
    EXPECT_FALSE(editor->ShowWindowForEmbedding());
    EXPECT_TRUE(Logged("show 1"));
    EXPECT_FALSE(recording.renderer.IsStarted());
    recording.device.failStart = false;
    EXPECT_TRUE(editor->ShowWindowForEmbedding());
    EXPECT_TRUE(recording.renderer.IsStarted());
    EXPECT_EQ(recording.renderer.mainTarget.width, editor->clientWidth);
    EXPECT_TRUE(GetSharedUiResources().created);
}

}  // namespace
}  // namespace oq
