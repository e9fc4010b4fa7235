// An exclusive lock on the reference-data folder for the whole of a run: the geology dictionary
// and the legend lists are shared by every converter that uses the folder, and two runs must never
// give the same code to different names. The lock is an advisory flock on the folder's kishitu.txt
// (which is only ever appended to, never replaced, so every converter locks the same file).
#pragma once

#include <string>

#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

// The note shown while the run waits for another converter to finish with the folder.
inline constexpr const char* kReferenceLockWaitNotice =
    "他の変換が参照データフォルダ (PATDAT) を使用中です。その変換が終わるまで待っています...";

class ReferenceLock {
 public:
  // Takes the lock on kishitu.txt in `patdat` (ending in a separator). When another process holds
  // it, calls ui.Notice(kReferenceLockWaitNotice) once and blocks until it is free. Raises
  // FileError when kishitu.txt cannot be opened or locked.
  ReferenceLock(Platform& platform, UserInterface& ui, const std::string& patdat);
  ~ReferenceLock();  // releases the lock
  ReferenceLock(const ReferenceLock&) = delete;
  ReferenceLock& operator=(const ReferenceLock&) = delete;

  // True when the constructor had to wait for another process.
  bool waited() const { return waited_; }

 private:
  int fd_ = -1;
  bool waited_ = false;
};

}  // namespace k5vx
