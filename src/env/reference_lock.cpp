/*
 * Takes an exclusive advisory flock on kishitu.txt in the reference-data folder. It tries first
 * without blocking, so that a wait is announced only once through the user interface, and then
 * blocks until the lock is free. A failure to open or lock raises FileError, and the destructor
 * releases the lock by closing the descriptor.
 */
#include "env/reference_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.hpp"

namespace k5vx {

namespace {

const char* const kLockOperation = "参照データフォルダのロック";

// Retries while a signal interrupts flock (EINTR); any other failure returns nonzero with errno
// set.
int LockRetryingOnSignal(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

ReferenceLock::ReferenceLock(Platform& platform, UserInterface& ui, const std::string& patdat) {
  const std::string file = Platform::Join(patdat, "kishitu.txt");
  const fs::path host = platform.Resolve(file);
  fd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw FileError(kLockOperation, file, host.string(), std::strerror(errno));

  if (LockRetryingOnSignal(fd_, LOCK_EX | LOCK_NB) == 0) return;
  int err = errno;
  // EWOULDBLOCK means another process holds the lock: waited_ is set and the notice is shown
  // before the blocking call.
  if (err == EWOULDBLOCK) {
    waited_ = true;
    ui.Notice(kReferenceLockWaitNotice);
    if (LockRetryingOnSignal(fd_, LOCK_EX) == 0) return;
    err = errno;
  }
  ::close(fd_);
  fd_ = -1;
  throw FileError(kLockOperation, file, host.string(), std::strerror(err));
}

ReferenceLock::~ReferenceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace k5vx
