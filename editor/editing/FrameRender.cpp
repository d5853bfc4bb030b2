// The frame render: the layout when due, the cached GPU objects, and the draw in its fixed order.
#include "editor/editing/FrameLayers.h"

#include "base/Memory.h"
#include "editor/document/DocumentNode.h"
#include "editor/document/FrameWindow.h"
#include "editor/document/GlyphMeshGathering.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/Editor.h"
#include "editor/editing/UndoStep.h"
#include "editor/platform/WindowSystem.h"
#include "editor/editing/PopupPalette.h"
#include "editor/editing/MenuState.h"
#include "editor/editing/OverlayItems.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/GlyphMeshItem.h"
#include "editor/platform/Heap.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShapeRenderObject.h"
#include "editor/platform/UndrawnFrames.h"
#include "editor/platform/WindowWidget.h"

namespace oq {

namespace {

void ReleaseShapes(Array<ShapeRenderObject *, 4> *objects)
{
    for (int32_t i = 0; i < objects->GetElementCount(); ++i) ReleaseOverlayObject(&(*objects)[i]);
    objects->SetElementCount(0);
}

// One object from the list; none when the list is empty.
ShapeRenderObject *BuildListObject(Renderer &renderer, const DisplayList *list, bool coverageGroup)
{
    if (list->IsEmpty()) return nullptr;
    auto *object = new ShapeRenderObject;
    if (coverageGroup)
        BuildCoverageGroupRenderObject(renderer, object, list);
    else
        BuildFillPathListRenderObject(renderer, object, list);
    return object;
}

// A drawing's path items: its fill item first when it fills, then its stroke pieces, all of the
// stroke colour, as one coverage group.
void BuildDrawingObjects(Renderer &renderer, const DocumentNode *drawing, DisplayList *items,
                         Array<ShapeRenderObject *, 4> *objects, int64_t *builds)
{
    NodeColor fill;
    if (drawing->GetFillColor(&fill))
    {
        if (ListElement *first = items->GetFirstListElement())
        {
            items->Remove(first);
            DisplayList fillList;
            fillList.Append(first);
            objects->AddElement(BuildListObject(renderer, &fillList, false));
            ++*builds;
            fillList.Purge();
        }
    }
    if (!items->IsEmpty())
    {
        objects->AddElement(BuildListObject(renderer, items, true));
        ++*builds;
    }
    items->Purge();
}

void DrawShape(Renderer &renderer, ShapeRenderObject *object, const Matrix4D &matrix)
{
    if (object != nullptr) object->Draw(renderer, matrix);
}

void DrawShapes(Renderer &renderer, Array<ShapeRenderObject *, 4> &objects, const Matrix4D &matrix)
{
    for (int32_t i = 0; i < objects.GetElementCount(); ++i) DrawShape(renderer, objects[i], matrix);
}

void RenderBand(Widget *root, const Matrix4D &transform)
{
    if (root == nullptr) return;
    root->UpdatePosition();
    if ((root->GetWidgetFlags() & kWidgetHidden) != 0) return;
    root->Render(transform);
    for (Widget *widget = root->GetFirstSubwidget(); widget != nullptr; widget = widget->GetNextWidget())
        widget->RenderTree(transform);
}

}  // namespace

FrameLayer GetFrameLayer(uint32_t family, bool equationSeen)
{
    if (family == kEquationNodeFamily) return FrameLayer::kEquation;
    return equationSeen ? FrameLayer::kForeground : FrameLayer::kBackground;
}

void Editor::ReleaseFrameObjects()
{
    glyphMeshItems.Purge();
    ReleaseFramePaths();
}

void Editor::ReleaseFramePaths()
{
    ReleaseOverlayObject(&equationPaths);
    ReleaseOverlayObject(&editingAids);
    ReleaseShapes(&backgroundPaths);
    ReleaseShapes(&foregroundPaths);
}

void Editor::ReleasePreviewOverlay() { ReleaseOverlayObject(&previewOverlay); }

void Editor::LayoutFrame(Renderer &renderer)
{
    bool ranOut = false;
    {
        // Out of memory the layout stops (the reserve serves what it took meanwhile).
        MemoryFailureScope scope;
        UpdateFrameLayout();
        if (!scope.Failed() && !ScopedWorkInterrupted()) BuildFrameGeometry(renderer);
        ranOut = scope.Failed() && !scope.Interrupted() && !ScopedWorkInterrupted();
    }
    // A layout that gave way to the session end is incomplete: it stays due and nothing is built from it.
    if (ScopedWorkInterrupted())
    {
        settings.layoutDue = true;
        return;
    }
    // An edit that cannot be shown is taken back and the equation before it laid out on the next
    // frame; any other layout waits, undrawn, until memory allows.
    if (ranOut)
    {
        settings.layoutDue = true;
        if (!TakeBackUnshownChange()) SkipFrameForMemory();
        return;
    }
    changeUnshown = false;
    if (currentStep != nullptr) currentStep->shown = true;
    // A large layout's temporary items and replaced meshes leave the process.
    static_cast<void>(ReturnFreeMemoryManagerPages());
    if (saveEnabled)
    {
        saveEnabled = false;
        EnableMenuItem(kMenuSave, true);
    }
}

bool Editor::TakeBackUnshownChange()
{
    // Only a step no frame showed goes: typing that went on in a shown step waits, undrawn.
    UndoStep *unshown = currentStep;
    if (!changeUnshown || unshown == nullptr || unshown->shown || !Undo()) return false;
    delete unshown;
    EnableMenuItem(kMenuRedo, false);
    EnableMenuItem(kMenuRedoAll, false);
    TellMemoryShort(kChangeNotShownMessage);
    return true;
}

void Editor::UpdateFrameLayout()
{
    DiscardSelectionOverlay();
    DiscardAnchorOverlay();
    for (TextString &name : missingFontNames) name = TextString();
    ++counters.updateLayout;
    document.UpdateLayout(missingFontNames);
    fontLoadPending = false;
    for (const TextString &name : missingFontNames)
    {
        if (name.GetLength() != 0) fontLoadPending = true;
    }
}

void Editor::BuildFrameMeshes()
{
    const Design *design = &document.design;
    KettricStructure *root = document.GetRootStructure();
    // The previous meshes are offered to the new ones only while the renderer and fonts stay.
    GlyphMeshBasis basis = GlyphMeshBasis::Of(GetRenderer(), design->fonts);
    if (!basis.Matches(glyphMeshBasis)) glyphMeshItems.Purge();
    glyphMeshBasis = basis;
    GlyphMeshReuse reuse(&glyphMeshItems);
    FrameWindow window(frameWindow);
    {
        GlyphMeshGathering gathering(&design->fonts, &glyphMeshItems);
        for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
        {
            if (const DocumentNode *node = DocumentNode::FromStructure(s)) node->BuildMeshItems(design, &glyphMeshItems);
        }
    }
    counters.meshBuilds += reuse.GetAskedCount() - reuse.GetTakenCount();
    counters.meshReuses += reuse.GetTakenCount();
}

void Editor::BuildFrameGeometry(Renderer &renderer)
{
    SetFrameWindow();
    ReleaseFramePaths();
    BuildFrameMeshes();
    BuildFramePaths(renderer);
}

void Editor::SetFrameWindow()
{
    Box2D visible = GetVisibleDocumentBox();
    float extendX = visible.max.x - visible.min.x;
    float extendY = visible.max.y - visible.min.y;
    frameWindow = Box2D(Point2D(visible.min.x - extendX, visible.min.y - extendY),
                        Point2D(visible.max.x + extendX, visible.max.y + extendY));
}

Box2D Editor::GetVisibleDocumentBox() const
{
    float halfWidth = halfClientWidth * pixelScale;
    float halfHeight = halfClientHeight * pixelScale;
    return Box2D(Point2D(viewCentre.x - halfWidth, viewCentre.y - halfHeight),
                 Point2D(viewCentre.x + halfWidth, viewCentre.y + halfHeight));
}

void Editor::BuildFramePaths(Renderer &renderer)
{
    const Design *design = &document.design;
    KettricStructure *root = document.GetRootStructure();
    DisplayList equationList;
    DisplayList aidList;
    bool equationSeen = false;
    for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        const DocumentNode *node = DocumentNode::FromStructure(s);
        if (node == nullptr) continue;
        FrameLayer layer = GetFrameLayer(node->GetFamily(), equationSeen);
        if (layer == FrameLayer::kEquation)
        {
            equationSeen = true;
            FrameWindow window(frameWindow);
            node->BuildPathItems(design, &equationList);
            continue;
        }
        DisplayList items;
        node->BuildPathItems(design, &items);
        BuildDrawingObjects(renderer, node, &items,
                            layer == FrameLayer::kBackground ? &backgroundPaths : &foregroundPaths,
                            &counters.renderObjectBuilds);
    }
    const Preferences *preferences = &settings.preferences;
    for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (const DocumentNode *node = DocumentNode::FromStructure(s))
            node->BuildEditingAidItems(settings.state.viewFlags, preferences, design, &aidList);
    }
    equationPaths = BuildListObject(renderer, &equationList, false);
    editingAids = BuildListObject(renderer, &aidList, false);
    counters.renderObjectBuilds += (equationPaths != nullptr ? 1 : 0) + (editingAids != nullptr ? 1 : 0);
    equationList.Purge();
    aidList.Purge();
}

bool Editor::CanDrawKeptFrame() const
{
    return blinkOnlyTick && frameKept && keptLoopEvents == GetLoopEventCount() && !settings.layoutDue &&
           !viewChanged && !viewReset && selectionOverlay != nullptr && previewObject == nullptr &&
           frameWindow.Contains(GetVisibleDocumentBox());
}

void Editor::DrawFrame(Renderer &renderer)
{
    // A blink alone shows the kept equation area with the caret in its new phase: an idle editor
    // does not draw its equation twice a second.
    bool blinkOnly = CanDrawKeptFrame();
    blinkOnlyTick = false;
    // Short of memory the graphics driver would end the program inside the frame (its GPU objects
    // too): the frame is skipped, the user told once, and the next turns try again.
    const bool roomHeld = HoldsMemoryRoom();
    if (!GraphicsMemoryFits())
    {
        SkipFrameForMemory();
        return;
    }
    // Memory is back once a frame fits beside the room: a room taken again only to be given back to
    // the next frame does not make a skipped frame worth telling again.
    const bool memoryBack = roomHeld && HoldsMemoryRoom();
    if (settings.layoutDue)
    {
        settings.layoutDue = false;
        LayoutFrame(renderer);
        // Interrupted: the session end is next, and this frame draws nothing.
        if (settings.layoutDue) return;
    }
    if (selectionOverlay == nullptr)
    {
        BuildSelectionOverlay();
        if (selectionOverlay != nullptr) ++counters.overlayBuilds;
    }
    if (anchorOverlay == nullptr)
    {
        BuildAnchorOverlay();
        if (anchorOverlay != nullptr) ++counters.overlayBuilds;
    }
    if (previewObject != nullptr && previewOverlay == nullptr)
    {
        DisplayList items;
        previewObject->BuildPathItems(&document.design, &items);
        previewOverlay = BuildListObject(renderer, &items, false);
        items.Purge();
    }
    if (viewChanged || viewReset) KeepEquationInView();
    // A view that left the frame's window (scrolled, zoomed out, grown) gets the meshes and paths
    // of the nodes it reaches.
    if (!frameWindow.Contains(GetVisibleDocumentBox())) BuildFrameGeometry(renderer);

    uint32_t back = settings.preferences.colors[kColorBackground];
    WindowTarget &target = renderer.mainTarget;
    target.clearColor[0] = kSrgbByteToLinear[back & 0xFFu];
    target.clearColor[1] = kSrgbByteToLinear[(back >> 8) & 0xFFu];
    target.clearColor[2] = kSrgbByteToLinear[(back >> 16) & 0xFFu];
    target.clearColor[3] = float((back >> 24) & 0xFFu) * 0.003921569f;
    // A refused frame draws and shows nothing; every frame draws the whole window, so the next one
    // makes up for it.
    if (!target.BeginFrame())
    {
        frameKept = false;
        return;
    }
    if (blinkOnly && target.DrawKeptFrame())
    {
        renderer.SetScissor(0, toolBandHeight, clientWidth, clientHeight - statusBandHeight);
    }
    else
    {
        DrawFrameLayers(renderer);
        frameKept = target.KeepFrame();
        keptLoopEvents = GetLoopEventCount();
    }
    if (selectionOverlayKind == 0 && caretVisible && ApplicationActive())
        DrawShape(renderer, selectionOverlay, GetDocumentTransform());
    DrawFrameBands(renderer);
    ++counters.frames;
    if (frameObserver != nullptr) frameObserver();
    target.Present();
    // The room given back for a failure or for the driver is taken again if it can be.
    RenewMemoryRoom();
    GetUndrawnFrames().MainFrameDrawn(memoryBack);
}

void Editor::SkipFrameForMemory()
{
    frameKept = false;
    GetUndrawnFrames().MainFrameSkipped();
}

void Editor::TellMemoryShort(const char *message) { GetUndrawnFrames().Tell(message, false, &ReportToUser); }

void Editor::DrawFrameLayers(Renderer &renderer)
{
    renderer.SetScissor(0, toolBandHeight, clientWidth, clientHeight - statusBandHeight);
    Matrix4D d = GetDocumentTransform();
    bool foregroundPreview = settings.state.toolPanel.drawInForeground;
    DrawShapes(renderer, backgroundPaths, d);
    if (selectionOverlayKind == 'eqtn') DrawShape(renderer, selectionOverlay, d);
    if (!foregroundPreview) DrawShape(renderer, previewOverlay, d);
    DrawShape(renderer, editingAids, d);
    for (ListElement *element = glyphMeshItems.GetFirstListElement(); element != nullptr;
         element = element->GetNextListElement())
    {
        auto *mesh = static_cast<GlyphMeshItem *>(element);
        if (mesh->vertexTotal != 0) mesh->Draw(d);
    }
    DrawShape(renderer, equationPaths, d);
    DrawShapes(renderer, foregroundPaths, d);
    if (selectionOverlayKind == 'objt') DrawShape(renderer, selectionOverlay, d);
    if (lastTickTime >= hoverDeadline) DrawShape(renderer, hoverOutlineObject, d);
    if (foregroundPreview) DrawShape(renderer, previewOverlay, d);
    DrawShape(renderer, anchorOverlay, d);
    DrawShape(renderer, highlightOverlay, d);
    DrawShape(renderer, handleOverlay, d);
}

void Editor::DrawFrameBands(Renderer &renderer)
{
    WindowTarget &target = renderer.mainTarget;
    renderer.SetScissor(0, 0, clientWidth, clientHeight);
    if (toolBandRoot != nullptr && toolBandRoot->GetFirstSubwidget() == nullptr) BuildToolPanel();
    Matrix4D ui = uiProjection * Matrix4D(1.0f, 0.0f, 0.0f, -halfClientWidth * uiScale, 0.0f, 1.0f, 0.0f,
                                          -halfClientHeight * uiScale, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    RenderBand(toolBandRoot, ui);
    RenderBand(statusBandRoot, ui);
    RenderBand(openDropDown.GetTarget(), ui);
    RenderBand(openMenu.GetTarget(), ui);
    if (menuStrip != nullptr && menuStripHeight > 0 && clientWidth > 0)
    {
        // The strip above the client area, in its own points from its top left.
        float stripWidth = float(clientWidth) * uiScale;
        float stripHeight = float(menuStripHeight) * uiScale;
        Matrix4D strip(2.0f / stripWidth, 0.0f, 0.0f, -1.0f, 0.0f, -2.0f / stripHeight, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f,
                       0.5f, 0.0f, 0.0f, 0.0f, 1.0f);
        target.DrawInStrip(menuStripHeight);
        renderer.SetScissor(0, 0, clientWidth, menuStripHeight);
        RenderBand(menuStrip, strip);
        target.DrawInStrip(0);
        renderer.SetScissor(0, 0, clientWidth, clientHeight);
    }
}

void RenderEditorFrame()
{
    Renderer *renderer = GetRenderer();
    if (TheEditor == nullptr || renderer == nullptr || !renderer->IsStarted()) return;
    TheEditor->DrawFrame(*renderer);
}

}  // namespace oq
