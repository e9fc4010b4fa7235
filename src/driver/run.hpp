// The run button as a core function: validates both folders, asks about a missing destination
// chain, loads the tables and converts the dataset. Callable without the window.
#pragma once

#include <string>

#include "common/context.hpp"
#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

class ReferenceStore;  // env/reference_store.hpp

struct RunRequest {
  std::string sourceText;       // the source folder as typed (Text2)
  std::string destinationText;  // the destination folder as typed (Text1)
  std::string patdatPath;       // the reference-data folder found at start-up
  // The reference data of a batch: when set (for the folder `patdatPath`), the run uses this store,
  // whose lock is held and whose files are read, and does not take the lock itself; it commits the
  // store's pending writes when it ends, normally or by an error, so the next run of the batch finds
  // the files as converting one borehole at a time leaves them. When null, the run makes its own
  // store (and takes the lock) for its duration.
  ReferenceStore* reference = nullptr;
};

enum class RunStatus { Converted, Refused };

struct RunOutcome {
  RunStatus status = RunStatus::Refused;
  RunResult result;
};

// Refusals are shown through `ui` and give RunStatus::Refused with nothing written. An error
// during the conversion clears the message line, restores the pointer and is rethrown
// (ConversionError) for the front end to show.
RunOutcome RunConversion(Platform& platform, UserInterface& ui, const RunRequest& request);

// The fixed sequence of stages over ctx.DestDir (copy, count file, titles, renames, merge,
// rewrites, record stage). A destination that holds an earlier conversion is first cleared of the
// conversion's own files that the source does not hold, so every borehole converted into one
// folder gives what a fresh folder gives.
void ConvertDataset(ConversionContext& ctx, const std::string& sourcePath);

}  // namespace k5vx
