// k5vx: the command line. The work is done by k5vx::cli::Main (src/cli/cli.cpp).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "env/patdat.hpp"

// Locates the executable through /proc/self/exe, falling back to argv[0] made absolute when that
// link cannot be read, so executableDir is the binary's folder. Terminal width comes from
// TIOCGWINSZ only when stdout is a terminal; a zero width leaves terminalColumns as the
// Environment set it.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv[0]);
  k5vx::cli::Environment env{std::cout,      std::cerr,         std::cin,
                             isatty(0) != 0, exe.parent_path(), k5vx::LocatePatdat};
  if (const char* patdat = std::getenv("K5VX_PATDAT")) env.patdatVariable = patdat;
  env.stdoutIsTerminal = isatty(1) != 0;
  struct winsize size {};
  if (env.stdoutIsTerminal && ::ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) env.terminalColumns = size.ws_col;
  return k5vx::cli::Main(args, env);
}
