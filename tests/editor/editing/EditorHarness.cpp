// The headless editing harness.
#include "EditorHarness.h"

#include "editor/document/GroupNode.h"
#include "editor/document/NodeLink.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SymbolRunNode.h"
#include "base/TextUtils.h"
#include "editor/editing/CaretRules.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/PopupPalette.h"
#include "editor/structures/StructureKinds.h"
#include "editor/platform/Heap.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/fonts/LoadableFont.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/RendererProbe.h"
#include "kettric/KettricLiterals.h"
#include "support/DocumentTestKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <utility>

namespace oq::test {

namespace {

// The menu recorder that ResetTheEditor installs as the editor's menus. Each reset replaces it
// with a fresh RecordingMenus in which the four undo items start disabled and math mode starts
// checked. Those items therefore describe as "-" or "+" from the start, never as "?".
RecordingMenus harnessMenus;
// Holds the lines the editor sends through logSink, which RecordLogLine appends here.
// ResetTheEditor clears it, so GetHarnessLog only ever shows lines from the current editor.
std::vector<std::string> harnessLog;
// An optional hook that RunEditorScript offers every line before trying its own commands.
// SetScriptDriver sets it, and ResetTheEditor does not clear it, so it stays in place across "new"
// and "load" lines.
ScriptDriver scriptDriver = nullptr;

// The renderer and font registry layouts use, made by the first layout after a reset.
struct LayoutServices
{
    // The renderer's data folder receives the font files that LayoutTestDocument writes.
    // RemoveLayoutFolderAtExit deletes that folder.
    RecordingRenderer renderer;
    FontManager fonts;
};
// Stays null until the first LayoutTestDocument after a reset creates it. EndLayoutServices
// deletes it and sets it back to null, so "not null" means the renderer and font manager globals
// point into this object.
LayoutServices *layoutServices = nullptr;
std::vector<uint8_t> layoutFace;  // the face the next layout services write; empty: the loadable font

// Unhooks the services in a fixed order. Loaded fonts go first, then the font manager and renderer
// globals are cleared. Only after that is the object they pointed into deleted, so no global is
// left pointing at freed memory. Does nothing when no services were started.
void EndLayoutServices()
{
    if (layoutServices == nullptr) return;
    DestroyLoadedFonts();
    SetFontManager(nullptr);
    SetRenderer(nullptr);
    ClearReportedMissingFonts();
    delete layoutServices;
    layoutServices = nullptr;
}

// Services a program leaves up at its end take their folder with them.
void RemoveLayoutFolderAtExit()
{
    // Only runs when services are still up when the program exits. The error_code overload of
    // remove_all reports a failure through `error` instead of throwing while the program is
    // exiting.
    if (layoutServices == nullptr) return;
    std::error_code error;
    std::filesystem::remove_all(layoutServices->renderer.data.Path(), error);
}

// Registered as the editor's logSink by ResetTheEditor. It copies each line, so the caller's
// buffer need not outlive the call.
void RecordLogLine(const char *line)
{
    harnessLog.emplace_back(line);
}

// Unlike CommandFourCC, this version drops zero bytes instead of writing them. For example,
// 0x61620000 gives "ab" and a role of 0 gives "", which the sketch relies on to print unnamed
// groups bare.
std::string FourCCText(uint32_t value)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        char c = char(value >> shift);
        if (c != 0) text += c;
    }
    return text;
}

// Copies the buffer's bytes into a string and then frees the buffer. The caller must not use the
// buffer afterwards; each TextBuffer here is written once and read once.
std::string BufferText(TextBuffer *buffer)
{
    std::string text(buffer->data != nullptr ? buffer->data : "", buffer->size);
    buffer->Free();
    return text;
}

// Every node of the document tree, in document order.
std::vector<DocumentNode *> CollectNodes(EquationDocument *document)
{
    // GetNextTreeNode walks the whole tree below the root depth-first, not just the root's direct
    // children. Structures that FromStructure does not turn into a document node are skipped.
    std::vector<DocumentNode *> nodes;
    KettricStructure *root = document->GetRootStructure();
    for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
    {
        if (DocumentNode *node = DocumentNode::FromStructure(static_cast<KettricStructure *>(tree)))
            nodes.push_back(node);
    }
    return nodes;
}

// The nodes a caret may stand on, in document order.
std::vector<MathNode *> CollectCaretNodes(EquationDocument *document)
{
    std::vector<MathNode *> nodes;
    for (DocumentNode *node : CollectNodes(document))
    {
        // The position of a node in this list is the node number that SelectTestRange and the
        // script's "select" lines use.
        MathNode *math = MathNode::FromStructure(node);
        if (CanHoldCaret(math)) nodes.push_back(math);
    }
    return nodes;
}

// Looks only at the root's direct children, unlike CollectNodes. A drawing is any top-level node
// whose family is kDrawingNodeFamily.
std::vector<DocumentNode *> CollectDrawings(EquationDocument *document)
{
    std::vector<DocumentNode *> drawings;
    for (KettricStructure *s = document->GetRootStructure()->GetFirstSubnodeStructure(); s != nullptr;
         s = s->GetNextStructure())
    {
        DocumentNode *node = DocumentNode::FromStructure(s);
        if (node != nullptr && node->GetFamily() == kDrawingNodeFamily) drawings.push_back(node);
    }
    return drawings;
}

// Collapses the selection to one position and resets movingEnd to 0. The index is not snapped, so
// callers pass a boundary they already know: 0, a byte count they just inserted, or GetEndIndex.
void PlaceCaret(Editor *editor, MathNode *node, int32_t index)
{
    editor->document.selection.start = {node, index};
    editor->document.selection.end = editor->document.selection.start;
    editor->movingEnd = 0;
}

// Inserts a node right after the caret's node.
void InsertAfterCaret(Editor *editor, MathNode *node)
{
    // The caret is the selection's end. The new node becomes the next sibling of the caret's node
    // inside the same super node.
    MathNode *caret = editor->document.selection.end.node;
    static_cast<TreeNode *>(caret->GetSuperNode())->InsertSubnodeAfter(node, caret);
}

// The caret is usable for an insertion: collapsed on a node that can hold it, no objects selected.
bool PrepareCaret(Editor *editor)
{
    // Copying end into start turns a range into a caret at its end. A typed text or inserted node
    // therefore lands after the range instead of replacing it. The call refuses while any object
    // is selected.
    Selection &selection = editor->document.selection;
    if (editor->document.objectSelection.GetElementCount() != 0) return false;
    if (!CanHoldCaret(selection.end.node)) return false;
    selection.start = selection.end;
    return true;
}

}  // namespace

// Keeps only the last state set for each id. `calls` counts both enabling and checking calls.
void RecordingMenus::EnableMenuItem(int32_t id, bool isEnabled)
{
    enabled[id] = isEnabled;
    ++calls;
}

void RecordingMenus::CheckMenuItem(int32_t id, bool isChecked)
{
    checked[id] = isChecked;
    ++calls;
}

namespace {

// Builds one entry per requested id, in the order the ids are given. For example, ids {3, 4}, with
// 3 enabled and 4 never set, give "3+ 4?".
std::string DescribeStates(const std::map<int32_t, bool> &states, const std::vector<int32_t> &ids)
{
    std::string text;
    for (int32_t id : ids)
    {
        if (!text.empty()) text += ' ';
        auto found = states.find(id);
        text += std::to_string(id) + (found == states.end() ? "?" : found->second ? "+" : "-");
    }
    return text;
}

}  // namespace

std::string RecordingMenus::DescribeEnabled(const std::vector<int32_t> &ids) const
{
    return DescribeStates(enabled, ids);
}

std::string RecordingMenus::DescribeChecked(const std::vector<int32_t> &ids) const
{
    return DescribeStates(checked, ids);
}

// Reports the four undo-related items in a fixed order, e.g. "… - … - … - … -" right after a
// reset.
std::string RecordingMenus::DescribeUndoItems() const
{
    return DescribeEnabled({kMenuUndo, kMenuRedo, kMenuUndoAll, kMenuRedoAll});
}

// The registrations come first and are meant to be repeatable. The old editor is destroyed before
// the new record is built, so at most one editor and one set of layout services exist at a time.
void ResetTheEditor()
{
    RegisterDocumentKindsOnce();
    RegisterStructureKinds();
    RegisterTestDrawingKinds();
    DestroyTheEditor();
    harnessMenus = RecordingMenus();
    for (int32_t id : {kMenuUndo, kMenuRedo, kMenuUndoAll, kMenuRedoAll}) harnessMenus.enabled[id] = false;
    harnessMenus.checked[kMenuMathMode] = true;
    harnessMenus.checked[kMenuChemMode] = false;
    harnessMenus.checked[kMenuTextMode] = false;
    harnessLog.clear();
    // The face override is cleared too, so SetLayoutTestFace has to be called after a reset and
    // before that editor's first layout.
    layoutFace.clear();
    // The one record, made in place as the program makes it.
    static_cast<void>(ConstructTheEditor(false));
    // These are wired after construction, so menu updates made by the constructor itself do not
    // reach harnessMenus.
    TheEditor->menus = &harnessMenus;
    TheEditor->logSink = RecordLogLine;
}

void DestroyTheEditor()
{
    // The design gives its fonts back before the renderer goes.
    DestroyTheEditorRecord();
    EndLayoutServices();
}

void SetLayoutTestFace(std::vector<uint8_t> face)
{
    layoutFace = std::move(face);
}

// Creates the layout services on the first call after a reset, then lays out the document. Returns
// false only when the font files, the shaders or the renderer fail on that first call.
bool LayoutTestDocument(Editor *editor)
{
    if (layoutServices == nullptr)
    {
        layoutServices = new LayoutServices;
        // Because this is a function-local static, atexit registration happens once per program,
        // however often services are created and ended.
        static const int removal = std::atexit(RemoveLayoutFolderAtExit);
        static_cast<void>(removal);
        // Uses the face set by SetLayoutTestFace if there is one, otherwise MakeLoadableFont(1).
        // The same bytes are written under both file names.
        std::vector<uint8_t> face = layoutFace.empty() ? MakeLoadableFont(1) : layoutFace;
        for (const char *name : {"0.vorl", "2.vorl"})
        {
            if (!WriteBytes(layoutServices->renderer.data.File(name), face.data(), face.size())) return false;
        }
        // The renderer is started before it is installed as the global renderer, so a failed start
        // never becomes the global renderer.
        if (!layoutServices->renderer.WriteShaders() || !layoutServices->renderer.Start()) return false;
        SetRenderer(&layoutServices->renderer.renderer);
        SetFontManager(&layoutServices->fonts);
    }
    // Gives UpdateLayout one slot per design font to name fonts it could not find. The result is
    // ignored here.
    TextString missing[kDesignFontSlotCount];
    // Counts the layout as the editor's own layout path would, then clears layoutDue so the test
    // sees no pending layout.
    ++editor->counters.updateLayout;
    static_cast<void>(editor->document.UpdateLayout(missing));
    editor->settings.layoutDue = false;
    return true;
}

RecordingMenus &GetHarnessMenus()
{
    return harnessMenus;
}

const std::vector<std::string> &GetHarnessLog()
{
    return harnessLog;
}

// Formats the current step number out of the total. For example, three steps with the second
// current give "2/3", and no current step gives "0/3". A single undoable change on a fresh
// document gives "1/1".
std::string DescribeSteps(Editor *editor)
{
    int32_t count = editor->undoHistory.GetListElementCount();
    int32_t current = editor->currentStep != nullptr ? editor->currentStep->GetListElementIndex() + 1 : 0;
    return std::to_string(current) + "/" + std::to_string(count);
}

// Writes the document text with the fourth WriteText flag on, which is the only difference from
// DocumentText. It then adds the mode, the selection indices, movingEnd and the step count. The
// steps line comes last so ExpectCommandCase can cut the dump at "steps ".
std::string DumpState(Editor *editor)
{
    TextBuffer buffer;
    editor->document.WriteText(&buffer, false, false, true);
    std::string text = BufferText(&buffer);
    const Selection &selection = editor->document.selection;
    text += "mode '" + FourCCText(editor->GetEditMode()) + "'\n";
    text += "selection " + std::to_string(selection.start.index) + " " + std::to_string(selection.end.index) +
            " moving " + std::to_string(editor->movingEnd) + "\n";
    text += "steps " + DescribeSteps(editor) + "\n";
    return text;
}

std::string DocumentText(Editor *editor)
{
    TextBuffer buffer;
    editor->document.WriteText(&buffer, false, false, false);
    return BufferText(&buffer);
}

// Turns line feeds into spaces and drops tabs. For example, "a\n\tb" becomes "a b".
std::string CompactDocumentText(Editor *editor)
{
    std::string out;
    for (char c : DocumentText(editor))
    {
        if (c == '\n')
            out += ' ';
        else if (c != '\t')
            out += c;
    }
    return out;
}

namespace {

// Writes the sketch of one node and what it holds.
class Sketcher
{
public:
    // Copies the object selection into a set for quick lookup. It keeps a reference to the live
    // selection, so the Sketcher must not outlive the editor or a change to the selection.
    explicit Sketcher(Editor *editor) : selection(editor->document.selection)
    {
        for (int32_t i = 0; i < editor->document.objectSelection.GetElementCount(); ++i)
            selected.insert(editor->document.objectSelection[i]);
        collapsed = IsCollapsed(selection);
    }

    // Writes one top-level node. A group shows as its rows, wrapped in its role's four letters
    // when the role is nonzero. A test drawing shows as its identifier, and anything else as its
    // kind. A trailing "*" marks a selected object.
    void WriteTopLevel(DocumentNode *node)
    {
        if (auto *group = dynamic_cast<GroupNode *>(node))
        {
            if (group->role != 0) out += FourCCText(group->role) + "{";
            WriteRows(group, "row[", "]");
            if (group->role != 0) out += " }";
        }
        else if (auto *drawing = dynamic_cast<TestDrawingNode *>(node))
        {
            out += drawing->identifier;
        }
        else
        {
            out += FourCCText(node->GetKind());
        }
        if (selected.count(node) != 0) out += "*";
    }

    // The sketch text built so far. SketchDocument separates top-level nodes with single spaces.
    std::string out;

private:
    // The marks after a position: a caret, or the start or end of the range.
    void WriteMarks(const MathNode *node, int32_t index)
    {
        // At a given node and index, a collapsed selection prints one caret mark. A range prints
        // the end mark and then the start mark at whichever of its two positions match.
        bool isStart = selection.start.node == node && selection.start.index == index;
        bool isEnd = selection.end.node == node && selection.end.index == index;
        if (collapsed && isStart)
            out += "\u2038";
        else
        {
            if (isEnd) out += "\u27E7";
            if (isStart) out += "\u27E6";
        }
    }

    // Each row-begin node ('bgin') closes the previous row and opens a new one, and the caret mark
    // for a row begin follows the opener. For example, two rows holding a and b give "[ … ] [ …
    // ]". Nodes before the first row begin are written with no opener.
    void WriteRows(MathNode *container, const char *open, const char *close)
    {
        bool inRow = false;
        for (MathNode *node = container->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        {
            if (node->GetKind() == 'bgin')
            {
                if (inRow) out += std::string(" ") + close + " ";
                out += open;
                inRow = true;
                WriteMarks(node, 0);
                continue;
            }
            out += " ";
            WriteNode(node);
        }
        if (inRow) out += std::string(" ") + close;
    }

    void WriteNode(MathNode *node)
    {
        // Stops descending below 64 nested nodes and writes an ellipsis instead. Depth is
        // decremented on this early return as well, so the counter stays balanced for the siblings
        // that follow.
        if (++depth > 64)
        {
            out += "\u2026";
            --depth;
            return;
        }
        // A run shows as its role, then ":style" only when the style differs from the default for
        // that role, then its bytes in quotes. A mark may follow any byte index from 0 to the
        // length. For example, run "ab" with the caret at 1 gives "a‸b" between the quotes.
        if (auto *run = dynamic_cast<SymbolRunNode *>(node))
        {
            out += FourCCText(run->role);
            if (run->style != GetDefaultRunStyle(run->role)) out += ":" + FourCCText(run->style);
            out += "\"";
            const TextString &text = run->text;
            for (int32_t i = 0; i <= text.GetLength(); ++i)
            {
                WriteMarks(run, i);
                if (i < text.GetLength()) out += static_cast<const char *>(text)[i];
            }
            out += "\"";
        }
        else if (node->GetKind() == kPhantomKind || node->GetKind() == kGroupKind)
        {
            out += node->GetKind() == kPhantomKind ? "Ph{" : "Gr{";
            WriteRows(node, "[", "]");
            out += "}";
            WriteMarks(node, 0);
        }
        else if (node->GetKind() == 'spac')
        {
            out += "Sp";
            WriteMarks(node, 0);
        }
        else
        {
            out += FourCCText(node->GetKind());
            bool first = true;
            for (MathNode *sub = node->GetFirstMathSubnode(); sub != nullptr; sub = sub->GetNextMathNode())
            {
                out += first ? "{" : " / ";
                first = false;
                if (sub->GetKind() == kGroupKind)
                    WriteRows(sub, "[", "]");
                else
                    WriteNode(sub);
            }
            if (!first) out += "}";
            WriteMarks(node, 0);
        }
        --depth;
    }

    const Selection &selection;
    std::set<const DocumentNode *> selected;
    bool collapsed;
    // The current nesting level of WriteNode, compared against the limit of 64.
    int32_t depth = 0;
};

}  // namespace

// Walks only the root's direct children and skips structures that are not document nodes.
std::string SketchDocument(Editor *editor)
{
    Sketcher sketcher(editor);
    bool first = true;
    for (KettricStructure *s = editor->document.GetRootStructure()->GetFirstSubnodeStructure(); s != nullptr;
         s = s->GetNextStructure())
    {
        DocumentNode *node = DocumentNode::FromStructure(s);
        if (node == nullptr) continue;
        if (!first) sketcher.out += " ";
        first = false;
        sketcher.WriteTopLevel(node);
    }
    return sketcher.out;
}

// Returns one line per broken rule. An empty string means every check passed. Checks that need to
// dereference a node are skipped when that node is not alive.
std::string CheckEditorInvariants(Editor *editor)
{
    std::string findings;
    auto fail = [&findings](const std::string &line) { findings += line + "\n"; };
    EquationDocument &document = editor->document;

    // The live nodes (sorted for lookup) and the deepest nesting below the root, in one walk that
    // keeps the superiors of the node it stands on.
    std::vector<const DocumentNode *> alive;
    // A stack of the ancestors of the current node. Before a node is pushed, entries are popped
    // until the top is its super node, so the stack's size is the node's depth. For example, a
    // child of the root sees [root] and gets depth 1, and its own child sees [root, child] and
    // gets depth 2. The root itself is never popped.
    std::vector<const TreeBase *> superiors;
    KettricStructure *root = document.GetRootStructure();
    superiors.push_back(root);
    int32_t deepest = 0;
    for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
    {
        while (superiors.size() > 1 && superiors.back() != tree->GetSuperNode()) superiors.pop_back();
        auto depth = int32_t(superiors.size());
        superiors.push_back(tree);
        if (depth > deepest) deepest = depth;
        if (DocumentNode *node = DocumentNode::FromStructure(static_cast<KettricStructure *>(tree)))
            alive.push_back(node);
    }
    // Sorting lets isAlive use a binary search. A stale pointer is only compared by value here,
    // never dereferenced.
    std::sort(alive.begin(), alive.end());
    auto isAlive = [&alive](const DocumentNode *node) { return std::binary_search(alive.begin(), alive.end(), node); };
    if (deepest > kKettricMaxNestingDepth) fail("nesting deeper than the Kettric limit: " + std::to_string(deepest));
    if (document.GetMainGroup() == nullptr) fail("no main group");

    // Links connect live nodes.
    for (const DocumentNode *node : alive)
    {
        // Checks both directions, so a link is reported when either its source or its target is
        // not among the live nodes.
        for (NodeLink *link = node->GetFirstOutgoingLink(); link != nullptr; link = link->GetNextOutgoingLink())
        {
            if (!isAlive(link->GetTarget())) fail("a link targets a destroyed node");
        }
        for (NodeLink *link = node->GetFirstIncomingLink(); link != nullptr; link = link->GetNextIncomingLink())
        {
            if (!isAlive(link->GetSource())) fail("a link comes from a destroyed node");
        }
    }

    // Symbol run text is all Unicode scalar values (empty runs are left to the typing checks: the
    // harness's own test edits may leave one); TypingPosition names a live node.
    for (const DocumentNode *node : alive)
    {
        const auto *run = dynamic_cast<const SymbolRunNode *>(node);
        if (run == nullptr) continue;
        const char *bytes = run->text.GetText();
        for (int32_t at = 0; at < run->text.GetLength();)
        {
            uint32_t codePoint = 0;
            // The byte count implied by the lead byte must match the byte count the decoder
            // consumed, and surrogate code points are rejected. A size of 0 also stops the loop,
            // which would otherwise never advance. The break means each run reports at most once.
            int32_t size = GetUtf8CharSize(bytes + at);
            int32_t decoded = DecodeUtf8(bytes + at, &codePoint);
            if (size == 0 || decoded != size || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            {
                fail("a symbol run holds invalid UTF-8");
                break;
            }
            at += size;
        }
    }
    if (editor->typingPosition.node != nullptr && !isAlive(editor->typingPosition.node))
        fail("TypingPosition names a destroyed node");

    // The selection: both ends on live caret nodes, in one group, in order, on character boundaries.
    const Selection &selection = document.selection;
    // If either end is not alive, the remaining selection checks are skipped because they would
    // dereference that end.
    bool endsAlive = isAlive(selection.start.node) && isAlive(selection.end.node);
    if (!endsAlive)
        fail("a selection end is not a live node");
    else
    {
        if (!CanHoldCaret(selection.start.node) || !CanHoldCaret(selection.end.node))
            fail("a selection end stands on a node that cannot hold the caret");
        else if (!IsSameOrLaterSibling(selection.start.node, selection.end.node))
            fail("the selection ends are not in one group in order");
        else if (selection.start.node == selection.end.node && selection.end.index < selection.start.index)
            fail("the selection end comes before its start");
        // The boundary check runs even when the caret-node or order check above has already
        // failed, so one selection can produce two findings.
        if (!IsCaretIndex(selection.start.node, selection.start.index) ||
            !IsCaretIndex(selection.end.node, selection.end.index))
            fail("a selection index is off the node's character boundaries");
    }
    int32_t objectCount = document.objectSelection.GetElementCount();
    // A caret range and an object selection must not both be set. An object selection is only
    // allowed alongside a collapsed caret.
    if (objectCount != 0 && !IsCollapsed(selection)) fail("a caret range and an object selection together");
    for (int32_t i = 0; i < objectCount; ++i)
    {
        DocumentNode *object = document.objectSelection[i];
        if (!isAlive(object))
            fail("a selected object is not a live node");
        else if (!object->IsTopLevel())
            fail("a selected object is not top-level");
    }
    if (editor->typingPosition.node != nullptr && !isAlive(editor->typingPosition.node))
        fail("TypingPosition refers to a destroyed node");
    if (editor->selectionAnchor.node != nullptr && !isAlive(editor->selectionAnchor.node))
        fail("the selection anchor refers to a destroyed node");

    // The history.
    if (editor->editBatch != 0) fail("edit batch depth " + std::to_string(editor->editBatch));
    if (editor->currentStep != nullptr && editor->currentStep->GetOwningList() != &editor->undoHistory)
        fail("the current step is not in the history");
    // Every step in the history needs both its before and its after snapshot text.
    for (ListElement *e = editor->undoHistory.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        auto *step = static_cast<UndoStep *>(e);
        if (step->before.text == nullptr || step->after.text == nullptr) fail("a step without both snapshots");
    }
    return findings;
}

// Inside a run, splices the bytes in at the caret. Anywhere else, adds a new 'math' run after the
// caret's node. Returns false for an empty text, a caret that cannot hold text, a failed Begin, or
// a change refused when the batch ends. typingPosition is only updated on success.
bool TypeTestText(Editor *editor, const char *utf8)
{
    Selection &selection = editor->document.selection;
    if (!PrepareCaret(editor) || *utf8 == 0) return false;
    // Caret indices count bytes. For example, typing a two-byte character at index 1 leaves the
    // caret at 3.
    auto length = int32_t(std::strlen(utf8));
    auto *run = dynamic_cast<SymbolRunNode *>(selection.start.node);
    // A change refused for lack of memory changes nothing, as in the editor's own commands.
    EditBatch batch(*editor);
    // A typing batch is used only when the text goes into an existing run. Inserting a new run
    // uses a plain batch.
    if (!batch.Begin(run != nullptr ? EditBatchVariant::kTyping : EditBatchVariant::kPlain)) return false;
    if (run != nullptr)
    {
        std::string text(static_cast<const char *>(run->text), size_t(run->text.GetLength()));
        text.insert(size_t(selection.start.index), utf8);
        run->text = TextString(text.c_str(), int32_t(text.size()));
        PlaceCaret(editor, run, selection.start.index + length);
    }
    else
    {
        auto *newRun = new SymbolRunNode('math');
        newRun->text = utf8;
        InsertAfterCaret(editor, newRun);
        PlaceCaret(editor, newRun, length);
    }
    batch.End();
    if (editor->editRefused) return false;
    editor->typingPosition = selection.end;
    return true;
}

// Only allowed when the caret's node sits directly in a group. The new row begin follows the
// caret's node, and the caret moves onto it at index 0.
bool InsertTestRow(Editor *editor)
{
    if (!PrepareCaret(editor)) return false;
    if (editor->document.selection.end.node->GetSuperMathNode()->GetKind() != kGroupKind) return false;
    EditBatch batch(*editor);
    if (!batch.Begin()) return false;
    auto *row = new RowBeginNode;
    InsertAfterCaret(editor, row);
    PlaceCaret(editor, row, 0);
    batch.End();
    return !editor->editRefused;
}

bool InsertTestSpace(Editor *editor)
{
    if (!PrepareCaret(editor)) return false;
    EditBatch batch(*editor);
    if (!batch.Begin()) return false;
    auto *space = new SpaceNode;
    InsertAfterCaret(editor, space);
    PlaceCaret(editor, space, 0);
    batch.End();
    return !editor->editRefused;
}

// The phantom gets its own row begin so that it holds a row the caret can stand on. The caret
// moves inside the phantom, not after it.
bool InsertTestPhantom(Editor *editor)
{
    if (!PrepareCaret(editor)) return false;
    editor->BeginEditBatch();
    auto *phantom = new PhantomNode;
    auto *row = new RowBeginNode;
    phantom->AppendSubnode(row);
    InsertAfterCaret(editor, phantom);
    PlaceCaret(editor, row, 0);
    editor->EndEditBatch();
    return true;
}

// Adds a top-level drawing at the root, linked to the caret's node. Because it is not inserted
// after the caret, the selection stays as it was. The edit uses the object batch variant.
bool InsertTestDrawing(Editor *editor)
{
    MathNode *target = editor->document.selection.end.node;
    if (!CanHoldCaret(target)) return false;
    editor->BeginEditBatch(EditBatchVariant::kObject);
    auto *drawing = new TestDrawingNode("Ln");
    editor->document.GetRootStructure()->AppendSubnode(drawing);
    new NodeLink(drawing, target, 0, 0, 0.0f);
    editor->EndEditBatch();
    return true;
}

// Handles three cases: selected objects, a caret range, and a collapsed caret. The collapsed case
// either removes one character from a run or removes the whole caret node.
bool DeleteTestNode(Editor *editor)
{
    EquationDocument &document = editor->document;
    Selection &selection = document.selection;
    if (document.objectSelection.GetElementCount() != 0)
    {
        // Deleting one object may destroy another selected one linked to it: the editor's own
        // deletion copes with that.
        editor->BeginEditBatch(EditBatchVariant::kObject);
        editor->DeleteSelectedObjects();
        // After the objects are deleted, the caret moves to the end of the main group, which still
        // exists after any object deletion.
        CaretPosition end = GetMainGroupEnd(&document);
        PlaceCaret(editor, end.node, end.index);
        editor->EndEditBatch();
        return true;
    }
    if (!CanHoldCaret(selection.start.node) || !CanHoldCaret(selection.end.node)) return false;
    if (!IsCollapsed(selection))
    {
        // The range goes: the nodes after the start through the end, and the start run's tail.
        editor->BeginEditBatch();
        MathNode *start = selection.start.node;
        // Deletes each sibling after the start node up to and including the end node. The start
        // node itself stays. The next pointer is read before each delete.
        if (selection.end.node != start)
        {
            MathNode *node = start->GetNextMathNode();
            bool reachedEnd = false;
            while (node != nullptr && !reachedEnd)
            {
                MathNode *next = node->GetNextMathNode();
                reachedEnd = node == selection.end.node;
                delete node;
                node = next;
            }
        }
        if (auto *run = dynamic_cast<SymbolRunNode *>(start))
        {
            // The cut ends at the end index when the range is within one run, and at the run's end
            // otherwise. For example, run "abcd" with the range 1 to 3 is left as "ad".
            int32_t cut = selection.end.node == start ? selection.end.index : run->text.GetLength();
            std::string text(static_cast<const char *>(run->text), size_t(run->text.GetLength()));
            text.erase(size_t(selection.start.index), size_t(cut - selection.start.index));
            run->text = TextString(text.c_str(), int32_t(text.size()));
        }
        PlaceCaret(editor, start, selection.start.index);
        editor->EndEditBatch();
        return true;
    }
    MathNode *node = selection.start.node;
    auto *run = dynamic_cast<SymbolRunNode *>(node);
    // Steps back over continuation bytes (10xxxxxx) to find where the character before the caret
    // starts. For example, with "a" followed by a two-byte character and the caret at 3, previous
    // goes from 2 to 1, and bytes 1 to 3 are erased.
    if (run != nullptr && selection.start.index > 0 && run->text.GetLength() > 1)
    {
        // The character before the caret.
        editor->BeginEditBatch();
        int32_t index = selection.start.index;
        const char *bytes = run->text;
        int32_t previous = index - 1;
        while (previous > 0 && (static_cast<unsigned char>(bytes[previous]) & 0xC0) == 0x80) --previous;
        std::string text(static_cast<const char *>(run->text), size_t(run->text.GetLength()));
        text.erase(size_t(previous), size_t(index - previous));
        run->text = TextString(text.c_str(), int32_t(text.size()));
        PlaceCaret(editor, run, previous);
        editor->EndEditBatch();
        return true;
    }
    // In every other collapsed case, such as a caret at a run's start or a caret on a space, the
    // caret node itself is deleted and the caret moves to the end of the previous sibling. With no
    // previous sibling, nothing happens and false is returned.
    MathNode *before = node->GetPreviousMathNode();
    if (before == nullptr) return false;
    editor->BeginEditBatch();
    PlaceCaret(editor, before, before->GetEndIndex());
    delete node;
    editor->EndEditBatch();
    return true;
}

// Node numbers index CollectCaretNodes. Out-of-range numbers, or an end that is not the start or a
// later sibling, are refused. Indices are snapped to character boundaries, and a reversed range
// within one node is swapped. The object selection is cleared, and movingEnd is 1 only for a real
// range.
bool SelectTestRange(Editor *editor, int32_t startNode, int32_t startIndex, int32_t endNode, int32_t endIndex)
{
    std::vector<MathNode *> nodes = CollectCaretNodes(&editor->document);
    if (startNode < 0 || endNode < 0 || size_t(startNode) >= nodes.size() || size_t(endNode) >= nodes.size())
        return false;
    MathNode *start = nodes[size_t(startNode)];
    MathNode *end = nodes[size_t(endNode)];
    if (!IsSameOrLaterSibling(start, end)) return false;
    startIndex = SnapCaretIndex(start, startIndex);
    endIndex = SnapCaretIndex(end, endIndex);
    if (start == end && endIndex < startIndex) std::swap(startIndex, endIndex);
    editor->document.objectSelection.SetElementCount(0);
    editor->document.selection.start = {start, startIndex};
    editor->document.selection.end = {end, endIndex};
    editor->movingEnd = IsCollapsed(editor->document.selection) ? 0 : 1;
    return true;
}

// Selects every top-level drawing and collapses the caret at the main group's end. This keeps the
// rule that a range and an object selection never coexist. With no drawings, nothing changes and
// false is returned.
bool SelectTestDrawings(Editor *editor)
{
    std::vector<DocumentNode *> drawings = CollectDrawings(&editor->document);
    if (drawings.empty()) return false;
    editor->document.objectSelection.SetElementCount(0);
    for (DocumentNode *drawing : drawings) editor->document.objectSelection.AddElement(drawing);
    CaretPosition end = GetMainGroupEnd(&editor->document);
    PlaceCaret(editor, end.node, end.index);
    return true;
}

// Wrapping the mode change in a batch lets it become a history step like any other edit.
bool SetTestMode(Editor *editor, uint32_t mode)
{
    editor->BeginEditBatch();
    editor->SetEditMode(mode);
    editor->EndEditBatch();
    return true;
}

// The generator is seeded with `choice`, so the same choice on the same document always makes the
// same edit. Of the 16 operations, typing takes 4, delete 2, selection 2, and a no-op batch covers
// 14 and 15.
void ApplyRandomTestEdit(Editor *editor, uint32_t choice)
{
    static const char *const kTexts[] = {"x", "1", "\xCE\xB1", "\xE2\x88\x92", "ab", "\xF0\x9D\x91\xA5", "=", "yz"};
    static const uint32_t kModes[] = {kEditModeMath, kEditModeChem, kEditModeText};
    std::mt19937 random(choice);
    uint32_t operation = random() % 16;
    switch (operation)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        static_cast<void>(TypeTestText(editor, kTexts[random() % 8]));
        break;
    case 4:
        static_cast<void>(InsertTestRow(editor));
        break;
    case 5:
        static_cast<void>(InsertTestSpace(editor));
        break;
    case 6:
        static_cast<void>(InsertTestPhantom(editor));
        break;
    case 7:
        static_cast<void>(InsertTestDrawing(editor));
        break;
    case 8:
    case 9:
        static_cast<void>(DeleteTestNode(editor));
        break;
    case 10:
    case 11:
    {
        // A caret move or a range among the caret node's siblings.
        std::vector<MathNode *> nodes = CollectCaretNodes(&editor->document);
        // Picks a random caret node. For a range, the end is moved up to three siblings forward
        // and then looked up in the list again. If that sibling cannot hold the caret, b keeps a's
        // value.
        auto a = int32_t(random() % nodes.size());
        int32_t b = a;
        if (operation == 11)
        {
            MathNode *next = nodes[size_t(a)];
            for (uint32_t steps = random() % 4; steps > 0 && next->GetNextMathNode() != nullptr; --steps)
                next = next->GetNextMathNode();
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                if (nodes[i] == next) b = int32_t(i);
            }
        }
        // Indices 0 to 5 may be past a node's end. SelectTestRange snaps them before using them.
        static_cast<void>(SelectTestRange(editor, a, int32_t(random() % 6), b, int32_t(random() % 6)));
        break;
    }
    case 12:
        static_cast<void>(SelectTestDrawings(editor));
        break;
    case 13:
        static_cast<void>(SetTestMode(editor, kModes[random() % 3]));
        break;
    default:
        // A batch that changes nothing.
        editor->BeginEditBatch();
        editor->EndEditBatch();
        break;
    }

    // Documents stay under 4 KB of text.
    for (int32_t attempt = 0; attempt < 64 && DocumentText(editor).size() > 4096; ++attempt)
    {
        if (attempt == 0 && SelectTestDrawings(editor))
        {
            static_cast<void>(DeleteTestNode(editor));
            continue;
        }
        CaretPosition end = GetMainGroupEnd(&editor->document);
        editor->document.objectSelection.SetElementCount(0);
        PlaceCaret(editor, end.node, 0);
        static_cast<void>(DeleteTestNode(editor));
    }
}

// Builds a throwaway undo step whose before snapshot is the given text and restores it the same
// way undo would. The step is deleted afterwards and never enters the history. The snapshot keeps
// the editor's current mode. The copy includes the terminating byte, and the snapshot records the
// heap it came from.
bool RestoreTestText(Editor *editor, const char *text, int32_t startIndex, int32_t endIndex)
{
    auto *step = new (GetUndoRedoStateHeap()) UndoStep;
    if (step == nullptr) return false;
    size_t size = std::strlen(text) + 1;
    step->before.text = static_cast<char *>(AllocateMemory(GetMemoryManagerHeap(), size));
    if (step->before.text == nullptr)
    {
        delete step;
        return false;
    }
    std::memcpy(step->before.text, text, size);
    step->before.size = uint32_t(size);
    step->before.heap = &GetMemoryManagerHeap();
    step->before.editMode = editor->GetEditMode();
    step->before.startIndex = startIndex;
    step->before.endIndex = endIndex;
    bool restored = !editor->RestoreUndoSnapshot(step, true).Failed();
    delete step;
    return restored;
}

// Clears the modified, view and layout flags and the counters after the load, so a test's checks
// count only what happens after this point.
bool LoadTestDocument(Editor *editor, const char *text, int32_t startIndex, int32_t endIndex)
{
    bool restored = RestoreTestText(editor, text, startIndex, endIndex);
    editor->modified = false;
    editor->viewChanged = false;
    editor->settings.layoutDue = false;
    editor->counters = EditorCounters();
    return restored;
}

namespace {

// Lines up to a line "end" (not included); the index moves past it.
std::string ReadBlock(const std::vector<std::string> &lines, size_t *index)
{
    // For example, lines "a", "b", "end", "c" read from index 0 give "a\nb\n" and leave the index
    // at 3. Without an "end" line, the block runs to the end of the script.
    std::string block;
    while (*index < lines.size() && lines[*index] != "end") block += lines[(*index)++] + "\n";
    if (*index < lines.size()) ++*index;
    return block;
}

// Any name other than "chem" or "text" selects math mode, including a missing word.
uint32_t ModeFromName(const std::string &name)
{
    if (name == "chem") return kEditModeChem;
    if (name == "text") return kEditModeText;
    return kEditModeMath;
}

// Drop-down lines: the panel buttons by name in the panel's drop-down order, then palette1..17.
constexpr const char *kDropDownButtonNames[kDropDownFirstPalette] = {
    "line-tool", "shape-tool", "equation-color", "fill-color", "stroke-color", "width",
    "dash", "start-decoration", "finish-decoration", "start-length", "finish-length", "corner-radius"};

// For example, "palette3" maps to kDropDownFirstPalette + 2. A name that matches nothing gives -1.
int32_t FindDropDownButton(const std::string &name)
{
    for (int32_t i = 0; i < kDropDownFirstPalette; ++i)
        if (name == kDropDownButtonNames[i]) return i;
    for (int32_t i = 0; i < kPaletteButtonCount; ++i)
        if (name == "palette" + std::to_string(i + 1)) return kDropDownFirstPalette + i;
    return -1;
}

// The main window (400 x 300 pixels, as the pointer lines attach it) over the layout renderer, with
// its bands built.
bool ShowTestPanel(Editor *editor)
{
    // Layout runs first because the panel is drawn through the layout renderer. A clientWidth of 0
    // means no window is attached yet. The panel is built only once, and its positions are updated
    // on every call.
    if (!LayoutTestDocument(editor)) return false;
    if (editor->clientWidth == 0) editor->AttachMainWindow(1, 400, 300);
    if (editor->toolBandRoot == nullptr) return false;
    if (editor->toolBandRoot->GetFirstSubwidget() == nullptr) editor->BuildToolPanel();
    editor->toolBandRoot->UpdatePosition();
    return editor->toolBandRoot->GetFirstSubwidget() != nullptr;
}

// A left press and release at a window point (UI points) through the editor's dispatcher.
void ClickWindowPoint(Editor *editor, const Point2D &point, uint32_t modifiers)
{
    UIEvent event;
    // Event positions are the given point divided by uiScale. Bit 1 is added to the modifiers only
    // on the press; the release carries just the requested modifiers.
    event.position = Point2D(point.x / editor->uiScale, point.y / editor->uiScale);
    event.type = 'msmv';
    static_cast<void>(editor->HandleMouseEvent(event));
    event.type = 'lmdn';
    event.modifiers = 1 | modifiers;
    static_cast<void>(editor->HandleMouseEvent(event));
    event.type = 'lmup';
    event.modifiers = modifiers;
    static_cast<void>(editor->HandleMouseEvent(event));
}

// Presses a drop-down button, first showing the tool group that holds it.
std::string OpenDropDown(Editor *editor, const std::string &name, uint32_t modifiers)
{
    const int32_t index = FindDropDownButton(name);
    if (index < 0) return "no such button";
    if (!ShowTestPanel(editor)) return "the panel was not built";
    // Buttons from fill colour up to the first palette live in the line and shape tool groups.
    // Equation colour and the palettes live in the equation group. The shown group is switched
    // only when the button would otherwise be hidden.
    const bool drawingPart = index >= kDropDownFillColor && index < kDropDownFirstPalette;
    const bool equationPart = index == kDropDownEquationColor || index >= kDropDownFirstPalette;
    const uint32_t group = editor->drawingToolGroup;
    const bool drawingShown = group == kToolGroupLine || group == kToolGroupShape;
    if (drawingPart && !drawingShown) editor->SetDrawingToolGroup(kToolGroupLine);
    if (equationPart && drawingShown) editor->SetDrawingToolGroup(kToolGroupEquation);
    const Widget *button = editor->panel.dropDownButtons[index].GetTarget();
    if (button == nullptr) return "the button is missing";
    // Positions are updated after any group switch and before the button's place is read, and the
    // click goes to the button's centre.
    editor->toolBandRoot->UpdatePosition();
    const Point2D &place = button->GetGlobalPosition();
    const Vector2D &size = button->GetWidgetSize();
    ClickWindowPoint(editor, Point2D(place.x + size.x / 2, place.y + size.y / 2), modifiers);
    return "";
}

// Presses the middle of the open drop-down's cell (48 points; a cell past the grid's last full row
// is the row below it, as the colour palettes' "more" row).
std::string ChooseDropDownCell(Editor *editor, int32_t index)
{
    const PopupPalette *palette = editor->openDropDown.GetTarget();
    if (palette == nullptr) return "no drop-down is open";
    const Vector2D &size = palette->GetWidgetSize();
    // Cells are 48 points wide, with at least one column. For example, a width of 192 gives 4
    // columns, and cell 5 is column 1, row 1, centred at (72, 72) when the height is 96. The y
    // coordinate is the smaller of the cell's centre and the point halfway between the row's top
    // and the palette's height.
    const int32_t columns = std::max(int32_t(size.x / 48.0F), 1);
    const float left = float(index % columns) * 48.0F;
    const float top = float(index / columns) * 48.0F;
    const Point2D cell(left + 24.0F, std::min(top + 24.0F, (top + size.y) / 2));
    ClickWindowPoint(editor, Point2D(palette->GetLocalPosition().x + cell.x, palette->GetLocalPosition().y + cell.y), 0);
    return "";
}

// The open drop-down as "x,y wxh" in window points, or "none".
std::string DescribeDropDown(Editor *editor)
{
    // Formats the open drop-down's position and size, for example "10,20 192x96".
    const PopupPalette *palette = editor->openDropDown.GetTarget();
    if (palette == nullptr) return "none";
    char text[96];
    std::snprintf(text, sizeof(text), "%g,%g %gx%g", double(palette->GetLocalPosition().x),
                  double(palette->GetLocalPosition().y), double(palette->GetWidgetSize().x),
                  double(palette->GetWidgetSize().y));
    return text;
}

}  // namespace

void TypeScriptText(Editor *editor, const std::string &text, uint32_t flags)
{
    // "\\n" and "\\t" stand for a line feed and a tab, "\\\\" for a backslash, "\\u{hex}" for a code point.
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && text.compare(i, 3, "\\u{") == 0 && text.find('}', i) != std::string::npos)
        {
            size_t close = text.find('}', i);
            auto codePoint = uint32_t(std::stoul(text.substr(i + 3, close - i - 3), nullptr, 16));
            char buffer[4];
            bytes.append(buffer, size_t(EncodeUtf8(buffer, codePoint)));
            i = close;
        }
        else if (text[i] == '\\' && i + 1 < text.size())
        {
            char next = text[++i];
            bytes += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        }
        else
            bytes += text[i];
    }
    size_t at = 0;
    while (at < bytes.size())
    {
        uint32_t codePoint = 0;
        int32_t size = DecodeUtf8(bytes.c_str() + at, &codePoint);
        if (size <= 0) break;
        static_cast<void>(editor->TypeCharacter(codePoint, flags));
        at += size_t(size);
    }
}

void SetScriptDriver(ScriptDriver driver)
{
    scriptDriver = driver;
}

// Handles one command per line, with blank lines and '#' lines skipped. Findings name the line
// number (counted from 1) and the line's text. After every handled line the invariants are
// checked. An unknown command or expectation is reported and skips that check.
std::string RunEditorScript(const std::string &script)
{
    std::vector<std::string> lines;
    std::istringstream stream(script);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    std::string findings;
    if (TheEditor == nullptr) ResetTheEditor();
    size_t index = 0;
    while (index < lines.size())
    {
        size_t lineNumber = index + 1;
        std::string line = lines[index++];
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty() || command[0] == '#') continue;
        auto report = [&](const std::string &what) {
            findings += "line " + std::to_string(lineNumber) + " (" + line + "): " + what + "\n";
        };
        Editor *editor = TheEditor;
        std::string finding;
        // The driver is asked first, so it can take over any built-in command. A line it handles
        // and finds nothing wrong with adds no finding.
        if (scriptDriver != nullptr && scriptDriver(line, &finding))
        {
            if (!finding.empty()) report(finding);
        }
        else if (command == "new")
            ResetTheEditor();
        else if (command == "load")
        {
            // The selection indices come from the same line and the document text from the block
            // below it. The editor is reset only after the block has been read.
            int32_t start = 0;
            int32_t end = 0;
            words >> start >> end;
            std::string text = ReadBlock(lines, &index);
            ResetTheEditor();
            if (!LoadTestDocument(TheEditor, text.c_str(), start, end)) report("the text does not read");
        }
        else if (command == "menu")
        {
            int32_t id = 0;
            words >> id;
            static_cast<void>(editor->HandleMenuCommand(id));
        }
        else if (command == "command")
        {
            std::string id;
            words >> id;
            // Base 0 accepts both decimal and "0x" hex ids.
            static_cast<void>(editor->RouteCommand(int32_t(std::stol(id, nullptr, 0))));
        }
        else if (command == "edit")
        {
            uint32_t choice = 0;
            words >> choice;
            ApplyRandomTestEdit(editor, choice);
        }
        else if (command == "type" || command == "paste" || command == "literal")
        {
            std::string text;
            std::getline(words >> std::ws, text);
            uint32_t flags = command == "paste" ? kTypePasted : command == "literal" ? kTypeLiteral : 0;
            TypeScriptText(editor, text, flags);
        }
        else if (command == "palette")
        {
            std::string word;
            words >> word;
            uint32_t codePoint = word.rfind("U+", 0) == 0 ? uint32_t(std::stoul(word.substr(2), nullptr, 16)) : 0;
            static_cast<void>(editor->TypeCharacter(codePoint, kTypePalette));
        }
        else if (command == "key")
        {
            // A key-down event: the virtual-key code, "shift" after it for Shift.
            std::string code;
            std::string shift;
            words >> code >> shift;
            UIEvent event;
            event.type = 'kydn';
            event.key = int32_t(std::stol(code, nullptr, 0));
            event.modifiers = shift == "shift" ? kModifierShift : 0;
            static_cast<void>(editor->HandleKeyDown(event));
        }
        else if (command == "backspace")
            static_cast<void>(editor->DeleteBackward());
        else if (command == "delete" && editor->document.objectSelection.GetElementCount() == 0)
            static_cast<void>(editor->DeleteForward());
        else if (command == "row" || command == "space" || command == "phantom" || command == "drawing" ||
                 command == "delete" || command == "objects")
        {
            bool done = command == "row"       ? InsertTestRow(editor)
                        : command == "space"   ? InsertTestSpace(editor)
                        : command == "phantom" ? InsertTestPhantom(editor)
                        : command == "drawing" ? InsertTestDrawing(editor)
                        : command == "delete"  ? DeleteTestNode(editor)
                                               : SelectTestDrawings(editor);
            if (!done) report("refused");
        }
        else if (command == "select")
        {
            int32_t a = 0, ai = 0, b = 0, bi = 0;
            words >> a >> ai >> b >> bi;
            if (!SelectTestRange(editor, a, ai, b, bi)) report("no such range");
        }
        else if (command == "click" || command == "drag" || command == "rclick" || command == "wheel" ||
                 command == "hover")
        {
            // Pointer events at document points (y up), turned into pixels through the view of a
            // 400 x 300 main window (attached on first use): click x y, drag x y x2 y2, rclick x y,
            // wheel x y notches, hover x y; then shift, ctrl or double.
            if (editor->clientWidth == 0) editor->AttachMainWindow(1, 400, 300);
            // Converts document points (y up) to pixels (y down). For example, with pixelScale 2,
            // viewCentre (0,0) and a 400 x 300 window, the point (20,10) becomes (210,145).
            auto pixel = [editor](float x, float y) {
                float s = editor->pixelScale;
                return Point2D((x - editor->viewCentre.x) / s + editor->halfClientWidth,
                               editor->halfClientHeight - (y - editor->viewCentre.y) / s);
            };
            float x = 0.0f, y = 0.0f, x2 = 0.0f, y2 = 0.0f, notches = 0.0f;
            words >> x >> y;
            if (command == "drag") words >> x2 >> y2;
            if (command == "wheel") words >> notches;
            uint32_t modifiers = 0;
            int32_t doubleClick = 0;
            for (std::string word; words >> word;)
            {
                if (word == "shift") modifiers |= kModifierShift;
                if (word == "ctrl") modifiers |= kModifierControl;
                if (word == "double") doubleClick = 1;
            }
            // 'msmv' events carry only the shift bit of the requested modifiers. Press events add
            // their button bit, 1 for left and 2 for right.
            auto send = [editor, modifiers](uint32_t type, const Point2D &at, uint32_t buttons, int32_t key) {
                UIEvent event;
                event.type = type;
                event.position = at;
                event.modifiers = buttons | (type == 'msmv' ? modifiers & kModifierShift : modifiers);
                event.key = key;
                return editor->HandleMouseEvent(event);
            };
            Point2D at = pixel(x, y);
            static_cast<void>(send('msmv', at, 0, 0));
            if (command == "click" || command == "drag")
            {
                // The key field carries the double-click flag on the left press.
                static_cast<void>(send('lmdn', at, 1, doubleClick));
                if (command == "drag") at = pixel(x2, y2);
                static_cast<void>(send('msmv', at, 0, 0));
                static_cast<void>(send('lmup', at, 0, 0));
            }
            else if (command == "rclick")
            {
                static_cast<void>(send('rmdn', at, 2, 0));
                static_cast<void>(send('rmup', at, 0, 0));
            }
            else if (command == "wheel")
            {
                UIEvent event;
                event.type = 'mwhl';
                event.position = at;
                event.modifiers = modifiers;
                event.wheel = Vector2D(0.0f, notches);
                static_cast<void>(editor->HandleMouseEvent(event));
            }
        }
        else if (command == "open")
        {
            std::string name;
            std::string ctrl;
            words >> name >> ctrl;
            finding = OpenDropDown(editor, name, ctrl == "ctrl" ? kModifierControl : 0);
            if (!finding.empty()) report(finding);
        }
        else if (command == "choose")
        {
            int32_t cell = -1;
            words >> cell;
            finding = cell >= 0 ? ChooseDropDownCell(editor, cell) : "no cell index";
            if (!finding.empty()) report(finding);
        }
        else if (command == "escape")
        {
            UIEvent event;
            event.type = 'kydn';
            event.key = 27;
            static_cast<void>(editor->HandleKeyDown(event));
        }
        else if (command == "layout")
        {
            if (!LayoutTestDocument(editor)) report("the renderer did not start");
        }
        else if (command == "mode")
        {
            std::string name;
            words >> name;
            static_cast<void>(SetTestMode(editor, ModeFromName(name)));
        }
        else if (command == "expect")
        {
            std::string what;
            words >> what;
            std::string rest;
            std::getline(words >> std::ws, rest);
            std::string actual;
            std::string expected = rest;
            // "dump" and "text" compare against the block below the line. Every other expectation
            // compares against the rest of the line.
            if (what == "dump")
            {
                expected = ReadBlock(lines, &index);
                actual = DumpState(editor);
            }
            else if (what == "text")
            {
                expected = ReadBlock(lines, &index);
                actual = DocumentText(editor);
            }
            else if (what == "sketch")
                actual = SketchDocument(editor);
            else if (what == "steps")
                actual = DescribeSteps(editor);
            else if (what == "dropdown")
                actual = DescribeDropDown(editor);
            else if (what == "menu")
            {
                std::vector<int32_t> enabledIds;
                std::vector<int32_t> checkedIds;
                std::istringstream ids(rest);
                std::string item;
                std::string expectedEnabled;
                std::string expectedChecked;
                // Ids in the mode-check range are compared against check states, and all others
                // against enabled states. Items are written back exactly as given, so "5+" (read
                // as id 5 by atoi) must match DescribeStates' output for id 5.
                while (ids >> item)
                {
                    int32_t id = std::atoi(item.c_str());
                    bool isCheck = id >= kMenuMathMode && id <= kMenuTextMode;
                    (isCheck ? checkedIds : enabledIds).push_back(id);
                    std::string &target = isCheck ? expectedChecked : expectedEnabled;
                    target += (target.empty() ? "" : " ") + item;
                }
                expected = expectedEnabled + "|" + expectedChecked;
                actual = GetHarnessMenus().DescribeEnabled(enabledIds) + "|" +
                         GetHarnessMenus().DescribeChecked(checkedIds);
            }
            else
            {
                report("unknown expectation");
                continue;
            }
            if (actual != expected) report("expected\n" + expected + "\nbut found\n" + actual);
        }
        else
        {
            report("unknown command");
            continue;
        }
        // Runs after every handled line, including expectations that failed, so one line can
        // report both a mismatch and broken invariants.
        std::string broken = CheckEditorInvariants(TheEditor);
        if (!broken.empty()) report("invariants:\n" + broken);
    }
    return findings;
}

// Non-negative operations become "edit" seeds. Negative ones become menu commands counting up from
// kMenuUndo: -1 is kMenuUndo and -2 is kMenuUndo + 1.
std::string WriteEditScript(const std::vector<int32_t> &operations)
{
    std::string script = "new\n";
    for (int32_t operation : operations)
    {
        if (operation >= 0)
            script += "edit " + std::to_string(operation) + "\n";
        else
            script += "menu " + std::to_string(kMenuUndo - 1 - operation) + "\n";
    }
    return script;
}

// The drop-down lines as calls.
std::string DropDownButtonName(int32_t index)
{
    if (index >= 0 && index < kDropDownFirstPalette) return kDropDownButtonNames[index];
    if (index >= kDropDownFirstPalette && index < kDropDownCount)
        return "palette" + std::to_string(index - kDropDownFirstPalette + 1);
    return "";
}

std::string OpenTestDropDown(Editor *editor, int32_t index, bool control)
{
    // Control-clicking passes kModifierControl with both the press and the release.
    return OpenDropDown(editor, DropDownButtonName(index), control ? kModifierControl : 0);
}

std::string ChooseTestDropDownCell(Editor *editor, int32_t cell)
{
    return ChooseDropDownCell(editor, cell);
}

}  // namespace oq::test
