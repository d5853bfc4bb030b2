// Dialogs in real SDL windows under the offscreen video driver: pushed events, frames read back,
// chains, exposure, closing, and GPU objects really released after a dialog's window is gone.
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/ListBox.h"
#include "FontProbe.h"
#include "SdlDialogFixture.h"

#include <functional>
#include <thread>

namespace oq {
namespace {

using test::ButtonEvent;
using test::MotionEvent;
using test::SdlDialogTest;
using test::WindowEvent;

// Colours are RGBA bytes, as QuadWidget takes them; the read-back pixels below are checked against
// these channels.
const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kBlue[4] = {0, 0, 255, 255};

// A solid rectangle that takes presses and hovers and reports them.
class ClickQuad : public QuadWidget
{
public:
    ClickQuad(const Point2D &position, const Vector2D &size, const uint8_t *color) : QuadWidget(position, size, color)
    {
        widgetFlags = 0;
    }
    void HoverBegin() override { ++hovers; }
    // Every mouse event is recorded before onRelease runs, so a callback that deletes the dialog
    // on a left-button release still leaves the release in the log.
    void HandleMouseEvent(const UIEvent &event) override
    {
        events.push_back(event);
        if (event.type == 'lmup' && onRelease) onRelease();
    }
    int32_t hovers = 0;
    std::vector<UIEvent> events;
    std::function<void()> onRelease;
};

class DialogOffscreen : public SdlDialogTest
{
protected:
    // The offscreen driver gives real SDL windows and GL frames with no display, so every test
    // reads its pictures back through capture.
    void SetUp() override { StartDriver("offscreen"); }
};

TEST_F(DialogOffscreen, OpensDrawsTakesEventsAndClosesOverTheMainWindow)
{
    WindowHandle main = windows.GetMainWindow();
    auto *dialog = new DialogWindow(main, "Offscreen", 300, 150);
    ASSERT_TRUE(dialog->IsOpen());
    auto *quad = new ClickQuad({30, 30}, {60, 30}, kRed);
    dialog->AppendSubnode(quad);
    popups.SetActivePopup(dialog);
    WindowHandle window = dialog->GetWindow();
    EXPECT_FALSE(windows.IsWindowEnabled(main));

    Turn();
    // A 300 by 150 point dialog has 400 by 200 pixels at 0.75 points per pixel, which is the size
    // checked here.
    ASSERT_EQ(capture.frames[window].count, 1);
    EXPECT_EQ(capture.frames[window].width, 400);
    EXPECT_EQ(capture.frames[window].height, 200);
    // Pixel (80, 60) is point (60, 45), inside the quad that spans 30..90 by 30..60; pixel (10,
    // 10) is point (7.5, 7.5), outside it, where the dialog's 250 grey shows.
    const uint8_t *inside = capture.Pixel(window, 80, 60);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    const uint8_t *outside = capture.Pixel(window, 10, 10);
    EXPECT_EQ(outside[0], 250);
    EXPECT_EQ(outside[2], 250);

    // Pushed events arrive in points.
    Push(ButtonEvent(window, SDL_MOUSEBUTTONDOWN, 80, 60));
    // The press and release at pixel (80, 60) become point (60, 45); less the quad's origin (30,
    // 30), the quad sees (30, 15).
    Push(ButtonEvent(window, SDL_MOUSEBUTTONUP, 80, 60));
    Turn();
    ASSERT_EQ(quad->events.size(), 2u);
    EXPECT_EQ(quad->events[0].type, uint32_t('lmdn'));
    EXPECT_FLOAT_EQ(quad->events[0].position.x, 30.0F);
    EXPECT_FLOAT_EQ(quad->events[0].position.y, 15.0F);

    // Idle: nothing drawn; closing deletes it and enables the main window.
    EXPECT_EQ(capture.frames[window].count, 1);
    // The close is only carried out inside the turn, so the popup, the owner's enabled state and
    // the GL window are checked after Turn.
    Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
    Turn();
    EXPECT_EQ(popups.GetActivePopup(), nullptr);
    EXPECT_TRUE(windows.IsWindowEnabled(main));
    EXPECT_EQ(windows.GetGLWindow(window), nullptr);
}

// Workers wake the loop from their own threads: each PushWakeEvent queues one event of the one wake
// type, which the next turn drains without effect.
TEST_F(DialogOffscreen, WakeEventsFromAnotherThreadAreQueuedAndDrained)
{
    // A turn first drains what start-up queued, so the peek below counts only the worker's events.
    Turn();
    std::thread worker([] {
        PushWakeEvent();
        PushWakeEvent();
    });
    // Joining makes sure both pushes are queued before the peek; the peek leaves them in the queue
    // for the next turn to drain.
    worker.join();
    SDL_Event queued[4];
    ASSERT_EQ(SDL_PeepEvents(queued, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 2);
    EXPECT_EQ(queued[0].type, queued[1].type);
    Turn(1);
    EXPECT_EQ(SDL_PeepEvents(queued, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 0);
}

TEST_F(DialogOffscreen, ChainedDialogsDrawIntoTheirOwnWindowsAndExposureRedraws)
{
    WindowHandle main = windows.GetMainWindow();
    auto *parent = new DialogWindow(main, "Parent", 300, 150);
    parent->AppendSubnode(new ClickQuad({0, 0}, {150, 150}, kRed));
    popups.SetActivePopup(parent);
    // The child is owned by the parent's window, not the main one. At 150 by 75 points it has 200
    // by 100 pixels.
    auto *child = new DialogWindow(parent->GetWindow(), "Child", 150, 75);
    child->AppendSubnode(new ClickQuad({0, 0}, {75, 75}, kBlue));
    parent->SetChildDialog(child);

    Turn();
    EXPECT_EQ(capture.frames[parent->GetWindow()].count, 1);
    EXPECT_EQ(capture.frames[child->GetWindow()].count, 1);
    // Pixel (50, 50) is point 37.5 in both windows: inside the parent's red quad and the child's
    // blue one. The child's pixel (150, 50) is point 112.5, past its 75-point quad.
    EXPECT_EQ(capture.Pixel(parent->GetWindow(), 50, 50)[0], 255);
    EXPECT_EQ(capture.Pixel(child->GetWindow(), 50, 50)[2], 255);
    EXPECT_EQ(capture.Pixel(child->GetWindow(), 50, 50)[0], 0);
    EXPECT_EQ(capture.Pixel(child->GetWindow(), 150, 50)[0], 250);

    // Only the exposed window draws again: the parent's count rises to 2 and the child's stays 1.
    Push(WindowEvent(parent->GetWindow(), SDL_WINDOWEVENT_EXPOSED));
    Turn();
    EXPECT_EQ(capture.frames[parent->GetWindow()].count, 2);
    EXPECT_EQ(capture.frames[child->GetWindow()].count, 1);
    EXPECT_EQ(capture.Pixel(parent->GetWindow(), 50, 50)[0], 255);

    // Closing the child leaves the parent the popup, enabled.
    delete child;
    EXPECT_EQ(popups.GetActivePopup(), parent);
    EXPECT_TRUE(windows.IsWindowEnabled(parent->GetWindow()));
    EXPECT_FALSE(windows.IsWindowEnabled(main));
}

TEST_F(DialogOffscreen, DialogClosedByAClickLeavesTheNextDialogsHoverWorking)
{
    WindowHandle main = windows.GetMainWindow();
    auto *parent = new DialogWindow(main, "Parent", 300, 150);
    auto *target = new ClickQuad({0, 0}, {150, 150}, kRed);
    parent->AppendSubnode(target);
    popups.SetActivePopup(parent);
    Push(MotionEvent(parent->GetWindow(), 20, 20));
    Turn();
    EXPECT_EQ(target->hovers, 1);

    auto *child = new DialogWindow(parent->GetWindow(), "Child", 150, 75);
    auto *close = new ClickQuad({0, 0}, {75, 75}, kBlue);
    child->AppendSubnode(close);
    // The child is deleted from inside its own button handler during dispatch; the turn must
    // survive that and unlink it from the parent.
    close->onRelease = [child] { delete child; };
    parent->SetChildDialog(child);
    Push(ButtonEvent(child->GetWindow(), SDL_MOUSEBUTTONDOWN, 20, 20));
    Push(ButtonEvent(child->GetWindow(), SDL_MOUSEBUTTONUP, 20, 20));
    Turn();
    EXPECT_EQ(parent->GetChildDialog(), nullptr);

    Push(MotionEvent(parent->GetWindow(), 30, 30));
    Turn();
    // The hover ended when the child opened, so the next motion over the quad begins a second
    // hover.
    EXPECT_EQ(target->hovers, 2);
    EXPECT_EQ(parent->GetHoverWidget(), target);
}

TEST_F(DialogOffscreen, DestroyedDialogReallyDeletesItsBuffersAndTextures)
{
    auto *dialog = new DialogWindow(windows.GetMainWindow(), "Objects", 300, 150);
    auto *quad = new ClickQuad({0, 0}, {50, 50}, kRed);
    dialog->AppendSubnode(quad);
    auto *fill = new FillWidget({60, 0}, {50, 50}, kBlue);
    dialog->AppendSubnode(fill);
    popups.SetActivePopup(dialog);
    // The first frame creates the GPU objects whose names are read next.
    Turn();

    GLuint buffers[] = {GLuint(quad->object.vertexBuffer), GLuint(quad->object.indexBuffer),
                        GLuint(fill->object.vertexBuffer)};
    GLuint textures[] = {GLuint(fill->pair.curveTexture), GLuint(fill->pair.bandTexture)};
    for (GLuint name : buffers) ASSERT_TRUE(glIsBuffer(name)) << name;
    for (GLuint name : textures) ASSERT_TRUE(glIsTexture(name)) << name;

    delete dialog;
    // Once the dialog is gone the context is back on the main window. Only then can the glIs*
    // queries show that the names were really deleted, not just forgotten.
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), windows.GetGLWindow(windows.GetMainWindow())->window);
    for (GLuint name : buffers) EXPECT_FALSE(glIsBuffer(name)) << name;
    for (GLuint name : textures) EXPECT_FALSE(glIsTexture(name)) << name;
}

// A window the context cannot be made current on (here one SDL made without OpenGL): its frame is
// refused and the context let go, so nothing is cleared or drawn through another window, and the
// main window takes the context back with its picture as it was.
TEST_F(DialogOffscreen, AFrameOfAWindowTheContextCannotTakeIsRefused)
{
    // Without SDL_WINDOW_OPENGL the shared context cannot be made current on this window.
    SDL_Window *plain = SDL_CreateWindow("Plain", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    SdlGLWindow window(plain, SDL_GL_GetCurrentContext());
    EXPECT_FALSE(window.MakeCurrent());
    Renderer &renderer = test::SdlDialogProcess::Get().renderer;
    SDL_Window *main = windows.GetGLWindow(windows.GetMainWindow())->window;

    // The main window's frame, cleared to its colour and not yet shown.
    ASSERT_TRUE(renderer.mainTarget.BeginFrame());
    uint8_t before[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, before);

    const float red[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    WindowTarget target;
    ASSERT_TRUE(target.Create(renderer, &window, 64, 64, red));
    // The refused BeginFrame lets go of the context rather than leaving it on the plain window or
    // clearing red through another one.
    EXPECT_FALSE(target.BeginFrame());
    EXPECT_NE(SDL_GL_GetCurrentWindow(), plain);
    EXPECT_EQ(renderer.targetWidth, 400.0F);  // draws still use the main window's size
    ASSERT_TRUE(windows.GetGLWindow(windows.GetMainWindow())->MakeCurrent());
    // The main window's picture is read from the default framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    uint8_t after[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, after);
    EXPECT_EQ(std::vector<uint8_t>(after, after + 4), std::vector<uint8_t>(before, before + 4));
    // The target is released while the plain window still exists; the window is destroyed only at
    // the end.
    target.Release();

    // The main window still draws.
    EXPECT_TRUE(renderer.mainTarget.BeginFrame());
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), main);
    SDL_DestroyWindow(plain);
}

TEST_F(DialogOffscreen, ListBoxShowsItsFieldHighlightTrackAndThumb)
{
    test::TempDirectory fonts;
    Font *font = test::LoadTestFont(test::SdlDialogProcess::Get().renderer, fonts, "rows.vorl",
                                    test::MakeSquareFontFile(0.7F));
    ASSERT_NE(font, nullptr);
    auto *dialog = new DialogWindow(windows.GetMainWindow(), "List", 300, 150);
    auto *list = new ListBox({20, 10}, 200, 15, 8, font, 10, dialog->GetPointsPerPixel());
    dialog->AppendSubnode(list);
    // The twenty rows with row 2 selected give the selected-row highlight that the probes look
    // for.
    for (int32_t i = 0; i < 20; ++i) list->AddRow("A", false);
    list->SetSelection(2);
    popups.SetActivePopup(dialog);
    Turn();
    WindowHandle window = dialog->GetWindow();
    ASSERT_EQ(capture.frames[window].count, 1);

    struct Probe
    {
        const char *name;
        float x, y;  // points
        int grey;    // sRGB
    };
    // Probe positions are in points, and greys are the expected sRGB value of each channel.
    const Probe probes[] = {
        {"selected row", 150, 47, 192},
        {"field", 150, 92, 255},
        {"thumb", 213, 35, 188},
        {"track", 213, 100, 248},
        {"dialog", 250, 140, 250},
    };
    for (const Probe &probe : probes)
    {
        SCOPED_TRACE(probe.name);
        // Points are turned into pixels by dividing by 0.75; for example (150, 47) becomes pixel
        // (200, 62).
        const uint8_t *pixel = capture.Pixel(window, int32_t(probe.x / 0.75F), int32_t(probe.y / 0.75F));
        // Only the three colour channels are compared, each within 2 of the expected grey; alpha
        // is not checked.
        for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(pixel[channel], probe.grey, 2) << channel;
    }
    delete dialog;
    // The font is released only after the dialog, and with it the list box that draws with it, is
    // deleted.
    font->Release();
}

}  // namespace
}  // namespace oq
