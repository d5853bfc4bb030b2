// The embedded equation object: its identity, the container's object interface, the verbs, the
// dispatch stub and what the editor core calls of it.
#include "editor/app/OleEquationObject.h"

#include "base/TextString.h"
#include "editor/editing/Editor.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/WindowSystem.h"

#include <new>

namespace oq {

namespace {

constexpr const char *kHostTitlePrefix = "Orlendo Quist - Equation in ";
// At most this many UTF-16 units of the container's document name go into the title.
constexpr size_t kHostNameUnits = 229;

// The part of a container's name after its last backslash, at most kHostNameUnits units of it,
// never ending inside a surrogate pair.
std::u16string TakeHostFileName(const std::u16string &name)
{
    size_t slash = name.rfind(u'\\');
    std::u16string file = slash == std::u16string::npos ? name : name.substr(slash + 1);
    if (file.size() > kHostNameUnits)
    {
        file.resize(kHostNameUnits);
        if (file.back() >= 0xD800 && file.back() <= 0xDBFF) file.pop_back();
    }
    return file;
}

}  // namespace

OleEquationObject *OleEquationObject::Create(Editor &editor)
{
    auto *object = new OleEquationObject(editor);
    if (object != nullptr) editor.embeddedObject = object;
    return object;
}

ComResult OleEquationObject::QueryInterface(const Guid &interfaceId, OleUnknown **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    OleUnknown *found = nullptr;
    if (interfaceId == kUnknownInterface || interfaceId == kOleObjectInterface)
        found = static_cast<OleObject *>(this);
    else if (interfaceId == kDataObjectInterface)
        found = static_cast<DataObject *>(this);
    else if (interfaceId == kPersistInterface || interfaceId == kPersistStorageInterface)
        found = static_cast<PersistStorage *>(this);
    else if (interfaceId == kDispatchInterface)
        found = static_cast<Dispatch *>(this);
    *result = found;
    if (found == nullptr) return ComResult::kNoInterface;
    AddRef();
    return ComResult::kOk;
}

uint32_t OleEquationObject::AddRef() { return references.Increment(); }

uint32_t OleEquationObject::Release()
{
    uint32_t count = references.Decrement();
    if (count != 0) return count;
    ReleaseInterface(dataAdviseHolder);
    ReleaseInterface(oleAdviseHolder);
    ReleaseContainerInterfaces();
    ReleaseInterface(site);
    ReleaseInterface(storage);
    // The editor keeps plain pointers: only the ones that still point here are cleared, and only
    // while the editor lives (a container may hold the object past the editor's end).
    if (TheEditor == &editor)
    {
        if (editor.embeddedObject == this) editor.embeddedObject = nullptr;
        if (editor.containerSite == this) editor.containerSite = nullptr;
    }
    delete this;
    return 0;
}

ComResult OleEquationObject::SetClientSite(ClientSite *newSite)
{
    ReleaseContainerInterfaces();
    // Held before the old one goes, in case both are the same.
    if (newSite != nullptr) newSite->AddRef();
    ReleaseInterface(site);
    site = newSite;
    if (site != nullptr)
        editor.containerSite = this;
    else if (editor.containerSite == this)
        editor.containerSite = nullptr;
    RecognizeContainer();
    return ComResult::kOk;
}

ComResult OleEquationObject::GetClientSite(ClientSite **result)
{
    if (result == nullptr) return ComResult::kNullPointer;
    *result = site;
    if (site == nullptr) return ComResult::kFailed;
    site->AddRef();
    return ComResult::kOk;
}

ComResult OleEquationObject::SetHostNames(const std::u16string * /*application*/, const std::u16string *object)
{
    if (object == nullptr) return ComResult::kOk;
    std::u16string file = TakeHostFileName(*object);
    TextString name(file.c_str());
    TextString title(kHostTitlePrefix, static_cast<const char *>(name));
    WindowSystem *system = GetWindowSystem();
    if (system != nullptr && editor.mainWindow != 0) system->SetWindowTitle(editor.mainWindow, title);
    return ComResult::kOk;
}

ComResult OleEquationObject::Close(uint32_t option)
{
    if ((option == kCloseSaveIfDirty || option == kClosePromptSave) && editor.modified)
    {
        SendDataChange();
        // The container asked for the close: the data change went out, and its answer is its own.
        static_cast<void>(SaveObject());
    }
    // Notifications: what the sinks answer does not change the close.
    if (oleAdviseHolder != nullptr) static_cast<void>(oleAdviseHolder->SendOnClose());
    ShowWindow(false);
    SetQuitRequested(true);
    return ComResult::kOk;
}

ComResult OleEquationObject::SetMoniker(uint32_t /*which*/, OleUnknown * /*moniker*/) { return ComResult::kFailed; }

ComResult OleEquationObject::GetMoniker(uint32_t /*assign*/, uint32_t /*which*/, OleUnknown **moniker)
{
    if (moniker != nullptr) *moniker = nullptr;
    return ComResult::kFailed;
}

ComResult OleEquationObject::InitFromData(DataObject * /*data*/, bool /*creation*/)
{
    return ComResult::kNotImplemented;
}

ComResult OleEquationObject::GetClipboardData(DataObject **data)
{
    if (data != nullptr) *data = nullptr;
    return ComResult::kNotImplemented;
}

ComResult OleEquationObject::DoVerb(int32_t verb, ClientSite * /*activeSite*/)
{
    // The user may have moved the object since the last verb.
    FindContainerShape();
    // The silent updates: the tick runs them (reload, save back, quit), never showing the window.
    if (verb == 1 || verb == 2)
    {
        editor.verbRequest = verb;
        return ComResult::kOk;
    }
    if (verb <= -3) return ComResult::kNotImplemented;
    if (site != nullptr)
    {
        // The container is told and tells its user.
        if (editor.ShowWindowForEmbedding().Failed()) return ComResult::kCannotDoVerbNow;
        // A notification: the window is shown whatever the site answers.
        static_cast<void>(site->OnShowWindow(true));
    }
    return verb >= 3 ? ComResult::kInvalidVerb : ComResult::kOk;
}

ComResult OleEquationObject::EnumVerbs(OleUnknown **verbs)
{
    if (verbs != nullptr) *verbs = nullptr;
    return ComResult::kUseRegistry;
}

ComResult OleEquationObject::Update() { return ComResult::kNoCacheUpdated; }

ComResult OleEquationObject::IsUpToDate() { return ComResult::kOk; }

ComResult OleEquationObject::GetUserClassID(Guid *classId)
{
    if (classId == nullptr) return ComResult::kNullPointer;
    *classId = kEquationObjectClass;
    return ComResult::kOk;
}

ComResult OleEquationObject::GetUserType(uint32_t form, std::u16string *name)
{
    if (name == nullptr) return ComResult::kNullPointer;
    switch (form)
    {
    case kUserTypeFull: *name = kEquationFullUserType; return ComResult::kOk;
    case kUserTypeShort: *name = kEquationShortUserType; return ComResult::kOk;
    case kUserTypeApplication: *name = kEquationApplicationName; return ComResult::kOk;
    default: return ComResult::kInvalidArgument;
    }
}

ComResult OleEquationObject::SetExtent(uint32_t /*aspect*/, const ExtentSize * /*size*/) { return ComResult::kOk; }

ComResult OleEquationObject::Advise(AdviseSink *sink, uint32_t *connection)
{
    if (oleAdviseHolder == nullptr)
    {
        ComResult made = CreateOleAdviseHolder(&oleAdviseHolder);
        if (made != ComResult::kOk) return made;
    }
    return oleAdviseHolder->Advise(sink, connection);
}

ComResult OleEquationObject::Unadvise(uint32_t connection)
{
    return oleAdviseHolder != nullptr ? oleAdviseHolder->Unadvise(connection) : ComResult::kFailed;
}

ComResult OleEquationObject::EnumAdvise(std::vector<AdviseConnection> *connections)
{
    return oleAdviseHolder != nullptr ? oleAdviseHolder->EnumAdvise(connections) : ComResult::kFailed;
}

ComResult OleEquationObject::GetMiscStatus(uint32_t aspect, uint32_t *status)
{
    if (status == nullptr) return ComResult::kNullPointer;
    *status = aspect == kAspectContent ? kMiscRenderingIsDeviceIndependent : 0;
    return ComResult::kOk;
}

ComResult OleEquationObject::SetColorScheme(const void * /*palette*/) { return ComResult::kNotImplemented; }

ComResult OleEquationObject::GetTypeInfoCount(uint32_t * /*count*/) { return ComResult::kNotImplemented; }

ComResult OleEquationObject::GetTypeInfo(uint32_t /*index*/, uint32_t /*locale*/, OleUnknown ** /*info*/)
{
    return ComResult::kNotImplemented;
}

ComResult OleEquationObject::GetIDsOfNames(const std::u16string * /*names*/, uint32_t /*count*/,
                                           uint32_t /*locale*/, int32_t * /*ids*/)
{
    return ComResult::kNotImplemented;
}

ComResult OleEquationObject::Invoke(int32_t /*member*/, uint32_t /*locale*/, uint16_t /*flags*/)
{
    return ComResult::kNotImplemented;
}

void OleEquationObject::SendDataChange()
{
    // A notification: what the sinks answer changes nothing here.
    if (dataAdviseHolder != nullptr)
        static_cast<void>(dataAdviseHolder->SendOnDataChange(static_cast<DataObject *>(this), 0, 0));  // see above
}

Outcome OleEquationObject::SaveObject()
{
    return Outcome::From(site != nullptr && site->SaveObject() == ComResult::kOk);
}

void OleEquationObject::ShowWindow(bool show)
{
    // A notification: what the site answers changes nothing here.
    if (site != nullptr) static_cast<void>(site->OnShowWindow(show));
}

void OleEquationObject::OnShowWindow(bool shown) { ShowWindow(shown); }

}  // namespace oq
