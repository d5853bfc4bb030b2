// Editor::UpdateMenus on real documents: the items of the menu about to open follow the selection,
// the selected objects, the groups, the runs' roles and styles, the drawing layer and the view flags.
#include "editor/app/MenuBar.h"
#include "editor/editing/MenuCommands.h"
#include "editor/app/MenuTables.h"
#include "editor/document/DocumentNode.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace oq::test {
namespace {

// The items of a menu in order: '.' enabled, 'g' greyed, 'v' checked, 'G' greyed and checked;
// a blank for each separator.
std::string DescribeMenu(const MenuBar &bar, int32_t menu)
{
    std::string text;
    const MenuRecord *record = GetMenuRecord(menu);
    for (int32_t i = 0; i < record->itemCount; ++i)
    {
        int32_t id = record->items[i].id;
        if (id == 0)
            text += ' ';
        else
            text += bar.IsItemGreyed(id) ? (bar.IsItemChecked(id) ? 'G' : 'g') : (bar.IsItemChecked(id) ? 'v' : '.');
    }
    return text;
}

// Which objects a case selects.
enum class Objects
{
    kNone,
    kDrawings,     // every drawing object
    kLaterGroups,  // the top-level groups after the main group
};

struct UpdateCase
{
    const char *name;
    const char *text;
    int32_t start;
    int32_t end;
    Objects objects;
    int32_t menu;
    const char *states;
};

constexpr const char *kRunAndLine = "Gr { Bg {} Sb $B {s{\"xy\"}} } Ln {}";
constexpr const char *kRunsOfTwoRoles = "Gr { Bg {} Sb $B {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb $E (ro='nmbr') {s{\"2\"}} }";
constexpr const char *kRunsOfOneRole = "Gr { Bg $B {} Sb (ro='oper') {s{\"+\"}} Sp {} Sb $E (ro='oper') {s{\"-\"}} }";
constexpr const char *kNumerator = "Gr { Bg {} Fr { Gr (t='numr') { Bg $B {} Sb {s{\"a\"}} } "
                                   "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } }";
constexpr const char *kLeftAndRight = "Gr { Bg $B {} } Gr (t='anno', al='left') { Bg {} Sb {s{\"n\"}} } "
                                      "Gr (t='anno', al='rght') { Bg {} Sb {s{\"m\"}} } Ln {}";
constexpr const char *kTwoCentred = "Gr { Bg $B {} } Gr (t='anno', al='cent', ba='frst') { Bg {} Sb {s{\"n\"}} } "
                                    "Gr (t='anno', al='cent', ba='frst') { Bg {} Sb {s{\"m\"}} }";

const UpdateCase kCases[] = {
    // Edit: Undo, Redo, Undo All, Redo All | Cut, Copy, Paste, Delete | Select All, Select None | ..
    {"objects grey the clipboard", kRunAndLine, 2, 2, Objects::kDrawings, kMenuEdit, "gggg gggg .. .."},
    {"a caret pastes only", kRunAndLine, 1, 1, Objects::kNone, kMenuEdit, "gggg gg.g .. .."},
    {"a range", kRunAndLine, 0, 2, Objects::kNone, kMenuEdit, "gggg .... .. .."},
    // Equation: modes | Cycle, Populate | Make, Release Phantom | inserts
    {"objects grey the equation commands", kRunAndLine, 2, 2, Objects::kDrawings, kMenuEquation, "v.. gg gg ......"},
    {"equation commands", kRunAndLine, 1, 1, Objects::kNone, kMenuEquation, "v.. .. .. ......"},
    // Group: alignments | baselines | sizes | nudges
    {"the main group", kRunAndLine, 1, 1, Objects::kNone, kMenuGroup, "...v .v. ggg ggggg"},
    {"a numerator", kNumerator, 0, 0, Objects::kNone, kMenuGroup, "...v .v. ... ....."},
    {"groups left and right", kLeftAndRight, 0, 0, Objects::kLaterGroups, kMenuGroup, ".... .v. ... ....."},
    {"two centred groups", kTwoCentred, 0, 0, Objects::kLaterGroups, kMenuGroup, ".v.. v.. ... ....."},
    {"objects but no group", kRunAndLine, 2, 2, Objects::kDrawings, kMenuGroup, ".... ... ggg ggggg"},
    // Role: the five with shortcuts | the rest
    {"two roles", kRunsOfTwoRoles, 0, 1, Objects::kNone, kMenuRole, "... .. ........"},
    {"one role", kRunsOfOneRole, 0, 1, Objects::kNone, kMenuRole, "... .. .v......"},
    {"a start at a run's end", "Gr { Bg {} Sb $B {s{\"a\"}} Sb $E (ro='oper') {s{\"+\"}} }", 1, 1, Objects::kNone, kMenuRole, "... .. .v......"},
    {"a caret in a run", "Gr { Bg {} Sb $B (ro='oper') {s{\"+-\"}} }", 1, 1, Objects::kNone, kMenuRole, "... .. ........"},
    {"the default role", kRunAndLine, 0, 2, Objects::kNone, kMenuRole, "v.. .. ........"},
    // Style: the italic Greek run checks Greek.
    {"italic Greek", "Gr { Bg $B {} Sb $E (st='itgk') {s{\"\xCE\xB1\"}} }", 0, 2, Objects::kNone, kMenuStyle,
     "..... v. .. ..... ...."},
    {"bold italic Greek", "Gr { Bg $B {} Sb $E (st='bigk') {s{\"\xCE\xB1\"}} }", 0, 2, Objects::kNone, kMenuStyle,
     "..... .v .. ..... ...."},
    {"sans bold italic", "Gr { Bg $B {} Sb $E (st='bisn') {s{\"x\"}} }", 0, 1, Objects::kNone, kMenuStyle,
     "..... .. .. ..... ...v"},
    // Drawing: layer | moves | order | Box Equation
    {"no objects", kRunAndLine, 1, 1, Objects::kNone, kMenuDrawing, ". gg gggg ."},
    {"objects", kRunAndLine, 2, 2, Objects::kDrawings, kMenuDrawing, ". .. .... ."},
    // View: Reset View | zooms | flags (the defaults)
    {"view flags", kRunAndLine, 1, 1, Objects::kNone, kMenuView, ". ........ vvvv."},
};

class UpdateMenus : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->CreateMenuBar();
        bar = static_cast<MenuBar *>(editor->menuBar);
    }

    MenuBar *bar = nullptr;
};

// The cases run in turn on one menu bar, so each menu's items are seen changing both ways.
TEST_F(UpdateMenus, ItemStatesFollowTheDocument)
{
    for (const UpdateCase &c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadTestDocument(editor, c.text, c.start, c.end));
        editor->document.objectSelection.SetElementCount(0);
        if (c.objects == Objects::kDrawings) { ASSERT_TRUE(SelectTestDrawings(editor)); }
        if (c.objects == Objects::kLaterGroups)
        {
            KettricStructure *root = editor->document.GetRootStructure();
            for (KettricStructure *top = root->GetFirstSubnodeStructure(); top != nullptr; top = top->GetNextStructure())
            {
                DocumentNode *node = DocumentNode::FromStructure(top);
                if (node->GetKind() == kGroupKind && node != editor->document.GetMainGroup())
                    editor->document.objectSelection.AddElement(node);
            }
            ASSERT_EQ(editor->document.objectSelection.GetElementCount(), 2);
        }
        editor->UpdateMenus(c.menu);
        EXPECT_EQ(DescribeMenu(*bar, c.menu), c.states);
    }
}

TEST_F(UpdateMenus, DrawingLayerAndViewFlagsAreChecked)
{
    editor->settings.state.toolPanel.drawInForeground = true;
    editor->settings.state.viewFlags = kViewMathSpaces | kViewActiveBaseline;
    editor->UpdateMenus(kMenuDrawing);
    editor->UpdateMenus(kMenuView);
    EXPECT_EQ(DescribeMenu(*bar, kMenuDrawing), "v gg gggg .");
    EXPECT_EQ(DescribeMenu(*bar, kMenuView), ". ........ .v..v");
    editor->settings.state.toolPanel.drawInForeground = false;
    editor->settings.state.viewFlags = 0;
    editor->UpdateMenus(kMenuDrawing);
    editor->UpdateMenus(kMenuView);
    EXPECT_EQ(DescribeMenu(*bar, kMenuDrawing), ". gg gggg .");
    EXPECT_EQ(DescribeMenu(*bar, kMenuView), ". ........ .....");
}

TEST_F(UpdateMenus, ItemsOwnedElsewhereAreLeftAlone)
{
    // The undo, mode, zoom, File, Settings and Box Equation items keep what their owners set.
    ASSERT_TRUE(LoadTestDocument(editor, kRunAndLine, 2, 2));
    ASSERT_TRUE(SelectTestDrawings(editor));
    const int32_t owned[] = {kMenuUndo, kMenuRedoAll, kMenuMathMode, kMenuTextMode, kMenuZoomFirst + 1,
                             kMenuSave, kMenuExit, kMenuBoxEquation, kMenuAbout, kMenuEditorConfiguration};
    for (bool state : {false, true})
    {
        for (int32_t id : owned)
        {
            bar->EnableMenuItem(id, state);
            bar->CheckMenuItem(id, !state);
        }
        for (int32_t menu = 0; menu <= kMenuCount + 1; ++menu) editor->UpdateMenus(menu);
        for (int32_t id : owned)
        {
            EXPECT_EQ(bar->IsItemGreyed(id), !state) << id;
            EXPECT_EQ(bar->IsItemChecked(id), !state) << id;
        }
    }
    // The menu bar is made once: a second call keeps it and its states.
    MenuState *first = editor->menuBar;
    EXPECT_EQ(editor->CreateMenuBar(), first);
    EXPECT_FALSE(bar->IsItemGreyed(kMenuUndo));
}

TEST_F(UpdateMenus, AnEmbeddedEditorsBarGreysSaveAndSaveAs)
{
    DestroyTheEditor();
    Editor *embedded = ConstructTheEditor(true);
    embedded->CreateMenuBar();
    auto *embeddedBar = static_cast<MenuBar *>(embedded->menuBar);
    EXPECT_EQ(DescribeMenu(*embeddedBar, kMenuFile), "... gg. .");
    embedded->UpdateMenus(kMenuFile);
    EXPECT_EQ(DescribeMenu(*embeddedBar, kMenuFile), "... gg. .");
    DestroyTheEditorRecord();
    ResetTheEditor();
    editor = TheEditor;
}

}  // namespace
}  // namespace oq::test
