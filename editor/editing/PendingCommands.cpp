// Deferred design and font reload: the Font Import window of the frame tick and the blocking
// reload of the OLE verbs.
#include "editor/editing/Editor.h"

#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontImportJob.h"
#include "editor/fonts/FontImportWindow.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"

#include <chrono>
#include <thread>

namespace oq {

namespace {

// How often the reload wait looks at the jobs' statuses.
constexpr auto kReloadPollInterval = std::chrono::milliseconds(2);

bool AnyName(const TextString (&names)[kDesignFontSlotCount])
{
    for (const TextString &name : names)
    {
        if (!name.IsEmpty()) return true;
    }
    return false;
}

// Waits until no job of the list runs or the time is up.
void WaitForJobs(const List &jobs, int32_t milliseconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
    for (;;)
    {
        bool running = false;
        for (ListElement *e = jobs.GetFirstListElement(); e != nullptr && !running; e = e->GetNextListElement())
            running = static_cast<FontImportJob *>(e)->GetStatus() == kFontImportRunning;
        if (!running || std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(kReloadPollInterval);
    }
}

// Every job that imported its face gives its slot the face's name.
void TakeImportedNames(Design *design, FontImportJob *first)
{
    for (FontImportJob *job = first; job != nullptr; job = static_cast<FontImportJob *>(job->GetNextListElement()))
    {
        int32_t slot = job->GetCallerValue();
        if (job->GetStatus() == kFontImportDone && slot >= 0 && slot < kDesignFontSlotCount)
            design->fontNames[slot] = job->GetFaceName();
    }
}

}  // namespace

void Editor::ReloadDesignFonts(int32_t verb)
{
    if (verb == 1)
    {
        EditorDesignEffects effects(this);
        LoadUserDefaultDesign(&effects, &document.design, true, true);
    }
    else if (verb == 2 && embeddedObject != nullptr)
    {
        embeddedObject->SyncFontSizeFromContainer();
    }

    TextString missing[kDesignFontSlotCount];
    ++counters.updateLayout;
    document.UpdateLayout(missing);
    if (AnyName(missing))
    {
        List jobs;
        const FontManager *manager = GetFontManager();
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
        {
            if (missing[slot].IsEmpty() || manager == nullptr) continue;
            // A name the font manager does not know is left out.
            if (const FontFaceEntry *entry = manager->FindFontName(missing[slot].GetText()))
                jobs.Append(new FontImportJob(slot, *entry, fontImportSettings));
        }
        WaitForJobs(jobs, reloadWaitMilliseconds);
        TakeImportedNames(&document.design, static_cast<FontImportJob *>(jobs.GetFirstListElement()));
        document.design.ReleaseFonts();
        TextString ignored[kDesignFontSlotCount];
        ++counters.updateLayout;
        document.UpdateLayout(ignored);
        // A job still running is stopped and its worker joined before it goes.
        jobs.Purge();
    }

    if (embeddedObject != nullptr)
    {
        embeddedObject->SendDataChange();
        // The verb runs without the user: a container that does not save keeps its old equation.
        static_cast<void>(embeddedObject->SaveObject());
        embeddedObject->ShowWindow(false);
    }
    SetQuitRequested(true);
}

void Editor::StartFontLoading()
{
    int32_t count = 0;
    for (const TextString &name : missingFontNames) count += name.IsEmpty() ? 0 : 1;
    if (count == 0) return;

    auto *window = new FontImportWindow(mainWindow, count, fontImportSettings);
    window->SetCompletionCallback(&Editor::OnDesignFontsLoaded, this);
    const FontManager *manager = GetFontManager();
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
    {
        const TextString &name = missingFontNames[slot];
        if (name.IsEmpty()) continue;
        const FontFaceEntry *entry = manager != nullptr ? manager->FindFontName(name.GetText()) : nullptr;
        if (entry != nullptr)
        {
            window->AddFont(slot, *entry);
        }
        else
        {
            // A name without a face: its job fails at once and the window lists it.
            FontFaceEntry nameOnly(name.GetText(), nullptr);
            window->AddFont(slot, nameOnly);
        }
    }
    SetActivePopup(window);
    for (TextString &name : missingFontNames) name = TextString();
}

void Editor::OnDesignFontsLoaded(FontImportWindow *window, void *argument)
{
    auto *editor = static_cast<Editor *>(argument);
    TakeImportedNames(&editor->document.design, window->GetFirstJob());
    editor->document.design.ReleaseFonts();
    editor->settings.layoutDue = true;
}

}  // namespace oq
