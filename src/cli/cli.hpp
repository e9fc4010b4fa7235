// The command line `k5vx convert SOURCE DEST`: argument parsing, the terminal as the user
// interface, the summary of a run, and the exit codes.
//
// Exit codes: 0 converted; 1 usage error (unknown option, missing argument, a blank folder) or an
// environment that cannot be used (K5VX_DRIVES); 2 an error during the run (operation, file and
// reason on stderr); 3 refused before anything was written (the message on stderr): a reference-data
// folder that is missing or cannot be used, a walk-found one not agreed to, a destination chain
// that was not created, source names that differ only in case, ...
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/platform.hpp"
#include "common/ui.hpp"
#include "env/patdat.hpp"

namespace k5vx::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitError = 2;
inline constexpr int kExitRefused = 3;

struct Options {
  std::string command;  // "convert", "convert-all", or "" with --help / --version
  std::string source;
  std::string dest;
  std::string patdat;
  std::string systemDir;
  std::string programDir;
  std::vector<std::pair<char, std::string>> drives;
  std::string report;  // --report FILE: the JSON report
  bool yes = false;
  bool quiet = false;  // convert-all: only errors and the final summary
  bool help = false;
  bool version = false;
};

// The options, or the reason the arguments cannot be used (in `error`).
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

// Message boxes become lines on stderr with their text exactly, followed by the folder or file a
// refusal concerns (the box's title) when the text does not name it already. The Yes/No question is answered
// Yes with --yes, asked on the terminal when there is one, and answered No otherwise.
class ConsoleUi : public UserInterface {
 public:
  ConsoleUi(std::ostream& err, std::istream& in, bool interactive, bool assumeYes)
      : err_(err), in_(in), interactive_(interactive), assumeYes_(assumeYes) {}
  void SetStatus(const std::string&) override {}
  MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                        const std::string& title) override;
  void SetBusy(bool) override {}
  void DoEvents() override {}
  void FocusBox(FolderBox) override {}
  void Notice(const std::string& text) override;

 private:
  std::ostream& err_;
  std::istream& in_;
  bool interactive_;
  bool assumeYes_;
};

// The short account of a run printed after the success text; `reference` (the reference folder
// in use and how it was found) opens it when not empty.
std::string Summary(const RunResult& result, const std::string& reference = "");

// The reference-data discovery: the folder given by --patdat, the one in K5VX_PATDAT ("" for none).
using FindPatdat = std::function<PatdatChoice(Platform&, UserInterface&, const std::string& option,
                                              const std::string& environment)>;

struct Environment {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool stdinIsTerminal = false;
  std::filesystem::path executableDir;
  FindPatdat findPatdat;  // the reference-data discovery
  bool stdoutIsTerminal = false;  // convert-all draws a progress bar instead of one line per borehole
  int terminalColumns = 80;
  // convert-all asks before each borehole whether to stop there; unset, Ctrl-C (SIGINT) asks it.
  std::function<bool()> stopRequested = {};
  std::string patdatVariable = {};  // K5VX_PATDAT, "" when not set
};

// The exit code for an error of the command as a whole: refused (3) for a RefusalError, else 2.
int ExitCodeFor(const std::exception& error);

// Runs the command line; returns the exit code.
int Main(const std::vector<std::string>& args, Environment& env);

}  // namespace k5vx::cli
