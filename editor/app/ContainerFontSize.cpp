// A container's font size as the equation's base font size.
#include "editor/app/ContainerFontSize.h"

#include "editor/editing/Editor.h"

#include <algorithm>
#include <cmath>

namespace oq {

bool ApplyContainerFontSize(Editor &editor, float points)
{
    // A NaN would pass the clamp and make every layout NaN.
    if (!std::isfinite(points)) return false;
    float scale = editor.document.design.GetGeneral(kExternalFontScaleSlot);
    float size = std::floor(points * scale * 10.0F + 0.5F) / 10.0F;
    if (std::isnan(size)) return false;
    editor.document.design.SetBaseFontSize(std::clamp(size, 1.0F, 1800.0F));
    editor.UpdateFontSizeField();
    editor.settings.layoutDue = true;
    return true;
}

}  // namespace oq
