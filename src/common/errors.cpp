/*
 * Builds the message text of conversion errors and throws copies of them under another file name.
 * Compose joins the operation and the file, adding the host path in parentheses when it differs,
 * and puts the reason on the next line. The constructor stores that text as what() without a host
 * path, so a FileError's what() omits it. DescribeError rebuilds the text with the host path that
 * only a FileError carries.
 */
#include "common/errors.hpp"

namespace k5vx {

namespace {

std::string Compose(const std::string& operation, const std::string& file, const std::string& hostPath,
                    const std::string& reason) {
  std::string text = operation;
  if (!file.empty()) {
    if (!text.empty()) text += ": ";
    text += file;
    // Example: "read", "C:\a.txt", "/h/a.txt", "gone" compose to "read: C:\a.txt (/h/a.txt)"
    // followed by a newline and "gone". A host path equal to the file is not repeated.
    if (!hostPath.empty() && hostPath != file) {
      text += " (";
      text += hostPath;
      text += ")";
    }
  }
  if (!reason.empty()) {
    if (!text.empty()) text += "\n";
    text += reason;
  }
  return text;
}

}  // namespace

ConversionError::ConversionError(std::string operation, std::string file, std::string reason)
    : std::runtime_error(Compose(operation, file, {}, reason)),
      operation_(std::move(operation)),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

FileError::FileError(std::string operation, std::string file, std::string hostPath, std::string reason)
    : ConversionError(std::move(operation), std::move(file), std::move(reason)),
      hostPath_(std::move(hostPath)) {}

// The casts go from the class that adds a field to the plain kinds. A FileError keeps its host
// path; any kind not matched falls back to a plain ConversionError.
void RethrowNaming(const ConversionError& error, std::string file) {
  if (const auto* fileError = dynamic_cast<const FileError*>(&error))
    throw FileError(error.operation(), std::move(file), fileError->hostPath(), error.reason());
  if (dynamic_cast<const DataError*>(&error))
    throw DataError(error.operation(), std::move(file), error.reason());
  if (dynamic_cast<const RefusalError*>(&error))
    throw RefusalError(error.operation(), std::move(file), error.reason());
  throw ConversionError(error.operation(), std::move(file), error.reason());
}

std::string DescribeError(const ConversionError& error) {
  std::string hostPath;
  if (const auto* fileError = dynamic_cast<const FileError*>(&error)) hostPath = fileError->hostPath();
  return Compose(error.operation(), error.file(), hostPath, error.reason());
}

}  // namespace k5vx
