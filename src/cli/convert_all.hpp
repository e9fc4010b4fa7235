// `k5vx convert-all SOURCE_ROOT DEST_ROOT`: every borehole folder below the source root, converted
// into the same place below the destination root, with a progress bar on a terminal (one plain line
// per borehole otherwise), Ctrl-C stopping between two boreholes, a summary and the JSON report.
//
// Exit codes: 0 every borehole converted; 2 some borehole refused or failed (or the batch itself
// failed); 3 the batch refused before anything was written; 130 stopped by Ctrl-C.
#pragma once

#include <string>

#include "cli/cli.hpp"
#include "cli/report.hpp"

namespace k5vx::cli {

inline constexpr int kExitInterrupted = 130;

// `options` hold host paths made absolute; `report` arrives with the command and the reference
// folder filled in.
int ConvertAll(const Options& options, Environment& env, Platform& platform, UserInterface& ui,
               const PatdatChoice& reference, Report& report);

// The progress bar line (without the leading "\r"): done of total, the current borehole, elapsed
// and remaining time, cut to `columns` - 1 display columns.
std::string ProgressLine(size_t done, size_t total, const std::string& current, double elapsedSeconds,
                         int columns);

}  // namespace k5vx::cli
