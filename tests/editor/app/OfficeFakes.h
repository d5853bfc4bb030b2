/*
 * Fakes of the Word and PowerPoint automation interfaces, built over plain data that a test fills
 * in and then reads back. FakeShapeData is shared through shared_ptr. The Word and PowerPoint
 * fakes keep raw pointers to FakeWordData, FakePresentationData, their windows or their slide
 * lists, so that data must outlive every fake made from it. Each Get call builds a new fake over
 * the same data, so writes such as alternative text, vertical positions, inserted text and story
 * range requests land in the test's structs. A call made to fail through FakeWordData::failing
 * returns kFailed and leaves its output unset. FakeOfficeContainer is the entry point:
 * QueryInterface yields a new FakeContainerObject or the held document, which hands out
 * selections, stories and ranges.
 */
#pragma once

// Word and PowerPoint documents as plain data: shapes with a type, a ProgID and an automation
// object; ranges, stories, a selection, windows and slides holding them. Every object handed out is
// counted (OfficeMathFakes.h), so tests can check that all were released.
#include "OfficeMathFakes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace oq::test {

// One shape of either container.
struct FakeShapeData
{
    int32_t type = 1;
    std::u16string progId = u"OrlendoQuist.Equation.1";
    // GetAutomationObject calls AddRef on this object before handing it out, so each successful
    // call gives the caller one reference; while it is null the call fails.
    OleUnknown *object = nullptr;  // not owned
    std::u16string alternativeText;
    // Counts every SetAlternativeText call, so a test can tell a rewrite of the same text from no
    // write at all.
    int32_t alternativeTextWrites = 0;
    float fontSize = 11.0F;               // of the Word shape's range, of the PowerPoint shape's text
    // Each SetVerticalPosition through a range of this shape appends here, so repeated moves are
    // all kept in call order.
    std::vector<float> verticalPositions;  // set on the Word shape's range
};
using ShapeData = std::shared_ptr<FakeShapeData>;
using ShapeList = std::vector<ShapeData>;

template <class Interface>
class FakeShapeBase : public CountedFake<Interface>
{
public:
    // The data is shared with the test and with each range made from this shape, so changes made
    // through any of them are seen by all.
    explicit FakeShapeBase(ShapeData held) : data(std::move(held)) {}
    ComResult GetType(int32_t *type) override
    {
        *type = data->type;
        return ComResult::kOk;
    }
    ComResult GetProgId(std::u16string *progId) override
    {
        *progId = data->progId;
        return ComResult::kOk;
    }
    ComResult GetAutomationObject(OleUnknown **object) override
    {
        // Without an object the call fails and *object is left as it was.
        if (data->object == nullptr) return ComResult::kFailed;
        data->object->AddRef();
        *object = data->object;
        return ComResult::kOk;
    }
    ComResult SetAlternativeText(const std::u16string &text) override
    {
        data->alternativeText = text;
        ++data->alternativeTextWrites;
        return ComResult::kOk;
    }
    ShapeData data;
};

// Text with a font size (a PowerPoint shape's or selection's).
class FakePowerPointText final : public CountedFake<PowerPointText>
{
public:
    // The size is copied when the text is made: a later change to the shape's fontSize does not
    // reach a text already handed out.
    explicit FakePowerPointText(float size) : points(size) {}
    ComResult GetFontSize(float *size) override
    {
        *size = points;
        return ComResult::kOk;
    }

private:
    float points;
};

// The range of a Word shape: its font size, and the vertical positions set on it.
class FakeShapeRange final : public CountedFake<WordRange>
{
public:
    explicit FakeShapeRange(ShapeData held) : data(std::move(held)) {}
    // A shape's range answers only its font size and vertical position; every other call reports
    // not implemented.
    ComResult GetOfficeMathCount(int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetOfficeMath(int32_t, OfficeMath **) override { return ComResult::kNotImplemented; }
    ComResult GetInlineShapeCount(int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetInlineShape(int32_t, WordInlineShape **) override { return ComResult::kNotImplemented; }
    ComResult GetText(std::u16string *) override { return ComResult::kNotImplemented; }
    ComResult GetFontSize(float *points) override
    {
        *points = data->fontSize;
        return ComResult::kOk;
    }
    ComResult SetVerticalPosition(float points) override
    {
        data->verticalPositions.push_back(points);
        return ComResult::kOk;
    }
    ComResult GetStartOfUnit(int32_t, int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetStoryRange(int32_t, int32_t, WordRange **) override { return ComResult::kNotImplemented; }

private:
    ShapeData data;
};

class FakeWordShape final : public FakeShapeBase<WordInlineShape>
{
public:
    using FakeShapeBase::FakeShapeBase;
    ComResult GetRange(WordRange **range) override
    {
        *range = new FakeShapeRange(data);
        return ComResult::kOk;
    }
};

class FakePowerPointShape final : public FakeShapeBase<PowerPointShape>
{
public:
    using FakeShapeBase::FakeShapeBase;
    ComResult GetText(PowerPointText **text) override
    {
        *text = new FakePowerPointText(data->fontSize);
        return ComResult::kOk;
    }
};

// Hands out item i (1-based) of a shape list as a new fake.
template <class Fake, class Interface>
ComResult HandShape(const ShapeList &shapes, int32_t index, Interface **shape)
{
    // Index 0, negative indexes and indexes past the end fail without touching *shape; with two
    // shapes, index 2 gives shapes[1] and index 3 fails.
    if (index < 1 || size_t(index) > shapes.size()) return ComResult::kFailed;
    *shape = new Fake(shapes[size_t(index - 1)]);
    return ComResult::kOk;
}

// A Word range with shapes; its enclosing unit starts at unitStart.
struct FakeWordData;

class FakeWordRange final : public CountedFake<WordRange>
{
public:
    // documentData stays null here, so GetText fails, and the Office Math count, Office Math and
    // story range calls report not implemented or fail; only the shapes and the unit start answer.
    FakeWordRange(ShapeList held, int32_t start) : shapes(std::move(held)), unitStart(start) {}
    // A range from..to of a story's text and Office Math (the main story is 1).
    FakeWordRange(ShapeList held, FakeWordData *document, int32_t from, int32_t to, int32_t storyNumber,
                  int32_t start = 0)
        : shapes(std::move(held)), unitStart(start), documentData(document), rangeStart(from), rangeEnd(to),
          story(storyNumber)
    {
    }
    ComResult GetOfficeMathCount(int32_t *count) override;
    ComResult GetOfficeMath(int32_t index, OfficeMath **zone) override;
    ComResult GetInlineShapeCount(int32_t *count) override
    {
        *count = int32_t(shapes.size());
        return ComResult::kOk;
    }
    ComResult GetInlineShape(int32_t index, WordInlineShape **shape) override
    {
        return HandShape<FakeWordShape>(shapes, index, shape);
    }
    ComResult GetText(std::u16string *text) override;
    ComResult GetFontSize(float *) override { return ComResult::kNotImplemented; }
    ComResult SetVerticalPosition(float) override { return ComResult::kNotImplemented; }
    ComResult GetStartOfUnit(int32_t unit, int32_t *start) override
    {
        // Only unit 8 is answered; any other unit fails.
        if (unit != 8) return ComResult::kFailed;
        *start = unitStart;
        return ComResult::kOk;
    }
    ComResult GetStoryRange(int32_t start, int32_t end, WordRange **range) override;

private:
    ShapeList shapes;
    int32_t unitStart;
    // Not owned; the FakeWordData must outlive this range.
    FakeWordData *documentData = nullptr;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    int32_t story = 1;
};

// A story's characters from position 0 and its Office Math zones at empty ranges.
struct FakeStoryText
{
    std::u16string text;
    // Keyed by position; a zone is found only by a range whose start and end both equal that key.
    std::map<int32_t, MathData> math;
};

// A Word document: the selection's shapes, the shapes between its unit start and its start, the
// stories' shapes.
struct FakeWordData
{
    ShapeList selected;
    ShapeList beforeSelection;
    int32_t unitStart = 0;
    int32_t start = 10;
    std::vector<ShapeList> stories;
    // Every GetStoryRange call appends here and to rangeStories before its failure check, so a
    // request set to fail is still recorded.
    std::vector<std::pair<int32_t, int32_t>> ranges;  // the story ranges asked for
    std::vector<int32_t> rangeStories;                // the story of each
    // The selection beyond its start (an insertion point unless end is set), and the document's text.
    int32_t end = -1;
    int32_t storyNumber = 1;
    float fontSize = 11.0F;
    std::u16string text;                   // the main story's characters from position 0
    std::map<int32_t, MathData> math;       // an Office Math zone of the main story at an empty range
    std::map<int32_t, FakeStoryText> storyTexts;  // the other stories' (footnotes 2, headers 7, ...)
    std::vector<std::u16string> inserted;  // through the selection
    std::set<std::string> failing;         // calls that fail: "selection", "story", "size", "start",
                                           // "end", "insert", "range", "text"
    bool Fails(const char *call) const { return failing.count(call) != 0; }
    const std::u16string &TextOf(int32_t number) const
    {
        // A number other than 1 that is not in storyTexts reads as empty text; the static empty
        // string keeps the returned reference valid after the call.
        static const std::u16string none;
        if (number == 1) return text;
        auto found = storyTexts.find(number);
        return found != storyTexts.end() ? found->second.text : none;
    }
    const std::map<int32_t, MathData> &MathOf(int32_t number) const
    {
        static const std::map<int32_t, MathData> none;
        if (number == 1) return math;
        auto found = storyTexts.find(number);
        return found != storyTexts.end() ? found->second.math : none;
    }
};

inline ComResult FakeWordRange::GetOfficeMathCount(int32_t *count)
{
    if (documentData == nullptr) return ComResult::kNotImplemented;
    *count = rangeStart == rangeEnd && documentData->MathOf(story).count(rangeStart) != 0 ? 1 : 0;
    return ComResult::kOk;
}

inline ComResult FakeWordRange::GetOfficeMath(int32_t index, OfficeMath **zone)
{
    // Only index 1 exists, and the zone is looked up at rangeStart; a new FakeOfficeMath is made
    // from a copy of that MathData.
    if (documentData == nullptr || index != 1 || documentData->MathOf(story).count(rangeStart) == 0)
        return ComResult::kFailed;
    *zone = new FakeOfficeMath(documentData->MathOf(story).at(rangeStart));
    return ComResult::kOk;
}

inline ComResult FakeWordRange::GetText(std::u16string *text)
{
    if (documentData == nullptr || documentData->Fails("text")) return ComResult::kFailed;
    const std::u16string &all = documentData->TextOf(story);
    // A negative start clamps to 0, an end before the start gives empty text, and substr stops at
    // the text's end: with "abcdef", 2..4 gives "cd" and 4..10 gives "ef"; a start at or past the
    // end gives an empty string.
    size_t from = size_t(std::max(rangeStart, 0));
    *text = from < all.size() ? all.substr(from, size_t(std::max(rangeEnd - rangeStart, 0))) : std::u16string();
    return ComResult::kOk;
}

inline ComResult FakeWordRange::GetStoryRange(int32_t start, int32_t end, WordRange **range)
{
    if (documentData == nullptr) return ComResult::kNotImplemented;
    documentData->ranges.emplace_back(start, end);
    documentData->rangeStories.push_back(story);
    if (documentData->Fails("range")) return ComResult::kFailed;
    *range = new FakeWordRange(documentData->beforeSelection, documentData, start, end, story);
    return ComResult::kOk;
}

class FakeWordSelection final : public CountedFake<WordSelection>
{
public:
    explicit FakeWordSelection(FakeWordData *held) : data(held) {}
    ComResult GetStart(int32_t *start) override
    {
        if (data->Fails("start")) return ComResult::kFailed;
        *start = data->start;
        return ComResult::kOk;
    }
    ComResult GetEnd(int32_t *end) override
    {
        if (data->Fails("end")) return ComResult::kFailed;
        *end = data->end < 0 ? data->start : data->end;
        return ComResult::kOk;
    }
    ComResult GetStoryNumber(int32_t *story) override
    {
        if (data->Fails("story")) return ComResult::kFailed;
        *story = data->storyNumber;
        return ComResult::kOk;
    }
    ComResult GetFontSize(float *points) override
    {
        if (data->Fails("size")) return ComResult::kFailed;
        *points = data->fontSize;
        return ComResult::kOk;
    }
    ComResult InsertText(const std::u16string &text) override
    {
        if (data->Fails("insert")) return ComResult::kFailed;
        data->inserted.push_back(text);
        return ComResult::kOk;
    }
    ComResult GetRange(WordRange **range) override
    {
        int32_t end = data->end < 0 ? data->start : data->end;
        *range = new FakeWordRange({}, data, data->start, end, data->storyNumber, data->unitStart);
        return ComResult::kOk;
    }
    ComResult GetInlineShapeCount(int32_t *count) override
    {
        *count = int32_t(data->selected.size());
        return ComResult::kOk;
    }
    ComResult GetInlineShape(int32_t index, WordInlineShape **shape) override
    {
        return HandShape<FakeWordShape>(data->selected, index, shape);
    }

private:
    // Not owned; each selection reads the data live on every call, so test changes after it was
    // handed out are seen.
    FakeWordData *data;
};

class FakeWordDocument final : public CountedFake<WordDocument>
{
public:
    explicit FakeWordDocument(FakeWordData *held) : data(held) {}
    ComResult GetSelection(WordSelection **selection) override
    {
        if (data->Fails("selection")) return ComResult::kFailed;
        *selection = new FakeWordSelection(data);
        return ComResult::kOk;
    }
    ComResult GetStoryCount(int32_t *count) override
    {
        *count = int32_t(data->stories.size());
        return ComResult::kOk;
    }
    ComResult GetStory(int32_t number, WordRange **story) override
    {
        if (number < 1 || size_t(number) > data->stories.size()) return ComResult::kFailed;
        *story = new FakeWordRange(data->stories[size_t(number - 1)], 0);
        return ComResult::kOk;
    }

private:
    FakeWordData *data;
};

// A presentation: windows (view type, selection type, selected shapes) and slides.
struct FakeWindowData
{
    int32_t viewType = 1;
    int32_t selectionType = 2;
    // Read by GetSelectedShapeCount and GetSelectedShape through HandShape, with the same 1-based
    // bounds.
    ShapeList selected;
};
struct FakePresentationData
{
    std::vector<FakeWindowData> windows;
    std::vector<ShapeList> slides;
    // GetSelectionText fails while this is exactly 0; any other value, negatives included, gives a
    // new text of that size.
    float selectionFontSize = 0.0F;  // 0: the selection has no text
};

class FakePowerPointWindow final : public CountedFake<PowerPointWindow>
{
public:
    // Points into FakePresentationData::windows and reads its fields on each call, so changes the
    // test makes later are seen.
    explicit FakePowerPointWindow(const FakeWindowData *held) : data(held) {}
    ComResult GetViewType(int32_t *viewType) override
    {
        *viewType = data->viewType;
        return ComResult::kOk;
    }
    ComResult GetSelectionType(int32_t *selectionType) override
    {
        *selectionType = data->selectionType;
        return ComResult::kOk;
    }
    ComResult GetSelectedShapeCount(int32_t *count) override
    {
        *count = int32_t(data->selected.size());
        return ComResult::kOk;
    }
    ComResult GetSelectedShape(int32_t index, PowerPointShape **shape) override
    {
        return HandShape<FakePowerPointShape>(data->selected, index, shape);
    }

private:
    const FakeWindowData *data;
};

class FakePowerPointSlide final : public CountedFake<PowerPointSlide>
{
public:
    // Points at one entry of FakePresentationData::slides; the count and shapes are read on each
    // call.
    explicit FakePowerPointSlide(const ShapeList *held) : shapes(held) {}
    ComResult GetShapeCount(int32_t *count) override
    {
        *count = int32_t(shapes->size());
        return ComResult::kOk;
    }
    ComResult GetShape(int32_t index, PowerPointShape **shape) override
    {
        return HandShape<FakePowerPointShape>(*shapes, index, shape);
    }

private:
    const ShapeList *shapes;
};

class FakePresentation final : public CountedFake<PowerPointPresentation>
{
public:
    explicit FakePresentation(const FakePresentationData *held) : data(held) {}
    ComResult GetWindowCount(int32_t *count) override
    {
        *count = int32_t(data->windows.size());
        return ComResult::kOk;
    }
    ComResult GetWindow(int32_t index, PowerPointWindow **window) override
    {
        // 1-based like HandShape: index 0 or one past the count fails and leaves *window unset.
        if (index < 1 || size_t(index) > data->windows.size()) return ComResult::kFailed;
        *window = new FakePowerPointWindow(&data->windows[size_t(index - 1)]);
        return ComResult::kOk;
    }
    ComResult GetSlideCount(int32_t *count) override
    {
        *count = int32_t(data->slides.size());
        return ComResult::kOk;
    }
    ComResult GetSlide(int32_t index, PowerPointSlide **slide) override
    {
        // 1-based; the slide points at the list inside the data, not at a copy of it.
        if (index < 1 || size_t(index) > data->slides.size()) return ComResult::kFailed;
        *slide = new FakePowerPointSlide(&data->slides[size_t(index - 1)]);
        return ComResult::kOk;
    }
    ComResult GetSelectionText(PowerPointText **text) override
    {
        if (data->selectionFontSize == 0.0F) return ComResult::kFailed;
        *text = new FakePowerPointText(data->selectionFontSize);
        return ComResult::kOk;
    }

private:
    const FakePresentationData *data;
};

// The container's own object: only its class identifier answers.
class FakeContainerObject final : public CountedFake<OleObject>
{
public:
    // Only GetUserClassID answers, with the identifier given here; every other method reports not
    // implemented.
    explicit FakeContainerObject(const Guid &id) : classId(id) {}
    ComResult GetUserClassID(Guid *id) override
    {
        *id = classId;
        return ComResult::kOk;
    }
    ComResult SetClientSite(ClientSite *) override { return ComResult::kNotImplemented; }
    ComResult GetClientSite(ClientSite **) override { return ComResult::kNotImplemented; }
    ComResult SetHostNames(const std::u16string *, const std::u16string *) override { return ComResult::kNotImplemented; }
    ComResult Close(uint32_t) override { return ComResult::kNotImplemented; }
    ComResult SetMoniker(uint32_t, OleUnknown *) override { return ComResult::kNotImplemented; }
    ComResult GetMoniker(uint32_t, uint32_t, OleUnknown **) override { return ComResult::kNotImplemented; }
    ComResult InitFromData(DataObject *, bool) override { return ComResult::kNotImplemented; }
    ComResult GetClipboardData(DataObject **) override { return ComResult::kNotImplemented; }
    ComResult DoVerb(int32_t, ClientSite *) override { return ComResult::kNotImplemented; }
    ComResult EnumVerbs(OleUnknown **) override { return ComResult::kNotImplemented; }
    ComResult Update() override { return ComResult::kNotImplemented; }
    ComResult IsUpToDate() override { return ComResult::kNotImplemented; }
    ComResult GetUserType(uint32_t, std::u16string *) override { return ComResult::kNotImplemented; }
    ComResult SetExtent(uint32_t, const ExtentSize *) override { return ComResult::kNotImplemented; }
    ComResult GetExtent(uint32_t, ExtentSize *) override { return ComResult::kNotImplemented; }
    ComResult Advise(AdviseSink *, uint32_t *) override { return ComResult::kNotImplemented; }
    ComResult Unadvise(uint32_t) override { return ComResult::kNotImplemented; }
    ComResult EnumAdvise(std::vector<AdviseConnection> *) override { return ComResult::kNotImplemented; }
    ComResult GetMiscStatus(uint32_t, uint32_t *) override { return ComResult::kNotImplemented; }
    ComResult SetColorScheme(const void *) override { return ComResult::kNotImplemented; }

private:
    Guid classId;
};

// A container document: its object reports the class; the document interface (a Word document or a
// presentation, held) answers its identifier.
class FakeOfficeContainer final : public CountedFake<OleUnknown>
{
public:
    FakeOfficeContainer(const Guid &id, const Guid &documentId, OleUnknown *held)
        : classId(id), documentInterface(documentId), document(held)
    {
    }
    // The container keeps the document for its whole life and passes it to ReleaseInterface when
    // destroyed; each QueryInterface handout calls AddRef first, so callers hold references of
    // their own.
    ~FakeOfficeContainer() override { ReleaseInterface(document); }
    ComResult QueryInterface(const Guid &interfaceId, OleUnknown **result) override
    {
        *result = nullptr;
        // The OLE object interface answers even when the document is null, with a new
        // FakeContainerObject on each query.
        if (interfaceId == kOleObjectInterface)
        {
            *result = new FakeContainerObject(classId);
            return ComResult::kOk;
        }
        // A null document, or any identifier other than the document's, gives kNoInterface with
        // *result left null.
        if (document == nullptr || !(interfaceId == documentInterface)) return ComResult::kNoInterface;
        document->AddRef();
        *result = document;
        return ComResult::kOk;
    }

private:
    Guid classId;
    Guid documentInterface;
    OleUnknown *document;
};

}  // namespace oq::test
