/*
 * Runs the PNG helper as a child process connected by three pipes. The SVG is written to its stdin
 * while its stdout (the PNG) and its stderr (the reason for a failure) are read, all in one poll
 * loop. Pipe owns the descriptors and closes them on every exit path. IgnoreSigpipe turns a write
 * into an already-closed pipe into an error for the duration of the call. Once both outputs drain,
 * the child is reaped, and its exit status decides between returning the bytes and throwing.
 */
#include "cli/png_helper.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace k5vx::cli {

namespace {

// Builds the exception rather than throwing it; error is an errno value or the return code of
// posix_spawn.
std::runtime_error SystemError(const std::string& what, int error) {
  return std::runtime_error("PNG の作成: " + what + ": " + std::strerror(error));
}

// A pipe whose two ends are closed in the child after the spawn's own duplications.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of the child except through the dup2 actions, which
    // leave 0, 1 and 2 without the flag. Otherwise the child would hold the write end of its own
    // stdin and never see end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw SystemError("パイプを作れません", errno);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  // Resetting to -1 makes a second close a no-op, so explicit closes and the destructor can both
  // run.
  void CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// SIGPIPE ignored while the helper is fed: a helper that stops reading early makes the write fail
// with EPIPE instead of ending this process; its exit status then tells what happened.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction previous_ {};
};

// Strips trailing newlines, carriage returns and spaces from the helper's message before it goes
// into an exception text.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::filesystem::path PngHelperPath(const std::filesystem::path& executableDir) {
  return executableDir / kPngHelperName;
}

// stat follows symbolic links, so a link to an executable regular file also counts.
bool IsRunnableProgram(const std::filesystem::path& program) {
  struct stat status {};
  return ::stat(program.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(program.c_str(), X_OK) == 0;
}

std::string RenderPngThrough(const std::filesystem::path& program, const std::string& svg) {
  IgnoreSigpipe sigpipe;
  Pipe input, output, errors;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, 0);
  posix_spawn_file_actions_adddup2(&actions, output.write, 1);
  posix_spawn_file_actions_adddup2(&actions, errors.write, 2);
  const std::string path = program.string();
  std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  // The child gets only argv[0] and this process's environment. posix_spawn reports failure
  // through its return value, which is why that value is passed on as the error.
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw SystemError(path + " を起動できません", spawned);
  // The parent closes the child's ends so end of file can reach each side. It keeps input.write,
  // output.read and errors.read. With the write end non-blocking, a full pipe returns EAGAIN and
  // the loop goes back to reading instead of stalling.
  input.CloseRead();
  output.CloseWrite();
  errors.CloseWrite();
  ::fcntl(input.write, F_SETFL, ::fcntl(input.write, F_GETFL) | O_NONBLOCK);

  // Feed the SVG and drain both outputs at once: a helper that writes much before it has read
  // everything must not wait on us while we wait on it.
  std::string png, message;
  size_t written = 0;
  // With an empty SVG, stdin is closed at once, since there is nothing to write.
  if (svg.empty()) input.CloseWrite();
  int failure = 0;
  // Loops until both outputs reach end of file. A closed input drops out of the watch set because
  // watch skips negative descriptors. A write error other than EAGAIN or EINTR, such as EPIPE
  // after the helper quits, closes the input and leaves the exit status to explain.
  while (output.read >= 0 || errors.read >= 0) {
    pollfd fds[3];
    nfds_t count = 0;
    const auto watch = [&](int fd, short events) {
      if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
    };
    watch(input.write, POLLOUT);
    watch(output.read, POLLIN);
    watch(errors.read, POLLIN);
    // Waits without a timeout. A poll error other than EINTR ends the loop, but it is thrown only
    // after the child has been reaped.
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      const int fd = fds[i].fd;
      if (fd == input.write) {
        const ssize_t n = ::write(fd, svg.data() + written, svg.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == svg.size()) input.CloseWrite();
        continue;
      }
      char buffer[65536];
      // A read of zero (end of file) or a hard error closes that output; the data read so far is
      // kept.
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      std::string& into = fd == output.read ? png : message;
      if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
      } else {
        (fd == output.read ? output : errors).CloseRead();
      }
    }
  }
  input.CloseWrite();
  output.CloseRead();
  errors.CloseRead();

  int status = 0;
  // waitpid is retried on EINTR.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw SystemError(path + " の終了を待てません", errno);
  }
  if (failure != 0) throw SystemError(path + " とのやりとりに失敗しました", failure);
  message = Trimmed(std::move(message));
  // A signal is reported before the exit code is looked at. A non-zero exit uses the helper's own
  // message as the whole error when there is one. An empty stdout is a failure even after exit 0.
  if (WIFSIGNALED(status))
    throw std::runtime_error("PNG の作成: " + path + " がシグナル " + std::to_string(WTERMSIG(status)) +
                             " で止まりました。" + (message.empty() ? "" : "\n" + message));
  if (WEXITSTATUS(status) != 0)
    throw std::runtime_error(message.empty() ? "PNG の作成: " + path + " が終了コード " +
                                                   std::to_string(WEXITSTATUS(status)) + " で終わりました。"
                                             : message);
  if (png.empty()) throw std::runtime_error("PNG の作成: " + path + " が何も書きませんでした。");
  return png;
}

}  // namespace k5vx::cli
