// Keeps what a destination folder held before one conversion, so that a conversion that is refused
// or stops with an error can leave the folder as it found it: a batch of boreholes leaves no
// half-converted folder behind.
//
// Before the run the guard notes every entry of the folder and copies its regular files into a
// hidden working folder inside it (".k5vx-rollback"); when the folder or some of its parents do not
// exist yet, it notes the highest missing one. Restore() removes the files the run added, puts the
// copies back over the files it changed, recreates the symbolic links it replaced and removes the
// folders it created, if they are empty then. Keep() only removes the copies.
//
// Only the destination folder is guarded; additions to the reference data stay.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace k5vx {

class DestinationGuard {
 public:
  // `folder`: the destination folder on this machine. Raises FileError when the copies cannot be
  // made (nothing is converted then).
  explicit DestinationGuard(std::filesystem::path folder);
  // Restores when neither Restore() nor Keep() was called (an error escaped the caller).
  ~DestinationGuard();
  DestinationGuard(const DestinationGuard&) = delete;
  DestinationGuard& operator=(const DestinationGuard&) = delete;

  // Puts the folder back as it was. Returns "" when it succeeded, else the reasons it did not
  // (one per line); never throws.
  std::string Restore();
  // Keeps what the run wrote.
  void Keep();

  static constexpr const char* kWorkFolderName = ".k5vx-rollback";

 private:
  enum class Kind { File, Link, Other };
  struct Entry {
    Kind kind = Kind::Other;
    std::filesystem::path linkTarget;
  };

  std::filesystem::path folder_;
  std::filesystem::path work_;
  bool existed_ = false;
  std::optional<std::filesystem::path> createdTop_;  // highest folder of the chain that was missing
  std::map<std::string, Entry> before_;               // entry name -> what it was
  bool done_ = false;
};

}  // namespace k5vx
