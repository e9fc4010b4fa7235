#include "env/patdat.hpp"

#include <string>

#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx {

namespace {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// Callers append file names directly, so a folder always ends in a separator of its own form.
std::string WithTrailingSeparator(const std::string& path) {
  if (path.empty() || EndsWithSeparator(path)) return path;
  return path + (IsWindowsForm(path) || path.find('\\') != std::string::npos ? "\\" : "/");
}

}  // namespace

std::string ReadPatdatIni(Platform& platform) {
  // The settings file is only read: a missing one means that no folder is configured, and nothing
  // is created in the system folder.
  const std::string settings = (platform.SysDir() / "Patdat.ini").string();
  if (platform.LengthIfExists(settings) < 1) return "";

  TextReader reader(platform.ReadFile(settings), settings);
  reader.ReadLine();  // line 1 is not used
  if (reader.AtEnd()) return "";
  std::string folder = TrimBlanks(reader.ReadField());
  return WithTrailingSeparator(folder);
}

}  // namespace k5vx
