// The user-interface font, the palette fonts and the structure-palette icon files.
#include "editor/editing/SharedUiResources.h"

#include "base/Memory.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"

namespace oq {

namespace {

// These are row numbers passed to LoadFontByIndex. The palette rows are listed in paletteFonts
// slot order.
constexpr int32_t kUiFontRow = 57;
constexpr int32_t kPaletteFontRows[kPaletteFontCount] = {0, 2, 3, 48};

// There is one instance for the whole process, returned by reference from GetSharedUiResources.
SharedUiResources sharedUiResources;

}  // namespace

// Slot i of structureIcons is loaded from name i of this list.
const char *const kStructureIconFileNames[kStructureIconFileCount] = {
    "Spaces", "Marks", "Brackets", "Structures", "Iterations", "Integrals", "Widemarks", "Arrows", "Bonds", "Matrices",
};

// These names are not loaded in CreateSharedUiResources.
const char *const kPickerIconFileNames[kPickerIconFileCount] = {"Charms", "BondTypes"};

SharedUiResources &GetSharedUiResources() { return sharedUiResources; }

void CreateSharedUiResources()
{
    SharedUiResources &shared = sharedUiResources;
    Renderer *renderer = GetRenderer();
    // Nothing loads without a renderer, and created stays false, so a later call tries again.
    if (shared.created || renderer == nullptr) return;
    // Each file gives way to a session end: the next call loads the ones still missing.
    if (shared.uiFont == nullptr)
    {
        if (ScopedWorkInterrupted()) return;
        shared.uiFont = LoadFontByIndex(kUiFontRow);
    }
    for (int32_t i = 0; i < kPaletteFontCount; ++i)
    {
        if (shared.paletteFonts[i] != nullptr) continue;
        if (ScopedWorkInterrupted()) return;
        shared.paletteFonts[i] = LoadFontByIndex(kPaletteFontRows[i]);
    }
    for (int32_t i = 0; i < kStructureIconFileCount; ++i)
    {
        if (shared.structureIcons[i] != nullptr) continue;
        if (ScopedWorkInterrupted()) return;
        shared.structureIcons[i] = LoadIconFile(*renderer, kStructureIconFileNames[i]);
    }
    // A slot whose load gave null stays null, but created still becomes true, so that slot is not
    // tried again until a release.
    shared.created = true;
}

void ReleaseSharedUiResources()
{
    SharedUiResources &shared = sharedUiResources;
    // The font pointer is not cleared here; the assignment at the end resets it.
    if (shared.uiFont != nullptr) shared.uiFont->Release();
    for (Font *&font : shared.paletteFonts)
    {
        if (font != nullptr) font->Release();
        font = nullptr;
    }
    Renderer *renderer = GetRenderer();
    for (GlyphTexturePair *&icons : shared.structureIcons)
    {
        // Without a renderer the textures are not freed; only the pointers are dropped.
        if (renderer != nullptr) FreeLoadedTexturePair(*renderer, icons);
        icons = nullptr;
    }
    for (GlyphTexturePair *&icons : shared.pickerIcons)
    {
        if (renderer != nullptr) FreeLoadedTexturePair(*renderer, icons);
        icons = nullptr;
    }
    if (renderer != nullptr) FreeLoadedTexturePair(*renderer, shared.designIcons);
    if (renderer != nullptr) FreeLoadedTexturePair(*renderer, shared.hueSaturation);
    // Resets every field, including created and designIconsTried, so the next
    // CreateSharedUiResources loads everything again.
    shared = SharedUiResources();
}

}  // namespace oq
