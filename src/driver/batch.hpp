// A whole project in one run: every borehole folder below a source root is converted into the same
// relative path below a destination root, one after the other, exactly as single conversions in the
// same order would convert them. The batch holds the reference-data lock from the first borehole to
// the last and reads the reference data once (one ReferenceStore for every run), goes on past a borehole that is refused or fails (its destination folder is put back as
// it was), and stops between two boreholes when the front end asks it to.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

// A folder in the two forms a user meets: the program's form (Windows form where a drive holds it,
// ending in "\") and the folder on this machine.
struct FolderForms {
  std::string program;
  std::string host;
};
FolderForms FormsOf(const Platform& platform, const std::string& folder);

// A folder the single conversion would accept: D10B.TXT or G10.TXT in it holds data. Nothing is
// created.
bool IsBoreholeFolder(const Platform& platform, const std::string& folder);

// The borehole folders at and below `root` (a folder ending in "\"), as paths relative to it
// ("" for the root itself, "P01\B-1" below it), in path order: a folder comes before its
// subfolders, and subfolders in the order of the folder listing (names compared as the copy of a
// dataset compares them). Hidden folders and symbolic links are not entered, nor is `skipped` (a
// host folder, the destination root when it lies below the source root).
std::vector<std::string> FindBoreholeFolders(const Platform& platform, const std::string& root,
                                             const std::filesystem::path& skipped = {});

enum class BoreholeStatus { Converted, Refused, Failed };

struct BoreholeOutcome {
  std::string relative;  // below the roots; "" when the source root is itself the borehole
  FolderForms source;
  FolderForms destination;
  BoreholeStatus status = BoreholeStatus::Failed;
  // Why it was refused or failed: the message the single conversion shows (and the folder it
  // names), or the operation, file and reason of the error. When the destination could not be put
  // back as it was, that is said here too.
  std::string reason;
  RunResult result;  // what the run did before it stopped (additions to the reference data stay)
  // The files of the destination folder that the run wrote or created and left there (a copy that a
  // later step renamed, D11.TXT to N2.TXT, is not among them; an empty file left by a probe is), in
  // the order of the folder listing.
  std::vector<std::string> files;
};

// The names of the files a run wrote, each once, in the order first written.
std::vector<std::string> WrittenNames(const RunResult& result);

// The names for BoreholeOutcome::files: the files in `destination` now that either were not there
// before the run (`before`, the folder's ListFiles then) or were written by it.
std::vector<std::string> FilesLeft(const Platform& platform, const std::string& destination,
                                   const RunResult& result, const std::vector<std::string>& before);

struct BatchRequest {
  std::string sourceRoot;       // as typed; may itself be a borehole folder
  std::string destinationRoot;  // as typed
  std::string patdatPath;       // the reference-data folder found at start-up
};

enum class BatchStatus {
  Refused,      // refused before anything was written (the message went through the interface)
  Completed,    // every borehole was run
  Interrupted,  // stopped between two boreholes on request
};

struct BatchOutcome {
  BatchStatus status = BatchStatus::Refused;
  std::string refusal;  // the refusal's message, when refused
  FolderForms sourceRoot;
  FolderForms destinationRoot;
  std::vector<std::string> boreholes;     // every borehole folder found (relative), in order
  std::vector<BoreholeOutcome> outcomes;  // one per borehole run, in order
};

// How a front end follows and steers the batch. Every call comes from the batch's own thread.
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // The reference data are locked and the first borehole is about to start.
  virtual void Started(const std::vector<std::string>& boreholes) { (void)boreholes; }
  virtual void BoreholeStarting(size_t index, const std::string& relative) {
    (void)index;
    (void)relative;
  }
  virtual void BoreholeFinished(size_t index, const BoreholeOutcome& outcome) {
    (void)index;
    (void)outcome;
  }
  // Asked before each borehole: true stops the batch there.
  virtual bool StopRequested() { return false; }
};

// Refusals of the whole batch (a root that is no usable folder, the same folder for both roots, no
// admixture list, no borehole below the source root, the destination folders not to be created)
// are shown through `ui` and give BatchStatus::Refused with nothing written. The question whether
// to create missing destination folders is asked once, through `ui`, for the whole batch. A
// borehole's own refusal or error is caught, recorded in its outcome, and its destination folder is
// put back as it was before the next borehole starts. Errors of the batch itself (the lock) are
// raised.
BatchOutcome RunBatch(Platform& platform, UserInterface& ui, const BatchRequest& request,
                      BatchObserver& observer);

}  // namespace k5vx
