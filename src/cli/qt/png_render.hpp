// PNG output of `k5vx plot`: the SVG drawn by Qt's SVG renderer. Only the command-line front end
// links Qt for this; the core and the rest of the command line do not.
#pragma once

#include <string>

namespace k5vx::cli {

// SVG text -> PNG bytes, drawn at the SVG's own size on white. Starts an offscreen GUI application
// when the process has none (QT_QPA_PLATFORM=offscreen unless it is set). Throws
// std::runtime_error when the SVG cannot be read or the PNG cannot be made.
std::string RenderPngWithQt(const std::string& svg);

}  // namespace k5vx::cli
