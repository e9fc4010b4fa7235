// The platform layer: stands in for the Windows file system (drive letters, names matched without
// regard to case) and for the closed utility library (counting and listing files and folders,
// file sizes, drive checks, the system folder).
//
// Every path the program holds may be in Windows form ("C:\ganban\P01\B-1\D10A.TXT", resolved
// through the drive map) or a host absolute path ("/srv/k5/ganban/..."). "\" and "/" both separate
// components and doubled separators collapse, so "C:\OUT\" + "\X1.txt" names C:\OUT\X1.txt.
// Names are matched without regard to (ASCII) case: an existing file whose name differs only in
// case is the same file; a new file takes the spelling the caller gives.
//
// A name listed from a folder is a name, never a path: the ...In/...Name functions below take a
// folder (a program path) and a name that is used as one whole component, whatever bytes it holds
// ("\", raw CP932 bytes, ".." inside a longer name).
//
// Failures of file-system calls raise FileError (operation, program path, host path, reason).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <sys/types.h>

#include <ctime>
#include <unordered_map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace k5vx {

namespace fs = std::filesystem;

class DriveMap {
 public:
  // C: is the user's home folder, Z: is "/", then the drives of K5VX_DRIVES ("C=/srv/k5;D=/srv/vx").
  static DriveMap FromEnvironment();

  // Letters are matched without regard to case; Set replaces an earlier folder for the letter.
  void Set(char letter, fs::path hostFolder);
  // Adds "X=DIR" entries separated by ";" (throws std::invalid_argument on a malformed entry).
  void AddSpec(std::string_view spec);
  std::optional<fs::path> Get(char letter) const;
  // Upper-case letter -> host folder, in letter order.
  const std::map<char, fs::path>& drives() const { return drives_; }

  // Windows-form path -> host path (separators mapped, doubled ones collapsed, no case resolution);
  // nothing when the text is not of Windows form or its drive is not mapped.
  std::optional<fs::path> ToHost(std::string_view windowsPath) const;
  // Host absolute path -> Windows form through the longest mapped prefix ("C:\a\b"); nothing when
  // no drive holds it.
  std::optional<std::string> ToWindows(const fs::path& hostPath) const;

 private:
  std::map<char, fs::path> drives_;
};

// True when the text begins with a drive letter and a colon.
bool IsWindowsForm(std::string_view path);

// A write fault for tests: every write to a file of this name (any case; the file itself, or the
// working file that replaces it) stores `bytesWritten` bytes and then fails with `error`, as on a
// full disk, until the fault is cleared.
struct WriteFault {
  std::string fileName;
  size_t bytesWritten = 0;
  int error = 28;  // ENOSPC
};


// A file or folder name as UTF-8 for messages and lists: a valid UTF-8 name as it is, else the name
// decoded as CP932 (names unpacked from archives made on Windows), else the name with every byte
// that is not printable ASCII written as "\xNN".
std::string DisplayName(std::string_view name);

// What a folder entry is, links followed: a regular file, a folder, or anything else (a named pipe,
// a device, a socket, a link that leads nowhere).
enum class EntryKind { File, Folder, Other };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;
};

// The names of the folders in use, each as upper-cased name -> spellings (see FolderIndexScope).
class FolderIndex {
 public:
  bool active() const { return depth_ > 0; }
  void Enter() { ++depth_; }
  void Leave();

  // The spellings of `name` in `folder` without regard to case, sorted; rebuilt first when the
  // folder changed since it was last seen.
  std::vector<std::string> Variants(const fs::path& folder, std::string_view name);
  // Before one of our own changes in `folder`: brings its index up to date when it has one.
  void Check(const fs::path& folder);
  // After one of our own changes: the name came or went; the folder's new state is taken as seen.
  void Added(const fs::path& folder, const std::string& name);
  void Removed(const fs::path& folder, const std::string& name);

 private:
  struct Stamp {
    timespec mtime{};
    off_t size = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    bool operator==(const Stamp& o) const;
  };
  struct Folder {
    Stamp stamp;
    std::unordered_map<std::string, std::vector<std::string>> names;  // upper-cased -> spellings
  };
  static std::optional<Stamp> StampOf(const fs::path& folder);
  Folder* Current(const fs::path& folder);  // the folder's up-to-date index, built when needed

  int depth_ = 0;
  std::unordered_map<std::string, Folder> folders_;
};

class Platform {
 public:
  Platform(DriveMap drives, fs::path systemDir, fs::path programDir);
  // Drives from DriveMap::FromEnvironment; system folder from K5VX_SYSTEM_DIR or ~/.config/k5vx;
  // program folder from K5VX_PROGRAM_DIR or `executableDir`.
  static Platform FromEnvironment(const fs::path& executableDir);

  DriveMap& drives() { return drives_; }
  const DriveMap& drives() const { return drives_; }

  // ---- paths -----------------------------------------------------------------------------------
  // The host path of a program path, with every existing component matched without regard to case.
  // Throws FileError("パスの解決", ...) for a relative path or an unmapped drive.
  fs::path Resolve(std::string_view path) const;
  // Like Resolve, but nothing instead of an error.
  std::optional<fs::path> TryResolve(std::string_view path) const;
  // Joins a folder and a name with exactly one separator, in the folder's form ("\" for Windows form).
  static std::string Join(std::string_view folder, std::string_view name);

  // ---- probes and sizes ------------------------------------------------------------------------
  // Opens for random access: creates an empty file when none exists; returns the length.
  int64_t ProbeLength(std::string_view path);
  // Length without creating anything; 0 when the file is missing.
  int64_t LengthIfExists(std::string_view path) const;
  // The utility library's FileSize: the length, or 0 for a missing file.
  int64_t FileSize(std::string_view path) const;
  bool Exists(std::string_view path) const;  // file or folder
  bool IsFile(std::string_view path) const;
  bool IsDirectory(std::string_view path) const;
  // What is there, for messages: "ファイル", "フォルダ", "名前付きパイプ", "デバイス", "ソケット",
  // "行き先のないリンク", "特殊なファイル"; "" when nothing is.
  std::string KindText(std::string_view path) const;

  // ---- whole files -----------------------------------------------------------------------------
  // Raw bytes; FileError when missing, unreadable or not a regular file (a pipe or a device is
  // never opened for reading, so it cannot block the run or feed it without end).
  std::string ReadFile(std::string_view path) const;
  // Durability. Every file the run writes appears whole: it is written to a working file beside it
  // and renamed into place. What the run wrote, renamed, appended or removed is forced to disk once,
  // by SyncWritten at the end of the run (one sync per file system, not one per file). Sync::Now
  // forces a file's new contents to disk before they replace the old ones, for files whose loss in
  // a crash would cost more than the run (the reference data).
  enum class Sync { AtRunEnd, Now };
  // Creates or replaces the file atomically (a working file beside it, then renamed over it). A
  // symbolic link is followed: the file it points to is replaced and the link stays. A path that
  // exists but is no regular file raises FileError.
  void WriteFile(std::string_view path, std::string_view bytes, Sync sync = Sync::AtRunEnd);
  // Forces to disk everything written since the last call (FileError when that fails).
  void SyncWritten();
  void AppendFile(std::string_view path, std::string_view bytes);  // creates the file when missing
  // Replaces the bytes of an existing regular file from `offset` (at most its length) to its end
  // by `bytes`, in place (through a symbolic link, on the file it points to). All or nothing: when
  // the write fails, the file gets back its length and the bytes it had, and FileError is raised.
  // `host`, when given, is the path's host file as Resolve gave it before (spares resolving again).
  void ReplaceTail(std::string_view path, int64_t offset, std::string_view bytes,
                   const std::optional<fs::path>& host = std::nullopt);
  void CreateEmpty(std::string_view path);  // truncates when present; other spellings go
  void DeleteFile(std::string_view path);                           // FileError when it fails
  bool DeleteIfExists(std::string_view path);
  // Renames `from` to `to`, replacing any file named `to` (in any spelling); `to` takes the given
  // spelling.
  void RenameFile(std::string_view from, std::string_view to);
  // Copies bytes, replacing any file named `to`.
  void CopyFile(std::string_view from, std::string_view to);
  // Copies the regular file `name` of `fromFolder` into `toFolder` under the same name, replacing
  // any file of that name in any spelling. The name is one component, never split or resolved
  // through the drive map; a name that cannot be one ("", ".", "..", holding "/" or NUL) and a
  // source that is not a regular file raise FileError. A link to a regular file gives its contents.
  void CopyFileInto(std::string_view fromFolder, std::string_view name, std::string_view toFolder);
  // The spellings of `name` in `folder` without regard to case, the exact one included, sorted;
  // empty when there is none (or no such folder).
  std::vector<std::string> SpellingsIn(std::string_view folder, std::string_view name) const;
  // What the entry `name` of `folder` is (exact spelling, links followed); nothing when missing.
  std::optional<EntryKind> KindIn(std::string_view folder, std::string_view name) const;
  void MakeDirectory(std::string_view path);

  // ---- listings (the utility library) ----------------------------------------------------------
  // Regular files of a folder, sorted by name; names beginning with "." are hidden. A missing
  // folder gives an empty list.
  std::vector<std::string> ListFiles(std::string_view folder) const;
  // The same, but a folder that is missing or cannot be read raises FileError("一覧の取得", ...):
  // for the copy of a dataset, where an unreadable folder must not look like an empty one.
  std::vector<std::string> ListFilesChecked(std::string_view folder) const;
  // Subfolders of a folder, sorted; hidden ones and symbolic links are left out.
  std::vector<std::string> ListDirs(std::string_view folder) const;
  // Every entry of a folder with its kind, sorted by name, hidden names left out; a folder that is
  // missing or cannot be read raises FileError("一覧の取得", ...).
  std::vector<FolderEntry> ListEntriesChecked(std::string_view folder) const;
  int32_t FCount(std::string_view folder) const { return static_cast<int32_t>(ListFiles(folder).size()); }
  int32_t DCount(std::string_view folder) const { return static_cast<int32_t>(ListDirs(folder).size()); }
  // The drive is mapped and its folder can be read.
  bool GoodDrive(char letter) const;

  // ---- working files -----------------------------------------------------------------------------
  // Removes the working files that WriteFile makes (hidden, named after the target and the process)
  // left in `folder` by processes that no longer run; returns how many went. Call it only while no
  // other converter can be writing in the folder (under the reference-data lock).
  int RemoveStaleWorkFiles(std::string_view folder);

  // ---- tests -------------------------------------------------------------------------------------
  // Makes the matching writes fail (see WriteFault).
  void InjectWriteFault(WriteFault fault) { writeFault_ = std::move(fault); }
  void ClearWriteFault() { writeFault_.reset(); }

  // ---- places ----------------------------------------------------------------------------------
  const fs::path& SysDir() const { return systemDir_; }
  void SetSysDir(fs::path dir) { systemDir_ = std::move(dir); }
  const fs::path& ProgramDir() const { return programDir_; }
  void SetProgramDir(fs::path dir) { programDir_ = std::move(dir); }
  // The current drive (upper case); the process's working directory is never changed.
  char CurrentDrive() const { return currentDrive_; }
  // Makes the letter the current drive; false when it is not a good drive.
  bool SetCurrentDrive(char letter);
  // The program form of a host path: Windows form when a drive holds it, else the host path.
  std::string Display(const fs::path& hostPath) const;

  // ---- the folder-name index ------------------------------------------------------------------
  // While a FolderIndexScope is alive (scopes nest; the outermost one ends the index), case-insensitive name lookups go through an index of each
  // folder's names (upper-cased name -> spellings), built on first use of a folder and kept current
  // by this Platform's own creates, renames and deletes, so a lookup costs the same in a folder of
  // 6 000 files as in one of 10. Outside a scope every lookup lists the folder afresh.
  //
  // Where the line is drawn for names that something else creates meanwhile: an index is trusted
  // only while its folder's modification time, size and link count are those seen at its last
  // build or at the end of our own last change there; any other change rebuilds it. A name that
  // another program creates in the same folder during one of our own changes there (or within the
  // same file-system timestamp tick as it) may be missed until the folder changes again. That can
  // only matter for a destination written by two programs at once, which a run does not support;
  // nothing is kept between scopes, so every run starts from what is on disk.
  class FolderIndexScope {
   public:
    explicit FolderIndexScope(Platform& platform);
    ~FolderIndexScope();
    FolderIndexScope(const FolderIndexScope&) = delete;
    FolderIndexScope& operator=(const FolderIndexScope&) = delete;

   private:
    Platform& platform_;
  };

 private:
  // How an error names a path: the program's Windows-form text, or the Windows form of the host
  // file when the program gave a host path (the host path travels beside it in the error).
  std::string Named(std::string_view path, const fs::path& host) const;
  // The host path of `name` in `folder`: the exact spelling when it exists, else an entry that
  // differs only in case, else the name as given.
  fs::path ResolveName(std::string_view folder, std::string_view name, const std::string& operation) const;

  // Remembers the folder of a file being written, renamed or removed, for SyncWritten.
  void NoteWritten(const fs::path& hostFile);

  // The injected fault when it concerns the file named `name`.
  std::optional<WriteFault> TakeFault(const fs::path& name);

  DriveMap drives_;
  std::optional<WriteFault> writeFault_;
  std::set<fs::path> writtenFolders_;
  fs::path systemDir_;
  fs::path programDir_;
  char currentDrive_ = 'C';
  mutable FolderIndex index_;
};

}  // namespace k5vx
