#include "env/reference_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "common/errors.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx {

namespace {

constexpr char kEndMark = '\x1A';

// The fields of a line as the delimited-field reader splits them, as CP932 bytes: blanks before a
// field are skipped; a quoted field ends at its closing quote (what follows up to the next comma is
// dropped); an unquoted one ends at the next comma and loses its trailing blanks. Fields end where
// only blanks are left. CP932 trail bytes never take the values of blank, comma or quote.
// `add(start, end)` is called for each field; it returns false to stop.
template <typename Add>
void WalkFields(std::string_view raw, Add add) {
  const size_t size = raw.size();
  size_t pos = 0;
  for (;;) {
    while (pos < size && raw[pos] == ' ') ++pos;
    if (pos == size) return;  // only blanks left
    if (raw[pos] == '"') {
      const size_t start = ++pos;
      pos = std::min(raw.find('"', pos), size);
      if (!add(start, pos)) return;
      pos = std::min(raw.find(',', pos), size);
    } else {
      const size_t start = pos;
      pos = std::min(raw.find(',', pos), size);
      size_t end = pos;
      while (end > start && raw[end - 1] == ' ') --end;
      if (!add(start, end)) return;
    }
    if (pos < size) ++pos;  // the comma
  }
}

std::vector<std::pair<uint32_t, uint32_t>> SplitFields(std::string_view raw) {
  std::vector<std::pair<uint32_t, uint32_t>> fields;
  fields.reserve(8);
  WalkFields(raw, [&](size_t start, size_t end) {
    fields.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
    return true;
  });
  return fields;
}

// The record without its line end.
std::string WithoutLineEnd(const std::string& record) {
  size_t end = record.size();
  while (end > 0 && (record[end - 1] == '\n' || record[end - 1] == '\r')) --end;
  return record.substr(0, end);
}


}  // namespace

ReferenceLine::ReferenceLine(std::string raw, const std::string* label)
    : raw_(std::move(raw)), spans_(SplitFields(raw_)), label_(label) {}

std::string_view ReferenceLine::RawField(size_t i) const {
  if (i >= spans_.size()) return {};
  return std::string_view(raw_).substr(spans_[i].first, spans_[i].second);
}

const std::string& ReferenceLine::Field(size_t i) const {
  static const std::string kNone;
  if (i >= spans_.size()) return kNone;
  if (fields_.empty()) fields_.resize(spans_.size());
  if (!fields_[i]) fields_[i] = DecodedField(RawField(i), label_ ? *label_ : std::string());
  return *fields_[i];
}

std::string_view RawReferenceField(std::string_view line, size_t i) {
  std::string_view field;
  size_t n = 0;
  WalkFields(line, [&](size_t start, size_t end) {
    if (n++ < i) return true;
    field = line.substr(start, end - start);
    return false;
  });
  return field;
}

void RawReferenceFields(std::string_view line, std::string_view* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) fields[i] = {};
  size_t n = 0;
  WalkFields(line, [&](size_t start, size_t end) {
    if (n < count) fields[n++] = line.substr(start, end - start);
    return n < count;
  });
}

std::string DecodedField(std::string_view bytes, const std::string& label) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? std::string(bytes) : DecodeCp932(bytes, label);
}

namespace {

// The reader names the line, the offset and the bytes of a fault (DataError).
void CheckCp932(std::string_view bytes, const std::string& label) {
  if (!IsValidCp932(bytes)) TextReader check(std::string(bytes), label);
}

}  // namespace

std::vector<ReferenceLine> SplitReferenceLines(std::string_view bytes, const std::string& label) {
  CheckCp932(bytes, label);
  std::vector<ReferenceLine> lines;
  ForEachReferenceLine(bytes, [&](std::string_view line) { lines.emplace_back(std::string(line), &label); });
  return lines;
}

// ---- ReferenceFile ---------------------------------------------------------------------------------

ReferenceFile::ReferenceFile(Platform& platform, std::string path) : platform_(platform), path_(std::move(path)) {
  // Links are followed; a link that points nowhere counts as missing. ReadFile refuses anything
  // that is no regular file.
  host_ = platform_.TryResolve(path_);
  struct stat st;
  present_ = host_ && ::stat(host_->c_str(), &st) == 0;
  if (!present_) host_.reset();
  bytes_ = std::make_shared<const std::string>(present_ ? platform_.ReadFile(path_) : std::string());
  endMark_ = !bytes_->empty() && bytes_->back() == kEndMark;
  CheckCp932(*bytes_, path_);
}

void ReferenceFile::Split() const {
  if (split_) return;
  ForEachReferenceLine(*bytes_, [&](std::string_view line) {
    lines_.push_back(std::make_unique<ReferenceLine>(std::string(line), &path_));
  });
  for (auto& [index, raw] : unsplit_) {
    auto line = std::make_unique<ReferenceLine>(std::move(raw), &path_);
    if (index >= lines_.size()) {
      lines_.push_back(std::move(line));
    } else {
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    }
  }
  unsplit_.clear();
  split_ = true;
}

namespace {

// What an append adds in front of the end mark before `record`: CR LF when the file's last line
// has no line end (the last line keeps whatever it holds, blanks included).
void StartAppend(std::string& appended, const std::string& bytes, bool endMark) {
  if (!appended.empty()) return;
  const size_t body = bytes.size() - (endMark ? 1 : 0);
  if (body > 0 && bytes[body - 1] != '\n' && bytes[body - 1] != '\r') appended += "\r\n";
}

}  // namespace

const ReferenceLine& ReferenceFile::Append(const std::string& record) {
  Split();
  StartAppend(appended_, *bytes_, endMark_);
  appended_ += record;
  // `record` comes from a LineWriter: CP932 by construction.
  lines_.push_back(std::make_unique<ReferenceLine>(WithoutLineEnd(record), &path_));
  return *lines_.back();
}

const ReferenceLine& ReferenceFile::Insert(size_t index, const std::string& record) {
  Split();
  if (index > lines_.size()) index = lines_.size();
  auto it = lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index),
                          std::make_unique<ReferenceLine>(WithoutLineEnd(record), &path_));
  pending_ = true;
  return **it;
}

void ReferenceFile::AppendRecord(const std::string& record) {
  if (split_) {
    Append(record);
    return;
  }
  StartAppend(appended_, *bytes_, endMark_);
  appended_ += record;
  unsplit_.emplace_back(std::string::npos, WithoutLineEnd(record));
}

void ReferenceFile::InsertRecord(size_t index, const std::string& record) {
  if (split_) {
    Insert(index, record);
    return;
  }
  unsplit_.emplace_back(index, WithoutLineEnd(record));
  pending_ = true;
}

// Every line followed by CR LF, then the end mark if the file had one.
std::string ReferenceFile::Rebuilt() const {
  std::vector<std::string_view> lines;
  if (split_) {
    lines.reserve(lines_.size());
    for (const auto& line : lines_) lines.push_back(line->raw());
  } else {
    ForEachReferenceLine(*bytes_, [&](std::string_view line) { lines.push_back(line); });
    // The records kept apart go where they were put; a run of records inserted one after the other
    // (the usual case) is spliced in with one move of the lines behind it.
    for (size_t i = 0; i < unsplit_.size();) {
      size_t j = i + 1;
      while (j < unsplit_.size() && unsplit_[i].first != std::string::npos &&
             unsplit_[j].first == unsplit_[j - 1].first + 1)
        ++j;
      const size_t at = std::min(unsplit_[i].first, lines.size());
      std::vector<std::string_view> run;
      run.reserve(j - i);
      for (size_t k = i; k < j; ++k) run.push_back(unsplit_[k].second);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
      i = j;
    }
  }
  // A line of the file's bytes that is followed there by CR LF already is copied with its line
  // end, together with the lines next to it: a file that keeps CR LF throughout is copied in as
  // many pieces as there are runs of inserted records, plus one.
  const auto begin = reinterpret_cast<uintptr_t>(bytes_->data());
  const auto end = begin + bytes_->size();
  std::vector<std::string_view> pieces;
  pieces.reserve(split_ ? lines.size() * 2 : unsplit_.size() * 3 + 2);
  for (std::string_view line : lines) {
    const auto at = reinterpret_cast<uintptr_t>(line.data());
    const bool ownBytes = at >= begin && at + line.size() + 2 <= end;
    if (ownBytes && line.data()[line.size()] == '\r' && line.data()[line.size() + 1] == '\n') {
      const std::string_view piece(line.data(), line.size() + 2);
      std::string_view* last = pieces.empty() ? nullptr : &pieces.back();
      const auto lastAt = last ? reinterpret_cast<uintptr_t>(last->data()) : 0;
      if (last && lastAt >= begin && lastAt < end && last->data() + last->size() == piece.data()) {
        *last = std::string_view(last->data(), last->size() + piece.size());
      } else {
        pieces.push_back(piece);
      }
    } else {
      pieces.push_back(line);
      pieces.push_back("\r\n");
    }
  }
  size_t size = 1;
  for (std::string_view piece : pieces) size += piece.size();
  std::string rebuilt;
  rebuilt.reserve(size);
  for (std::string_view piece : pieces) rebuilt += piece;
  if (endMark_) rebuilt += kEndMark;
  return rebuilt;
}

void ReferenceFile::Commit() {
  if (pending_) {
    std::string rebuilt = Rebuilt();
    // On disk before it replaces the old file: a crash never leaves an empty supplement.
    platform_.WriteFile(path_, rebuilt, Platform::Sync::Now);
    bytes_ = std::make_shared<const std::string>(std::move(rebuilt));
  } else if (!appended_.empty()) {
    // The file's new bytes; what the write replaces is their tail behind the old body.
    const size_t body = bytes_->size() - (endMark_ ? 1 : 0);
    std::string bytes;
    bytes.reserve(body + appended_.size() + 1);
    bytes.append(*bytes_, 0, body);
    bytes += appended_;
    if (endMark_) bytes += kEndMark;
    const std::string_view tail = std::string_view(bytes).substr(body);
    if (present_) {
      platform_.ReplaceTail(path_, static_cast<int64_t>(body), tail, host_);
    } else {
      platform_.WriteFile(path_, tail);
    }
    bytes_ = std::make_shared<const std::string>(std::move(bytes));
  } else {
    return;
  }
  // The bytes now hold the records kept apart.
  unsplit_.clear();
  if (!present_) host_ = platform_.Resolve(path_);
  present_ = true;
  pending_ = false;
  appended_.clear();
}

void ReferenceFile::Remove() {
  if (present_) platform_.DeleteIfExists(path_);
  present_ = false;
  endMark_ = false;
  pending_ = false;
  appended_.clear();
  bytes_ = std::make_shared<const std::string>();
  lines_.clear();
  unsplit_.clear();
  split_ = true;
}

// ---- ReferenceStore --------------------------------------------------------------------------------

ReferenceStore::ReferenceStore(Platform& platform, UserInterface& ui, std::string patdat)
    : platform_(platform), folder_(std::move(patdat)) {
  lock_.emplace(platform_, ui, folder_);
  // Under the lock no other converter writes here: working files of converters that were killed
  // go. XKISHITU.TMP is the supplement's working copy of earlier versions.
  RemoveStaleWorkFiles(folder_);
  platform_.DeleteIfExists(Platform::Join(folder_, "XKISHITU.TMP"));
}

ReferenceStore::ReferenceStore(Platform& platform, std::string patdat)
    : platform_(platform), folder_(std::move(patdat)) {}

ReferenceStore::~ReferenceStore() {
  try {
    Commit();
  } catch (...) {
    // The caller that wants to know commits before.
  }
}

void ReferenceStore::RemoveStaleWorkFiles(const std::string& folder) { platform_.RemoveStaleWorkFiles(folder); }

ReferenceFile& ReferenceStore::File(std::string_view name) {
  const std::string key = AsciiUpper(name);
  if (auto it = files_.find(key); it != files_.end()) return *it->second;
  auto file = std::make_unique<ReferenceFile>(platform_, Platform::Join(folder_, name));
  // A file that is a link into another folder is rewritten there: clear that folder too.
  if (lock_ && file->host()) {
    struct stat st;
    if (::lstat(file->host()->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::error_code ec;
      fs::path pointed = fs::canonical(*file->host(), ec);
      if (!ec) RemoveStaleWorkFiles(pointed.parent_path().string());
    }
  }
  return *files_.emplace(key, std::move(file)).first->second;
}

void ReferenceStore::Commit() {
  // Every file is tried, whole rewrites first; the first failure is raised after the others.
  std::exception_ptr failure;
  for (bool rewrites : {true, false}) {
    for (auto& [name, file] : files_) {
      if (file->pending() != rewrites) continue;
      try {
        file->Commit();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

// ---- ScopedReference -------------------------------------------------------------------------------

ScopedReference::ScopedReference(ConversionContext& ctx) {
  if (ctx.reference && ctx.reference->folder() == ctx.PatdatPath) {
    store_ = ctx.reference;
  } else {
    store_ = &own_.emplace(ctx.platform, ctx.PatdatPath);
  }
}

void ScopedReference::Finish() {
  if (own_) own_->Commit();
}

ScopedReference::~ScopedReference() {
  // Also when an error leaves the scope: additions made before it stay in the files.
  if (own_) {
    try {
      own_->Commit();
    } catch (...) {
      // Commit errors surface where the store is committed explicitly; a lone lookup has none.
    }
  }
}

}  // namespace k5vx
