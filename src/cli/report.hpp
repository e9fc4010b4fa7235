// The JSON report of `--report FILE`: the reference-data folder used, every borehole with its
// folders, status, reason, files written, warnings and additions to the reference data, and the
// totals. The file is plain ASCII (every other character escaped as \uXXXX), so it reads the same
// as UTF-8 and as CP932.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/platform.hpp"
#include "driver/batch.hpp"

namespace k5vx::cli {

struct Report {
  std::string command;  // "convert" or "convert-all"
  FolderForms reference;
  std::string referenceFoundBy;  // "option", "program-folder", "drive-walk", or "" when none
  std::optional<FolderForms> sourceRoot, destinationRoot;  // convert-all only
  std::string status;   // "completed", "interrupted", "refused" or "failed"
  std::string message;  // the refusal or error of the command as a whole, if any
  int exitCode = 0;
  size_t boreholesFound = 0;
  std::vector<BoreholeOutcome> boreholes;  // those that were run, in order
};

// The exit code the single conversion gives for a borehole of this status.
int ExitCodeOf(BoreholeStatus status);

std::string ReportJson(const Report& report);

// Writes the report atomically; FileError when it cannot.
void WriteReport(Platform& platform, const std::string& file, const Report& report);

}  // namespace k5vx::cli
