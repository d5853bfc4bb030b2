/*
 * Exercises the widget tree through probe widgets that append lines such as "front render" to a
 * shared WidgetLog, so each test compares the log with the calls it expects. HitTree builds a root
 * with two overlapping children, one of them holding a nested widget, and places them once. Tests
 * then change flags, positions or links and check hit finding, position updates, drawing order and
 * what deletion clears in the root.
 */
#include <gtest/gtest.h>

#include "WidgetProbe.h"

#include <algorithm>

namespace oq {
namespace {

using test::MakeEvent;
using test::ProbeRoot;
using test::ProbeWidget;
using test::WidgetLog;

TEST(Widget, IsBuiltDisabledAndDirty)
{
    // A plain widget starts with only kWidgetDisabled set and its position dirty, and accepts
    // capture but not focus.
    Widget widget('quad', Point2D(1.0f, 2.0f), Vector2D(3.0f, 4.0f));
    EXPECT_EQ(widget.GetWidgetType(), uint32_t('quad'));
    EXPECT_EQ(widget.GetWidgetFlags(), kWidgetDisabled);
    EXPECT_TRUE(widget.IsPositionDirty());
    EXPECT_TRUE(widget.AcceptsCapture());
    EXPECT_FALSE(widget.AcceptsFocus());
    widget.Enable();
    EXPECT_EQ(widget.GetWidgetFlags(), 0u);
    widget.Disable();
    EXPECT_EQ(widget.GetWidgetFlags(), kWidgetDisabled);

    // A root window widget is enabled from the start and asks for a first redraw.
    WindowWidget root(Point2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(root.GetWidgetType(), uint32_t('root'));
    EXPECT_EQ(root.GetWidgetFlags(), 0u);
    EXPECT_TRUE(root.IsRedrawNeeded());
}

TEST(Widget, HitTestIsStrictOnAllFourSides)
{
    Widget widget(0, Point2D(10.0f, 20.0f), Vector2D(30.0f, 40.0f));
    struct Case { float x, y; bool hit; };
    // Points are in the widget's own frame, spanning 0 to 30 by 0 to 40 whatever its position
    // (10,20). Exact edges such as x = 0 or x = 30 miss, while points 0.5 in from each edge hit
    // with the code 'intr'.
    const Case cases[] = {{0.0f, 20.0f, false}, {15.0f, 0.0f, false}, {30.0f, 20.0f, false}, {15.0f, 40.0f, false},
                          {0.5f, 0.5f, true},   {29.5f, 39.5f, true}, {-1.0f, 5.0f, false}, {15.0f, 41.0f, false}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(widget.HitTest(Point2D(c.x, c.y)), c.hit ? uint32_t('intr') : 0u) << c.x << "," << c.y;
    }
}

// root > [back (0,0 100x100) > [inner (10,10 20x20)], front (50,50 100x100)]
struct HitTree
{
    HitTree()
    {
        root.AppendSubnode(back);
        back->AppendSubnode(inner);
        root.AppendSubnode(front);
        // Placing once leaves the whole tree clean, which the position tests rely on.
        root.UpdatePosition();
    }

    // Declared first so it is built before the root and widgets that take its address, and
    // destroyed after them.
    WidgetLog log;
    ProbeRoot root{&log};
    ProbeWidget *back = new ProbeWidget(&log, "back", Point2D(0.0f, 0.0f), Vector2D(100.0f, 100.0f));
    ProbeWidget *inner = new ProbeWidget(&log, "inner", Point2D(10.0f, 10.0f), Vector2D(20.0f, 20.0f));
    ProbeWidget *front = new ProbeWidget(&log, "front", Point2D(50.0f, 50.0f), Vector2D(100.0f, 100.0f));
};

TEST(Widget, FindWidgetAtSkipsDisabledAndHiddenBranches)
{
    struct Case
    {
        const char *name;
        uint32_t backFlags, innerFlags, frontFlags;
        Point2D point;
        const char *expected;
    };
    // Points are in root coordinates. At (10,15) the inner widget, placed at (10,10), sees local
    // (0,5), on its strict edge, so the hit falls to back.
    const Case cases[] = {
        {"overlap: later sibling wins", 0, 0, 0, Point2D(60.0f, 60.0f), "front"},
        {"deepest widget", 0, 0, 0, Point2D(15.0f, 15.0f), "inner"},
        {"container itself", 0, 0, 0, Point2D(5.0f, 5.0f), "back"},
        {"front disabled", 0, 0, kWidgetDisabled, Point2D(60.0f, 60.0f), "back"},
        {"front hidden", 0, 0, kWidgetHidden, Point2D(60.0f, 60.0f), "back"},
        {"disabled container hides an enabled child", kWidgetDisabled, 0, 0, Point2D(15.0f, 15.0f), nullptr},
        {"hidden container hides an enabled child", kWidgetHidden, 0, 0, Point2D(15.0f, 15.0f), nullptr},
        {"disabled child falls through to its container", 0, kWidgetDisabled, 0, Point2D(15.0f, 15.0f), "back"},
        {"edge of the child", 0, 0, 0, Point2D(10.0f, 15.0f), "back"},
        {"outside everything", 0, 0, 0, Point2D(200.0f, 5.0f), nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case keeps flags from one case out of the next.
        HitTree tree;
        tree.back->SetWidgetFlags(c.backFlags);
        tree.inner->SetWidgetFlags(c.innerFlags);
        tree.front->SetWidgetFlags(c.frontFlags);
        uint32_t hitCode = 0;
        Widget *found = tree.root.FindWidgetAt(c.point, &hitCode);
        if (!c.expected)
        {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(hitCode, 0u);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(static_cast<ProbeWidget *>(found)->name, c.expected);
        EXPECT_EQ(hitCode, uint32_t('intr'));
    }
}

TEST(Widget, PositionsFollowOnlyInvalidatedBranches)
{
    HitTree tree;
    EXPECT_EQ(tree.inner->GetGlobalPosition().x, 10.0f);
    EXPECT_EQ(tree.front->GetGlobalPosition().y, 50.0f);
    EXPECT_FALSE(tree.root.IsPositionDirty());

    tree.log.clear();
    // Moving back to (5,7) shifts inner, placed at (10,10) inside it, to (15,17); front, a
    // sibling, stays clean and is not visited.
    tree.back->SetLocalPosition(Point2D(5.0f, 7.0f));
    // Invalidation marks the branch and its ancestors up to the root, so the root's update can
    // find the branch.
    tree.back->InvalidatePosition();
    EXPECT_TRUE(tree.root.IsPositionDirty());
    EXPECT_TRUE(tree.inner->IsPositionDirty());
    EXPECT_FALSE(tree.front->IsPositionDirty());
    tree.root.UpdatePosition();
    EXPECT_EQ(tree.log, (WidgetLog{"back position", "inner position"}));
    EXPECT_EQ(tree.inner->GetGlobalPosition().x, 15.0f);
    EXPECT_EQ(tree.inner->GetGlobalPosition().y, 17.0f);

    // Nothing moved: the root is clean and nothing is visited.
    tree.log.clear();
    tree.root.UpdatePosition();
    EXPECT_TRUE(tree.log.empty());
}

// A widget added to a tree that was already placed (a new one, or one moved from another branch)
// is placed by the root's next update, whichever tree operation added it.
TEST(Widget, AWidgetAddedAfterTheFirstUpdateIsPlacedByTheNext)
{
    // The null variants insert relative to no sibling; every operation must still mark the new
    // branch for placing.
    enum Operation { kAppend, kPrepend, kBefore, kAfter, kBeforeNull, kAfterNull, kMoved };
    for (Operation operation : {kAppend, kPrepend, kBefore, kAfter, kBeforeNull, kAfterNull, kMoved})
    {
        SCOPED_TRACE(int(operation));
        HitTree tree;
        ASSERT_FALSE(tree.root.IsPositionDirty());
        auto *added = new ProbeWidget(&tree.log, "added", Point2D(3.0f, 4.0f), Vector2D(5.0f, 5.0f));
        added->AppendSubnode(new ProbeWidget(&tree.log, "child", Point2D(1.0f, 1.0f), Vector2D(1.0f, 1.0f)));
        // Under front, at (50,50), the added widget sits at 53; moved under back it must end at 3,
        // with its child one unit further at 4.
        if (operation == kMoved)
        {
            // Placed once under the front widget, then moved below back.
            tree.front->AppendSubnode(added);
            tree.root.UpdatePosition();
            ASSERT_EQ(added->GetGlobalPosition().x, 53.0f);
        }
        switch (operation)
        {
        case kAppend: tree.back->AppendSubnode(added); break;
        case kPrepend: tree.back->PrependSubnode(added); break;
        case kBefore: tree.back->InsertSubnodeBefore(added, tree.inner); break;
        case kAfter: tree.back->InsertSubnodeAfter(added, tree.inner); break;
        case kBeforeNull: tree.back->InsertSubnodeBefore(added, nullptr); break;
        case kAfterNull: tree.back->InsertSubnodeAfter(added, nullptr); break;
        case kMoved: tree.back->AppendSubnode(added); break;
        }
        EXPECT_TRUE(tree.root.IsPositionDirty());
        tree.log.clear();
        tree.root.UpdatePosition();
        EXPECT_EQ(added->GetGlobalPosition().x, 3.0f);
        EXPECT_EQ(added->GetGlobalPosition().y, 4.0f);
        EXPECT_EQ(added->GetFirstSubwidget()->GetGlobalPosition().x, 4.0f);
        // Only the branch that changed is visited.
        EXPECT_EQ(std::count(tree.log.begin(), tree.log.end(), "front position"), 0);
        // Counting added once shows it is placed a single time, even after a move.
        EXPECT_EQ(std::count(tree.log.begin(), tree.log.end(), "added position"), 1);
    }
}

TEST(Widget, RenderTreeDrawsInSiblingOrderAndSkipsHiddenBranches)
{
    HitTree tree;
    Matrix4D projection{};
    tree.log.clear();
    tree.root.RenderTree(projection);
    // Drawing is depth first in sibling order: a container before its subwidgets, and back before
    // front.
    EXPECT_EQ(tree.log, (WidgetLog{"back render", "inner render", "front render"}));
    EXPECT_FALSE(tree.root.IsRedrawNeeded());

    // Disabled widgets are drawn; hidden ones are not, with their subtree.
    tree.log.clear();
    tree.front->SetWidgetFlags(kWidgetDisabled);
    tree.back->SetWidgetFlags(kWidgetHidden);
    // A redraw request from a widget in the tree marks the root even inside a hidden branch, yet
    // that branch is still not drawn.
    tree.inner->RequestRedraw();
    EXPECT_TRUE(tree.root.IsRedrawNeeded());
    tree.root.RenderTree(projection);
    EXPECT_EQ(tree.log, (WidgetLog{"front render"}));

    // A widget outside any window marks nothing.
    WidgetLog log;
    ProbeWidget loose(&log, "loose", Point2D(0.0f, 0.0f), Vector2D(1.0f, 1.0f));
    loose.RequestRedraw();
    EXPECT_FALSE(tree.root.IsRedrawNeeded());
}

TEST(Widget, DestructionEmptiesLinksBeforeTheSubtreeGoes)
{
    struct Receiver
    {
        void Handle(EventLink *, uint32_t) {}
        EventObserver observer{this, ObserverHandler<&Receiver::Handle>};
    } receiver;

    HitTree tree;
    tree.back->SetObserver(&receiver.observer);
    tree.inner->SetObserver(&receiver.observer);
    Link<Widget> creatorLink;
    creatorLink.SetTarget(tree.inner);
    tree.root.SetFocus(tree.inner);
    tree.root.SetHover(tree.back);
    tree.root.SetDefaultButton(tree.back);
    // The press at (15,15) lands on inner, which takes the capture, so every kind of link the root
    // holds points into back's subtree before it is deleted.
    tree.root.HandleMouseEvent(MakeEvent('lmdn', 15.0f, 15.0f));
    ASSERT_EQ(tree.root.GetCaptureWidget(), tree.inner);

    tree.log.clear();
    // Deleting back also removes inner. Every pointer the root, the link and the observer held to
    // either is cleared, and front becomes the root's first subwidget.
    delete tree.back;
    // No hover, focus or capture operation runs for a destroyed widget.
    EXPECT_TRUE(tree.log.empty());
    EXPECT_EQ(tree.root.GetFocusWidget(), nullptr);
    EXPECT_EQ(tree.root.GetHoverWidget(), nullptr);
    EXPECT_EQ(tree.root.GetCaptureWidget(), nullptr);
    EXPECT_EQ(tree.root.GetDefaultButton(), nullptr);
    EXPECT_EQ(creatorLink.GetTarget(), nullptr);
    EXPECT_EQ(receiver.observer.GetFirstLink(), nullptr);
    EXPECT_EQ(tree.root.GetFirstSubwidget(), tree.front);

    // The routing goes on without them.
    tree.root.HandleMouseEvent(MakeEvent('msmv', 60.0f, 60.0f));
    // The move at (60,60) reaches front at local (10,10), since front sits at (50,50), right after
    // front becomes the hover widget.
    EXPECT_EQ(tree.log, (WidgetLog{"front hoverBegin", "front msmv 10,10 intr"}));
}

}  // namespace
}  // namespace oq
