// The record reader: one record file read record by record, each record a value of its own. A
// record holds exactly the fields asked for; nothing carries over from an earlier record or file.
//
//   auto reader = RecordReader::Open(ctx, ctx.DestDir + "N11.TXT");
//   if (!reader) return;                   // missing or empty
//   while (auto rec = reader->ReadRecord(4)) { ... rec->Fld(3) ... }
//
// The reader closes its file when it goes out of scope; there is no other way to close it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"
#include "common/textfile.hpp"

namespace k5vx {

struct Record {
  int32_t RecPos = 0;               // 1-based byte position of the record in its file
  std::vector<std::string> fields;  // fields 1..count as elements 0..count-1

  // Field i (1-based); "" for a field beyond the ones read.
  const std::string& Fld(int i) const;
};

class RecordReader {
 public:
  // Opens a record file. Nothing when the file is missing or 0 bytes long (a 0-byte file is
  // deleted; a missing file is not created). A path that names no file at all, or a file that
  // exists but cannot be read, raises FileError; invalid CP932 raises DataError.
  static std::optional<RecordReader> Open(ConversionContext& ctx, std::string_view path);

  // The next record of `count` fields, or nothing at the end of data (blanks, line ends and one
  // final end mark after the last record are no record). A record cut short by the end of the file
  // gets empty remaining fields; when the file stops in the middle of a line the run is warned.
  std::optional<Record> ReadRecord(int count);
  // The same into `rec`, whose fields are all replaced (their storage is reused); false, and `rec`
  // untouched, at the end of data.
  bool ReadRecordInto(Record& rec, int count);

  const std::string& path() const { return reader_.label(); }

 private:
  RecordReader(ConversionContext& ctx, TextReader reader) : ctx_(&ctx), reader_(std::move(reader)) {}

  ConversionContext* ctx_;
  TextReader reader_;
};

}  // namespace k5vx
