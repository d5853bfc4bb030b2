/*
 * Keeps the registry of imported font files as a tree of FontResource structures, each holding
 * face lists. The registry is saved as text in the local data folder and indexed by two ordered
 * maps: resources by file name, and FontFaceEntry records by face name. Load parses the saved
 * text. When that text is missing or damaged, Load clears the tree and calls Rescan. Rescan walks
 * the system and user font folders, builds resources for new files, adds the master table's names,
 * drops resources whose files are gone, and saves. Both maps order keys with
 * CompareTextNaturalNoCase, so names differing only in case collide.
 */
#include "editor/fonts/FontManager.h"

#include "base/File.h"
#include "base/TextUtils.h"
#include "editor/fonts/AtomicFile.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/Folders.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontFileScan.h"
#include "editor/fonts/FontFileSource.h"
#include "editor/fonts/FontResource.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/fonts/SettingsText.h"
#include "editor/platform/FileContents.h"
#include "editor/platform/Heap.h"
#include "editor/platform/TextBuffer.h"

#include <cstring>

namespace oq {

namespace {

// The resource map holds each FontResource's embedded ResourceMapElement, so the cast recovers the
// resource whose file name is the key.
const char *GetResourceKey(const MapElement *element)
{
    return static_cast<const FontResource::ResourceMapElement *>(element)->resource->GetFileName();
}

// Face entries are MapElements themselves, keyed by their face name.
const char *GetFaceKey(const MapElement *element)
{
    return static_cast<const FontFaceEntry *>(element)->GetFaceName();
}

// The element of the map whose key equals the name (neither sorts before the other), or null.
template <const char *(*GetKey)(const MapElement *)>
MapElement *FindElement(const Map &map, const char *name)
{
    // Binary-tree descent: a name sorting before the key goes left and one sorting after goes
    // right. When neither sorts first the keys count as equal, so "Arial" finds "arial".
    MapElement *element = map.GetRootMapElement();
    while (element != nullptr)
    {
        const char *key = GetKey(element);
        if (CompareTextNaturalNoCase(name, key))
            element = element->GetLeftMapElement();
        else if (CompareTextNaturalNoCase(key, name))
            element = element->GetRightMapElement();
        else
            return element;
    }
    return nullptr;
}

// Links the element where its key belongs; false when an element of an equal key is there.
template <const char *(*GetKey)(const MapElement *)>
bool InsertElement(Map *map, MapElement *newElement)
{
    // Descends as FindElement does and links the new element as a leaf under the last element
    // visited. An equal key leaves the map untouched, and the caller keeps ownership of the
    // element.
    const char *name = GetKey(newElement);
    MapElement *element = map->GetRootMapElement();
    if (element == nullptr)
    {
        map->InsertRootElement(newElement);
        return true;
    }
    for (;;)
    {
        const char *key = GetKey(element);
        if (CompareTextNaturalNoCase(name, key))
        {
            if (element->GetLeftMapElement() == nullptr)
            {
                map->InsertLeftElement(element, newElement);
                return true;
            }
            element = element->GetLeftMapElement();
        }
        else if (CompareTextNaturalNoCase(key, name))
        {
            if (element->GetRightMapElement() == nullptr)
            {
                map->InsertRightElement(element, newElement);
                return true;
            }
            element = element->GetRightMapElement();
        }
        else
        {
            return false;
        }
    }
}

}  // namespace

FontManager::FontManager() = default;

// The name map is purged first. Then the resource at the root of the resource map is deleted, over
// and over; the loop ends only if each deletion removes that resource's element from the map.
FontManager::~FontManager()
{
    // Resources that stayed out of the resource map go with the document's tree.
    nameMap.Purge();
    while (MapElement *element = resourceMap.GetRootMapElement())
    {
        delete static_cast<FontResource::ResourceMapElement *>(element)->resource;
    }
}

KettricStructure *FontManager::MakeStructure(const TextString &identifier)
{
    // "R" is the identifier WriteText writes for each resource, so parsing the saved text rebuilds
    // one FontResource per block; any other identifier creates nothing.
    if (CompareText(identifier, "R")) return new FontResource;
    return nullptr;
}

bool FontManager::CheckTopLevel(KettricStructure *structure)
{
    // Only resource structures may sit at the top level of the parsed text.
    return structure->GetStructureType() == 'rsrc';
}

FontFaceEntry *FontManager::FindFontName(const char *name) const
{
    return static_cast<FontFaceEntry *>(FindElement<GetFaceKey>(nameMap, name));
}

// Tries name + ".ttf" first, then ".otf", so for "Serif" a registered "Serif.ttf" wins over
// "Serif.otf". Any other ending, such as ".ttc", is never matched.
FontResource *FontManager::FindResourceByFontFileName(const char *name) const
{
    for (const char *extension : {".ttf", ".otf"})
    {
        TextString fileName(name, extension);
        MapElement *element = FindElement<GetResourceKey>(resourceMap, fileName);
        if (element != nullptr) return static_cast<FontResource::ResourceMapElement *>(element)->resource;
    }
    return nullptr;
}

// Each face list's first string becomes the entry's name, and an empty list is skipped. An entry
// whose name is already registered, by this resource or an earlier one, is deleted, so the first
// registration of a face name wins.
void FontManager::RegisterResource(FontResource *resource)
{
    // A second resource of an equal file name stays out of the map; its faces still register.
    static_cast<void>(InsertElement<GetResourceKey>(&resourceMap, &resource->mapElement));
    for (KettricStructure *s = resource->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (!FontResource::IsFaceList(s)) continue;
        KettricStringList *faceList = static_cast<KettricStringList *>(s);
        if (faceList->GetElementCount() == 0) continue;
        FontFaceEntry *entry = new FontFaceEntry((*faceList)[0], faceList);
        if (InsertFaceEntry(entry))
            resource->faceEntryList.Append(entry);
        else
            delete entry;
    }
}

bool FontManager::InsertFaceEntry(FontFaceEntry *entry)
{
    return InsertElement<GetFaceKey>(&nameMap, entry);
}

FontResource *FontManager::GetFirstResource()
{
    KettricStructure *s = GetRootStructure()->GetFirstSubnodeStructure();
    while (s != nullptr && s->GetStructureType() != 'rsrc') s = s->GetNextStructure();
    return static_cast<FontResource *>(s);
}

FontResource *FontManager::GetNextResource(FontResource *resource)
{
    KettricStructure *s = resource->GetNextStructure();
    while (s != nullptr && s->GetStructureType() != 'rsrc') s = s->GetNextStructure();
    return static_cast<FontResource *>(s);
}

void FontManager::Load()
{
    // Without a local data folder there is no file (never one of the working folder).
    TextString folder = GetLocalDataFolder();
    // With no path, LoadFile reads nothing and goes straight to clearing and rescanning.
    if (folder.IsEmpty())
        LoadFile(nullptr);
    else
        LoadFile(TextString(folder, kFontsFileName));
}

int32_t FontManager::Save()
{
    TextString folder = GetLocalDataFolder();
    // Without a local data folder, Save reports kFileOpenFailed instead of writing anywhere.
    if (folder.IsEmpty()) return kFileOpenFailed;
    return SaveFile(TextString(folder, kFontsFileName));
}

void FontManager::LoadFile(const char *path)
{
    FileContents contents = {nullptr, 0};
    if (path != nullptr) contents = ReadFileContents(GetMemoryManagerHeap(), path, kMaxFontsFileSize, 1);
    if (contents.data != nullptr)
    {
        const char *text = reinterpret_cast<const char *>(contents.data);
        // A NUL inside the file would hide the rest of it from the parser: the file is damaged.
        bool whole = std::strlen(text) == contents.size;
        KettricResult result = whole ? ParseAndResolve(text) : kResultInvalidDataFormat;
        FreeMemory(GetMemoryManagerHeap(), contents.data);
        // Only a parse that returns 0 keeps the tree. On an unreadable file, a NUL or a parse
        // error, every top-level structure is deleted, including whatever a failed parse had
        // built, and the registry is rebuilt by a rescan.
        if (result == 0) return;
    }
    while (KettricStructure *s = GetRootStructure()->GetFirstSubnodeStructure()) delete s;
    // A registry that cannot be written is rebuilt again at the next start.
    static_cast<void>(Rescan());
}

int32_t FontManager::SaveFile(const char *path)
{
    TextBuffer buffer(1024);
    WriteText(&buffer);
    // The whole text is built in memory and written in one call to SaveFileAtomically, whose
    // status is returned unchanged.
    int32_t result = SaveFileAtomically(path, buffer.data, buffer.size);
    buffer.Free();
    return result;
}

int32_t FontManager::Rescan()
{
    // A font installed since may now be imported: missing names are offered again.
    ClearReportedMissingFonts();
    // Every known resource starts out stale. The scan clears the flag for each file name it still
    // finds, and whatever remains stale is deleted below.
    for (FontResource *resource = GetFirstResource(); resource != nullptr; resource = GetNextResource(resource))
        resource->SetStaleFlag(true);

    // System roots first, so that a file name found in both is registered from there.
    for (const Array<TextString> &roots : {GetSystemFontsFolder(), GetUserFontsFolder()})
    {
        FontFileListing listing;
        ScanFontFolder(roots, &listing);
        for (const auto &[name, path] : listing)
        {
            // A known file name is only marked fresh, not reread, so a file replaced under the
            // same name keeps its recorded faces.
            MapElement *known = FindElement<GetResourceKey>(resourceMap, name.c_str());
            if (known != nullptr)
            {
                static_cast<FontResource::ResourceMapElement *>(known)->resource->SetStaleFlag(false);
                continue;
            }
            FontFileSource file;
            // Files that fail to open or yield no resource leave no record, so they are tried
            // again at every rescan.
            if (!file.Open(path.c_str())) continue;
            FontResource *resource = BuildFontResource(name.c_str(), file);
            if (resource == nullptr) continue;
            GetRootStructure()->AppendSubnode(resource);
            RegisterResource(resource);
        }
    }

    // Row 0 is left out. Master names are inserted after the scanned faces, so an imported face of
    // the same name keeps the slot and the master entry is deleted. These entries carry no face
    // list.
    for (int32_t row = 1; row < kMasterFontRowCount; ++row)
    {
        auto *entry = new FontFaceEntry(MasterFontTable[row].name, nullptr);
        if (!InsertFaceEntry(entry)) delete entry;
    }

    // Files that are gone: their entries leave the name map with them.
    FontResource *resource = GetFirstResource();
    while (resource != nullptr)
    {
        FontResource *next = GetNextResource(resource);
        if (resource->GetStaleFlag()) delete resource;
        resource = next;
    }
    // The save's status becomes the rescan's result; LoadFile discards it.
    return Save();
}

void FontManager::WriteText(TextBuffer *buffer)
{
    // For resource "A.ttf" with shared tables and one face "A", the output is R (n="A.ttf",c),
    // then a block holding s{"A"}, in the form MakeStructure and the parser read back. Only each
    // face list's first string is written, and an empty list writes an empty string.
    for (FontResource *resource = GetFirstResource(); resource != nullptr; resource = GetNextResource(resource))
    {
        buffer->AppendText("R (n=");
        AppendQuotedText(buffer, resource->GetFileName(), resource->GetFileName().GetLength());
        if (resource->GetSharedTablesFlag()) buffer->AppendText(",c");
        buffer->AppendText(")\n{\n");
        for (KettricStructure *s = resource->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
        {
            if (!FontResource::IsFaceList(s)) continue;
            const KettricStringList *faceList = static_cast<const KettricStringList *>(s);
            buffer->AppendText("\ts{");
            const char *face = faceList->GetElementCount() != 0 ? (*faceList)[0].GetText() : "";
            AppendQuotedText(buffer, face, int32_t(std::strlen(face)));
            buffer->AppendText("}\n");
        }
        buffer->AppendText("}\n\n");
    }
}

}  // namespace oq
