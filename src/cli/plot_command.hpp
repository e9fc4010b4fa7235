// The command `k5vx plot DEST [-o FILE] [--png]`: the picture of a converted borehole as SVG, or as
// PNG through the program k5vx-png.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/cli.hpp"

namespace k5vx::cli {

// SVG text -> PNG bytes. Without one installed (the tests install their own), PNG is drawn by the
// program k5vx-png beside the executable (cli/png_helper.hpp), and refused when it is not there.
using PngRenderer = std::function<std::string(const std::string& svg)>;
void SetPngRenderer(PngRenderer renderer);

// True when the command word (the first argument that is neither an option nor an option's value)
// is "plot"; `rest` is then every argument but that word.
bool SplitPlotCommand(const std::vector<std::string>& args, std::vector<std::string>& rest);

std::string PlotUsageText();

// `args` are the arguments after "plot". Exit codes as for convert: 0 written, 1 usage (including
// PNG asked where there is no k5vx-png), 2 an error while reading or writing, 3 nothing to draw
// (no folder, no layers).
int PlotMain(const std::vector<std::string>& args, Environment& env);

}  // namespace k5vx::cli
