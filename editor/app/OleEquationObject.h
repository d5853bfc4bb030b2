#pragma once

#include "editor/app/EmbeddingLayer.h"
#include "editor/app/ExportBox.h"
#include "editor/app/OfficeInterfaces.h"
#include "editor/editing/ContainerSite.h"
#include "editor/editing/EmbeddedObjectHooks.h"

#include <cstdint>
#include <string>

namespace oq {

class Editor;

// The names a container shows for the equation object, and where its storage keeps the text.
inline constexpr const char16_t *kEquationFullUserType = u"Orlendo Quist Equation";
inline constexpr const char16_t *kEquationShortUserType = u"OQ Equation";
inline constexpr const char16_t *kEquationApplicationName = u"Orlendo Quist Equation Editor";
inline constexpr const char16_t *kEquationStreamName = u"OQ";

// The size a container is told for an export box: points x 4/3 in single precision, each raised to
// the next whole number.
ExtentSize ComputeObjectExtent(const ExportBox &box);

// The equation embedded in a container's document: one object behind the object, data, storage
// and dispatch interfaces, working on the editor's one document. While alive it is the editor's
// current embedded object, and while it holds a client site the editor's container site.
class OleEquationObject final : public OleObject,
                                public DataObject,
                                public PersistStorage,
                                public Dispatch,
                                public EmbeddedObjectHooks,
                                public ContainerSite,
                                public EmbeddingHeapObject
{
public:
    // A new object with reference count 1 and nothing held, made the editor's current embedded
    // object; null when no memory is left.
    [[nodiscard]] static OleEquationObject *Create(Editor &editor);

    OleEquationObject(const OleEquationObject &) = delete;
    OleEquationObject &operator=(const OleEquationObject &) = delete;

    // Every interface's identity operations are the object's.
    [[nodiscard]] ComResult QueryInterface(const Guid &interfaceId, OleUnknown **result) override;
    uint32_t AddRef() override;
    // At 0 releases every held interface, stops being the editor's object and frees itself.
    uint32_t Release() override;

    // The container's object interface (OleEquationObject.cpp; GetExtent with the presentation).
    [[nodiscard]] ComResult SetClientSite(ClientSite *site) override;
    [[nodiscard]] ComResult GetClientSite(ClientSite **site) override;
    [[nodiscard]] ComResult SetHostNames(const std::u16string *application, const std::u16string *object) override;
    [[nodiscard]] ComResult Close(uint32_t option) override;
    [[nodiscard]] ComResult SetMoniker(uint32_t which, OleUnknown *moniker) override;
    [[nodiscard]] ComResult GetMoniker(uint32_t assign, uint32_t which, OleUnknown **moniker) override;
    [[nodiscard]] ComResult InitFromData(DataObject *data, bool creation) override;
    [[nodiscard]] ComResult GetClipboardData(DataObject **data) override;
    [[nodiscard]] ComResult DoVerb(int32_t verb, ClientSite *activeSite) override;
    [[nodiscard]] ComResult EnumVerbs(OleUnknown **verbs) override;
    [[nodiscard]] ComResult Update() override;
    [[nodiscard]] ComResult IsUpToDate() override;
    [[nodiscard]] ComResult GetUserClassID(Guid *classId) override;
    [[nodiscard]] ComResult GetUserType(uint32_t form, std::u16string *name) override;
    [[nodiscard]] ComResult SetExtent(uint32_t aspect, const ExtentSize *size) override;
    [[nodiscard]] ComResult GetExtent(uint32_t aspect, ExtentSize *size) override;
    [[nodiscard]] ComResult Advise(AdviseSink *sink, uint32_t *connection) override;
    [[nodiscard]] ComResult Unadvise(uint32_t connection) override;
    [[nodiscard]] ComResult EnumAdvise(std::vector<AdviseConnection> *connections) override;
    [[nodiscard]] ComResult GetMiscStatus(uint32_t aspect, uint32_t *status) override;
    [[nodiscard]] ComResult SetColorScheme(const void *palette) override;

    // The presentation (OleEquationData.cpp).
    [[nodiscard]] ComResult GetData(const FormatEtc *format, StorageMedium *medium) override;
    [[nodiscard]] ComResult GetDataHere(const FormatEtc *format, StorageMedium *medium) override;
    [[nodiscard]] ComResult QueryGetData(const FormatEtc *format) override;
    [[nodiscard]] ComResult GetCanonicalFormatEtc(const FormatEtc *in, FormatEtc *out) override;
    [[nodiscard]] ComResult SetData(const FormatEtc *format, StorageMedium *medium, bool release) override;
    [[nodiscard]] ComResult EnumFormatEtc(uint32_t direction, EnumFormats **formats) override;
    [[nodiscard]] ComResult DAdvise(const FormatEtc *format, uint32_t flags, AdviseSink *sink,
                                    uint32_t *connection) override;
    [[nodiscard]] ComResult DUnadvise(uint32_t connection) override;
    [[nodiscard]] ComResult EnumDAdvise(std::vector<AdviseConnection> *connections) override;

    // The container's storage (OleEquationStorage.cpp).
    [[nodiscard]] ComResult GetClassID(Guid *classId) override;
    [[nodiscard]] ComResult IsDirty() override;
    [[nodiscard]] ComResult InitNew(Storage *storage) override;
    [[nodiscard]] ComResult Load(Storage *storage) override;
    [[nodiscard]] ComResult Save(Storage *storage, bool sameAsLoad) override;
    [[nodiscard]] ComResult SaveCompleted(Storage *storage) override;
    [[nodiscard]] ComResult HandsOffStorage() override;

    // The dispatch stub: nothing is implemented.
    [[nodiscard]] ComResult GetTypeInfoCount(uint32_t *count) override;
    [[nodiscard]] ComResult GetTypeInfo(uint32_t index, uint32_t locale, OleUnknown **info) override;
    [[nodiscard]] ComResult GetIDsOfNames(const std::u16string *names, uint32_t count, uint32_t locale,
                                          int32_t *ids) override;
    [[nodiscard]] ComResult Invoke(int32_t member, uint32_t locale, uint16_t flags) override;

    // What the editor core calls.
    void SyncFontSizeFromContainer() override;
    void SendDataChange() override;
    Outcome SaveObject() override;
    void ShowWindow(bool show) override;
    // The editor's close rule hides the window through this.
    void OnShowWindow(bool shown) override;

    uint32_t GetReferenceCount() const { return references.Get(); }
    bool IsCreatedNew() const { return createdNew; }
    // The depth below the baseline, in whole points, of the last presentation GetData made.
    int32_t GetBaselineDepth() const { return baselineDepth; }

private:
    explicit OleEquationObject(Editor &owner) : editor(owner) {}
    ~OleEquationObject() override = default;

    // The checks of GetData and QueryGetData, in their order.
    static ComResult CheckPresentationFormat(const FormatEtc *format);

    // Word and PowerPoint containers (OleEquationOffice.cpp).
    void ReleaseContainerInterfaces();
    void RecognizeContainer();
    // The story remembered; for a new equation (inserting) its size, the space and Office Math.
    void SyncFromWordShape(bool inserting);
    void SyncFontSizeFromPowerPointShape(PowerPointText *text);
    // The own shape looked up again (DoVerb): the previous one released, none held when not found.
    void FindContainerShape();
    // After a presentation: the Word shape lowered by the depth, and the alternative text written.
    void UpdateContainerShape(int32_t depth);

    Editor &editor;
    ReferenceCount references;
    bool createdNew = false;  // made by InitNew, not loaded from a storage
    int32_t baselineDepth = 0;
    Storage *storage = nullptr;
    ClientSite *site = nullptr;
    OleAdviseHolder *oleAdviseHolder = nullptr;    // made on first use
    DataAdviseHolder *dataAdviseHolder = nullptr;  // made on first use
    // Word and PowerPoint containers: at most one kind held.
    WordDocument *wordDocument = nullptr;
    WordInlineShape *wordShape = nullptr;
    int32_t wordStoryNumber = 0;  // the story of the selection when the site was set
    PowerPointPresentation *presentation = nullptr;
    PowerPointShape *powerPointShape = nullptr;
    bool insertionStepsRun = false;  // a new equation's size, space and Office Math are taken once
};

}  // namespace oq
