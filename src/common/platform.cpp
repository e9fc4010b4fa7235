/*
 * Maps the program's Windows-form paths onto the host file system and carries out the file
 * operations a conversion needs. A DriveMap turns drive letters into host folders and back.
 * Platform::Resolve walks each path below a drive and matches names with ASCII case folding, so a
 * file in any spelling is found. WriteFile and the copies write to a working file that is renamed
 * over the target, after which other spellings of the name are removed. Every writing call records
 * its folder for one SyncWritten at the end of a run. While a FolderIndexScope is open, a
 * FolderIndex caches folder listings checked against each folder's stat stamp, and the program's
 * own changes update it.
 */
#include "common/platform.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <system_error>

#include "common/errors.hpp"
#include "common/text.hpp"

namespace k5vx {

namespace {

// File names are matched with ASCII case folding only (EqualsIgnoreCase); other characters must
// match exactly.

// Listing order: names compared without regard to case, then byte by byte.
bool NameLess(const std::string& a, const std::string& b) {
  // Example: "abc" sorts before "ABD" because C < D once upper-cased. "a" sorts before "AB" by
  // length. "A" sorts before "a" by byte, since they fold equal.
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperLetter(char letter) { return AsciiUpper(letter); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits a path text at "\" and "/", dropping empty and "." components and letting ".." take
// the previous component away (never above the starting folder).
std::vector<std::string> SplitComponents(std::string_view text) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    std::string_view part = text.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  return parts;
}

fs::path Append(fs::path base, const std::vector<std::string>& parts) {
  for (const auto& p : parts) base /= p;
  return base;
}

// A reason code of our own beside the errno values: the entry is no regular file.
constexpr int kNotRegularFile = -1;

// The code of our own is negative, so it never collides with an errno value, which is always
// positive.
std::string Reason(int err) {
  if (err == kNotRegularFile) return "通常のファイルではありません (名前付きパイプ、デバイス、ソケットなど)";
  return std::strerror(err);
}

// HOME is tried first, then the password entry, then the root folder when neither gives a
// non-empty path.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/";
}

// lstat is used, so a symbolic link that leads nowhere still counts as an existing entry.
bool EntryExists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Names in `folder` equal to `name` without regard to case, the exact spelling included, sorted:
// from the folder's index while one is in use, else from a fresh listing.
std::vector<std::string> CaseVariants(const fs::path& folder, std::string_view name, FolderIndex& index) {
  if (index.active()) return index.Variants(folder, name);
  std::vector<std::string> found;
  std::error_code ec;
  // A folder that cannot be listed gives no variants rather than an error, and an error part-way
  // ends the listing with what was found.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (EqualsIgnoreCase(entry, name)) found.push_back(entry);
  }
  // Sorted, so the first variant, which callers pick, does not depend on the order of the
  // directory listing.
  std::sort(found.begin(), found.end());
  return found;
}

// Writes all of `bytes` to an open descriptor; returns 0 or the errno of the failure. An injected
// fault stores its number of bytes and then fails.
int WriteAll(int fd, std::string_view bytes, const std::optional<WriteFault>& fault = std::nullopt) {
  if (fault) {
    const size_t part = std::min(fault->bytesWritten, bytes.size());
    // The partial write goes through the normal path and can fail first with its own errno. Only
    // after it succeeds is the fault's error reported.
    if (int err = WriteAll(fd, bytes.substr(0, part))) return err;
    return fault->error;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may store fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is retried.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// The counter is shared by every Platform and thread in the process. Together with the process id
// it makes each working-file name new.
std::atomic<unsigned> workFileCounter{0};

}  // namespace

// ---- DriveMap ------------------------------------------------------------------------------------

DriveMap DriveMap::FromEnvironment() {
  DriveMap map;
  // By default C: is the home folder and Z: the root. K5VX_DRIVES is applied after these and may
  // replace either.
  map.Set('C', HomeFolder());
  map.Set('Z', "/");
  if (const char* spec = std::getenv("K5VX_DRIVES"); spec && *spec) map.AddSpec(spec);
  return map;
}

void DriveMap::Set(char letter, fs::path hostFolder) {
  if (!IsAsciiLetter(letter)) throw std::invalid_argument(std::string("not a drive letter: ") + letter);
  // Kept absolute and without a trailing separator (except the root itself), so prefixes compare
  // by component. A relative folder is taken from the working folder at the time it is set.
  if (!hostFolder.is_absolute()) hostFolder = fs::absolute(hostFolder);
  // Components are normalised as text, without following links, so "/a/b/../c/" is stored as
  // "/a/c". ToWindows relies on this when it compares by component.
  fs::path folder = Append("/", SplitComponents(hostFolder.string()));
  drives_[UpperLetter(letter)] = std::move(folder);
}

void DriveMap::AddSpec(std::string_view spec) {
  size_t i = 0;
  // The loop runs to i == size, so an empty entry after a trailing ";" is visited and skipped.
  // Entries are split only at ";", so a folder name cannot contain one.
  while (i <= spec.size()) {
    size_t end = spec.find(';', i);
    if (end == std::string_view::npos) end = spec.size();
    std::string_view entry = spec.substr(i, end - i);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (!entry.empty()) {
      // Example: "D=/mnt/data" maps D: to /mnt/data, while "D:/mnt" and "D=mnt" throw. An invalid
      // entry stops the parse, and earlier entries stay set.
      if (entry.size() < 3 || !IsAsciiLetter(entry[0]) || entry[1] != '=' || entry[2] != '/')
        throw std::invalid_argument("K5VX_DRIVES: an entry must read LETTER=/absolute/folder, not \"" +
                                    std::string(entry) + "\"");
      Set(entry[0], fs::path(std::string(entry.substr(2))));
    }
    i = end + 1;
  }
}

std::optional<fs::path> DriveMap::Get(char letter) const {
  auto it = drives_.find(UpperLetter(letter));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

std::optional<fs::path> DriveMap::ToHost(std::string_view windowsPath) const {
  if (!IsWindowsForm(windowsPath)) return std::nullopt;
  auto folder = Get(windowsPath[0]);
  if (!folder) return std::nullopt;
  // substr(2) drops the letter and colon, so "C:foo" and "C:\foo" both resolve directly below the
  // drive folder.
  return Append(*folder, SplitComponents(windowsPath.substr(2)));
}

std::optional<std::string> DriveMap::ToWindows(const fs::path& hostPath) const {
  std::string text = hostPath.string();
  if (text.empty() || text.front() != '/') return std::nullopt;
  std::vector<std::string> parts = SplitComponents(text);
  const std::pair<const char, fs::path>* best = nullptr;
  size_t bestLength = 0;
  for (const auto& drive : drives_) {
    std::vector<std::string> prefix = SplitComponents(drive.second.string());
    if (prefix.size() > parts.size() || !std::equal(prefix.begin(), prefix.end(), parts.begin())) continue;
    if (!best || prefix.size() > bestLength) {
      best = &drive;
      bestLength = prefix.size();
    }
  }
  if (!best) return std::nullopt;
  // The components after the drive folder are joined with "\". A path that is the drive folder
  // itself gives just the letter, colon and "\".
  std::string result{best->first, ':', '\\'};
  for (size_t i = bestLength; i < parts.size(); ++i) {
    result += parts[i];
    if (i + 1 < parts.size()) result += '\\';
  }
  // A trailing separator on the host text is kept. It is not added for the drive folder itself,
  // which already ends in "\".
  if (bestLength < parts.size() && IsSeparator(text.back())) result += '\\';
  return result;
}

bool IsWindowsForm(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

namespace {

// Rejects truncated sequences, stray continuation bytes and overlong forms (lead bytes C0 and C1,
// three-byte values below U+0800, four-byte values below U+10000). It also rejects values above
// U+10FFFF and surrogates.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    char32_t cp = 0;
    if (c < 0x80) n = 1, cp = c;
    else if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return false;
    if (i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

}  // namespace

// UTF-8 is tried before CP932. A name that is neither is shown with every byte outside printable
// ASCII written as \xHH, so that last form is plain ASCII.
std::string DisplayName(std::string_view name) {
  if (IsValidUtf8(name)) return std::string(name);
  if (IsValidCp932(name)) return DecodeCp932(name);
  static const char* const kHex = "0123456789ABCDEF";
  std::string shown;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      shown += ch;
    } else {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 0x0F];
    }
  }
  return shown;
}

// ---- Platform: paths -------------------------------------------------------------------------------

Platform::Platform(DriveMap drives, fs::path systemDir, fs::path programDir)
    : drives_(std::move(drives)), systemDir_(std::move(systemDir)), programDir_(std::move(programDir)) {}

Platform Platform::FromEnvironment(const fs::path& executableDir) {
  fs::path sys;
  // K5VX_SYSTEM_DIR replaces ~/.config/k5vx and K5VX_PROGRAM_DIR replaces the folder of the
  // executable. An empty variable counts as unset.
  if (const char* s = std::getenv("K5VX_SYSTEM_DIR"); s && *s) sys = s;
  else sys = fs::path(HomeFolder()) / ".config" / "k5vx";
  fs::path prog = executableDir;
  if (const char* p = std::getenv("K5VX_PROGRAM_DIR"); p && *p) prog = p;
  return Platform(DriveMap::FromEnvironment(), std::move(sys), std::move(prog));
}

namespace {

// Walks the components below `base`, taking the exact spelling when it exists and otherwise an
// entry of the parent folder that differs only in case; below the first component that exists in
// no spelling, the given spelling is kept.
fs::path ResolveBelow(fs::path current, const std::vector<std::string>& parts, FolderIndex& index) {
  // Once a component is missing in every spelling, nothing can exist below it, so the rest is
  // appended without further listings. Example: with /d/Data holding File.txt, "data\file.TXT\x"
  // below /d resolves to /d/Data/File.txt/x.
  bool parentExists = true;
  for (const auto& part : parts) {
    if (parentExists) {
      fs::path exact = current / part;
      if (EntryExists(exact)) {
        current = std::move(exact);
        continue;
      }
      std::vector<std::string> variants = CaseVariants(current, part, index);
      if (!variants.empty()) {
        current /= variants.front();
        continue;
      }
      parentExists = false;
    }
    current /= part;
  }
  return current;
}

}  // namespace

fs::path Platform::Resolve(std::string_view path) const {
  const std::string program(path);
  // A NUL would cut the path short at the system calls, so it is refused before any lookup.
  if (program.find('\0') != std::string::npos)
    throw FileError("パスの解決", program, "", "パスに使えない文字 (NUL) が含まれています");
  if (IsWindowsForm(path)) {
    auto folder = drives_.Get(path[0]);
    if (!folder)
      throw FileError("パスの解決", program, "",
                      std::string("ドライブ ") + UpperLetter(path[0]) + ": は割り当てられていません");
    return ResolveBelow(*folder, SplitComponents(path.substr(2)), index_);
  }
  // A host absolute path is accepted as well, and is matched case-insensitively below the root.
  if (!path.empty() && IsSeparator(path.front())) return ResolveBelow("/", SplitComponents(path), index_);
  throw FileError("パスの解決", program, "", "相対パスは使えません (ドライブ名か / で始まるパスが必要です)");
}

// Only FileError is turned into nothing; other exceptions from the lookup pass through.
std::optional<fs::path> Platform::TryResolve(std::string_view path) const {
  try {
    return Resolve(path);
  } catch (const FileError&) {
    return std::nullopt;
  }
}

// Examples: ("C:\a\\", "\b") gives "C:\a\b", ("/x", "b") gives "/x/b", and ("", "\b") gives "b". A
// folder of separators only, such as "\", joins with "/".
std::string Platform::Join(std::string_view folder, std::string_view name) {
  const bool hasFolder = !folder.empty();
  while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  // Without a folder the name stays relative (and is refused on use), never a file at the root.
  if (!hasFolder) return std::string(name);
  char sep = IsWindowsForm(folder) ? '\\' : '/';
  std::string result(folder);
  result += sep;
  result += name;
  return result;
}

// This is the name put in error messages. Windows-form input is kept as given, and anything else
// is shown in drive form when a drive covers its host path.
std::string Platform::Named(std::string_view path, const fs::path& host) const {
  if (IsWindowsForm(path)) return std::string(path);
  if (auto windows = drives_.ToWindows(host)) return *windows;
  return std::string(path);
}

std::string Platform::Display(const fs::path& hostPath) const {
  if (auto w = drives_.ToWindows(hostPath)) return *w;
  return hostPath.string();
}

// ---- Platform: probes and sizes ----------------------------------------------------------------

int64_t Platform::ProbeLength(std::string_view path) {
  fs::path host = Resolve(path);
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode))
      throw FileError("読み込み", Named(path, host), host.string(), Reason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile));
    return static_cast<int64_t>(st.st_size);
  }
  // A missing file falls through to be created empty, and its length is 0. An existing folder or
  // other non-regular entry throws instead.
  if (errno != ENOENT) throw FileError("読み込み", Named(path, host), host.string(), Reason(errno));
  NoteWritten(host);
  // Check re-lists a cached folder that changed outside the program before this change is made.
  // Added then records the new name and the folder's new stamp, so the program's own change does
  // not count as a change next time. Every writing method follows this order.
  index_.Check(host.parent_path());
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError("作成", Named(path, host), host.string(), Reason(errno));
  ::close(fd);
  index_.Added(host.parent_path(), host.filename().string());
  return 0;
}

int64_t Platform::LengthIfExists(std::string_view path) const {
  fs::path host = Resolve(path);
  struct stat st;
  // A folder or other non-regular entry counts as length 0, like a missing one. ENOTDIR covers a
  // path that runs through a file.
  if (::stat(host.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
  if (errno == ENOENT || errno == ENOTDIR) return 0;
  throw FileError("読み込み", Named(path, host), host.string(), Reason(errno));
}

int64_t Platform::FileSize(std::string_view path) const {
  // Never throws: a path that cannot be resolved or stat'ed counts as 0.
  auto host = TryResolve(path);
  if (!host) return 0;
  struct stat st;
  if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

bool Platform::Exists(std::string_view path) const {
  auto host = TryResolve(path);
  struct stat st;
  // stat follows links, so a link that leads nowhere counts as missing here.
  return host && ::stat(host->c_str(), &st) == 0;
}

bool Platform::IsFile(std::string_view path) const {
  auto host = TryResolve(path);
  struct stat st;
  return host && ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Platform::IsDirectory(std::string_view path) const {
  auto host = TryResolve(path);
  struct stat st;
  return host && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Platform::KindText(std::string_view path) const {
  auto host = TryResolve(path);
  struct stat st;
  if (!host) return "";
  // When stat fails but lstat succeeds, the entry is a link with no target, which is told apart
  // from a missing entry. A missing entry gives "".
  if (::stat(host->c_str(), &st) != 0) return ::lstat(host->c_str(), &st) == 0 ? "行き先のないリンク" : "";
  if (S_ISREG(st.st_mode)) return "ファイル";
  if (S_ISDIR(st.st_mode)) return "フォルダ";
  if (S_ISFIFO(st.st_mode)) return "名前付きパイプ";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "デバイス";
  if (S_ISSOCK(st.st_mode)) return "ソケット";
  return "特殊なファイル";
}

// ---- Platform: whole files ---------------------------------------------------------------------

namespace {

// Reads a whole regular file; returns 0 or the errno of the failure.
// Anything but a regular file (a named pipe, a device) is refused before it is opened, and opened
// without blocking in case it changed meanwhile, so a read never waits on a writer.
int ReadAll(const fs::path& host, std::string& out) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  // The fstat on the open descriptor checks the entry actually opened, which may differ from the
  // one stat saw.
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return err;
  }
  if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
  }
  out.clear();
  // The size only sets the reservation. Reading until read returns 0 gets the whole file even if
  // it grew meanwhile.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

// Removes every other spelling of `target`'s name in its folder, so one spelling remains. A name
// that is the target itself (a host file system that ignores case lists the file under the spelling
// it keeps) is left alone.
void RemoveOtherSpellings(const fs::path& target, const std::string& operation, const std::string& program,
                          FolderIndex& index) {
  struct stat self;
  const bool selfKnown = ::stat(target.c_str(), &self) == 0;
  for (const auto& name : CaseVariants(target.parent_path(), target.filename().string(), index)) {
    if (name == target.filename().string()) continue;
    fs::path other = target.parent_path() / name;
    struct stat st;
    // An entry that is itself a folder is kept. A link is judged by lstat, so even a link to a
    // folder is unlinked.
    if (::lstat(other.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    // Same device and inode means this name is the target itself, listed under another spelling;
    // unlinking it would delete the file just written.
    if (selfKnown && ::stat(other.c_str(), &st) == 0 && st.st_dev == self.st_dev && st.st_ino == self.st_ino)
      continue;
    // ENOENT is tolerated, since the spelling may have gone since it was listed.
    if (::unlink(other.c_str()) != 0 && errno != ENOENT)
      throw FileError(operation, program, other.string(), Reason(errno));
    index.Removed(target.parent_path(), name);
  }
}

// The host path a new or replaced file is written to: parent folders resolved without regard to
// case, the name in the caller's spelling.
fs::path TargetSpelling(const fs::path& resolved, std::string_view program) {
  // Example: "C:\out\Data.TXT" resolved to /h/OUT/data.txt gives /h/OUT/Data.TXT, with the folder
  // as found and the name as asked.
  std::vector<std::string> parts = SplitComponents(IsWindowsForm(program) ? program.substr(2) : program);
  if (parts.empty()) return resolved;
  return resolved.parent_path() / parts.back();
}

}  // namespace

std::string Platform::ReadFile(std::string_view path) const {
  fs::path host = Resolve(path);
  std::string bytes;
  if (int err = ReadAll(host, bytes)) throw FileError("読み込み", Named(path, host), host.string(), Reason(err));
  return bytes;
}

namespace {

// A target that is a symbolic link to a file stays a link: the file it points to is written, in its
// own folder and under its own name.
void FollowLink(fs::path& resolved, fs::path& target, const std::string& operation, const std::string& program) {
  struct stat link;
  // Only a link whose target exists is followed. The canonical path puts the working file beside
  // the real file, in that file's folder.
  if (::lstat(resolved.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
  struct stat st;
  if (::stat(resolved.c_str(), &st) != 0) return;  // a link that leads nowhere is replaced
  std::error_code ec;
  fs::path pointed = fs::canonical(resolved, ec);
  if (ec) throw FileError(operation, program, resolved.string(), Reason(ec.value()));
  resolved = pointed;
  target = std::move(pointed);
}

// Writes `bytes` to a hidden working file in the target's folder and renames it over the target,
// so the target is never missing or half-written; stale spellings of the name are removed after.
// The new contents are forced to disk before the rename only when `syncNow`; otherwise the run's
// one sync at its end makes them durable (Platform::SyncWritten). The caller has followed a link
// already (FollowLink), so the link stays and the file it points to is replaced.
void WriteAtomically(const fs::path& resolved, const fs::path& target, std::string_view bytes,
                     const std::string& operation, const std::string& program, FolderIndex& index,
                     bool syncNow, const std::optional<WriteFault>& fault) {
  index.Check(target.parent_path());
  struct stat old;
  // The existing file is looked up under its resolved spelling, which may differ in case from
  // target.
  bool replacing = ::stat(resolved.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) throw FileError(operation, program, target.string(), Reason(EISDIR));
  if (replacing && !S_ISREG(old.st_mode)) throw FileError(operation, program, target.string(), Reason(kNotRegularFile));

  fs::path work;
  int fd = -1;
  // Up to 100 names are tried, and only EEXIST moves on to the next. Any other error stops at once
  // and is reported with its errno.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    work = target.parent_path() /
           ("." + target.filename().string() + ".k5vx-" + std::to_string(::getpid()) + "-" +
            std::to_string(workFileCounter.fetch_add(1)));
    fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw FileError(operation, program, target.string(), Reason(errno));

  int err = WriteAll(fd, bytes, fault);
  // When a file is replaced, its permission bits carry over to the new contents. A new file gets
  // 0666 less the umask.
  if (!err && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  if (!err && syncNow && ::fsync(fd) != 0) err = errno;
  // A failing close counts as well, and the first error met is the one reported.
  if (::close(fd) != 0 && !err) err = errno;
  // The new contents take the place of the existing file under the spelling it has; only then does
  // the name take the caller's spelling, so at no moment are there two spellings of it, or none.
  const fs::path& first = replacing ? resolved : target;
  // Example: replacing data.txt with target Data.txt renames the working file to data.txt first,
  // then data.txt to Data.txt.
  if (!err && ::rename(work.c_str(), first.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(work.c_str());
    throw FileError(operation, program, target.string(), Reason(err));
  }
  index.Added(first.parent_path(), first.filename().string());
  // If this second rename fails, the new contents stay under the old spelling and the error names
  // both paths.
  if (first != target && ::rename(first.c_str(), target.c_str()) != 0)
    throw FileError(operation, program, first.string() + " -> " + target.string(), Reason(errno));
  if (first != target) {
    index.Removed(first.parent_path(), first.filename().string());
    index.Added(target.parent_path(), target.filename().string());
  }
  RemoveOtherSpellings(target, operation, program, index);
}

}  // namespace

std::optional<WriteFault> Platform::TakeFault(const fs::path& name) {
  // The stored fault is matched by file name without regard to case. It is returned as a copy and
  // left in place.
  if (!writeFault_ || !EqualsIgnoreCase(writeFault_->fileName, name.filename().string())) return std::nullopt;
  return writeFault_;
}

void Platform::WriteFile(std::string_view path, std::string_view bytes, Sync sync) {
  fs::path resolved = Resolve(path);
  // resolved is the existing file found case-insensitively, and target keeps the caller's spelling
  // of the name.
  fs::path target = TargetSpelling(resolved, path);
  const std::string program = Named(path, resolved);
  FollowLink(resolved, target, "書き込み", program);
  NoteWritten(target);
  // Only Sync::Now forces the data to disk before the rename.
  WriteAtomically(resolved, target, bytes, "書き込み", program, index_, sync == Sync::Now, TakeFault(resolved));
}

// Only the parent folder is kept, and the set removes duplicates, so many files in one folder cost
// one entry.
void Platform::NoteWritten(const fs::path& hostFile) { writtenFolders_.insert(hostFile.parent_path()); }

void Platform::SyncWritten() {
  // One syncfs per file system: it writes out the data and the folder entries of every file the
  // run wrote, renamed or removed there, in one go.
  std::set<dev_t> synced;
  std::set<fs::path> folders;
  // The set is swapped out first, so it is empty afterwards even when a sync throws. Folders after
  // the failing one are then not synced.
  folders.swap(writtenFolders_);
  for (const fs::path& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed again by the run
      throw FileError("ディスクへの書き出し", Display(folder), folder.string(), Reason(errno));
    }
    struct stat st;
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    // insert().second is false for a device seen before, so syncfs runs once per file system.
    if (!err && synced.insert(st.st_dev).second && ::syncfs(fd) != 0) err = errno;
    ::close(fd);
    if (err) throw FileError("ディスクへの書き出し", Display(folder), folder.string(), Reason(err));
  }
}

namespace {

// Opens an existing regular file (or creates one) for writing without waiting on a pipe; returns
// the descriptor, or -1 with `err` set (kNotRegularFile for a pipe, a device or a folder).
int OpenRegularForWriting(const fs::path& host, int flags, int& err) {
  // O_NONBLOCK keeps the open from waiting on a pipe. Whether the file may be created depends on
  // the flags the caller passes.
  int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    // A pipe without a reader refuses a non-blocking open (ENXIO); a folder cannot be opened to write.
    struct stat st;
    // Once the open has failed, stat decides whether to report a non-regular entry or the open's
    // own errno.
    err = (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ? kNotRegularFile : errno;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = kNotRegularFile;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void Platform::AppendFile(std::string_view path, std::string_view bytes) {
  fs::path host = Resolve(path);
  NoteWritten(host);
  index_.Check(host.parent_path());
  int err = 0;
  int fd = OpenRegularForWriting(host, O_WRONLY | O_APPEND | O_CREAT, err);
  if (fd < 0) throw FileError("書き込み", Named(path, host), host.string(), Reason(err));
  // The file is appended to in place, not through a working file, so a failed write can leave part
  // of the bytes added.
  index_.Added(host.parent_path(), host.filename().string());
  err = WriteAll(fd, bytes, TakeFault(host));
  if (::close(fd) != 0 && !err) err = errno;
  if (err) throw FileError("書き込み", Named(path, host), host.string(), Reason(err));
}

void Platform::ReplaceTail(std::string_view path, int64_t offset, std::string_view bytes,
                           const std::optional<fs::path>& resolved) {
  // A caller that already holds the host path passes it and skips the lookup.
  const fs::path host = resolved ? *resolved : Resolve(path);
  auto program = [&] { return Named(path, host); };
  NoteWritten(host);
  int err = 0;
  int fd = OpenRegularForWriting(host, O_RDWR, err);
  if (fd < 0) throw FileError("書き込み", program(), host.string(), Reason(err));
  struct stat st;
  // The offset may equal the length, which makes the call a pure append, but a negative or larger
  // offset is reported as EINVAL.
  if (::fstat(fd, &st) != 0 || offset < 0 || offset > st.st_size) {
    err = offset < 0 || offset > st.st_size ? EINVAL : errno;
    ::close(fd);
    throw FileError("書き込み", program(), host.string(), Reason(err));
  }
  // The bytes that the new ones cover, to put back when the write fails.
  std::string old(static_cast<size_t>(st.st_size - offset), '\0');
  // A short read of the old tail is reported as EIO before anything in the file has changed.
  if (!old.empty() && ::pread(fd, old.data(), old.size(), offset) != static_cast<ssize_t>(old.size())) {
    err = EIO;
    ::close(fd);
    throw FileError("書き込み", program(), host.string(), Reason(err));
  }
  if (::lseek(fd, offset, SEEK_SET) < 0) err = errno;
  if (!err) err = WriteAll(fd, bytes, TakeFault(host));
  const off_t end = offset + static_cast<off_t>(bytes.size());
  // The file is cut only when the new tail is shorter than the old one. Example: length 100,
  // offset 90 and 4 bytes leave the file at 94 bytes.
  if (!err && end < st.st_size && ::ftruncate(fd, end) != 0) err = errno;
  if (err) {
    // Back to the length and the bytes the file had: a cut record must never stay behind.
    bool restored = ::ftruncate(fd, st.st_size) == 0;
    // The old length comes back first, then the saved tail is rewritten. If either step fails, the
    // reason says the contents could not be restored.
    if (restored && !old.empty()) restored = ::pwrite(fd, old.data(), old.size(), offset) == static_cast<ssize_t>(old.size());
    ::close(fd);
    std::string reason = Reason(err);
    if (!restored) reason += " (元の内容に戻せませんでした)";
    throw FileError("書き込み", program(), host.string(), reason);
  }
  if (::close(fd) != 0) throw FileError("書き込み", program(), host.string(), Reason(errno));
}

void Platform::CreateEmpty(std::string_view path) {
  fs::path host = Resolve(path);
  NoteWritten(host);
  index_.Check(host.parent_path());
  // O_TRUNC empties an existing file in place. Unlike WriteFile, this is not done through a
  // working file.
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError("作成", Named(path, host), host.string(), Reason(errno));
  ::close(fd);
  index_.Added(host.parent_path(), host.filename().string());
  RemoveOtherSpellings(host, "作成", Named(path, host), index_);
}

void Platform::DeleteFile(std::string_view path) {
  fs::path host = Resolve(path);
  NoteWritten(host);
  index_.Check(host.parent_path());
  // The resolved spelling is removed first, and a missing file throws with its errno.
  if (::unlink(host.c_str()) != 0) throw FileError("削除", Named(path, host), host.string(), Reason(errno));
  index_.Removed(host.parent_path(), host.filename().string());
  // The same name in any other spelling is the same file: none may be left behind.
  RemoveOtherSpellings(host, "削除", Named(path, host), index_);
}

bool Platform::DeleteIfExists(std::string_view path) {
  fs::path host = Resolve(path);
  // lstat is used, so a link that leads nowhere is deleted too.
  if (!EntryExists(host)) return false;
  DeleteFile(path);
  return true;
}

void Platform::RenameFile(std::string_view from, std::string_view to) {
  fs::path source = Resolve(from);
  fs::path resolvedTarget = Resolve(to);
  fs::path target = TargetSpelling(resolvedTarget, to);
  if (!EntryExists(source)) throw FileError("名前の変更", Named(from, source), source.string(), Reason(ENOENT));
  // Source and target being the same host path means there is nothing to rename.
  if (source == target) return;
  NoteWritten(source);
  NoteWritten(target);
  struct stat st;
  // Renaming onto a folder is refused. When resolvedTarget is the source itself, this is a change
  // of case only and is allowed.
  if (resolvedTarget != source && ::stat(resolvedTarget.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw FileError("名前の変更", Named(to, resolvedTarget), resolvedTarget.string(), Reason(EISDIR));
  index_.Check(source.parent_path());
  index_.Check(target.parent_path());
  // rename replaces an existing target file; the spellings left over are removed just after.
  if (::rename(source.c_str(), target.c_str()) != 0)
    throw FileError("名前の変更", Named(from, source), source.string() + " -> " + target.string(), Reason(errno));
  index_.Removed(source.parent_path(), source.filename().string());
  index_.Added(target.parent_path(), target.filename().string());
  RemoveOtherSpellings(target, "名前の変更", Named(to, target), index_);
}

void Platform::CopyFile(std::string_view from, std::string_view to) {
  fs::path source = Resolve(from);
  std::string bytes;
  // The whole source is read into memory before the target is touched.
  if (int err = ReadAll(source, bytes)) throw FileError("コピー", Named(from, source), source.string(), Reason(err));
  fs::path resolved = Resolve(to);
  fs::path target = TargetSpelling(resolved, to);
  const std::string program = Named(to, resolved);
  FollowLink(resolved, target, "コピー", program);
  NoteWritten(target);
  // A copy is never synced at once; SyncWritten makes it durable.
  WriteAtomically(resolved, target, bytes, "コピー", program, index_, false, TakeFault(resolved));
}

void Platform::CopyFileInto(std::string_view fromFolder, std::string_view name, std::string_view toFolder) {
  // Both folders are searched for name without regard to case. The copy takes the caller's
  // spelling of name even when the destination held another, and that other spelling is then
  // renamed and removed. No link is followed here, so a link at the destination is replaced by the
  // file.
  fs::path source = ResolveName(fromFolder, name, "コピー");
  std::string bytes;
  if (int err = ReadAll(source, bytes))
    throw FileError("コピー", Named(Join(fromFolder, DisplayName(name)), source), source.string(), Reason(err));
  fs::path resolved = ResolveName(toFolder, name, "コピー");
  const fs::path target = resolved.parent_path() / std::string(name);
  NoteWritten(target);
  WriteAtomically(resolved, target, bytes, "コピー", Named(Join(toFolder, DisplayName(name)), resolved), index_, false,
                  TakeFault(resolved));
}

std::optional<EntryKind> Platform::KindIn(std::string_view folder, std::string_view name) const {
  auto host = TryResolve(folder);
  // An empty name, ".", "..", or a name with "/" or NUL is not one entry of the folder, so the
  // answer is nothing.
  if (!host || name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  const fs::path entry = *host / std::string(name);
  struct stat st;
  if (::lstat(entry.c_str(), &st) != 0) return std::nullopt;
  if (::stat(entry.c_str(), &st) != 0) return EntryKind::Other;  // a link that leads nowhere
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

std::vector<std::string> Platform::SpellingsIn(std::string_view folder, std::string_view name) const {
  auto host = TryResolve(folder);
  if (!host) return {};
  return CaseVariants(*host, name, index_);
}

fs::path Platform::ResolveName(std::string_view folder, std::string_view name, const std::string& operation) const {
  // The same names are refused here, but as a FileError, since the caller needs a path to act on.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    throw FileError(operation, Join(folder, DisplayName(name)), "", "ファイル名として使えない名前です");
  const fs::path host = Resolve(folder);
  fs::path exact = host / std::string(name);
  if (EntryExists(exact)) return exact;
  std::vector<std::string> variants = CaseVariants(host, name, index_);
  // Like ResolveBelow: the exact spelling, then the first variant in sorted order, then the exact
  // spelling for a file still to be made.
  if (!variants.empty()) return host / variants.front();
  return exact;
}

void Platform::MakeDirectory(std::string_view path) {
  fs::path host = Resolve(path);
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) {
    // An existing folder is accepted as it is, while an existing entry of another kind throws
    // EEXIST.
    if (S_ISDIR(st.st_mode)) return;
    throw FileError("フォルダの作成", Named(path, host), host.string(), Reason(EEXIST));
  }
  NoteWritten(host);
  index_.Check(host.parent_path());
  // EEXIST from mkdir is tolerated, for a folder made between the stat and the mkdir.
  if (::mkdir(host.c_str(), 0777) != 0 && errno != EEXIST)
    throw FileError("フォルダの作成", Named(path, host), host.string(), Reason(errno));
  index_.Added(host.parent_path(), host.filename().string());
}

// ---- Platform: listings ------------------------------------------------------------------------

namespace {

std::vector<std::string> ListEntries(const std::optional<fs::path>& folder, EntryKind kind) {
  std::vector<std::string> names;
  if (!folder) return names;
  std::error_code ec;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Names starting with "." are treated as hidden and never listed, and the working files are
    // among them.
    if (name.empty() || name.front() == '.') continue;
    std::error_code statError;
    if (kind == EntryKind::File) {
      if (it->is_regular_file(statError)) names.push_back(std::move(name));
    } else {
      // Folder listings leave out links to folders. File listings follow links, so a link to a
      // regular file counts as a file.
      if (!it->is_symlink(statError) && it->is_directory(statError)) names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

}  // namespace

std::vector<std::string> Platform::ListFiles(std::string_view folder) const {
  return ListEntries(TryResolve(folder), EntryKind::File);
}

std::vector<std::string> Platform::ListFilesChecked(std::string_view folder) const {
  const fs::path host = Resolve(folder);
  std::error_code ec;
  fs::directory_iterator probe(host, ec);
  // The probe turns an unreadable folder into an error, where ListFiles gives an empty list. An
  // error later in the listing still just ends it.
  if (ec) throw FileError("一覧の取得", Named(folder, host), host.string(), Reason(ec.value()));
  return ListEntries(host, EntryKind::File);
}

std::vector<std::string> Platform::ListDirs(std::string_view folder) const {
  return ListEntries(TryResolve(folder), EntryKind::Folder);
}

std::vector<FolderEntry> Platform::ListEntriesChecked(std::string_view folder) const {
  const fs::path host = Resolve(folder);
  std::error_code ec;
  fs::directory_iterator it(host, ec);
  if (ec) throw FileError("一覧の取得", Named(folder, host), host.string(), Reason(ec.value()));
  std::vector<FolderEntry> entries;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    // Here an error at any step of the listing throws, unlike ListEntries.
    if (ec) throw FileError("一覧の取得", Named(folder, host), host.string(), Reason(ec.value()));
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // Links are followed: a link to a regular file is that file.
    struct stat st;
    EntryKind kind = EntryKind::Other;
    if (::stat(it->path().c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode)) kind = EntryKind::File;
      else if (S_ISDIR(st.st_mode)) kind = EntryKind::Folder;
    }
    entries.push_back({std::move(name), kind});
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return NameLess(a.name, b.name); });
  return entries;
}

bool Platform::GoodDrive(char letter) const {
  auto folder = drives_.Get(letter);
  if (!folder) return false;
  struct stat st;
  // A drive is good when it is mapped and its folder exists, is a folder, and can be read and
  // entered.
  return ::stat(folder->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder->c_str(), R_OK | X_OK) == 0;
}

int Platform::RemoveStaleWorkFiles(std::string_view folder) {
  std::optional<fs::path> host = TryResolve(folder);
  if (!host) return 0;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec)) {
    // Working files read ".<name>.k5vx-<process id>-<number>".
    const std::string name = it->path().filename().string();
    // Example: ".a.txt.k5vx-123-4" has its mark at ".k5vx-", rest "123-4" and process id 123. A
    // name with another part after the counter, or with letters in it, is skipped.
    if (name.size() < 2 || name.front() != '.') continue;
    const size_t mark = name.rfind(".k5vx-");
    if (mark == std::string::npos || mark == 0) continue;
    const std::string rest = name.substr(mark + 6);
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) continue;
    if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // Files of this process are never removed, since its own writes may still be using them.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    // Signal 0 only probes. Only ESRCH means the process is gone; success or any other error, such
    // as EPERM for another user's process, keeps the file.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    struct stat st;
    // Only regular files are removed, and a link with a matching name is not.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool Platform::SetCurrentDrive(char letter) {
  if (!GoodDrive(letter)) return false;
  // The letter is stored in upper case once the drive has passed GoodDrive.
  currentDrive_ = UpperLetter(letter);
  return true;
}

// ---- FolderIndex -------------------------------------------------------------------------------

bool FolderIndex::Stamp::operator==(const Stamp& o) const {
  // All five fields must match for a cached listing to be reused. Any difference makes Current
  // list the folder again.
  return mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && size == o.size &&
         links == o.links && inode == o.inode;
}

std::optional<FolderIndex::Stamp> FolderIndex::StampOf(const fs::path& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  Stamp stamp;
  stamp.mtime = st.st_mtim;
  stamp.size = st.st_size;
  stamp.links = st.st_nlink;
  stamp.inode = st.st_ino;
  return stamp;
}

void FolderIndex::Leave() {
  // Scopes nest: only leaving the outermost one drops the cache, and a Leave with no scope open is
  // ignored.
  if (depth_ > 0 && --depth_ == 0) folders_.clear();
}

FolderIndex::Folder* FolderIndex::Current(const fs::path& folder) {
  const std::string key = folder.string();
  std::optional<Stamp> stamp = StampOf(folder);
  // A path that is gone or is no folder loses its cached entry, so a later lookup lists it afresh.
  if (!stamp) {
    folders_.erase(key);
    return nullptr;
  }
  auto it = folders_.find(key);
  if (it != folders_.end() && it->second.stamp == *stamp) return &it->second;
  // Stamped before the listing: a change while it is listed shows as a new stamp next time.
  Folder built;
  built.stamp = *stamp;
  std::error_code ec;
  for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    std::string name = entry->path().filename().string();
    // Keyed by the upper-cased name, so each key holds every spelling present in the folder.
    built.names[AsciiUpper(name)].push_back(std::move(name));
  }
  // A listing cut short by an error is not cached, and the folder gives no variants.
  if (ec) {
    folders_.erase(key);
    return nullptr;
  }
  for (auto& [upper, spellings] : built.names) std::sort(spellings.begin(), spellings.end());
  return &(folders_[key] = std::move(built));
}

std::vector<std::string> FolderIndex::Variants(const fs::path& folder, std::string_view name) {
  Folder* index = Current(folder);
  if (!index) return {};
  auto it = index->names.find(AsciiUpper(name));
  if (it == index->names.end()) return {};
  return it->second;
}

void FolderIndex::Check(const fs::path& folder) {
  // Only folders already cached are rechecked; Current lists one again when its stamp has moved.
  if (active() && folders_.count(folder.string())) Current(folder);
}

void FolderIndex::Added(const fs::path& folder, const std::string& name) {
  if (!active()) return;
  auto it = folders_.find(folder.string());
  if (it == folders_.end()) return;
  std::vector<std::string>& spellings = it->second.names[AsciiUpper(name)];
  if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) {
    spellings.push_back(name);
    std::sort(spellings.begin(), spellings.end());
  }
  // The new stamp is taken after the program's own change, so that change does not later look like
  // an outside one. A folder that has vanished is dropped.
  if (std::optional<Stamp> stamp = StampOf(folder)) it->second.stamp = *stamp;
  else folders_.erase(it);
}

void FolderIndex::Removed(const fs::path& folder, const std::string& name) {
  if (!active()) return;
  auto it = folders_.find(folder.string());
  if (it == folders_.end()) return;
  auto names = it->second.names.find(AsciiUpper(name));
  if (names != it->second.names.end()) {
    // Only this exact spelling goes. An upper-case key left with no spellings is removed, so
    // Variants reports nothing for it.
    std::erase(names->second, name);
    if (names->second.empty()) it->second.names.erase(names);
  }
  if (std::optional<Stamp> stamp = StampOf(folder)) it->second.stamp = *stamp;
  else folders_.erase(it);
}

// The index is active from the first Enter until the matching destructor of the outermost scope
// clears it, so listings are cached only inside a scope.
Platform::FolderIndexScope::FolderIndexScope(Platform& platform) : platform_(platform) {
  platform_.index_.Enter();
}

Platform::FolderIndexScope::~FolderIndexScope() { platform_.index_.Leave(); }

}  // namespace k5vx
