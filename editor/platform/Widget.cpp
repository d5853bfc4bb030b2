/*
 * Provides the base behaviour of the widget tree: position propagation through dirty flags,
 * drawing, hit-testing and redraw requests. The code keeps one invariant: every superior of a
 * dirty widget is dirty. UpdatePosition from the root therefore visits only dirty branches and
 * places each widget before its subwidgets. Adding a subwidget and moving a widget both go through
 * InvalidatePosition so the next update reaches them.
 */
#include "editor/platform/Widget.h"

namespace oq {

Widget::Widget(WidgetType type, const Point2D &position, const Vector2D &size)
    : widgetType(type), localPosition(position), widgetSize(size)
{
}

Widget::~Widget()
{
    // Links and the observer are cleared before the subwidgets are destroyed and the widget
    // detaches.
    ClearLinks();
    SetObserver(nullptr);
    PurgeSubtree();
    Detach();
}

void Widget::UpdatePosition()
{
    // Under the invariant, a clean widget has no dirty subwidget, so the whole subtree is skipped.
    if (!positionDirty) return;
    positionDirty = false;
    Widget *super = GetSuperWidget();
    // The superior is always placed before its subwidgets, so its global position is current here.
    globalPosition = super ? super->globalPosition + localPosition : localPosition;
    for (Widget *widget = GetFirstSubwidget(); widget; widget = widget->GetNextWidget()) widget->UpdatePosition();
}

void Widget::Render(const Matrix4D &) {}

void Widget::Enable() { widgetFlags &= ~kWidgetDisabled; }

void Widget::Disable() { widgetFlags |= kWidgetDisabled; }

void Widget::HoverBegin() {}

void Widget::HoverEnd() {}

bool Widget::AcceptsCapture() { return true; }

bool Widget::AcceptsFocus() { return false; }

void Widget::FocusGained() {}

void Widget::FocusLost() {}

uint32_t Widget::HitTest(const Point2D &point)
{
    // The test is strict, so the edges miss: with width 100, x of 0 or 100 returns 0.
    bool inside = point.x > 0.0f && point.x < widgetSize.x && point.y > 0.0f && point.y < widgetSize.y;
    return inside ? 'intr' : 0;
}

void Widget::HandleMouseEvent(const UIEvent &) {}

void Widget::HandleKeyEvent(const UIEvent &) {}

void Widget::HandleCharacter(uint32_t, uint64_t) {}

void Widget::UpdateFocused(uint64_t, uint64_t *, uint32_t) {}

void Widget::UpdateCaptured(uint64_t, uint64_t *, uint32_t) {}

void Widget::RedrawRequested() {}

void Widget::AppendSubnode(TreeBase *node)
{
    TreeNode::AppendSubnode(node);
    SubwidgetAdded(node);
}

void Widget::PrependSubnode(TreeBase *node)
{
    TreeNode::PrependSubnode(node);
    SubwidgetAdded(node);
}

void Widget::InsertSubnodeBefore(TreeBase *node, TreeBase *position)
{
    TreeNode::InsertSubnodeBefore(node, position);
    SubwidgetAdded(node);
}

void Widget::InsertSubnodeAfter(TreeBase *node, TreeBase *position)
{
    TreeNode::InsertSubnodeAfter(node, position);
    SubwidgetAdded(node);
}

void Widget::SubwidgetAdded(TreeBase *node)
{
    // A new widget is dirty already, so its own invalidation would not reach its new superiors.
    static_cast<Widget *>(node)->InvalidatePosition();
    // Stops at the first superior that is already dirty, since everything above it is dirty too.
    for (Widget *widget = this; widget && !widget->positionDirty; widget = widget->GetSuperWidget())
        widget->positionDirty = true;
}

void Widget::InvalidatePosition()
{
    if (!positionDirty)
    {
        positionDirty = true;
        // Every superior of a dirty widget is dirty already, so the walk stops at the first one.
        for (Widget *super = GetSuperWidget(); super && !super->positionDirty; super = super->GetSuperWidget())
            super->positionDirty = true;
    }
    // Recurses even when this widget was already dirty, because its subwidgets may still be clean.
    for (Widget *widget = GetFirstSubwidget(); widget; widget = widget->GetNextWidget()) widget->InvalidatePosition();
}

void Widget::RenderTree(const Matrix4D &projection)
{
    if (widgetFlags & kWidgetHidden) return;
    Render(projection);
    for (Widget *widget = GetFirstSubwidget(); widget; widget = widget->GetNextWidget()) widget->RenderTree(projection);
}

Widget *Widget::FindWidgetAt(const Point2D &point, uint32_t *hitCode)
{
    // A disabled or hidden widget hides its whole subtree from hits.
    if (widgetFlags & (kWidgetDisabled | kWidgetHidden)) return nullptr;
    // Later siblings draw on top in RenderTree, so they are tested first.
    for (Widget *widget = GetLastSubwidget(); widget; widget = widget->GetPreviousWidget())
    {
        if (Widget *found = widget->FindWidgetAt(point, hitCode)) return found;
    }
    // HitTest takes coordinates relative to the widget's own global position.
    uint32_t code = HitTest(Point2D(point - globalPosition));
    if (!code) return nullptr;
    *hitCode = code;
    return this;
}

void Widget::RequestRedraw()
{
    Widget *top = this;
    while (Widget *super = top->GetSuperWidget()) top = super;
    top->RedrawRequested();
}

}  // namespace oq
