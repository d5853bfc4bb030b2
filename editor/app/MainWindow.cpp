/*
 * Creates the editor's main window and, for an embedded editor, later shows it and starts
 * rendering into it. OpenMainWindow sizes the window from the screen's usable bounds and DPI, then
 * stores the handle, DPI and client size on the editor. ShowWindowForEmbedding depends on that
 * stored handle and client size, so it fails until OpenMainWindow has succeeded.
 */
#include "editor/app/MainWindow.h"

#include "editor/app/MenuBarView.h"
#include "editor/editing/Editor.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"

namespace oq {

Outcome OpenMainWindow(Editor &editor)
{
    WindowSystem *system = GetWindowSystem();
    // A second call fails while a window exists, leaving the first window in place.
    if (system == nullptr || editor.mainWindow != 0) return Outcome::Failure();
    // The menus exist before the window; they live as long as the editor.
    editor.CreateMenuBar();
    WindowRect work;
    // Without usable bounds, the geometry is computed from a default WindowRect.
    if (!system->GetUsableBounds(&work)) work = WindowRect();
    float dpi = system->GetDpi();
    editor.menuStripHeight = ComputeMenuStripHeight(dpi);
    MainWindowGeometry geometry = ComputeMainWindowGeometry(work, dpi, editor.menuStripHeight);
    MainWindowRequest request;
    request.title = kMainWindowTitle;
    request.rect = geometry.window;
    request.minimumWidth = geometry.minimumWidth;
    // The request's minimum height adds the menu strip to the geometry's minimum.
    request.minimumHeight = geometry.minimumHeight + editor.menuStripHeight;
    // An embedded editor's window starts hidden until ShowWindowForEmbedding shows it.
    request.hidden = editor.embedded;
    WindowHandle window = system->CreateMainWindow(request);
    if (window == 0) return Outcome::Failure();
    editor.mainWindow = window;
    editor.ownsMainWindow = true;
    editor.dpi = dpi;
    editor.clientWidth = geometry.clientWidth;
    editor.clientHeight = geometry.clientHeight;
    // The view transform is updated after the DPI and client size it may use are stored.
    editor.UpdateViewTransform();
    return Outcome::Ok();
}

Outcome Editor::ShowWindowForEmbedding()
{
    WindowSystem *system = GetWindowSystem();
    Renderer *renderer = GetRenderer();
    if (system == nullptr || renderer == nullptr || mainWindow == 0) return Outcome::Failure();
    system->ShowWindow(mainWindow);
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!renderer->Start(system->GetTargetWindow(mainWindow), clientWidth, clientHeight, kWhite))
        return Outcome::Failure();
    // Font textures are created only after the renderer has started, since they are made with it.
    CreateLoadedFontTextures(*renderer);
    CreateSharedUiResources();
    return Outcome::Ok();
}

}  // namespace oq
