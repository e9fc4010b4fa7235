// PNG output of `k5vx plot`: the SVG is drawn by a separate program, `k5vx-png`, that lives beside
// the `k5vx` executable. Drawing needs Qt's SVG renderer; keeping it out of process means `k5vx`
// itself links and loads no Qt. The helper is built only where Qt is (with the window).
#pragma once

#include <filesystem>
#include <string>

namespace k5vx::cli {

inline constexpr const char* kPngHelperName = "k5vx-png";

// `executableDir`/k5vx-png.
std::filesystem::path PngHelperPath(const std::filesystem::path& executableDir);

// True when `program` is a regular file this process may execute.
bool IsRunnableProgram(const std::filesystem::path& program);

// Runs `program` with the SVG on its standard input and returns what it writes on its standard
// output (the PNG bytes). Its standard error is kept apart: on success it is dropped (the drawing
// library's chatter), on failure it is the reason. Throws std::runtime_error when the program cannot
// be started, ends with a status other than 0, is killed by a signal, or writes nothing.
std::string RenderPngThrough(const std::filesystem::path& program, const std::string& svg);

}  // namespace k5vx::cli
