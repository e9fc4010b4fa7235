#include "env/patdat.hpp"

#include <array>
#include <string>

#include "common/errors.hpp"
#include "common/messages.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx {

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Windows-form paths (and anything already written with backslashes) continue with "\", host
// paths with "/".
char SeparatorOf(std::string_view path) {
  return IsWindowsForm(path) || path.find('\\') != std::string_view::npos ? '\\' : '/';
}

// Callers append file names directly, so a folder always ends in a separator of its own form.
std::string WithTrailingSeparator(const std::string& path) {
  if (path.empty() || IsSeparator(path.back())) return path;
  return path + SeparatorOf(path);
}

// The search ignores what it cannot read: an unreadable folder or file simply does not qualify.
int64_t SizeOfFile(const Platform& platform, const std::string& path) {
  try {
    return platform.IsFile(path) ? platform.FileSize(path) : 0;
  } catch (const ConversionError&) {
    return 0;
  }
}

std::vector<std::string> SubfoldersOf(const Platform& platform, const std::string& folder) {
  try {
    return platform.ListDirs(folder);
  } catch (const ConversionError&) {
    return {};
  }
}

// Kernel and runtime file systems: huge or endless, and never a place for reference data.
bool IsSystemFolder(const Platform& platform, const std::string& folder) {
  static const std::array<fs::path, 4> skipped = {"/proc", "/sys", "/dev", "/run"};
  std::optional<fs::path> host;
  try {
    host = platform.TryResolve(folder);
  } catch (const ConversionError&) {
    return false;
  }
  if (!host) return false;
  fs::path normal = host->lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();
  for (const fs::path& p : skipped)
    if (normal == p) return true;
  return false;
}

}  // namespace

std::string PathHead(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    char ch = path[i - 1];
    if (ch == ':' || IsSeparator(ch)) return std::string(path.substr(0, i));
  }
  return "";
}

void SearchFolderTree(Platform& platform, UserInterface& ui, std::string_view path, int& hitCount,
                      std::vector<std::string>& hits, std::string_view fileName) {
  ui.DoEvents();
  const std::string folder(path);
  const std::string head = PathHead(folder);
  const std::string tail = folder.substr(head.size());
  const char sep = SeparatorOf(folder);

  // The folder itself.
  if (SizeOfFile(platform, folder + std::string(fileName)) > 0) {
    ++hitCount;
    if (hits.size() <= static_cast<size_t>(hitCount)) hits.resize(static_cast<size_t>(hitCount) + 1);
    hits[static_cast<size_t>(hitCount)] = folder + sep;
    return;  // only the first hit is ever used
  }

  // The same name under every subfolder of its parent, depth first in listing order. The listing
  // leaves out symbolic links, so a link back up the tree cannot make the walk endless.
  for (const std::string& entry : SubfoldersOf(platform, head)) {
    const std::string name = TrimBlanks(entry);
    if (name.empty() || name == "." || name == "..") continue;
    const std::string sub = head + name;
    if (IsSystemFolder(platform, sub)) continue;
    SearchFolderTree(platform, ui, sub + sep + tail, hitCount, hits, fileName);
    if (hitCount > 0) return;
  }
}

namespace {

// Where a folder named by the user came from, for the refusal.
std::string GivenBy(PatdatOrigin origin) {
  return origin == PatdatOrigin::Environment ? "環境変数 K5VX_PATDAT で指定されたフォルダです。"
                                             : "--patdat で指定されたフォルダです。";
}

// A folder named by option or environment: taken as it is or refused, never searched past.
std::string CheckNamedFolder(Platform& platform, const std::string& given, PatdatOrigin origin) {
  std::string folder = given;
  if (!IsWindowsForm(folder) && !fs::path(folder).is_absolute())
    folder = fs::absolute(fs::path(folder)).lexically_normal().string();
  folder = WithTrailingSeparator(folder);
  const char* problem = nullptr;
  bool exists = false;
  try {
    exists = platform.Exists(folder);
  } catch (const ConversionError&) {
    // A drive letter that is not mapped: the folder cannot exist.
  }
  if (!exists)
    problem = "フォルダがありません。";
  else if (!platform.IsDirectory(folder))
    problem = "フォルダではありません。";
  else if (!platform.IsFile(folder + "kishitu.txt"))
    problem = "地質辞書 kishitu.txt がありません。";
  else if (SizeOfFile(platform, folder + "kishitu.txt") < 1)
    problem = "地質辞書 kishitu.txt が空です。";
  if (problem != nullptr)
    throw RefusalError("参照データフォルダの確認", folder, std::string(problem) + "\n" + GivenBy(origin));
  return folder;
}

}  // namespace

PatdatChoice LocatePatdat(Platform& platform, UserInterface& ui, const std::string& optionFolder,
                          const std::string& environmentFolder) {
  if (!optionFolder.empty())
    return {CheckNamedFolder(platform, optionFolder, PatdatOrigin::Option), PatdatOrigin::Option};
  if (!environmentFolder.empty())
    return {CheckNamedFolder(platform, environmentFolder, PatdatOrigin::Environment),
            PatdatOrigin::Environment};

  // Beside the program.
  const std::string base = WithTrailingSeparator(platform.Display(platform.ProgramDir()));
  const char sep = SeparatorOf(base);
  if (SizeOfFile(platform, base + "PATDAT" + sep + "kishitu.txt") >= 1)
    return {base + "PATDAT" + sep, PatdatOrigin::ProgramFolder};

  int hitCount = 0;
  std::vector<std::string> hits;
  auto searchDrive = [&](char letter) {
    if (!platform.GoodDrive(letter)) return false;
    SearchFolderTree(platform, ui, std::string(1, letter) + ":\\PATDAT", hitCount, hits, "\\kishitu.txt");
    return hitCount > 0;
  };

  // The program's own drive first, then every drive in letter order. The own drive is not walked a
  // second time in its turn: the walk found nothing there a moment ago.
  char ownDrive = 0;
  if (IsWindowsForm(base)) ownDrive = AsciiUpper(base.substr(0, 1))[0];
  if (ownDrive != 0 && searchDrive(ownDrive)) return {hits[1], PatdatOrigin::DriveWalk};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == ownDrive) continue;
    if (searchDrive(letter)) return {hits[1], PatdatOrigin::DriveWalk};
  }
  return {};
}

namespace {

// How each origin reads for the user and in the report; {"", ""} for None.
struct OriginNames {
  const char* text;
  const char* id;
};

OriginNames NamesOf(PatdatOrigin origin) {
  switch (origin) {
    case PatdatOrigin::Option:
      return {"--patdat で指定", "option"};
    case PatdatOrigin::Environment:
      return {"環境変数 K5VX_PATDAT で指定", "environment"};
    case PatdatOrigin::ProgramFolder:
      return {"プログラムのフォルダにあるもの", "program-folder"};
    case PatdatOrigin::DriveWalk:
      return {"ドライブの探索で発見", "drive-walk"};
    case PatdatOrigin::None:
      break;
  }
  return {"", ""};
}

}  // namespace

std::string PatdatOriginText(PatdatOrigin origin) { return NamesOf(origin).text; }

std::string PatdatOriginId(PatdatOrigin origin) { return NamesOf(origin).id; }

std::string DescribePatdatChoice(const PatdatChoice& choice) {
  if (choice.origin == PatdatOrigin::None) return std::string(kPatdatInUseText) + "(なし)";
  return kPatdatInUseText + choice.folder + " (" + PatdatOriginText(choice.origin) + ")";
}

bool ConfirmPatdatChoice(UserInterface& ui, const PatdatChoice& choice) {
  if (choice.origin != PatdatOrigin::DriveWalk) return true;
  return ui.ShowMessage(std::string(kExtendWalkFoundPatdatText) + "\n" + choice.folder, MsgIcon::Question,
                        MsgButtons::YesNo, "") == MsgAnswer::Yes;
}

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

IniPatdatSetting ReadIniPatdatSetting(Platform& platform) {
  IniPatdatSetting setting;
  setting.settingsFile = (platform.SysDir() / "Patdat.ini").string();
  const std::string& settings = setting.settingsFile;
  const std::string file = "設定ファイル " + settings;
  if (!platform.Exists(settings)) {
    setting.problem = file + " がありません。";
    return setting;
  }
  if (!platform.IsFile(settings)) {
    setting.problem = file + " はファイルではありません。";
    return setting;
  }
  setting.line = ReadPatdatIni(platform);
  if (setting.line.empty()) {
    setting.problem = file + " の 2 行目にフォルダが書かれていません。";
    return setting;
  }
  const std::string named = file + " の 2 行目 \"" + setting.line + "\" のフォルダは使えません: ";
  try {
    platform.Resolve(setting.line);  // a relative path or a drive that is not mapped
  } catch (const FileError& e) {
    setting.problem = named + e.reason();
    return setting;
  }
  if (!platform.Exists(setting.line))
    setting.problem = named + "フォルダがありません。";
  else if (!platform.IsDirectory(setting.line))
    setting.problem = named + "フォルダではありません。";
  else
    setting.folder = setting.line;
  return setting;
}

}  // namespace k5vx
