// The editor program's start-up, main loop and shut-down over its services.
#include "editor/app/RunEditor.h"

#include "base/Memory.h"

#include "editor/app/EquationClassFactory.h"
#include "editor/app/MainWindow.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/ShellCommands.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/editing/ShippedDataFiles.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Heap.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/WindowSystem.h"
#include "editor/structures/StructureKinds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace oq {

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The user's default design on the new empty equation: the relayout follows, but the untouched
// document is not marked modified (closing it asks nothing).
class StartupDesignEditor : public DesignEditor
{
public:
    explicit StartupDesignEditor(Editor &editor) : editor(editor) {}
    Design *GetCurrentDesign() override { return &editor.document.design; }
    void MarkModifiedForRelayout() override { editor.settings.layoutDue = true; }
    void ClearPendingStyleKey() override { editor.styleKey = 0; }
    void RebuildToolPanel() override { editor.DeleteToolPanel(); }

private:
    Editor &editor;
};

// The working directory at start; empty when it cannot be read.
std::string GetWorkingDirectory()
{
    std::string buffer(4096, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (buffer.size() >= (size_t(1) << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.c_str());
}

// Opens the main window and starts the renderer on it; false when either fails.
bool StartMainWindow(Editor &editor, WindowSystem &windows, Renderer &renderer)
{
    if (!OpenMainWindow(editor)) return false;
    void *target = windows.GetTargetWindow(editor.mainWindow);
    if (target == nullptr || !renderer.Start(target, editor.clientWidth, editor.clientHeight, kWhite)) return false;
    editor.AttachMainWindow(editor.mainWindow, editor.clientWidth, editor.clientHeight);
    return true;
}

// The document the command line names, or the empty equation with the user's default design;
// false when the named file cannot be opened or parsed. A recovery copy of the recovery folders opens
// untitled and modified, as the recovery offer opens it.
bool ChooseDocument(Editor &editor, WindowSystem &windows, const StartRequest &request)
{
    if (request.documentPath.IsEmpty())
    {
        StartupDesignEditor designEditor(editor);
        LoadUserDefaultDesign(&designEditor, &editor.document.design, false, false);
        return true;
    }
    if (editor.OpenEquationFile(request.documentPath).Failed()) return false;
    if (IsRecoveryCopyPath(request.documentPath)) TakeAsUntitledCopy(editor, windows);
    return true;
}

// The class factory of an embedded start, registered single-use for the equation object's class
// while the program runs.
class EmbeddedServer
{
public:
    // False without a registry (no OLE runtime here). A factory that cannot be made or registered
    // leaves the program running without one: the container then finds no object.
    bool Register(ClassObjectRegistry *runtimeRegistry)
    {
        if (runtimeRegistry == nullptr) return false;
        registry = runtimeRegistry;
        factory = EquationClassFactory::Create();
        if (factory != nullptr)
            registered = Succeeded(registry->RegisterClassObject(kEquationObjectClass, factory, kSingleUse, &cookie));
        return true;
    }
    // Revokes the registration and releases the start-up's reference to the factory.
    void Revoke()
    {
        // At exit: a registration the registry no longer holds is gone all the same.
        if (registered) static_cast<void>(registry->RevokeClassObject(cookie));
        registered = false;
        ReleaseInterface(factory);
    }
    ~EmbeddedServer() { Revoke(); }

private:
    ClassObjectRegistry *registry = nullptr;
    EquationClassFactory *factory = nullptr;
    uint32_t cookie = 0;
    bool registered = false;
};

}  // namespace

StartRequest ReadCommandLine(int argc, const char *const *argv)
{
    StartRequest request;
    if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == '\0') return request;
    const char *argument = argv[1];
    if (std::strncmp(argument, "-Embedding", 10) == 0)
    {
        request.embedding = true;
        return request;
    }
    if (argument[0] == '-') return request;
    // No change of directory happens: a relative path is the working directory's at start.
    if (argument[0] == '/')
    {
        request.documentPath = argument;
        return request;
    }
    std::string path = GetWorkingDirectory();
    if (path.empty())
    {
        request.documentPath = argument;
        return request;
    }
    if (path.back() != '/') path += '/';
    path += argument;
    request.documentPath = TextString(path.c_str(), int32_t(path.size()));
    return request;
}

const char *DescribeGraphicsFailure(uint32_t cause)
{
    switch (cause)
    {
    case kStartNoDisplay: return kNoDisplayMessage;
    case kStartDisplayRefused: return kDisplayRefusedMessage;
    default: return kNoGraphicsMessage;
    }
}

const char *DescribeDocumentOpenError(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR: return kMissingDocumentMessage;
    case EACCES:
    case EPERM: return kUnreadableDocumentMessage;
    case EISDIR: return kFolderDocumentMessage;
    default: return kFailedReadDocumentMessage;
    }
}

const char *DescribeDocumentOpenFailure(const char *path)
{
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return DescribeDocumentOpenError(errno);
    struct stat status;
    bool folder = fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
    close(file);
    return folder ? kFolderDocumentMessage : kBadDocumentMessage;
}

int RunEditor(int argc, const char *const *argv, EditorServices &services)
{
    StartRequest request = ReadCommandLine(argc, argv);
    EmbeddedServer server;
    if (request.embedding && !server.Register(services.GetClassObjectRegistry()))
    {
        services.WriteError(kNoEmbeddingMessage);
        return kExitEmbedding;
    }
    RegisterStructureKinds();
    RegisterDrawingKinds();
    WindowSystem &windows = services.GetWindowSystem();
    SetWindowSystem(&windows);
    TextString programFolder = services.GetProgramFolder();
    TextString dataFolder(programFolder, "/Data");
    Renderer renderer(&services.GetGpuDevice(), dataFolder, &GetMemoryManagerHeap());
    SetRenderer(&renderer);
    FontManager fonts;
    SetFontManager(&fonts);
    SetQuitRequested(false);
    Editor *editor = ConstructTheEditor(request.embedding);
    SetPopupHost(&GetShellPopupHost());
    SetCommandShell(&GetShellCommands());
    // From the start: a session end also ends the start-up's message boxes.
    bool watching = !services.StartSessionEndWatch().Failed();

    int exitCode = kExitSuccess;
    bool documentChosen = false;
    if (request.embedding)
    {
        // Hidden until the container shows the object, which starts the renderer then.
        if (!OpenMainWindow(*editor))
        {
            services.ShowFatalMessage(DescribeGraphicsFailure(windows.GetStartFailureCause()));
            exitCode = kExitFailure;
        }
        else
        {
            fonts.Load();
        }
    }
    else if (!StartMainWindow(*editor, windows, renderer))
    {
        services.ShowFatalMessage(DescribeGraphicsFailure(windows.GetStartFailureCause()));
        exitCode = kExitFailure;
    }
    else
    {
        // A session end during start-up skips the font scan: the loop serves it first.
        if (!ScopedWorkInterrupted()) fonts.Load();
        // An open that gave way to the session end opened nothing: the start-up ends there.
        documentChosen = ChooseDocument(*editor, windows, request);
        if (!documentChosen && !ScopedWorkInterrupted())
        {
            services.ShowFatalMessage(DescribeDocumentOpenFailure(request.documentPath));
            exitCode = kExitFailure;
        }
    }
    // A session end during the start-up: the main window took keys since it was shown, so the loop
    // works off the typing queued before the signal and serves the session end, as after the start
    // (a recovery copy keeps what was typed). An open that gave way leaves no document to type into:
    // the start-up ends there.
    bool endedInStartUp =
        exitCode == kExitSuccess && !request.embedding && ScopedWorkInterrupted() && !documentChosen;
    if (exitCode == kExitSuccess && !endedInStartUp)
    {
        editor->PutCaretAtEnd();
        LoadPreferencesFile(&editor->settings);
        if (!request.embedding) CreateSharedUiResources();
        // Every Data file is checked once, after the fonts' rescan forgot older reports; the first
        // tick tells the first one missing.
        TextString missing = FindMissingDataFile(dataFolder);
        if (!missing.IsEmpty()) ReportDataFileDamaged(missing);
        editor->ResetView();
        // A recovery copy is offered over the drawn window of a plain start.
        bool offer = !request.embedding && request.documentPath.IsEmpty();
        while (!QuitRequested() && TheEditor != nullptr)
        {
            services.RunLoopTurn();
            if (!offer || QuitRequested() || TheEditor == nullptr) continue;
            offer = false;
            if (OfferRecoveryCopy(*TheEditor, windows))
            {
                TheEditor->PutCaretAtEnd();
                TheEditor->ResetView();
            }
        }
        if (TheEditor != nullptr) TheEditor->Shutdown();
    }
    if (watching) services.StopSessionEndWatch(exitCode);

    // The final teardown: the GPU objects while the window and its context live, then the editor
    // with its window, then the fonts.
    if ((exitCode != kExitSuccess || endedInStartUp) && TheEditor != nullptr)
    {
        TheEditor->ReleaseToolPanelResources();
        TheEditor->DetachMainWindow();
        TheEditor->document.design.ReleaseFonts();
    }
    renderer.Shutdown();
    DestroyTheEditorRecord();
    DestroyLoadedFonts();
    server.Revoke();
    SetCommandShell(nullptr);
    SetPopupHost(nullptr);
    SetFontManager(nullptr);
    SetRenderer(nullptr);
    SetWindowSystem(nullptr);
    return exitCode;
}

}  // namespace oq
