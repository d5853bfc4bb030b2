#pragma once

namespace oq {

// Room for a zoom's percentage text, with its NUL.
constexpr int kZoomPercentTextSize = 32;

// The zoom as a percentage to a hundredth ("150.5" for 1.505; whole ones without a point), as the
// status band and the zoom prompt show it.
void WriteZoomPercentText(float zoom, char *text);

}  // namespace oq
