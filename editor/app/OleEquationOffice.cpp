// The embedded equation object in Word and PowerPoint: the container recognised when the site is
// set, the new-equation steps, the font size taken from the container, the own shape looked up at
// every verb, and the shape's position and alternative text after a presentation.
#include "editor/app/OleEquationObject.h"

#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/app/ContainerFontSize.h"
#include "editor/app/ContainerShapes.h"
#include "editor/app/OfficeMathImport.h"
#include "editor/editing/Editor.h"

#include <cstdint>
#include <vector>

namespace oq {

namespace {

// Characters after which a new Word equation needs no space.
bool IsNoSpaceCharacter(char16_t c)
{
    switch (c)
    {
    case u'\t': case u' ': case u'!': case u')': case u',': case u'-': case u'.': case u':':
    case u';': case u'?': case u']': case u'}': case 0x00A0: case 0x200D: case 0x202F: case 0x205F:
        return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

// The alternative text of the document under the preferences, as UTF-16; empty with 'altt' off.
std::u16string MakeAlternativeText(const Editor &editor)
{
    const Preferences &preferences = editor.settings.preferences;
    if (!preferences.options[kOptionAlternativeText]) return {};
    TextString text;
    editor.document.WriteAltText(preferences.alternativeTextFormat, &text);
    const char *bytes = static_cast<const char *>(text);
    if (bytes == nullptr || bytes[0] == 0) return {};
    std::vector<char16_t> units(size_t(GetUtf8TextUtf16Size(bytes)) + 1);
    int32_t written = ConvertUtf8ToUtf16(bytes, units.data(), int32_t(units.size()));
    return std::u16string(units.data(), size_t(written));
}

// The range from start to end of the story that holds the selection, or null.
WordRange *GetStoryRange(WordRange *selectionRange, int32_t start, int32_t end)
{
    WordRange *range = nullptr;
    if (selectionRange == nullptr || selectionRange->GetStoryRange(start, end, &range) != ComResult::kOk) return nullptr;
    return range;
}

}  // namespace

void OleEquationObject::ReleaseContainerInterfaces()
{
    ReleaseInterface(wordShape);
    ReleaseInterface(wordDocument);
    ReleaseInterface(powerPointShape);
    ReleaseInterface(presentation);
    wordStoryNumber = 0;
}

void OleEquationObject::RecognizeContainer()
{
    if (site == nullptr) return;
    OleUnknown *container = nullptr;
    if (site->GetContainer(&container) != ComResult::kOk || container == nullptr) return;
    // A site set again (or a second container) repeats no insertion steps: no second space or import.
    bool inserting = createdNew && !insertionStepsRun;
    OleObject *containerObject = nullptr;
    Guid classId{};
    bool known = QueryAs(container, kOleObjectInterface, &containerObject) == ComResult::kOk &&
                 containerObject != nullptr && containerObject->GetUserClassID(&classId) == ComResult::kOk;
    ReleaseInterface(containerObject);
    if (known && classId == kWordDocumentClass)
    {
        if (QueryAs(container, kWordDocumentInterface, &wordDocument) == ComResult::kOk && wordDocument != nullptr)
        {
            insertionStepsRun = insertionStepsRun || createdNew;
            SyncFromWordShape(inserting);
        }
        else
            wordDocument = nullptr;
    }
    else if (known && classId == kPowerPointPresentationClass)
    {
        if (QueryAs(container, kPowerPointPresentationInterface, &presentation) == ComResult::kOk &&
            presentation != nullptr)
        {
            insertionStepsRun = insertionStepsRun || createdNew;
            PowerPointText *text = nullptr;
            if (inserting && presentation->GetSelectionText(&text) == ComResult::kOk && text != nullptr)
            {
                SyncFontSizeFromPowerPointShape(text);
                text->Release();
            }
        }
        else
        {
            presentation = nullptr;
        }
    }
    container->Release();
}

void OleEquationObject::SyncFromWordShape(bool inserting)
{
    WordSelection *selection = nullptr;
    if (wordDocument->GetSelection(&selection) != ComResult::kOk || selection == nullptr) return;
    int32_t story = 0;
    if (selection->GetStoryNumber(&story) == ComResult::kOk) wordStoryNumber = story;
    if (!inserting)
    {
        selection->Release();
        return;
    }
    float points = 0.0F;
    if (selection->GetFontSize(&points) == ComResult::kOk) ApplyContainerFontSize(editor, points);
    int32_t a = 0;
    int32_t b = 0;
    if (selection->GetStart(&a) != ComResult::kOk || selection->GetEnd(&b) != ComResult::kOk)
    {
        selection->Release();
        return;
    }
    // Positions count in the story that holds the selection (a footnote, a header, a text box).
    WordRange *selectionRange = nullptr;
    if (selection->GetRange(&selectionRange) != ComResult::kOk) selectionRange = nullptr;
    if (a == b)
    {
        // A space keeps the equation apart from a word that follows it.
        std::u16string next;
        WordRange *range = a < INT32_MAX ? GetStoryRange(selectionRange, a, a + 1) : nullptr;
        bool read = range != nullptr && range->GetText(&next) == ComResult::kOk && !next.empty();
        ReleaseInterface(range);
        // A space Word refuses only leaves the equation beside the word.
        if (!read || !IsNoSpaceCharacter(next[0])) static_cast<void>(selection->InsertText(u" "));
    }
    selection->Release();
    // Office Math at the insertion point, else just before it.
    for (int32_t at : {a, a - 1})
    {
        if (at < 0) break;
        WordRange *range = GetStoryRange(selectionRange, at, at);
        if (range == nullptr) continue;
        bool converted = ImportWordOfficeMath(editor, range);
        range->Release();
        if (converted) break;
    }
    ReleaseInterface(selectionRange);
}

void OleEquationObject::SyncFontSizeFromPowerPointShape(PowerPointText *text)
{
    float points = 0.0F;
    if (text != nullptr && text->GetFontSize(&points) == ComResult::kOk)
        ApplyContainerFontSize(editor, points);
}

void OleEquationObject::SyncFontSizeFromContainer()
{
    if (wordShape != nullptr)
    {
        WordRange *range = nullptr;
        float points = 0.0F;
        if (wordShape->GetRange(&range) == ComResult::kOk && range != nullptr &&
            range->GetFontSize(&points) == ComResult::kOk)
            ApplyContainerFontSize(editor, points);
        ReleaseInterface(range);
    }
    else if (powerPointShape != nullptr)
    {
        PowerPointText *text = nullptr;
        if (powerPointShape->GetText(&text) == ComResult::kOk && text != nullptr)
            SyncFontSizeFromPowerPointShape(text);
        ReleaseInterface(text);
    }
}

void OleEquationObject::FindContainerShape()
{
    ReleaseInterface(wordShape);
    ReleaseInterface(powerPointShape);
    const OleUnknown *own = static_cast<const Dispatch *>(this);
    if (wordDocument != nullptr)
        wordShape = FindWordShape(wordDocument, wordStoryNumber, own);
    else if (presentation != nullptr)
        powerPointShape = FindPowerPointShape(presentation, own);
}

void OleEquationObject::UpdateContainerShape(int32_t depth)
{
    if (wordShape != nullptr)
    {
        WordRange *range = nullptr;
        // Placement and alternative text are the container's finish: a shape that refuses them keeps
        // the equation, only not lowered to the baseline or described.
        if (wordShape->GetRange(&range) == ComResult::kOk && range != nullptr)
            static_cast<void>(range->SetVerticalPosition(-float(depth)));  // see above
        ReleaseInterface(range);
        static_cast<void>(wordShape->SetAlternativeText(MakeAlternativeText(editor)));  // see above
    }
    else if (powerPointShape != nullptr)
    {
        // As for Word's shape above.
        static_cast<void>(powerPointShape->SetAlternativeText(MakeAlternativeText(editor)));
    }
}

}  // namespace oq
