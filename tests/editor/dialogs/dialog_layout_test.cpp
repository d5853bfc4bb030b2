// The layout of every dialog the dialog factory makes, built offscreen on the recording device with
// the build's interface font: texts fit their controls, controls lie inside the client area (an edit
// box's drawn frame with a margin), no two controls overlap unless one holds the other, a field's
// label (or the button before it) stands on the field's row, and a label keeps clear of its field.
#include "PropertyDialogFixture.h"

#include "editor/dialogs/DesignDialog.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/BoxedLabel.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/RecordingDevice.h"
#include "support/BuildFolders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace oq {
namespace {

struct Box
{
    float left = std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();

    bool IsEmpty() const { return !(right > left && bottom > top); }
    void Add(float x, float y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void Add(const Box &box)
    {
        if (box.IsEmpty()) return;
        Add(box.left, box.top);
        Add(box.right, box.bottom);
    }
    float CentreY() const { return (top + bottom) * 0.5F; }
    // Holds the other within the tolerance.
    bool Holds(const Box &other, float tolerance) const
    {
        return other.left >= left - tolerance && other.right <= right + tolerance && other.top >= top - tolerance &&
               other.bottom <= bottom + tolerance;
    }
    // Shares more than the tolerance in both directions.
    bool Overlaps(const Box &other, float tolerance) const
    {
        return std::min(right, other.right) - std::max(left, other.left) > tolerance &&
               std::min(bottom, other.bottom) - std::max(top, other.top) > tolerance;
    }
};

Box MakeBox(float x, float y, float w, float h)
{
    Box box;
    box.Add(x, y);
    box.Add(x + w, y + h);
    return box;
}

std::string Describe(const Box &box)
{
    std::ostringstream text;
    text << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
    return text.str();
}

// One visible widget of a dialog with the rectangle it covers and, for texts, the ink of its text.
struct Control
{
    Widget *widget = nullptr;
    uint32_t type = 0;
    std::string text;
    Box box;
    Box ink;  // the drawn glyphs, in dialog points
};

// The bounds of what a render object gave the device (vertex positions), moved to (x, y).
Box VertexBounds(RecordingDevice &device, const RenderObject &object, uint32_t vertexCount, float x, float y)
{
    Box box;
    auto found = device.buffers.find(object.vertexBuffer);
    if (found == device.buffers.end() || object.vertexStride == 0) return box;
    const std::vector<uint8_t> &bytes = found->second.bytes;
    for (size_t i = 0; i < vertexCount && (i + 1) * object.vertexStride <= bytes.size(); ++i)
    {
        float p[2];
        std::memcpy(p, bytes.data() + i * object.vertexStride, sizeof(p));
        box.Add(p[0] + x, p[1] + y);
    }
    return box;
}

std::string WidgetName(const Control &control)
{
    const uint32_t t = control.type;
    std::string name = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
    if (!control.text.empty()) name += " \"" + control.text + "\"";
    return name + " " + Describe(control.box);
}

bool IsTextWidget(uint32_t type)
{
    return type == 'text' || type == 'link' || type == 'edit' || type == 'txbt' || type == 'chck' || type == 'rdio';
}

// Decorations: panels, rules, frames and pictures, which may cross each other.
bool IsDecoration(uint32_t type)
{
    return type == 'quad' || type == 'fill' || type == 'line' || type == 'rect' || type == 'circ' || type == 'imag';
}

// Containers and pictures that only hold other widgets or lie under them.
bool IsHolder(uint32_t type) { return type == 'root' || type == 'grup' || type == 'cont' || type == 'page' || type == 'shad'; }

// The visible widgets below the root with their rectangles in dialog points.
void CollectControls(RecordingDevice &device, Widget *root, std::vector<Control> *controls)
{
    for (Widget *widget = root->GetFirstSubwidget(); widget != nullptr; widget = widget->GetNextWidget())
    {
        if (widget->GetWidgetFlags() & kWidgetHidden) continue;
        Control control;
        control.widget = widget;
        control.type = widget->GetWidgetType();
        const Point2D at = widget->GetGlobalPosition();
        const Vector2D size = widget->GetWidgetSize();
        if (IsTextWidget(control.type))
        {
            auto *text = static_cast<TextWidget *>(widget);
            control.text = text->text.GetText();
            control.ink = VertexBounds(device, text->object, text->item.vertexCount, at.x + text->textXOffset,
                                       at.y + text->baselineOffset);
        }
        switch (control.type)
        {
        case 'txbt':
        {
            // The box as drawn, which may differ from the widget's size.
            auto *button = static_cast<BoxedLabel *>(widget);
            control.box = VertexBounds(device, button->box, button->box.item.vertexCount, at.x, at.y);
            break;
        }
        case 'text':
        case 'link': control.box = control.ink; break;
        case 'edit':
        {
            // The frame as drawn.
            auto *edit = static_cast<EditBox *>(widget);
            control.box = VertexBounds(device, edit->frame, edit->frame.item.vertexCount, at.x, at.y);
            if (control.box.IsEmpty()) control.box = MakeBox(at.x - 4.0F, at.y - 14.0F, size.x + 8.0F, 20.0F);
            break;
        }
        case 'chck':
        case 'rdio':
            control.box = MakeBox(at.x, at.y - 11.0F, 14.0F, 14.0F);
            control.box.Add(control.ink);
            break;
        case 'list':
        {
            auto *list = static_cast<ListBox *>(widget);
            control.box = MakeBox(at.x, at.y, size.x, list->rowHeight * float(list->visibleRows));
            break;
        }
        case 'line':
        {
            auto *line = static_cast<DrawableWidget *>(widget);
            control.box = VertexBounds(device, line->object, line->item.vertexCount, at.x, at.y);
            break;
        }
        default: control.box = MakeBox(at.x, at.y, size.x, size.y); break;
        }
        if (!IsHolder(control.type) && !control.box.IsEmpty()) controls->push_back(control);
        CollectControls(device, widget, controls);
    }
}

bool IsAncestor(const Widget *above, const Widget *widget)
{
    for (const Widget *w = widget->GetSuperWidget(); w != nullptr; w = w->GetSuperWidget())
        if (w == above) return true;
    return false;
}

bool IsInList(const Widget *widget)
{
    for (const Widget *w = widget->GetSuperWidget(); w != nullptr; w = w->GetSuperWidget())
        if (w->GetWidgetType() == 'list') return true;
    return false;
}

// Everything found wrong with the dialog's layout, one line each; "" when it is right.
std::string CheckLayout(RecordingDevice &device, DialogWindow *dialog)
{
    dialog->UpdatePosition();
    std::vector<Control> controls;
    CollectControls(device, dialog, &controls);
    const Box client = MakeBox(0.0F, 0.0F, float(dialog->width), float(dialog->height));
    constexpr float kTolerance = 0.75F;
    std::string faults;
    auto fault = [&](const std::string &line) { faults += "  " + line + "\n"; };

    // An edit box's frame keeps this far from the dialog's edges, so that all of it shows.
    constexpr float kFieldMargin = 8.0F;
    Box inner = client;
    inner.left += kFieldMargin;
    inner.top += kFieldMargin;
    inner.right -= kFieldMargin;
    inner.bottom -= kFieldMargin;
    for (const Control &control : controls)
    {
        if (!client.Holds(control.box, kTolerance)) fault("outside the client area: " + WidgetName(control));
        else if (control.type == 'edit' && !inner.Holds(control.box, 0.0F))
            fault("frame within " + std::to_string(int(kFieldMargin)) + " of the edge: " + WidgetName(control));
        // A button's label inside its box, clear of the frame.
        if (control.type == 'txbt' && !control.ink.IsEmpty())
        {
            Box inside = control.box;
            inside.left += 2.0F;
            inside.right -= 2.0F;
            if (!inside.Holds(control.ink, 0.0F))
                fault("text does not fit: " + WidgetName(control) + " ink " + Describe(control.ink));
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
    {
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            const Control &a = controls[i];
            const Control &b = controls[j];
            if (IsAncestor(a.widget, b.widget) || IsAncestor(b.widget, a.widget)) continue;
            // Pictures cross each other, and picture buttons stand on the lines they decorate.
            if (IsDecoration(a.type) && (IsDecoration(b.type) || b.type == 'pcbt')) continue;
            if (IsDecoration(b.type) && a.type == 'pcbt') continue;
            if (!a.box.Overlaps(b.box, kTolerance)) continue;
            if (a.box.Holds(b.box, kTolerance) || b.box.Holds(a.box, kTolerance)) continue;
            fault("overlap: " + WidgetName(a) + " and " + WidgetName(b));
        }
    }
    // The label or button right before a field and the one right after it (within 200 and 48 points,
    // within a row up or down; not the rows of a list) share its row: centres within 3 points (a label by the middle of its capitals).
    const float capital = EditorDialog::GetInterfaceFont()->capitalHeight;
    for (const Control &field : controls)
    {
        if (field.type != 'edit') continue;
        const float fieldCentre = field.box.CentreY();
        auto *edit = static_cast<const EditBox *>(field.widget);
        const float fieldBaseline = edit->GetGlobalPosition().y + edit->baselineOffset;
        const float fieldTextCentre = fieldBaseline - 0.5F * capital * edit->layoutState.size;
        for (const bool after : {false, true})
        {
            const Control *nearest = nullptr;
            for (const Control &other : controls)
            {
                if ((other.type != 'text' && other.type != 'txbt') || IsInList(other.widget)) continue;
                const float gap = after ? other.box.left - field.box.right : field.box.left - other.box.right;
                if (gap < -kTolerance || gap > (after ? 48.0F : 200.0F)) continue;
                if (std::fabs(other.box.CentreY() - fieldCentre) > 18.0F) continue;
                const float nearestGap = nearest == nullptr ? 0.0F
                                         : after        ? nearest->box.left - field.box.right
                                                        : field.box.left - nearest->box.right;
                if (nearest == nullptr || gap < nearestGap) nearest = &other;
            }
            if (nearest == nullptr) continue;
            float centre = nearest->box.CentreY();
            if (nearest->type == 'text')
            {
                auto *label = static_cast<const TextWidget *>(nearest->widget);
                const float baseline = label->GetGlobalPosition().y + label->baselineOffset;
                centre = baseline - 0.5F * capital * label->layoutState.size;
            }
            if (std::fabs(centre - fieldTextCentre) > 3.0F)
                fault("not on its field's row: " + WidgetName(*nearest) + (after ? " after " : " before ") +
                      WidgetName(field));
        }
    }
    // The label before a field or a picture button (a selector's first) ends at least 4 points before
    // its frame.
    constexpr float kLabelGap = 4.0F;
    for (const Control &field : controls)
    {
        if (field.type != 'edit' && field.type != 'pcbt') continue;
        const Control *label = nullptr;
        for (const Control &other : controls)
        {
            if (other.type != 'text' || IsInList(other.widget) || other.box.right > field.box.right) continue;
            const float gap = field.box.left - other.box.right;
            if (gap > 200.0F || field.box.left - other.box.left < 0.0F) continue;
            if (std::min(other.box.bottom, field.box.bottom) - std::max(other.box.top, field.box.top) <= 0.0F) continue;
            if (label == nullptr || other.box.right > label->box.right) label = &other;
        }
        if (label != nullptr && field.box.left - label->box.right < kLabelGap)
            fault("label touches its field: " + WidgetName(*label) + " before " + WidgetName(field));
    }
    return faults;
}

// A node of each kind that has a properties dialog.
const char *const kEveryKind =
    "Gr { Bg (lg=4) {} Sb {s{\"f\"}} Pr {} Sp (s=36) {} Sp (t) {} Rd (ns) { Gr { Bg {} Sb {s{\"y\"}} } } "
    "Dv { Gr { Bg {} Sb {s{\"7\"}} } } Wm { Gr { Bg {} Sb {s{\"x\"}} } } St { Gr { Bg {} Sb {s{\"=\"}} } } "
    "Sc { Gr (t='subs') { Bg {} Sb {s{\"1\"}} } } Fr { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } } "
    "Ph (t='full') { Bg {} Sb {s{\"q\"}} } It { Gr { Bg {} } } In { Gr { Bg {} } } "
    "Br { u32{0,0x29} Gr { Bg {} Sb {s{\"a\"}} } } Mx (r=2,c=2) { Gr { Bg {} } Gr { Bg {} } Gr { Bg {} } Gr { Bg {} } } }";

class DialogLayoutTest : public test::PropertyDialogFixture
{
protected:
    void SetUp() override
    {
        PropertyDialogFixture::SetUp();
        // The renderer's Data folder links the build's fonts, so the shared resources load the
        // interface font the program uses.
        const std::filesystem::path data = GetRenderer()->GetDataFolder();
        for (const auto &entry : std::filesystem::directory_iterator(test::DataFolder()))
        {
            const std::filesystem::path link = data / entry.path().filename();
            if (entry.path().extension() == ".vorl" && !std::filesystem::exists(link))
                std::filesystem::create_symlink(entry.path(), link);
        }
        ReleaseSharedUiResources();
        CreateSharedUiResources();
        ASSERT_NE(EditorDialog::GetInterfaceFont(), nullptr) << "the build compiles the interface font";
        device = static_cast<RecordingDevice *>(GetRenderer()->GetDevice());
    }

    void TearDown() override
    {
        while (DialogWindow *dialog = Dialog()) delete dialog;
        ReleaseSharedUiResources();
        PropertyDialogFixture::TearDown();
    }

    // Opens the dialog, checks it (every page of a design dialog), then closes it; the findings
    // are named by the title.
    void Check(DialogWindow *dialog, std::string *findings, int32_t *checked)
    {
        if (dialog == nullptr) return;
        Open(dialog);
        const std::string title = Windows().titles[dialog->GetWindow()];
        auto *design = dynamic_cast<DesignDialog *>(dialog);
        const int32_t pages = design != nullptr ? design->pageCount : 1;
        for (int32_t page = 0; page < pages; ++page)
        {
            if (design != nullptr) design->ShowPage(page);
            const std::string faults = CheckLayout(*device, dialog);
            if (!faults.empty())
                *findings += title + (design != nullptr ? " page " + std::to_string(page) : "") + ":\n" + faults;
        }
        ++*checked;
        while (DialogWindow *open = Dialog()) delete open;
        Turn();
    }

    RecordingDevice *device = nullptr;
};

TEST_F(DialogLayoutTest, EveryFactoryDialogIsLaidOutCleanly)
{
    const DialogFactory &factory = GetDialogFactory();
    const WindowHandle owner = editor->mainWindow;
    std::string findings;
    int32_t checked = 0;
    for (int32_t i = 0; i < factory.menuDialogCount; ++i)
        Check(factory.menuDialogs[i].construct(owner), &findings, &checked);
    // The editing forms, over a node of every kind the document holds (the insert forms are menu entries).
    ASSERT_TRUE(Load(kEveryKind));
    for (int32_t i = 0; i < factory.propertyDialogCount; ++i)
    {
        MathNode *node = FindNode(factory.propertyDialogs[i].kind);
        if (node != nullptr) Check(factory.propertyDialogs[i].construct(owner, node), &findings, &checked);
    }
    const uint32_t palette[16] = {0xFF000000U, 0xFF3366CCU, 0xFF00FF00U, 0xFFFFFFFFU};
    Check(factory.colorDialog(owner, "Fill Color", 0xFF336699U, palette, nullptr, nullptr), &findings, &checked);
    Check(factory.saveChangesPrompt(owner, "Equation.eqn", false), &findings, &checked);
    Check(factory.fontSizeDialog(owner), &findings, &checked);
    Check(factory.zoomDialog(owner), &findings, &checked);
    EXPECT_GE(checked, 30);
    EXPECT_TRUE(findings.empty()) << findings;
}

// The check itself sees each kind of fault.
TEST_F(DialogLayoutTest, CheckFindsEachKindOfFault)
{
    auto *dialog = new EditorDialog(editor->mainWindow, "Faults", 300, 120, nullptr);
    Open(dialog);
    EXPECT_EQ(CheckLayout(*device, dialog), "");
    dialog->SetTextStyle(kDialogTextSize, 'LEFT');
    dialog->AddLabel("Width:", 16.0F, 40.0F);
    EditBox *field = dialog->AddField("1", 80.0F, 40.0F, 40.0F, 4, AcceptDigit, false);
    EXPECT_EQ(CheckLayout(*device, dialog), "");
    field->SetLocalPosition(Point2D(80.0F, 25.0F));
    EXPECT_NE(CheckLayout(*device, dialog).find("not on its field's row"), std::string::npos);
    field->SetLocalPosition(Point2D(80.0F, 40.0F));
    dialog->SetTextStyle(kDialogButtonTextSize, 'CENT');
    dialog->AddButton("Load Factory Defaults", 16.0F, 80.0F, false);
    std::string faults = CheckLayout(*device, dialog);
    EXPECT_NE(faults.find("text does not fit"), std::string::npos) << faults;
    dialog->SetTextStyle(kDialogTextSize, 'RGHT');
    dialog->AddLabel("Down-left", 10.0F, 110.0F);
    dialog->AddLabel("Height:", 150.0F, 40.0F);
    faults = CheckLayout(*device, dialog);
    EXPECT_NE(faults.find("outside the client area: text \"Down-left\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("overlap: edit"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("frame within"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("label touches"), std::string::npos) << faults;

    // A frame 6 points from the right edge, and a label ending about a point before its field's frame.
    dialog->SetTextStyle(kDialogTextSize, 'LEFT');
    dialog->AddField("7", 246.0F, 66.0F, 44.0F, 4, AcceptDigit, false);
    dialog->AddLabel("U+", 100.0F, 66.0F);
    dialog->AddField("D7", 120.0F, 66.0F, 52.0F, 6, AcceptHexDigit, false);
    faults = CheckLayout(*device, dialog);
    EXPECT_NE(faults.find("frame within 8 of the edge: edit \"7\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("label touches its field: text \"U+\""), std::string::npos) << faults;
}

}  // namespace
}  // namespace oq
