// k5vx-gui before its window: the arguments, the drive map of K5VX_DRIVES and the reference folder
// named in K5VX_PATDAT, and the exit codes, which mean what the command line's mean.
#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "common/platform.hpp"

namespace k5vx {

// The exit codes of k5vx-gui: 0 the window was closed; 1 the arguments or the environment cannot
// be used; 2 an error (the reference folder could not be looked for); 3 refused at start-up (no
// reference-data folder, or the one named by --patdat or K5VX_PATDAT cannot be used).
inline constexpr int kGuiExitOk = 0;
inline constexpr int kGuiExitUsage = 1;
inline constexpr int kGuiExitError = 2;
inline constexpr int kGuiExitRefused = 3;

struct GuiStart {
  std::optional<Platform> platform;
  std::string optionPatdat;       // --patdat, "" when not given
  std::string environmentPatdat;  // K5VX_PATDAT, "" when not set
  // Not kGuiExitOk: the program shows `message` in a box and ends with this code.
  int exitCode = kGuiExitOk;
  std::string message;
};

// The usage of k5vx-gui, shown with an argument it cannot use.
std::string GuiUsageText();

// Reads the arguments (without the program name) and the environment (K5VX_DRIVES, K5VX_PATDAT,
// K5VX_SYSTEM_DIR, K5VX_PROGRAM_DIR). `executableDir` is the program's own folder.
GuiStart PrepareGui(const QStringList& arguments, const std::filesystem::path& executableDir);

}  // namespace k5vx
