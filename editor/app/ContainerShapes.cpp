// The equation object's own shape in a Word document or a PowerPoint presentation.
#include "editor/app/ContainerShapes.h"

#include <string>

namespace oq {

namespace {

// The unit number given to GetStartOfUnit. The range searched before the selection starts at the
// beginning of this unit.
constexpr int32_t kEnclosingUnit = 8;
// A PowerPoint window's selection must report this type before its selected shapes are searched.
constexpr int32_t kShapeSelection = 2;

// The first own shape among items 1 to Count of a collection read through the two calls.
template <class Shape, class CountCall, class ItemCall>
Shape *SearchShapes(CountCall count, ItemCall item, int32_t embeddedType, const OleUnknown *own)
{
    int32_t total = 0;
    // A failed count finds nothing. Container collections are 1-based, so the loop runs from 1 to
    // total inclusive.
    if (!Succeeded(count(&total))) return nullptr;
    for (int32_t i = 1; i <= total; ++i)
    {
        Shape *shape = nullptr;
        if (!Succeeded(item(i, &shape)) || shape == nullptr) continue;
        if (IsOwnShape(shape, embeddedType, own)) return shape;
        // Each shape that is not the object's own is released here. The matching one is returned
        // still holding the reference its item call gave, and the caller must release it.
        shape->Release();
    }
    return nullptr;
}

// Owner is any interface offering GetInlineShapeCount and GetInlineShape; here that is a selection
// or a range. A null owner finds nothing.
template <class Owner>
WordInlineShape *SearchWordShapes(Owner *owner, const OleUnknown *own)
{
    if (owner == nullptr) return nullptr;
    return SearchShapes<WordInlineShape>([owner](int32_t *n) { return owner->GetInlineShapeCount(n); },
                                         [owner](int32_t i, WordInlineShape **s) { return owner->GetInlineShape(i, s); },
                                         kWordEmbeddedShapeType, own);
}

// The shapes of the story of the number.
WordInlineShape *SearchStory(WordDocument *document, int32_t number, const OleUnknown *own)
{
    WordRange *story = nullptr;
    if (!Succeeded(document->GetStory(number, &story)) || story == nullptr) return nullptr;
    WordInlineShape *found = SearchWordShapes(story, own);
    // The story range is released whether or not a shape was found. A found shape keeps its own
    // reference.
    story->Release();
    return found;
}

// The shapes from the start of the enclosing unit to the selection's start, in the selection's story.
WordInlineShape *SearchBeforeSelection(WordSelection *selection, const OleUnknown *own)
{
    WordRange *range = nullptr;
    int32_t unitStart = 0;
    int32_t start = 0;
    WordRange *before = nullptr;
    // The calls are chained with &&, so the first failure stops the rest and can leave before
    // null. range is still released below whether or not the chain finished.
    bool known = Succeeded(selection->GetRange(&range)) && range != nullptr &&
                 Succeeded(range->GetStartOfUnit(kEnclosingUnit, &unitStart)) && Succeeded(selection->GetStart(&start)) &&
                 Succeeded(range->GetStoryRange(unitStart, start, &before));
    if (range != nullptr) range->Release();
    if (!known || before == nullptr) return nullptr;
    WordInlineShape *found = SearchWordShapes(before, own);
    before->Release();
    return found;
}

}  // namespace

bool IsOwnShape(ContainerShape *shape, int32_t embeddedType, const OleUnknown *ownDispatch)
{
    int32_t type = 0;
    // The checks run in order: type, then the ProgID prefix, then the automation object. A ProgID
    // shorter than the prefix makes compare return nonzero and so fails.
    if (shape == nullptr || !Succeeded(shape->GetType(&type)) || type != embeddedType) return false;
    std::u16string progId;
    static const std::u16string kPrefix = u"OrlendoQuist.";
    if (!Succeeded(shape->GetProgId(&progId)) || progId.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    OleUnknown *object = nullptr;
    if (!Succeeded(shape->GetAutomationObject(&object)) || object == nullptr) return false;
    // Ownership is decided by pointer identity with ownDispatch. The automation object's reference
    // is released right after the comparison, and the shape's reference is left to the caller.
    bool own = object == ownDispatch;
    object->Release();
    return own;
}

WordInlineShape *FindWordShape(WordDocument *document, int32_t storyNumber, const OleUnknown *ownDispatch)
{
    if (document == nullptr) return nullptr;
    WordSelection *selection = nullptr;
    if (Succeeded(document->GetSelection(&selection)) && selection != nullptr)
    {
        WordInlineShape *found = SearchWordShapes(selection, ownDispatch);
        if (found == nullptr) found = SearchBeforeSelection(selection, ownDispatch);
        selection->Release();
        // The selection is released in both cases. The search moves on to stories only after both
        // the selection's shapes and the range before it miss.
        if (found != nullptr) return found;
    }
    if (storyNumber != 0)
    {
        if (WordInlineShape *found = SearchStory(document, storyNumber, ownDispatch)) return found;
    }
    int32_t stories = 0;
    if (!Succeeded(document->GetStoryCount(&stories))) return nullptr;
    for (int32_t number = 1; number <= stories; ++number)
    {
        // The remembered story was already searched above, so it is skipped here. With storyNumber
        // 0, no story is skipped.
        if (number == storyNumber) continue;
        if (WordInlineShape *found = SearchStory(document, number, ownDispatch)) return found;
    }
    return nullptr;
}

PowerPointShape *FindPowerPointShape(PowerPointPresentation *presentation, const OleUnknown *ownDispatch)
{
    if (presentation == nullptr) return nullptr;
    int32_t windows = 0;
    if (Succeeded(presentation->GetWindowCount(&windows)))
    {
        for (int32_t i = 1; i <= windows; ++i)
        {
            PowerPointWindow *window = nullptr;
            if (!Succeeded(presentation->GetWindow(i, &window)) || window == nullptr) continue;
            int32_t view = 0;
            int32_t selection = 0;
            // A window counts only if its view type reads as 1 or 9 and its selection type is
            // kShapeSelection. The && stops at the first failed read, leaving the window unchosen.
            bool chosen = Succeeded(window->GetViewType(&view)) && (view == 1 || view == 9) &&
                          Succeeded(window->GetSelectionType(&selection)) && selection == kShapeSelection;
            PowerPointShape *found = nullptr;
            if (chosen)
                found = SearchShapes<PowerPointShape>(
                    [window](int32_t *n) { return window->GetSelectedShapeCount(n); },
                    [window](int32_t k, PowerPointShape **s) { return window->GetSelectedShape(k, s); },
                    kPowerPointEmbeddedShapeType, ownDispatch);
            window->Release();
            // Only the first chosen window is searched. If its selection lacks the object, the
            // loop stops and the slides are searched instead, while unchosen windows just move on
            // to the next.
            if (chosen)
            {
                if (found != nullptr) return found;
                break;
            }
        }
    }
    int32_t slides = 0;
    if (!Succeeded(presentation->GetSlideCount(&slides))) return nullptr;
    // Every slide's shapes are searched in order, from 1 to the count. An unreadable slide is
    // skipped, and each slide is released before a found shape is returned.
    for (int32_t i = 1; i <= slides; ++i)
    {
        PowerPointSlide *slide = nullptr;
        if (!Succeeded(presentation->GetSlide(i, &slide)) || slide == nullptr) continue;
        PowerPointShape *found = SearchShapes<PowerPointShape>(
            [slide](int32_t *n) { return slide->GetShapeCount(n); },
            [slide](int32_t k, PowerPointShape **s) { return slide->GetShape(k, s); }, kPowerPointEmbeddedShapeType,
            ownDispatch);
        slide->Release();
        if (found != nullptr) return found;
    }
    return nullptr;
}

}  // namespace oq
