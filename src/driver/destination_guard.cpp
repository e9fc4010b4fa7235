/*
 * Records the state of one destination folder before a conversion and can later put it back. The
 * constructor either notes the highest missing folder of the destination chain, or lists the
 * existing folder and copies each regular file, with its write time, into the working folder.
 * Restore() deletes the files and links the run added, renames the copies back, recreates changed
 * links and removes emptied created folders. Keep() only drops the copies. Both set done_, so only
 * the first of Restore(), Keep() or the destructor acts.
 */
#include "driver/destination_guard.hpp"

#include <system_error>
#include <vector>

#include "common/errors.hpp"

namespace k5vx {

namespace fs = std::filesystem;

namespace {

const char* const kSaveOperation = "変換先の退避";

// Drops a trailing separator, so "D:/A/B/" becomes "D:/A/B" and later parent walks start at the
// folder itself; a root is left as it is because its parent equals itself.
fs::path FolderOf(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.parent_path())
    normal = normal.parent_path();
  return normal;
}

// Joins the messages one per line, the form Restore() returns.
void AddReason(std::string& reasons, const fs::path& path, const std::error_code& ec) {
  if (!reasons.empty()) reasons += "\n";
  reasons += path.string() + ": " + ec.message();
}

}  // namespace

DestinationGuard::DestinationGuard(fs::path folder) : folder_(FolderOf(folder)) {
  std::error_code ec;
  work_ = folder_ / kWorkFolderName;
  if (!fs::is_directory(folder_, ec)) {
    // The run will create the missing part of the chain: note its highest folder.
    for (fs::path p = folder_; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
      std::error_code existsError;
      if (fs::exists(fs::symlink_status(p, existsError))) break;
      createdTop_ = p;
    }
    return;
  }
  existed_ = true;
  // A working folder of this name is ours: one left by a run that was killed holds nothing the
  // folder still needs.
  fs::remove_all(work_, ec);
  bool workMade = false;
  // A listing error ends the loop; it is raised after the loop.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    // Skipped so the copies are not copied into themselves.
    if (name == kWorkFolderName) continue;
    std::error_code statError;
    const fs::file_status status = fs::symlink_status(path, statError);
    Entry entry;
    if (fs::is_symlink(status)) {
      entry.kind = Kind::Link;
      entry.linkTarget = fs::read_symlink(path, statError);
    } else if (fs::is_regular_file(status)) {
      entry.kind = Kind::File;
      std::error_code copyError;
      // The working folder is made only when the first regular file is met.
      if (!workMade) {
        fs::create_directory(work_, copyError);
        workMade = !copyError;
      }
      if (!copyError) fs::copy_file(path, work_ / path.filename(), fs::copy_options::overwrite_existing, copyError);
      // The copy gets the original's write time, so a restored file keeps it.
      if (!copyError) {
        const fs::file_time_type written = fs::last_write_time(path, copyError);
        if (!copyError) fs::last_write_time(work_ / path.filename(), written, copyError);
      }
      // Partial copies are removed before raising, so the folder gets nothing from the guard.
      if (copyError) {
        fs::remove_all(work_, statError);
        throw FileError(kSaveOperation, path.string(), path.string(), copyError.message());
      }
    }
    if (statError) {
      fs::remove_all(work_, ec);
      throw FileError(kSaveOperation, path.string(), path.string(), statError.message());
    }
    // Every kind of entry is noted, so Restore() never deletes an entry that was there before.
    before_.emplace(name, std::move(entry));
  }
  if (ec) {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    throw FileError(kSaveOperation, folder_.string(), folder_.string(), ec.message());
  }
}

DestinationGuard::~DestinationGuard() {
  if (!done_) Restore();
}

std::string DestinationGuard::Restore() {
  if (done_) return "";
  done_ = true;
  std::string reasons;
  std::error_code ec;

  // What the run added goes (files and links only: the conversion makes no folders inside).
  std::vector<fs::path> added;
  // Only new regular files and links are removed; new subfolders are left in place.
  if (fs::is_directory(folder_, ec)) {
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name == kWorkFolderName || before_.count(name) != 0) continue;
      std::error_code statError;
      const fs::file_status status = fs::symlink_status(it->path(), statError);
      if (fs::is_regular_file(status) || fs::is_symlink(status)) added.push_back(it->path());
    }
    if (ec) AddReason(reasons, folder_, ec);
  }
  for (const fs::path& path : added) {
    std::error_code removeError;
    fs::remove(path, removeError);
    if (removeError) AddReason(reasons, path, removeError);
  }

  // What was there comes back: the copies by rename, the links as they pointed.
  for (const auto& [name, entry] : before_) {
    const fs::path path = folder_ / name;
    std::error_code restoreError;
    if (entry.kind == Kind::File) {
      // Renaming the copy overwrites whatever the run wrote under that name.
      fs::rename(work_ / name, path, restoreError);
    } else if (entry.kind == Kind::Link) {
      std::error_code statError;
      // A link is recreated only when it is missing or points elsewhere; the removal error is
      // cleared because nothing may be there.
      const bool same = fs::is_symlink(fs::symlink_status(path, statError)) &&
                        fs::read_symlink(path, statError) == entry.linkTarget && !statError;
      if (!same) {
        fs::remove(path, restoreError);
        restoreError.clear();
        fs::create_symlink(entry.linkTarget, path, restoreError);
      }
    }
    if (restoreError) AddReason(reasons, path, restoreError);
  }
  // The copies are deleted only when every step succeeded; otherwise they stay and the reason
  // names their folder.
  if (existed_) {
    if (reasons.empty()) fs::remove_all(work_, ec);
    else reasons += "\n" + work_.string() + " に元のファイルが残っています。";
  }

  // Folders the run created go when nothing else is in them.
  if (createdTop_) {
    // Climbs from the folder to createdTop_. fs::remove fails on a non-empty folder, which stops
    // the climb, and a level that is already gone is passed over.
    for (fs::path p = folder_;; p = p.parent_path()) {
      std::error_code removeError;
      if (fs::exists(fs::symlink_status(p, removeError)) && !fs::remove(p, removeError)) break;
      if (p == *createdTop_ || p == p.parent_path()) break;
    }
  }
  return reasons;
}

// The copies go and done_ stops the destructor from restoring.
void DestinationGuard::Keep() {
  if (done_) return;
  done_ = true;
  std::error_code ec;
  if (existed_) fs::remove_all(work_, ec);
}

}  // namespace k5vx
