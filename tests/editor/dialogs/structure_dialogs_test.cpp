// The structure option dialogs: boxes shown from a node, what clicking them and OK does to the node
// and its optional groups (with the caret rule of a removed group), the enabling rules of Fraction,
// Script and Phantom, Make Phantom, and the one undo step of every OK; Cancel, Escape and the close
// box change nothing.
#include "PropertyDialogFixture.h"
#include "editor/dialogs/AlignmentSelector.h"
#include "editor/dialogs/FractionPropertiesDialog.h"
#include "editor/dialogs/StructureOptionDialogs.h"
#include "editor/document/GroupNode.h"
#include "editor/document/PhantomNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/PictureButton.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/LongDivisionNode.h"
#include "editor/structures/PrimeNode.h"
#include "editor/structures/RadicalNode.h"
#include "editor/structures/ScriptNode.h"
#include "editor/structures/StackNode.h"
#include "editor/structures/WideMarkOutlines.h"

#include <string>
#include <vector>

namespace oq {
namespace {

// Runs the structure option dialogs through PropertyDialogFixture; ExpectCases drives the table
// cases, and the later tests drive the dialogs one at a time.
class StructureDialogs : public test::PropertyDialogFixture
{
protected:
    // A document and selection, the boxes clicked in the kind's dialog, then OK: the boxes shown
    // first (label -> marked), the tree after and the equation text's properties.
    struct Case
    {
        // Shown by SCOPED_TRACE, so a failure names the case it came from.
        const char *name;
        std::string document;
        // start and end are the selection offsets handed to Load, within the run marked $B; 1, 1
        // puts the caret after that run's first character, as the "3‸" and "x‸" sketches show.
        int32_t start;
        int32_t end;
        // Every label passed to ExpectCases that is absent here must show unmarked; labels left
        // out of that list are not checked at all.
        std::vector<const char *> shownOn;
        // Clicked in this order; a box may appear once to turn it off or on, so the order matters
        // only where one box enables another.
        std::vector<const char *> clicks;
        // The sketch expected after OK, with ‸ marking where the caret ends up.
        const char *sketch;
        const char *text;  // a part of the compact equation text after OK; null: not checked
    };

    // For each case: loads the document, records its text, opens the kind's dialog, compares each
    // label's mark with its membership in shownOn, clicks, presses OK, then requires a closed
    // dialog, exactly one undo step, the sketch, the optional text part and clean invariants, and
    // finally that one Undo gives back the exact text.
    void ExpectCases(uint32_t kind, const std::vector<const char *> &labels, const std::vector<Case> &cases)
    {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(Load(c.document, c.start, c.end));
            // Taken before the dialog opens, so the undo check compares against the untouched
            // document.
            std::string before = Text();
            ASSERT_NE(OpenProperties(kind), nullptr);
            for (const char *label : labels)
            {
                bool on = false;
                // A linear search of shownOn; a duplicate label there changes nothing.
                for (const char *shown : c.shownOn) on = on || std::string(shown) == label;
                EXPECT_EQ(Marked(label), on) << label;
            }
            for (const char *label : c.clicks) ClickBox(label);
            ClickOk();
            EXPECT_EQ(Dialog(), nullptr);
            // The cases with no clicks expect "1/1" as well, so OK records a step even when
            // nothing changed.
            EXPECT_EQ(Steps(), "1/1");
            EXPECT_EQ(Sketch(), c.sketch);
            if (c.text != nullptr)
            {
                // A substring search: "Pr {" or "Rd {" passes only when no flag list stands
                // between the kind and its brace.
                EXPECT_NE(Text().find(c.text), std::string::npos) << Text();
            }
            EXPECT_EQ(test::CheckEditorInvariants(editor), "");
            // ASSERT so a failed undo stops the loop instead of loading the next case on a broken
            // history.
            ASSERT_TRUE(editor->Undo());
            EXPECT_EQ(Text(), before);
        }
    }
};

// The caret sits in the degree group's "3", so removing that group must move the caret out of it.
const char *const kRadicalWithDegree =
    "Gr { Bg {} Sb {s{\"x\"}} Rd { Gr (t='degr') { Bg {} Sb $B {s{\"3\"}} } Gr { Bg {} Sb {s{\"y\"}} } } }";
// The same tree with the caret in the "x" before the radical, where removing the degree must leave
// it alone.
const char *const kRadicalCaretBefore =
    "Gr { Bg {} Sb $B {s{\"x\"}} Rd { Gr (t='degr') { Bg {} Sb {s{\"3\"}} } Gr { Bg {} Sb {s{\"y\"}} } } }";
// No degree group and the (ns) flag, so "Disable italic kerning" shows marked.
const char *const kRadicalPlain = "Gr { Bg $B {} Rd (ns) { Gr { Bg {} Sb {s{\"y\"}} } } }";

TEST_F(StructureDialogs, PrimeRadicalAndDivision)
{
    // Marked means no nb flag: clicking a marked box writes "Pr (nb)", clicking an unmarked one
    // clears it back to "Pr {".
    ExpectCases(kPrimeKind, {"Enable bold prime"},
                {
                    {"bold prime off writes nb", "Gr { Bg $B {} Sb {s{\"f\"}} Pr {} }", 0, 0, {"Enable bold prime"},
                     {"Enable bold prime"}, "row[‸ math\"f\" prim ]", "Pr (nb)"},
                    {"bold prime on clears nb", "Gr { Bg $B {} Sb {s{\"f\"}} Pr (nb) {} }", 0, 0, {},
                     {"Enable bold prime"}, "row[‸ math\"f\" prim ]", "Pr {"},
                });
    const std::vector<const char *> radical = {"Include degree group", "Disable italic kerning"};
    // A removed group holding the caret leaves the caret just after the radical (the ‸ after
    // rdcl{...}); a new degree group shows as an empty second group in the sketch.
    ExpectCases(kRadicalKind, radical,
                {
                    {"degree off with the caret inside", kRadicalWithDegree, 1, 1, {"Include degree group"},
                     {"Include degree group"}, "row[ math\"x\" rdcl{[ math\"y\" ]}‸ ]", nullptr},
                    {"degree off with the caret elsewhere", kRadicalCaretBefore, 1, 1, {"Include degree group"},
                     {"Include degree group"}, "row[ math\"x‸\" rdcl{[ math\"y\" ]} ]", nullptr},
                    {"degree kept with its content", kRadicalWithDegree, 1, 1, {"Include degree group"}, {},
                     "row[ math\"x\" rdcl{[ math\"3‸\" ] / [ math\"y\" ]} ]", nullptr},
                    {"degree on creates an empty group", kRadicalPlain, 0, 0, {"Disable italic kerning"},
                     {"Include degree group", "Disable italic kerning"}, "row[‸ rdcl{[ math\"y\" ] / [ ]} ]", "Rd {"},
                });
    // The quotient group is tagged 'quot' and holds the caret at offset 1 of "2".
    const char *division = "Gr { Bg {} Dv { Gr { Bg {} Sb {s{\"7\"}} } Gr (t='quot') { Bg {} Sb $B {s{\"2\"}} } } }";
    // Turning the quotient on with none present adds an empty group written as Gr (t='quot').
    ExpectCases(kLongDivisionKind, {"Include quotient group"},
                {
                    {"quotient off with the caret inside", division, 1, 1, {"Include quotient group"},
                     {"Include quotient group"}, "row[ divs{[ math\"7\" ]}‸ ]", nullptr},
                    {"quotient on", "Gr { Bg $B {} Dv { Gr { Bg {} Sb {s{\"7\"}} } } }", 0, 0, {},
                     {"Include quotient group"}, "row[‸ divs{[ math\"7\" ] / [ ]} ]", "Gr (t='quot')"},
                });
}

TEST_F(StructureDialogs, WideMarkStackAndScript)
{
    // The label group is tagged 'labl' and holds the caret; the first case checks that "un"
    // appears in the text once underneath is clicked on.
    const char *wide = "Gr { Bg {} Wm { Gr { Bg {} Sb {s{\"x\"}} } Gr (t='labl') { Bg {} Sb $B {s{\"a\"}} } } }";
    // The second case starts from (sm), which shows as "Use tight layout" marked; clicking it
    // clears the flag while a new empty label group is added.
    ExpectCases(kWideMarkKind, {"Draw mark underneath", "Use tight layout", "Include label"},
                {
                    {"label off with the caret inside, underneath on", wide, 1, 1, {"Include label"},
                     {"Include label", "Draw mark underneath"}, "row[ wide{[ math\"x\" ]}‸ ]", "un"},
                    {"label on, tight off", "Gr { Bg $B {} Wm (sm) { Gr { Bg {} Sb {s{\"x\"}} } } }", 0, 0,
                     {"Use tight layout"}, {"Include label", "Use tight layout"}, "row[‸ wide{[ math\"x\" ] / [ ]} ]",
                     "Gr (t='labl')"},
                });
    // Turning the lower label off and the upper on drops "a" and adds an empty group, and the
    // caret leaves with the removed group; tight layout writes (sm).
    const char *stack = "Gr { Bg {} St { Gr { Bg {} Sb {s{\"=\"}} } Gr (t='lowr') { Bg {} Sb $B {s{\"a\"}} } } }";
    ExpectCases(kStackKind, {"Include lower label", "Include upper label", "Use tight layout"},
                {
                    {"lower off with the caret inside, upper and tight on", stack, 1, 1, {"Include lower label"},
                     {"Include lower label", "Include upper label", "Use tight layout"},
                     "row[ stck{[ math\"=\" ] / [ ]}‸ ]", "St (sm)"},
                    {"OK without a change", stack, 1, 1, {"Include lower label"}, {},
                     "row[ stck{[ math\"=\" ] / [ math\"a‸\" ]} ]", nullptr},
                });
    // The caret is in the subscript "1"; the superscript "2" must survive its removal.
    const char *scripts = "Gr { Bg {} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb $B {s{\"1\"}} } "
                          "Gr (t='sups') { Bg {} Sb {s{\"2\"}} } } }";
    // The three flag boxes clicked together are expected to show in the text as "Sc (pr,ow,ns)".
    ExpectCases(kScriptKind,
                {"Include subscript", "Include superscript", "Preceding script", "Align scripts outward",
                 "Disable italic kerning"},
                {
                    {"subscript off with the caret inside, flags on", scripts, 1, 1,
                     {"Include subscript", "Include superscript"},
                     {"Include subscript", "Preceding script", "Align scripts outward", "Disable italic kerning"},
                     "row[ math\"x\" scpt{[ math\"2\" ]}‸ ]", "Sc (pr,ow,ns)"},
                    {"OK without a change", scripts, 1, 1, {"Include subscript", "Include superscript"}, {},
                     "row[ math\"x\" scpt{[ math\"1‸\" ] / [ math\"2\" ]} ]", nullptr},
                });

    // Both include boxes off: OK and Enter do nothing until one is back on.
    ASSERT_TRUE(Load(scripts, 1, 1));
    // Recorded before the dialog opens, so an ignored Enter or OK must leave the history exactly
    // as it was.
    std::string before = Steps();
    ASSERT_NE(OpenProperties(kScriptKind), nullptr);
    ClickBox("Include subscript");
    EXPECT_TRUE(Enabled(OkButton()));
    ClickBox("Include superscript");
    EXPECT_FALSE(Enabled(OkButton()));
    // Enter and OK are both tried while OK is disabled; neither may close the dialog.
    Enter();
    ClickOk();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Steps(), before);
    ClickBox("Include superscript");
    EXPECT_TRUE(Enabled(OkButton()));
    // Once OK is enabled again Enter acts as OK, and the result keeps only the superscript.
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Sketch(), "row[ math\"x\" scpt{[ math\"2\" ]}‸ ]");
}

// The shared tail after a fraction's flags: a numerator aligned 'left', a denominator with no
// alignment, and the braces closing Fr and the outer group.
const char *const kFractionOf = "{ Gr (t='numr',al='left') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } }";

TEST_F(StructureDialogs, FractionBoxesFollowTheTypeAndSelectorsToggle)
{
    // For each fraction type, which of the three flag boxes is enabled.
    struct Case
    {
        const char *type;
        bool small;
        bool bar;
        bool noSlant;
    };
    // Each of the three types enables a different set of boxes.
    const Case cases[] = {
        {"vert", true, true, false},
        {"horz", false, false, true},
        {"diag", true, false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        // Every flag set: a disabled box keeps its state through OK.
        ASSERT_TRUE(Load(std::string("Gr { Bg $B {} Fr (t='") + c.type + "',sm,at,ns) " + kFractionOf));
        std::string before = Text();
        auto *dialog = dynamic_cast<FractionPropertiesDialog *>(OpenProperties(kFractionKind));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Enabled(dialog->smallBox), c.small);
        EXPECT_EQ(Enabled(dialog->barBox), c.bar);
        EXPECT_EQ(Enabled(dialog->noSlantBox), c.noSlant);
        // As the node holds them (a type may correct the flags it reads).
        auto *read = static_cast<FractionNode *>(FindNode(kFractionKind));
        EXPECT_EQ(Marked("Use small layout"), read->small);
        EXPECT_EQ(Marked("Draw fraction bar"), !read->atop);
        EXPECT_EQ(Marked("Disable italic kerning"), read->noSlant);
        // The numerator selector shows the 'left' read from al; a group without al reads as 0.
        EXPECT_EQ(dialog->numeratorSelector->GetValue(), uint32_t('left'));
        EXPECT_EQ(dialog->denominatorSelector->GetValue(), 0u);
        // OK still records one step, but the text must equal the loaded text because no box moved.
        ClickOk();
        EXPECT_EQ(Steps(), "1/1");
        EXPECT_EQ(Text(), before);
        ASSERT_TRUE(editor->Undo());
    }

    // The pressed numerator button pressed again stores 0; the denominator takes 'rght'; the
    // enabled boxes write their flags.
    ASSERT_TRUE(Load(std::string("Gr { Bg $B {} Fr ") + kFractionOf));
    auto *dialog = dynamic_cast<FractionPropertiesDialog *>(OpenProperties(kFractionKind));
    ASSERT_NE(dialog, nullptr);
    // Button 0 is the numerator's pressed 'left' button; pressing it again deselects it, and the
    // numerator stores 0.
    ClickWidget(dialog->numeratorSelector->GetButton(0));
    ClickWidget(dialog->denominatorSelector->GetButton(2));
    // Small layout on and the bar off, which the node stores as atop set; noSlant was never
    // touched and stays false.
    ClickBox("Use small layout");
    ClickBox("Draw fraction bar");
    ClickOk();
    EXPECT_EQ(Steps(), "1/1");
    auto *fraction = static_cast<FractionNode *>(FindNode(kFractionKind));
    EXPECT_EQ(fraction->GetNumerator()->alignment, 0u);
    EXPECT_EQ(fraction->GetDenominator()->alignment, uint32_t('rght'));
    EXPECT_TRUE(fraction->small && fraction->atop && !fraction->noSlant);
}

TEST_F(StructureDialogs, PhantomTypesAndMakePhantom)
{
    // type is the phantom type as loaded, the three booleans are the expected box marks, and
    // written is the type the node must hold after an OK that changes nothing.
    struct Case
    {
        const char *type;  // as read; "" for a type outside the list
        bool vertical;
        bool horizontal;
        bool overlap;
        uint32_t written;
    };
    // 'rlap' and 'llap' show all three boxes marked, like 'flov', but an untouched OK writes back
    // their own type rather than kPhantomFullOverlay.
    const Case cases[] = {
        {"vert", true, false, false, kPhantomVertical}, {"horz", false, true, false, kPhantomHorizontal},
        {"full", true, true, false, kPhantomFull},      {"hzov", false, true, true, kPhantomOverlay},
        {"flov", true, true, true, kPhantomFullOverlay},
        // The overlaps show as 'flov' and keep their type while the boxes stay.
        {"rlap", true, true, true, kPhantomRightOverlap}, {"llap", true, true, true, kPhantomLeftOverlap},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(Load(std::string("Gr { Bg $B {} Ph (t='") + c.type + "') { Bg {} Sb {s{\"q\"}} } }"));
        ASSERT_NE(OpenProperties(kPhantomKind), nullptr);
        EXPECT_EQ(Windows().titles[Dialog()->GetWindow()], "Phantom Properties");
        EXPECT_EQ(Marked("Keep vertical extent"), c.vertical);
        EXPECT_EQ(Marked("Keep horizontal extent"), c.horizontal);
        EXPECT_EQ(Marked("Overlap horizontally"), c.overlap);
        // The overlap box is enabled only while the horizontal extent is marked.
        EXPECT_EQ(Enabled(Box("Overlap horizontally")), c.horizontal);
        ClickOk();
        EXPECT_EQ(Steps(), "1/1");
        EXPECT_EQ(static_cast<PhantomNode *>(FindNode(kPhantomKind))->phantomType, c.written);
        ASSERT_TRUE(editor->Undo());
    }
    // A type outside the list shows as 'horz'.
    bool boxes[3];
    // Fills the three boxes in the order vertical, horizontal, overlap; the unknown 'abcd' gives
    // horizontal only.
    PhantomBoxesFromType('abcd', boxes);
    EXPECT_TRUE(!boxes[0] && boxes[1] && !boxes[2]);

    // The horizontal box off takes the overlap box with it; both extents off disable OK.
    ASSERT_TRUE(Load("Gr { Bg $B {} Ph (t='flov') { Bg {} Sb {s{\"q\"}} } }"));
    ASSERT_NE(OpenProperties(kPhantomKind), nullptr);
    // Clearing the horizontal extent also unmarks the overlap box and disables it.
    ClickBox("Keep horizontal extent");
    EXPECT_FALSE(Marked("Overlap horizontally"));
    EXPECT_FALSE(Enabled(Box("Overlap horizontally")));
    // With both extents off OK is disabled, and Enter leaves the dialog open.
    ClickBox("Keep vertical extent");
    EXPECT_FALSE(Enabled(OkButton()));
    Enter();
    ASSERT_NE(Dialog(), nullptr);
    // Marking horizontal again re-enables the overlap box unmarked; with vertical still off,
    // horizontal plus overlap writes kPhantomOverlay.
    ClickBox("Keep horizontal extent");
    EXPECT_TRUE(Enabled(OkButton()));
    EXPECT_TRUE(Enabled(Box("Overlap horizontally")));
    ClickBox("Overlap horizontally");
    Enter();
    EXPECT_EQ(static_cast<PhantomNode *>(FindNode(kPhantomKind))->phantomType, kPhantomOverlay);

    // A box changed on an overlap gives the boxes' type.
    ASSERT_TRUE(Load("Gr { Bg $B {} Ph (t='llap') { Bg {} Sb {s{\"q\"}} } }"));
    ASSERT_NE(OpenProperties(kPhantomKind), nullptr);
    ClickBox("Overlap horizontally");
    Enter();
    EXPECT_EQ(static_cast<PhantomNode *>(FindNode(kPhantomKind))->phantomType, kPhantomFull);

    // Make Phantom with the initial state wraps the character before the caret into a 'vert'.
    ASSERT_TRUE(Load("Gr { Bg {} Sb $B {s{\"xy\"}} }", 2, 2));
    ASSERT_NE(OpenMenu(kMenuMakePhantom), nullptr);
    EXPECT_EQ(Windows().titles[Dialog()->GetWindow()], "Make Phantom");
    EXPECT_TRUE(Marked("Keep vertical extent") && !Marked("Keep horizontal extent"));
    EXPECT_FALSE(Enabled(Box("Overlap horizontally")));
    std::string before = Steps();
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    auto *phantom = static_cast<PhantomNode *>(FindNode(kPhantomKind));
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->phantomType, kPhantomVertical);
    // Compared only with the step count before the menu opened, not with "1/1".
    EXPECT_NE(Steps(), before);
}

TEST_F(StructureDialogs, CancelEscapeAndTheCloseBoxChangeNothing)
{
    // One document for each kind of dialog, each giving that dialog a node to open from.
    const struct
    {
        uint32_t kind;
        const char *document;
    } dialogs[] = {
        {kPrimeKind, "Gr { Bg $B {} Sb {s{\"f\"}} Pr {} }"},
        {kRadicalKind, kRadicalWithDegree},
        {kLongDivisionKind, "Gr { Bg $B {} Dv { Gr { Bg {} Sb {s{\"7\"}} } } }"},
        {kWideMarkKind, "Gr { Bg $B {} Wm { Gr { Bg {} Sb {s{\"x\"}} } } }"},
        {kStackKind, "Gr { Bg $B {} St { Gr { Bg {} Sb {s{\"=\"}} } } }"},
        {kScriptKind, "Gr { Bg {} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb $B {s{\"1\"}} } } }"},
        {kFractionKind, "Gr { Bg $B {} Fr { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } } }"},
        {kPhantomKind, "Gr { Bg $B {} Ph (t='full') { Bg {} Sb {s{\"q\"}} } }"},
    };
    for (const auto &d : dialogs)
    {
        SCOPED_TRACE(d.document);
        // exit picks the way out: 0 Cancel, 1 Escape, 2 the close box.
        for (int32_t exit = 0; exit < 3; ++exit)
        {
            ASSERT_TRUE(Load(d.document, 1, 1));
            std::string before = Text();
            std::string steps = Steps();
            ASSERT_NE(OpenProperties(d.kind), nullptr);
            // Every box flipped first: nothing of it may reach the node.
            for (Widget *w = Dialog()->GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget())
            {
                // Disabled boxes are skipped, so only values a user could change are flipped.
                if (w->GetWidgetType() == 'chck' && Enabled(w)) static_cast<CheckBox *>(w)->marked ^= 1;
            }
            if (exit == 0) ClickWidget(CancelButton());
            if (exit == 1) Escape();
            if (exit == 2) CloseBox();
            EXPECT_EQ(Dialog(), nullptr);
            EXPECT_EQ(Text(), before);
            // An unchanged step count shows that none of the three exits recorded an undo step.
            EXPECT_EQ(Steps(), steps);
        }
    }
}

}  // namespace
}  // namespace oq
