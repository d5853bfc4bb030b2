// The document node base: copying, the node text form, the countdown step and destruction over links.
#include "editor/document/DocumentNode.h"

#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/document/ConnectionStructure.h"
#include "editor/document/ExportItemBatches.h"
#include "editor/document/FrameWindow.h"
#include "editor/document/MathNode.h"
#include "editor/document/NodeLink.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"

#include <cassert>
#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// Link sources waiting to be destroyed, on their work elements, and the number of node destructions
// under way (from ~DocumentNode to ~NodeDestructionEnd). Nodes live on the UI thread only.
List pendingDestruction;
int32_t destructionDepth = 0;
// The watches pointing at a node.
NodeWatch *firstWatch = nullptr;

}  // namespace

NodeDestructionEnd::~NodeDestructionEnd()
{
    if (destructionDepth > 1)
    {
        --destructionDepth;
        return;
    }
    // The outermost destruction has ended: destroy the waiting sources one by one. The depth stays
    // at 1 meanwhile, so that their own destructions add to the list instead of nesting.
    while (ListElement *element = pendingDestruction.GetFirstListElement())
    {
        delete static_cast<NodeWorkElement *>(element)->GetNode();
    }
    destructionDepth = 0;
}

DocumentNode::DocumentNode(uint32_t kind)
    : KettricStructure(kind), pendingLinks(0), destroyingFlag(false), lastCopy(nullptr)
{
}

DocumentNode::DocumentNode(const DocumentNode &node)
    : NodeDestructionEnd(), KettricStructure(node.GetStructureType()), GraphElement(), pendingLinks(0), destroyingFlag(false),
      lastCopy(nullptr)
{
    baseStructureType = node.baseStructureType;
}

DocumentNode::~DocumentNode()
{
    ++destructionDepth;
    destroyingFlag = true;
    if (watchedFlag) NodeWatch::Clear(this);

    // The structures attached to this node go with it, after the outermost destruction: a chain of
    // links never nests destructors. The link itself goes now in every case.
    while (NodeLink *link = GetFirstIncomingLink())
    {
        DocumentNode *source = link->GetSource();
        if (MustDestroyLinkSource(source)) pendingDestruction.Append(source->GetWorkElement());
        delete link;
    }

    delete workElement;
    workElement = nullptr;
    // GraphElement deletes the outgoing links, KettricStructure the subtree; meanwhile this
    // structure is no document node any more.
    baseStructureType = 0;
}

void NodeWatch::Set(DocumentNode *target, int32_t position)
{
    index = position;
    if (target == node) return;
    if (node != nullptr)
    {
        if (previous != nullptr) previous->next = next;
        else firstWatch = next;
        if (next != nullptr) next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }
    node = target;
    if (node == nullptr) return;
    node->watchedFlag = true;
    next = firstWatch;
    if (next != nullptr) next->previous = this;
    firstWatch = this;
}

void NodeWatch::Move(const DocumentNode *from, int32_t firstIndex, DocumentNode *to, int32_t shift)
{
    if (from == nullptr || !from->watchedFlag) return;
    for (NodeWatch *watch = firstWatch; watch != nullptr;)
    {
        NodeWatch *following = watch->next;
        if (watch->node == from && watch->index >= firstIndex) watch->Set(to, watch->index + shift);
        watch = following;
    }
}

void NodeWatch::Clear(const DocumentNode *target)
{
    for (NodeWatch *watch = firstWatch; watch != nullptr;)
    {
        NodeWatch *following = watch->next;
        if (watch->node == target) watch->Set(nullptr, 0);
        watch = following;
    }
}

NodeWorkElement *DocumentNode::GetWorkElement()
{
    if (workElement == nullptr) workElement = new NodeWorkElement(this);
    return workElement;
}

bool DocumentNode::MustDestroyLinkSource(const DocumentNode *source) const
{
    return source != this && !source->destroyingFlag && !source->keepAlive && !source->IsAncestorOf(this) &&
           source->IsTopLevel();
}

bool DocumentNode::IsTopLevel() const
{
    // The document root is the structure of type 0 at the top of the tree.
    const KettricStructure *super = GetSuperStructure();
    return super != nullptr && super->GetSuperNode() == nullptr && super->GetStructureType() == 0;
}

DocumentNode *DocumentNode::FromStructure(KettricStructure *structure)
{
    if (structure == nullptr) return nullptr;
    uint32_t family = structure->GetBaseStructureType();
    if (family != kEquationNodeFamily && family != kDrawingNodeFamily) return nullptr;
    auto *node = static_cast<DocumentNode *>(structure);
    assert(dynamic_cast<DocumentNode *>(structure) == node);
    return node;
}

DocumentNode *DocumentNode::DeepCopy()
{
    DocumentNode *copy = Clone();
    lastCopy = copy;
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        DocumentNode *node = FromStructure(static_cast<KettricStructure *>(subnode));
        if (node != nullptr) copy->AppendSubnode(node->DeepCopy());
    }
    return copy;
}

bool DocumentNode::WriteKettricProperties(TextBuffer *) const
{
    return false;
}

void DocumentNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    // An export that ran out of memory or gave way to the session end stops walking.
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr && !MemoryFailureScope::HasFailed();
         subnode = subnode->GetNextNode())
    {
        if (DocumentNode *node = FromStructure(static_cast<KettricStructure *>(subnode))) node->BuildExportItems(design, list);
        ExportItemBatches::Offer(list);
    }
}

// A math subnode's items lie within its box (and a few ems for ink): a subtree outside the frame
// window makes none and is not walked.
void DocumentNode::BuildMeshItems(const Design *design, DisplayList *list) const
{
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        DocumentNode *node = FromStructure(static_cast<KettricStructure *>(subnode));
        if (node == nullptr) continue;
        const MathNode *math = node->GetMathNode();
        if (math == nullptr || FrameWindow::Reaches(math, design)) node->BuildMeshItems(design, list);
    }
}

void DocumentNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        DocumentNode *node = FromStructure(static_cast<KettricStructure *>(subnode));
        if (node == nullptr) continue;
        const MathNode *math = node->GetMathNode();
        if (math == nullptr || FrameWindow::Reaches(math, design)) node->BuildPathItems(design, list);
    }
}

void DocumentNode::BuildEditingAidItems(uint32_t flags, const Preferences *preferences, const Design *design,
                                        DisplayList *list) const
{
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        if (DocumentNode *node = FromStructure(static_cast<KettricStructure *>(subnode)))
            node->BuildEditingAidItems(flags, preferences, design, list);
    }
}

bool DocumentNode::GetColor(NodeColor *) const
{
    return false;
}

bool DocumentNode::GetFillColor(NodeColor *) const
{
    return false;
}

bool DocumentNode::GetStrokeColor(NodeColor *) const
{
    return false;
}

int32_t DocumentNode::GetAnchorKinds(const uint32_t **kinds) const
{
    *kinds = nullptr;
    return 0;
}

int32_t DocumentNode::GetAnchorPoints(uint32_t, const Point2D **points) const
{
    *points = nullptr;
    return 0;
}

const uint32_t *DocumentNode::GetAnchorHandleColor(const Preferences *preferences, uint32_t) const
{
    return (preferences != nullptr) ? &preferences->colors[kColorEquationAnchor] : nullptr;
}

void DocumentNode::GetAnchorDirection(Vector2D *direction, int32_t) const
{
    direction->Set(1.0f, 0.0f);
}

bool DocumentNode::HitTest(const Point2D &, float) const
{
    return false;
}

void DocumentNode::BuildSelectionOutline(float, DisplayList *) const
{
}

void WriteIndentation(TextBuffer *buffer)
{
    static const char kTabs[kMaxIndentation + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    int32_t n = std::clamp(buffer->depth, 0, kMaxIndentation);
    if (n > 0) std::memcpy(buffer->Reserve(size_t(n)), kTabs, size_t(n));
}

void DocumentNode::WriteKettricHead(TextBuffer *buffer, const char *identifier) const
{
    WriteIndentation(buffer);
    buffer->AppendText(identifier);
    const TextString &name = GetStructureName();
    if (!name.IsEmpty())
    {
        buffer->AppendText(" $");
        buffer->AppendText(name);
    }
    if (WriteKettricProperties(buffer)) buffer->AppendText(")");
}

void DocumentNode::WriteKettricBody(KettricDocument *document, TextBuffer *buffer) const
{
    buffer->depth += 1;
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        if (DocumentNode *node = FromStructure(static_cast<KettricStructure *>(subnode))) node->WriteKettric(document, buffer);
    }
    if (HasOutgoingLinks()) WriteLinkBlock(this, buffer);
    buffer->depth -= 1;
}

void DocumentNode::WriteKettricLeaf(TextBuffer *buffer, const char *identifier) const
{
    WriteKettricHead(buffer, identifier);
    buffer->AppendText(" {}\n");
}

void DocumentNode::WriteKettricContainer(KettricDocument *document, TextBuffer *buffer, const char *identifier) const
{
    WriteKettricHead(buffer, identifier);
    buffer->AppendText("\n");
    WriteIndentation(buffer);
    buffer->AppendText("{\n");
    WriteKettricBody(document, buffer);
    WriteIndentation(buffer);
    buffer->AppendText("}\n");
}

NodeLink *DocumentNode::GetFirstOutgoingLink() const
{
    ListElement *element = GetOutgoingEdgeList().GetFirstListElement();
    return (element != nullptr) ? NodeLink::FromOutgoingElement(element) : nullptr;
}

NodeLink *DocumentNode::GetFirstIncomingLink() const
{
    ListElement *element = GetIncomingEdgeList().GetFirstListElement();
    return (element != nullptr) ? NodeLink::FromIncomingElement(element) : nullptr;
}

void DocumentNode::ReleaseLinkSources(List *readyList)
{
    // Pre-order over the subtree, without recursion over its depth.
    for (TreeBase *tree = this; tree != nullptr; tree = GetNextTreeNode(tree))
    {
        DocumentNode *node = FromStructure(static_cast<KettricStructure *>(tree));
        if (node == nullptr) continue;
        for (NodeLink *link = node->GetFirstIncomingLink(); link != nullptr; link = link->GetNextIncomingLink())
        {
            // Links from nodes below the top level delay nothing (their counts are not set).
            DocumentNode *source = link->GetSource();
            if (!source->IsTopLevel()) continue;
            if (--source->pendingLinks == 0) readyList->Append(source->GetWorkElement());
        }
    }
}

}  // namespace oq
