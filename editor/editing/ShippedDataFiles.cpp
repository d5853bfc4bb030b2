// The files of the Data folder the program cannot work without, checked at start.
#include "editor/editing/ShippedDataFiles.h"

#include "base/TextUtils.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/platform/Renderer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

// Icon files loaded elsewhere than the palettes: the tool panel's, the design dialogs', the About box's.
const char *const kOtherIconFileNames[] = {"Tools", "Design", "OrlendoQuist"};
const char *const kColorShaderNames[] = {"colorvs", "colorfs", "texturevs", "texturefs", "vorlvs00"};

void AddName(Array<TextString> &names, const char *name, const char *extension)
{
    TextString file(name, extension);
    for (const TextString &listed : names)
        if (CompareText(listed, file)) return;
    names.AddElement(file);
}

// Whether the path names a regular file with bytes that can be opened for reading.
bool IsReadableDataFile(const char *path)
{
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status;
    bool usable = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    close(file);
    return usable;
}

}  // namespace

Array<TextString> ListShippedDataFiles()
{
    Array<TextString> names;
    for (const MasterFontRow &row : MasterFontTable)
    {
        if (row.fileNumber < 0) continue;
        TextString number;
        number.AppendInt32(row.fileNumber);
        AddName(names, number, ".vorl");
    }
    for (const char *name : kStructureIconFileNames) AddName(names, name, ".vorl");
    for (const char *name : kPickerIconFileNames) AddName(names, name, ".vorl");
    for (const char *name : kOtherIconFileNames) AddName(names, name, ".vorl");
    AddName(names, "Huesat", ".rgba");
    for (const char *name : kColorShaderNames) AddName(names, name, ".glsl");
    for (uint32_t variant = 0; variant < kShaderVariantCount; ++variant)
    {
        char name[16];
        MakeVorlPixelShaderName(ShaderVariantIndex(variant), name);
        AddName(names, name, ".glsl");
    }
    return names;
}

TextString FindMissingDataFile(const char *dataFolder)
{
    for (const TextString &name : ListShippedDataFiles())
    {
        TextString path(dataFolder, "/");
        path.AppendString(name);
        if (!IsReadableDataFile(path)) return path;
    }
    return TextString();
}

}  // namespace oq
