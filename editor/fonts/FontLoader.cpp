/*
 * Resolves a font name to a shared Font by trying, in order, a Font already loaded, a master-table
 * row shipped as a numbered Vorl file in the renderer's Data folder, and a face registered with
 * the process-wide FontManager whose Vorl file lies in the local data folder. Each route fills a
 * FontLocation and hands it to LoadFace. LoadFace reuses a FontFile already open for that renderer
 * and path, or reads and vets a new one. Without a manager only loaded and shipped fonts resolve;
 * without a renderer nothing new loads.
 */
#include "editor/fonts/FontLoader.h"

#include "base/TextUtils.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontManager.h"
#include "editor/fonts/FontResource.h"
#include "editor/fonts/Folders.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"
#include "vorl/text/FontDataAccess.h"

#include <sys/stat.h>

namespace oq {

namespace {

// Process-wide registry read by every loader. It stays null until SetFontManager runs, and the
// loaders treat null as having no imported faces.
FontManager *processFontManager = nullptr;

// Where a face is looked for: the file's path and key and the face's record in it.
struct FontLocation
{
    TextString path;
    TextString key;
    int32_t face = 0;
};

// An empty folder has length 0 and reports false.
bool FolderEndsInSlash(const char *folder)
{
    int32_t length = GetTextLength(folder);
    return length > 0 && folder[length - 1] == '/';
}

// A shipped row's file in the Data folder; false when the renderer has no Data folder (never the
// working folder).
bool LocateShippedFace(const Renderer &renderer, const MasterFontRow &row, FontLocation *location)
{
    const char *folder = renderer.GetDataFolder();
    if (folder == nullptr || folder[0] == 0) return false;
    // The key is the row's file number as text. A row with fileNumber 12 and folder "/data" gives
    // key "12" and path "/data/12.vorl"; the slash is added only when the folder lacks one.
    location->key.SetInt32(row.fileNumber);
    location->path = folder;
    if (!FolderEndsInSlash(folder)) location->path.AppendChar('/');
    location->path.AppendString(location->key);
    location->path.AppendText(".vorl");
    location->face = row.faceIndex;
    return true;
}

// Fails when the entry has no FontResource, or when MakeImportedFontPath reports that there is no
// local data folder by returning an empty path.
bool LocateImportedFace(const FontFaceEntry &entry, FontLocation *location)
{
    const FontResource *resource = entry.GetFontResource();
    if (resource == nullptr) return false;
    ImportedFontKey key = MakeImportedFontKey(*resource, entry.GetFaceIndex());
    location->path = MakeImportedFontPath(key.key);
    if (location->path.IsEmpty()) return false;
    location->key = key.key;
    location->face = key.indexInFile;
    return true;
}

// Linear walk of the global Font list using CompareText, unlike the case-insensitive natural
// ordering the FontManager's name map uses.
Font *FindLoadedFont(const char *name)
{
    for (Font *font = Font::GetFirst(); font; font = font->GetNext())
        if (CompareText(font->name, name)) return font;
    return nullptr;
}

// A file is found by its path (folder and key), byte for byte, among those of this renderer.
FontFile *FindLoadedFontFile(const Renderer &renderer, const TextString &path)
{
    for (FontFile *file = FontFile::GetFirst(); file; file = file->GetNext())
        if (file->renderer == &renderer && CompareText(file->path, path)) return file;
    return nullptr;
}

// Every font record of a file with outlines carries the ContourList the slanted extents and the
// exports read curves through.
bool HasContoursForOutlines(const FontFile &file)
{
    // A record with a contour list passes at once. One without passes only while none of its
    // glyphs has X bands or curves, so a single outlined glyph in such a record refuses the whole
    // file.
    const VorlFileHeader *header = file.GetHeader();
    for (uint32_t f = 0; f < header->count; ++f)
    {
        const VorlFontRecord *record = GetVorlFontRecord(header, f);
        if (record->contourListOffset != 0) continue;
        const VorlGlyphRecord *glyphs = record->GetGlyphRecords();
        for (uint32_t g = 0; g < record->glyphCount; ++g)
            if (glyphs[g].bandCountX != 0 || glyphs[g].curveCount != 0) return false;
    }
    return true;
}

// The face exists and carries the metrics every Font reads.
bool HasFaceMetrics(const FontFile &file, int32_t face)
{
    // The index is checked against the face count before the record is read, so a negative or
    // out-of-range face fails instead of reading past the header's records.
    if (face < 0 || uint32_t(face) >= file.GetFaceCount()) return false;
    const VorlFontRecord *record = GetVorlFontRecord(file.GetHeader(), uint32_t(face));
    return record->GetFontData('AXIS') != nullptr && record->GetFontData('HITE') != nullptr &&
           record->GetFontData('SLNT') != nullptr;
}

// Steps 4 and 5: a new Font on the loaded file of that path, else on the file read now.
Font *LoadFace(Renderer &renderer, const char *name, const FontLocation &location)
{
    // A file already open gains a reference and skips the contour scan, which runs only when the
    // file is read here. The metrics check still runs for every request, because faces of one file
    // are checked one by one.
    FontFile *file = FindLoadedFontFile(renderer, location.path);
    if (file != nullptr)
    {
        if (!HasFaceMetrics(*file, location.face)) return nullptr;
        file->references++;
    }
    else
    {
        file = FontFile::Load(renderer, location.path, location.key);
        if (file == nullptr) return nullptr;
        if (!HasContoursForOutlines(*file) || !HasFaceMetrics(*file, location.face))
        {
            file->Release();
            return nullptr;
        }
    }
    return Font::Create(name, file, location.face);
}

}  // namespace

FontManager *GetFontManager() { return processFontManager; }

void SetFontManager(FontManager *manager) { processFontManager = manager; }

// Face 0 and negative indices always keep the bare file name. A negative index becomes record 0,
// and a positive index goes into the key only when the faces do not share tables.
ImportedFontKey MakeImportedFontKey(const FontResource &resource, int32_t faceIndex)
{
    ImportedFontKey result;
    result.key = resource.GetFileName();
    if (faceIndex > 0 && !resource.GetSharedTablesFlag())
    {
        result.key.AppendChar('-');
        result.key.AppendInt32(faceIndex);
        return result;
    }
    result.indexInFile = faceIndex > 0 ? faceIndex : 0;
    return result;
}

// No separator is inserted, so the key follows directly after whatever the local data folder ends
// with. An empty result tells callers there is nowhere to look.
TextString MakeImportedFontPath(const TextString &key)
{
    TextString path = GetLocalDataFolder();
    if (path.IsEmpty()) return path;
    path.AppendString(key);
    path.AppendText(".vorl");
    return path;
}

// A shipped row counts as available from the table alone, without checking its file in the Data
// folder. Only imported faces are checked on disk, and only as a regular file, not as a valid
// Vorl.
bool IsFontAvailable(const FontFaceEntry &entry)
{
    const char *name = entry.GetFaceName();
    if (FindLoadedFont(name) != nullptr) return true;
    int32_t row = FindMasterFontRow(name);
    if (row >= 0 && MasterFontTable[row].fileNumber >= 0) return true;
    FontLocation location;
    if (!LocateImportedFace(entry, &location)) return false;
    struct stat status;
    return stat(location.path, &status) == 0 && S_ISREG(status.st_mode);
}

// The name is taken by reference because a file-name match rewrites it to the face name. A shipped
// row never falls back to the manager, even when its file is missing or refused.
Font *LoadFont(TextString &name)
{
    if (Font *font = FindLoadedFont(name))
    {
        font->references++;
        return font;
    }
    Renderer *renderer = GetRenderer();
    if (renderer == nullptr) return nullptr;

    FontLocation location;
    int32_t row = FindMasterFontRow(name);
    if (row >= 0 && MasterFontTable[row].fileNumber >= 0)
    {
        if (!LocateShippedFace(*renderer, MasterFontTable[row], &location)) return nullptr;
        return LoadFace(*renderer, name, location);
    }

    // Names with no row, and rows whose fileNumber is negative, are looked up among the registered
    // imported faces.
    FontManager *manager = GetFontManager();
    if (manager == nullptr) return nullptr;
    const FontFaceEntry *entry = manager->FindFontName(name);
    if (entry == nullptr)
    {
        // A font file's name without its ending: that file's first registered face.
        const FontResource *resource = manager->FindResourceByFontFileName(name);
        entry = resource ? resource->GetFirstFaceEntry() : nullptr;
        if (entry == nullptr) return nullptr;
        // Example: "Serif" matches no face, but resource "Serif.ttf" does. The name becomes that
        // resource's first face name, and the Font is created under that name, so a later
        // FindLoadedFont("Serif") misses unless the face has the same name.
        name = entry->GetFaceName();
    }
    if (!LocateImportedFace(*entry, &location)) return nullptr;
    return LoadFace(*renderer, name, location);
}

// Follows LoadFont's routes without loading anything and without the file-name fallback, so a name
// that LoadFont resolves only through a font file's name yields an empty path here.
TextString GetFontFilePath(const TextString &name)
{
    Renderer *renderer = GetRenderer();
    FontLocation location;
    int32_t row = FindMasterFontRow(name);
    if (row >= 0 && MasterFontTable[row].fileNumber >= 0)
    {
        if (renderer == nullptr || !LocateShippedFace(*renderer, MasterFontTable[row], &location)) return TextString();
        return location.path;
    }
    FontManager *manager = GetFontManager();
    const FontFaceEntry *entry = manager ? manager->FindFontName(name) : nullptr;
    if (entry == nullptr || !LocateImportedFace(*entry, &location)) return TextString();
    return location.path;
}

// Rows whose fileNumber is negative are resolved through the manager under the row's name, so they
// load only when an imported face of that name is registered.
Font *LoadFontByIndex(int32_t row)
{
    if (row < 0 || row >= kMasterFontRowCount) return nullptr;
    Renderer *renderer = GetRenderer();
    if (renderer == nullptr) return nullptr;
    const MasterFontRow &master = MasterFontTable[row];
    FontLocation location;
    if (master.fileNumber >= 0)
    {
        if (!LocateShippedFace(*renderer, master, &location)) return nullptr;
        return LoadFace(*renderer, master.name, location);
    }
    FontManager *manager = GetFontManager();
    const FontFaceEntry *entry = manager ? manager->FindFontName(master.name) : nullptr;
    if (entry == nullptr || !LocateImportedFace(*entry, &location)) return nullptr;
    return LoadFace(*renderer, master.name, location);
}

}  // namespace oq
