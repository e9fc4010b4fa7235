// PNG output of `k5vx plot`: the SVG drawn by Qt's SVG renderer, in the program k5vx-png (png_main.cpp).
// Only that program links Qt for this; the core and the command line `k5vx` do not.
#pragma once

#include <string>

namespace k5vx::cli {

// SVG text -> PNG bytes, drawn at the SVG's own size on white. Starts an offscreen GUI application
// when the process has none (QT_QPA_PLATFORM=offscreen unless it is set). Throws
// std::runtime_error when the SVG cannot be read or the PNG cannot be made.
std::string RenderPngWithQt(const std::string& svg);

}  // namespace k5vx::cli
