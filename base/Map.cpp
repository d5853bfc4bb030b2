/*
 * Keeps elements in an intrusive AVL tree whose links live in each MapElement, while Map holds
 * only the root. Callers find the place by their own keys and link the element there;
 * InsertChildElement and RemoveMapElement then walk parent links upward, adjusting balance fields
 * and rotating wherever a subtree leans by two. The four rotations return the new subtree root and
 * derive the new balances from the ones they read, without computing heights. An element's
 * owningMap ties both sides together: destroying or detaching a linked element unlinks it through
 * RemoveMapElement. Purging clears owningMap before each delete, so no removal runs on a tree
 * being torn down.
 */
#include "base/Map.h"

namespace oq {

MapElement::~MapElement()
{
    // Map::Purge clears owningMap before deleting, so during a purge this branch is skipped and no
    // rebalancing runs.
    if (owningMap)
        owningMap->RemoveMapElement(this);
}

void MapElement::Detach()
{
    if (owningMap)
        owningMap->RemoveMapElement(this);
}

MapElement *MapElement::GetPreviousMapElement() const
{
    const MapElement *element = this;
    // With a left subtree, the predecessor is that subtree's rightmost element.
    if (element->leftElement)
    {
        element = element->leftElement;
        while (element->rightElement)
            element = element->rightElement;
        return const_cast<MapElement *>(element);
    }
    MapElement *parent = element->parentElement;
    // Otherwise climb while coming up from a left side; the first ancestor reached from its right
    // side comes before this element, and null means this is the first element.
    while (parent && parent->leftElement == element)
    {
        element = parent;
        parent = parent->parentElement;
    }
    return parent;
}

MapElement *MapElement::GetNextMapElement() const
{
    const MapElement *element = this;
    if (element->rightElement)
    {
        element = element->rightElement;
        while (element->leftElement)
            element = element->leftElement;
        return const_cast<MapElement *>(element);
    }
    // Mirror of the predecessor search: climb out of right sides; null means this is the last
    // element.
    MapElement *parent = element->parentElement;
    while (parent && parent->rightElement == element)
    {
        element = parent;
        parent = parent->parentElement;
    }
    return parent;
}

void MapElement::RemoveSubtreeLinks()
{
    // Children are cleared before this element, and recursion depth is bounded by the tree height.
    if (leftElement)
        leftElement->RemoveSubtreeLinks();
    if (rightElement)
        rightElement->RemoveSubtreeLinks();
    parentElement = nullptr;
    leftElement = nullptr;
    rightElement = nullptr;
    owningMap = nullptr;
}

void MapElement::PurgeSubtree()
{
    if (leftElement)
        leftElement->PurgeSubtree();
    if (rightElement)
        rightElement->PurgeSubtree();
    // Clearing owningMap makes the destructor skip RemoveMapElement, which would otherwise
    // rebalance a half-deleted tree.
    owningMap = nullptr;
    delete this;
}

MapElement *Map::GetFirstMapElement() const
{
    MapElement *element = rootElement;
    if (element)
        while (element->leftElement)
            element = element->leftElement;
    return element;
}

MapElement *Map::GetLastMapElement() const
{
    MapElement *element = rootElement;
    if (element)
        while (element->rightElement)
            element = element->rightElement;
    return element;
}

void Map::ReplaceChild(MapElement *parent, MapElement *oldChild, MapElement *newChild)
{
    // A null parent means oldChild was the root.
    if (!parent)
        rootElement = newChild;
    else if (parent->leftElement == oldChild)
        parent->leftElement = newChild;
    else
        parent->rightElement = newChild;
    if (newChild)
        newChild->parentElement = parent;
}

MapElement *Map::RotateLeft(MapElement *element)
{
    MapElement *right = element->rightElement;
    // The formulas assume element leans right by 2. For example, b = 1 (insert case) gives 0 and
    // 0; b = 0 (remove case) gives -1 and 1, and the height stays the same.
    int32_t b = right->balance;
    element->rightElement = right->leftElement;
    if (right->leftElement)
        right->leftElement->parentElement = element;
    ReplaceChild(element->parentElement, element, right);
    right->leftElement = element;
    element->parentElement = right;
    right->balance = b - 1;
    element->balance = 1 - b;
    return right;
}

MapElement *Map::RotateRight(MapElement *element)
{
    MapElement *left = element->leftElement;
    // Mirror of RotateLeft for element at -2. For example, b = -1 gives 0 and 0, and b = 0 gives 1
    // and -1.
    int32_t b = left->balance;
    element->leftElement = left->rightElement;
    if (left->rightElement)
        left->rightElement->parentElement = element;
    ReplaceChild(element->parentElement, element, left);
    left->rightElement = element;
    element->parentElement = left;
    left->balance = b + 1;
    element->balance = -b - 1;
    return left;
}

MapElement *Map::RotateRightLeft(MapElement *element)
{
    MapElement *right = element->rightElement;
    MapElement *grand = right->leftElement;
    int32_t g = grand->balance;
    element->rightElement = grand->leftElement;
    if (grand->leftElement)
        grand->leftElement->parentElement = element;
    right->leftElement = grand->rightElement;
    if (grand->rightElement)
        grand->rightElement->parentElement = right;
    ReplaceChild(element->parentElement, element, grand);
    grand->leftElement = element;
    grand->rightElement = right;
    element->parentElement = grand;
    right->parentElement = grand;
    // The grandchild's lean decides which side is short. For g = 1, element gets -1 and right gets
    // 0; for g = -1, element gets 0 and right gets 1; for g = 0, both get 0.
    element->balance = g > 0 ? -g : 0;
    right->balance = g < 0 ? -g : 0;
    grand->balance = 0;
    return grand;
}

MapElement *Map::RotateLeftRight(MapElement *element)
{
    MapElement *left = element->leftElement;
    MapElement *grand = left->rightElement;
    int32_t g = grand->balance;
    element->leftElement = grand->rightElement;
    if (grand->rightElement)
        grand->rightElement->parentElement = element;
    left->rightElement = grand->leftElement;
    if (grand->leftElement)
        grand->leftElement->parentElement = left;
    ReplaceChild(element->parentElement, element, grand);
    grand->leftElement = left;
    grand->rightElement = element;
    left->parentElement = grand;
    element->parentElement = grand;
    // For g = 1, left gets -1 and element gets 0; for g = -1, left gets 0 and element gets 1.
    left->balance = g > 0 ? -g : 0;
    element->balance = g < 0 ? -g : 0;
    grand->balance = 0;
    return grand;
}

void Map::InsertRootElement(MapElement *element)
{
    // An element still linked in any map is unlinked there (with rebalancing) before its links are
    // overwritten.
    if (element->owningMap)
        element->owningMap->RemoveMapElement(element);
    element->parentElement = nullptr;
    element->leftElement = nullptr;
    element->rightElement = nullptr;
    element->owningMap = this;
    element->balance = 0;
    rootElement = element;
}

void Map::InsertChildElement(MapElement *parent, MapElement *element, bool left)
{
    // The element is unlinked from its old map before it is linked below parent.
    if (element->owningMap)
        element->owningMap->RemoveMapElement(element);
    element->parentElement = parent;
    element->leftElement = nullptr;
    element->rightElement = nullptr;
    element->owningMap = this;
    element->balance = 0;
    if (left)
        parent->leftElement = element;
    else
        parent->rightElement = element;
    RebalanceAfterInsert(parent, left);
}

void Map::InsertLeftElement(MapElement *parent, MapElement *element)
{
    InsertChildElement(parent, element, true);
}

void Map::InsertRightElement(MapElement *parent, MapElement *element)
{
    InsertChildElement(parent, element, false);
}

void Map::RebalanceAfterInsert(MapElement *parent, bool left)
{
    parent->balance += left ? -1 : 1;
    // A new leaf that fills parent's shorter side leaves the subtree height unchanged, so nothing
    // above needs updating.
    if (parent->balance == 0)
        return;

    // The subtree below child grew by one; its balance is the direction of the step below it.
    MapElement *child = parent;
    for (MapElement *element = child->parentElement; element; element = element->parentElement)
    {
        element->balance += element->leftElement == child ? -1 : 1;
        if (element->balance == 0)
            return;
        // After an insertion, one rotation restores the height the subtree had before, so the walk
        // ends. For example, G at -1 with left child P at -1 becomes -2, and RotateRight sets both
        // to 0.
        if (element->balance == -2)
        {
            if (child->balance < 0)
                RotateRight(element);
            else
                RotateLeftRight(element);
            return;
        }
        if (element->balance == 2)
        {
            if (child->balance > 0)
                RotateLeft(element);
            else
                RotateRightLeft(element);
            return;
        }
        child = element;
    }
}

void Map::RebalanceAfterRemove(MapElement *parent, bool left)
{
    MapElement *element = parent;
    element->balance += left ? 1 : -1;
    for (;;)
    {
        int32_t b = element->balance;
        // A result of ±1 means the balance was 0 before the removal, so the height is kept.
        if (b == 1 || b == -1)
            return;  // the subtree kept its height
        if (b == -2)
        {
            int32_t childBalance = element->leftElement->balance;
            if (childBalance > 0)
                element = RotateLeftRight(element);
            else
            {
                element = RotateRight(element);
                // A single rotation over a level child keeps the height: for P at +2 with R at 0,
                // R ends at -1 and P at 1.
                if (childBalance == 0)
                    return;
            }
        }
        else if (b == 2)
        {
            int32_t childBalance = element->rightElement->balance;
            if (childBalance < 0)
                element = RotateRightLeft(element);
            else
            {
                element = RotateLeft(element);
                if (childBalance == 0)
                    return;
            }
        }
        // The subtree rooted at element lost one level.
        MapElement *above = element->parentElement;
        // Reaching the root ends the walk; otherwise the lost level shifts the balance of the
        // parent above.
        if (!above)
            return;
        above->balance += above->leftElement == element ? 1 : -1;
        element = above;
    }
}

void Map::ReplaceMapElement(MapElement *oldElement, MapElement *newElement)
{
    if (newElement->owningMap)
        newElement->owningMap->RemoveMapElement(newElement);
    ReplaceChild(oldElement->parentElement, oldElement, newElement);
    newElement->leftElement = oldElement->leftElement;
    newElement->rightElement = oldElement->rightElement;
    if (newElement->leftElement)
        newElement->leftElement->parentElement = newElement;
    if (newElement->rightElement)
        newElement->rightElement->parentElement = newElement;
    newElement->balance = oldElement->balance;
    newElement->owningMap = this;
    oldElement->parentElement = nullptr;
    oldElement->leftElement = nullptr;
    oldElement->rightElement = nullptr;
    oldElement->owningMap = nullptr;
}

void Map::RemoveMapElement(MapElement *element)
{
    if (element->leftElement && element->rightElement)
    {
        // Take the successor out of its place, then put it in the element's place.
        MapElement *successor = element->rightElement;
        // The successor is the leftmost element of the right subtree, so it has no left child.
        while (successor->leftElement)
            successor = successor->leftElement;
        MapElement *successorParent = successor->parentElement;
        // The side is read before ReplaceChild relinks the parent, because after that the
        // comparison no longer finds the successor.
        bool wasLeft = successorParent->leftElement == successor;
        ReplaceChild(successorParent, successor, successor->rightElement);
        // This may rotate at element itself (when successorParent is element) or above it, so
        // element's links are read only after this call.
        RebalanceAfterRemove(successorParent, wasLeft);

        ReplaceChild(element->parentElement, element, successor);
        successor->leftElement = element->leftElement;
        successor->rightElement = element->rightElement;
        if (successor->leftElement)
            successor->leftElement->parentElement = successor;
        if (successor->rightElement)
            successor->rightElement->parentElement = successor;
        // The successor inherits element's balance because it takes over exactly the same subtree.
        successor->balance = element->balance;
    }
    else
    {
        // With at most one child, that child takes element's place; a null child simply empties
        // the slot.
        MapElement *child = element->leftElement ? element->leftElement : element->rightElement;
        MapElement *parent = element->parentElement;
        // Read before ReplaceChild for the same reason as in the two-child case.
        bool wasLeft = parent && parent->leftElement == element;
        ReplaceChild(parent, element, child);
        if (parent)
            RebalanceAfterRemove(parent, wasLeft);
    }
    element->parentElement = nullptr;
    element->leftElement = nullptr;
    element->rightElement = nullptr;
    element->owningMap = nullptr;
}

MapElement *Map::GetMapElement(int32_t index) const
{
    if (index < 0)
        return nullptr;
    MapElement *element = GetFirstMapElement();
    // A linear in-order walk. For example, index 2 in a map of 3 gives the last element, and index
    // 3 gives null.
    while (element && index > 0)
    {
        element = element->GetNextMapElement();
        index--;
    }
    return element;
}

int32_t Map::GetMapElementCount() const
{
    int32_t count = 0;
    // A full traversal on every call; no count is stored.
    for (MapElement *element = GetFirstMapElement(); element; element = element->GetNextMapElement())
        count++;
    return count;
}

void Map::Purge()
{
    MapElement *root = rootElement;
    // The map is emptied first, so it is already empty while its elements are being deleted.
    rootElement = nullptr;
    if (root)
        root->PurgeSubtree();
}

void Map::RemoveAll()
{
    // Elements stay allocated with cleared links; their later destruction skips removal because
    // owningMap is null.
    if (rootElement)
        rootElement->RemoveSubtreeLinks();
    rootElement = nullptr;
}

}  // namespace oq
