// Errors that stop a conversion run. Every one carries the operation that failed, the file it
// concerned and the reason, so the front ends can show all three in one message.
#pragma once

#include <stdexcept>
#include <string>

namespace k5vx {

class ConversionError : public std::runtime_error {
 public:
  ConversionError(std::string operation, std::string file, std::string reason);

  const std::string& operation() const noexcept { return operation_; }
  const std::string& file() const noexcept { return file_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string operation_;
  std::string file_;
  std::string reason_;
};

// A file-system call failed. `file` is the path as the program names it (Windows form where one
// exists), `hostPath` the file it stood for on this machine.
class FileError : public ConversionError {
 public:
  FileError(std::string operation, std::string file, std::string hostPath, std::string reason);
  const std::string& hostPath() const noexcept { return hostPath_; }

 private:
  std::string hostPath_;
};

// A file's content cannot be used (bad code-page bytes, a companion file too short, ...).
class DataError : public ConversionError {
 public:
  using ConversionError::ConversionError;
};

// A refusal before anything was written: the input cannot be used as given (a reference-data folder
// named by the user that does not qualify, ...). The command line exits with 3 for it, the window
// shows it and writes nothing.
class RefusalError : public ConversionError {
 public:
  using ConversionError::ConversionError;
};

// Throws a copy of `error`, of the same kind, naming `file` in place of the file it named.
[[noreturn]] void RethrowNaming(const ConversionError& error, std::string file);

// Builds the one text the front ends show for an error: operation, file and reason on separate lines.
std::string DescribeError(const ConversionError& error);

}  // namespace k5vx
