#pragma once

#include "editor/platform/DisplayItems.h"

#include <cstdint>

namespace oq {

// One past the last curve of the contour that starts at curve `first` of the item: the contour runs
// to the first curve whose end point equals its start point exactly, or to the item's last curve.
// The next contour starts there.
int32_t FindExportContourEnd(const ExportCurveItem &item, int32_t first);

}  // namespace oq
