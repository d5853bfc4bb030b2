#include "base/Array.h"
#include "base/TextUtils.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/platform/FontFile.h"

#include <cstring>

namespace oq {

namespace {

// The built-in row a replaced slot falls back to.
constexpr int32_t kFallbackFontRow = 2;

// Names reported missing in this process; the damaged Data folder too, and whether the user has
// been told of it.
struct MissingFontReports
{
    Array<TextString> names;
    bool dataDamaged = false;
    bool damageToTell = false;
    TextString damagedFile;
};

MissingFontReports &GetReports()
{
    // Lives to the end of the process, past every static destructor that might still report.
    static MissingFontReports *reports = new MissingFontReports;
    return *reports;
}

// True the first time a name is reported.
bool ReportOnce(const TextString &name)
{
    MissingFontReports &reports = GetReports();
    for (const TextString &reported : reports.names)
    {
        if (CompareText(reported, name)) return false;
    }
    reports.names.AddElement(name);
    return true;
}

// Whether the name is a row the Data folder ships: its file missing is a damaged installation, not
// a font to import.
bool IsShippedFontName(const TextString &name)
{
    int32_t row = FindMasterFontRow(name);
    return row >= 0 && MasterFontTable[row].fileNumber >= 0;
}

// Loads every named slot of a design whose slot 0 is not loaded (see ResolveFonts).
FontResolveResult LoadSlotFonts(Design &design, TextString missing[kDesignFontSlotCount])
{
    bool replaced = false;
    int32_t damaged = -1;  // the first slot whose shipped font could not be loaded
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
    {
        if (design.fontNames[slot].IsEmpty()) continue;
        // LoadFont may give the face's own name after a match by file name.
        TextString name = design.fontNames[slot];
        Font *font = LoadFont(name);
        if (font != nullptr)
        {
            design.fontNames[slot] = name;
        }
        else if (slot == 0)
        {
            damaged = 0;
            continue;
        }
        else
        {
            // The slot keeps the requested name, so saving the design keeps the user's choice.
            if (IsShippedFontName(design.fontNames[slot]))
            {
                if (damaged < 0) damaged = slot;
            }
            else if (ReportOnce(design.fontNames[slot]))
            {
                missing[slot] = design.fontNames[slot];
            }
            font = LoadFontByIndex(kFallbackFontRow);
            if (font == nullptr && design.fonts.slots[0] != nullptr)
            {
                font = design.fonts.slots[0];
                ++font->references;
            }
            replaced = true;
        }
        design.SetFont(slot, font);
        // SetFont took a reference of its own.
        if (font != nullptr) font->Release();
    }

    if (damaged >= 0)
    {
        MissingFontReports &reports = GetReports();
        if (!reports.dataDamaged)
        {
            reports.dataDamaged = true;
            reports.damageToTell = true;
            reports.damagedFile = GetFontFilePath(design.fontNames[damaged]);
            if (reports.damagedFile.IsEmpty()) reports.damagedFile = design.fontNames[damaged];
            return FontResolveResult::kDataDamaged;
        }
    }
    return replaced ? FontResolveResult::kReplaced : FontResolveResult::kLoaded;
}

}  // namespace

void ClearReportedMissingFonts()
{
    MissingFontReports &reports = GetReports();
    reports.names.SetElementCount(0);
    reports.dataDamaged = false;
    reports.damageToTell = false;
    reports.damagedFile = TextString();
}

bool TakeDataDamagedReport(TextString *file)
{
    MissingFontReports &reports = GetReports();
    if (!reports.damageToTell) return false;
    reports.damageToTell = false;
    *file = reports.damagedFile;
    return true;
}

void ReportDataFileDamaged(const TextString &file)
{
    MissingFontReports &reports = GetReports();
    if (reports.dataDamaged) return;
    reports.dataDamaged = true;
    reports.damageToTell = true;
    reports.damagedFile = file;
}

FontResolveResult Design::ResolveFonts(TextString missing[kDesignFontSlotCount])
{
    FontResolveResult result = fonts.slots[0] != nullptr ? FontResolveResult::kUnchanged : LoadSlotFonts(*this, missing);

    // Only the drawn maps are cut: the design's own stay as the document holds and saves them.
    std::memcpy(drawnStyleMaps, styleMaps, sizeof(drawnStyleMaps));
    for (uint8_t(&entry)[kStyleMapLength] : drawnStyleMaps)
    {
        for (int32_t i = 0; i < kStyleMapLength; ++i)
        {
            if (entry[i] >= kDesignFontSlotCount) break;
            if (fonts.slots[entry[i]] != nullptr) continue;
            for (int32_t j = i; j < kStyleMapLength; ++j) entry[j] = kStyleMapEnd;
            break;
        }
    }
    return result;
}

}  // namespace oq
