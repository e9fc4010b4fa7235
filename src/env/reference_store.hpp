// The reference data of one PATDAT folder, held for a run or a batch of runs: the run-wide lock and
// every reference file read and decoded once, with the tables built from them.
//
// The geology dictionary (kishitu.txt and its supplement XKISHITU.TXT), the admixture list
// KONNYU.TXT, the legend lists L1.txt to L3.txt and the code lists belong to the user's
// installation and live for years. A ReferenceStore reads each of them the first time a converter
// asks for it and keeps it: the lines as stored, split into fields. Additions go through the
// store, which keeps its copy equal to what a reread of the file would give, so a name added by
// one layer is found by the next, and by the next borehole of a batch, exactly as a reread would
// find it; Commit() writes them to the files (all or nothing per file) at the end of each run.
//
// Contract for callers:
// - A single conversion (RunRequest::reference == nullptr) makes its own store for its duration.
// - A batch makes one store with the locking constructor for the folder it converts with
//   (RunRequest::patdatPath), passes it in RunRequest::reference to every run and destroys it at
//   the end: the lock is then taken once, the files are read once for the whole batch, and every
//   run sees the additions of the runs before it. RunConversion commits the store (and syncs what
//   it wrote) when the run ends, normally or by an error, so between two runs the files hold
//   exactly what converting the boreholes one by one would leave.
// - While a store exists no other converter can take the lock, so nothing else writes the files;
//   changes made to them by hand while the store lives are not seen.
// - Not thread-safe: one run at a time uses a store.
//
// Writes: appended records go in front of a final end mark 0x1A (one append rule for every
// reference file), in one write; the bytes before them are never rewritten, and a file whose last
// line has no line end gets CR LF first. An append that fails leaves the file byte for byte as it
// was. A record that has to stand inside a file (the supplement keeps its codes below 4000 first)
// makes Commit() rewrite the whole file through a working file renamed over it, so the file is
// either the old one or the new one. A run killed before its commit leaves the files as they were
// before the run. A file that is a symbolic link is updated where it points, and the link stays.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "common/context.hpp"
#include "common/platform.hpp"
#include "common/ui.hpp"
#include "env/reference_lock.hpp"

namespace k5vx {

// One line of a reference file, without its line end. Fields are split on the stored bytes (the
// delimited-field reader's rules: blanks around an unquoted field dropped, a quoted field without
// its quotes) and decoded when first asked for, so a big file costs little more than its bytes.
class ReferenceLine {
 public:
  ReferenceLine(std::string raw, const std::string* label);

  const std::string& raw() const { return raw_; }  // CP932 bytes as stored
  // Blank: nothing but blanks (a blank line carries no record).
  bool blank() const { return raw_.find_first_not_of(' ') == std::string::npos; }
  size_t fieldCount() const { return spans_.size(); }
  // Field i (from 0) as CP932 bytes, and decoded; "" beyond the fields the line holds.
  std::string_view RawField(size_t i) const;
  const std::string& Field(size_t i) const;

 private:
  std::string raw_;
  std::vector<std::pair<uint32_t, uint32_t>> spans_;           // start and length of each field in raw_
  mutable std::vector<std::optional<std::string>> fields_;  // decoded, made on first use
  const std::string* label_;                                 // the file's path, for errors
};

// CP932 bytes of a field as text (digits and other ASCII need no conversion).
std::string DecodedField(std::string_view bytes, const std::string& label);

// Field i (from 0) of a line as CP932 bytes, split as ReferenceLine splits it; "" beyond its fields.
std::string_view RawReferenceField(std::string_view line, size_t i);
// The first `count` fields of a line in one pass ("" for those it lacks).
void RawReferenceFields(std::string_view line, std::string_view* fields, size_t count);

// The first CR or LF of `data` at or after `pos`, or its size: eight bytes a step.
inline size_t NextLineEnd(std::string_view data, size_t pos) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = kOnes << 7;
    while (pos + 8 <= data.size()) {
      uint64_t word;
      std::memcpy(&word, data.data() + pos, 8);
      const uint64_t cr = word ^ (kOnes * '\r');  // a CR gives a zero byte
      const uint64_t lf = word ^ (kOnes * '\n');
      // The lowest bit set marks the first zero byte of either (a borrow only marks bytes after it).
      const uint64_t found = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
      if (found) return pos + static_cast<size_t>(std::countr_zero(found) / 8);
      pos += 8;
    }
  }
  while (pos < data.size() && data[pos] != '\r' && data[pos] != '\n') ++pos;
  return pos;
}

// Calls `take` with each line of CP932 bytes (CR LF, LF or CR end a line; a final 0x1A is no line),
// the lines ReferenceFile::lines() gives for these bytes.
template <typename Take>
void ForEachReferenceLine(std::string_view data, Take take) {
  if (!data.empty() && data.back() == '\x1A') data.remove_suffix(1);
  const size_t size = data.size();
  size_t pos = 0;
  while (pos < size) {
    const size_t end = NextLineEnd(data, pos);
    take(data.substr(pos, end - pos));
    pos = end;
    if (pos < size && data[pos] == '\r') {
      ++pos;
      if (pos < size && data[pos] == '\n') ++pos;
    } else if (pos < size && data[pos] == '\n') {
      ++pos;
    }
  }
}

// Splits CP932 bytes into lines (CR LF, LF or CR end a line; a final 0x1A is not part of any
// line). The whole text is checked for valid CP932 first (DataError naming `label`, which must
// outlive the lines).
std::vector<ReferenceLine> SplitReferenceLines(std::string_view bytes, const std::string& label);

class ReferenceFile {
 public:
  // Reads the file at `path` (program path). A missing file is absent and reads as empty; a path
  // that is no regular file, or bytes that are not CP932, stop the run with an error naming it.
  ReferenceFile(Platform& platform, std::string path);
  ReferenceFile(const ReferenceFile&) = delete;
  ReferenceFile& operator=(const ReferenceFile&) = delete;

  const std::string& path() const { return path_; }
  bool present() const { return present_; }
  // The bytes as the file holds them (records inserted but not yet committed are not among them).
  const std::string& bytes() const { return *bytes_; }
  // The same bytes, kept alive for a holder that refers into them (an index of the file): a commit
  // or a removal gives the file new bytes and leaves these as they are.
  std::shared_ptr<const std::string> sharedBytes() const { return bytes_; }
  // The file's host path as resolved when it was read; nothing for a file that was missing.
  const std::optional<fs::path>& host() const { return host_; }
  // The lines, inserted records included (a random-access range of const ReferenceLine&). A line
  // keeps its address while the file lives (until Remove), whatever is appended or inserted.
  auto lines() const {
    Split();
    return std::views::transform(lines_, [](const std::unique_ptr<ReferenceLine>& line) -> const ReferenceLine& {
      return *line;
    });
  }

  // Appends one record (CP932 bytes ending in CR LF) to the store's copy and returns the line as a
  // reread will give it; Commit() writes it with the append rule above (a missing file is created).
  const ReferenceLine& Append(const std::string& record);
  // Inserts one record (CP932 bytes ending in CR LF) before line `index` in the store's copy; the
  // file is rewritten by Commit(). Returns the line as a reread will give it.
  const ReferenceLine& Insert(size_t index, const std::string& record);
  // The same without splitting the file into lines: a caller that keeps its own index of the bytes
  // (the dictionary) adds records without paying for lines it never asks for. The records are
  // kept apart and spliced in when the file is committed (or split, if lines() is asked for).
  void AppendRecord(const std::string& record);
  void InsertRecord(size_t index, const std::string& record);
  // True when a record was inserted: Commit() then rewrites the whole file.
  bool pending() const { return pending_; }
  // Writes what was added since the last commit. Appended records only: in one write in front of
  // the end mark; when it fails, the file is put back as it was and FileError names it. Inserted
  // records: every line followed by CR LF, then the end mark if the file had one, through a
  // working file renamed over the file. Nothing happens when nothing was added.
  void Commit();
  // Deletes the file (an existing empty list goes, as the record reader does with empty files).
  void Remove();

 private:
  Platform& platform_;
  std::string path_;
  std::optional<fs::path> host_;  // resolved once; a file that is missing at first has none
  bool present_ = false;
  bool endMark_ = false;  // the file ends in 0x1A
  bool pending_ = false;
  std::string appended_;  // records appended since the last commit, as they will be written
  std::shared_ptr<const std::string> bytes_;  // never changed in place: see sharedBytes()
  // Split into lines on first use (a code list is only read as a whole). By pointer: an insertion
  // moves pointers only.
  void Split() const;
  mutable bool split_ = false;
  mutable std::vector<std::unique_ptr<ReferenceLine>> lines_;
  // Records added while the file is not split, in order: the line index they were inserted before
  // (npos: appended) and the record without its line end. Split() replays them; Commit() splices
  // them into the bytes.
  mutable std::vector<std::pair<size_t, std::string>> unsplit_;
  std::string Rebuilt() const;
};

class ReferenceStore {
 public:
  // For a run: takes the lock on the folder `patdat` (ending in a separator; a second converter
  // waits, see ReferenceLock) and then removes working files left in the folder by converters that
  // no longer run.
  ReferenceStore(Platform& platform, UserInterface& ui, std::string patdat);
  // Without the lock, for a caller that holds it already or works alone (a single lookup).
  ReferenceStore(Platform& platform, std::string patdat);
  // Commits what is pending (errors are swallowed: call Commit() to see them) and releases the lock.
  ~ReferenceStore();
  ReferenceStore(const ReferenceStore&) = delete;
  ReferenceStore& operator=(const ReferenceStore&) = delete;

  const std::string& folder() const { return folder_; }
  Platform& platform() { return platform_; }
  // True when taking the lock had to wait for another converter.
  bool waited() const { return lock_ && lock_->waited(); }

  // The file `name` of the folder, read on first use and kept.
  ReferenceFile& File(std::string_view name);
  // Writes every file's additions: whole rewrites first, then appends. Every file is tried; the
  // first failure is raised (FileError naming its file) after the others.
  void Commit();

  // A table of type T that a subsystem builds from the files and keeps coherent with its own
  // additions (the dictionary index, parsed code lists). Made empty (T{}) on first use.
  template <typename T>
  T& Table() {
    std::shared_ptr<void>& slot = tables_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  void RemoveStaleWorkFiles(const std::string& folder);

  Platform& platform_;
  std::string folder_;
  std::optional<ReferenceLock> lock_;
  std::map<std::string, std::unique_ptr<ReferenceFile>> files_;  // by upper-case name
  std::map<std::type_index, std::shared_ptr<void>> tables_;
};

// The run's store (ctx.reference), or, when the context has none, a store made for the moment and
// committed when the scope ends normally: each use then reads the files afresh.
class ScopedReference {
 public:
  explicit ScopedReference(ConversionContext& ctx);
  ~ScopedReference();
  ScopedReference(const ScopedReference&) = delete;
  ScopedReference& operator=(const ScopedReference&) = delete;
  ReferenceStore* operator->() { return store_; }
  ReferenceStore& operator*() { return *store_; }
  // Commits a store made for the moment (FileError when that fails); the run's store is committed
  // by the run.
  void Finish();

 private:
  std::optional<ReferenceStore> own_;
  ReferenceStore* store_ = nullptr;
};

}  // namespace k5vx
