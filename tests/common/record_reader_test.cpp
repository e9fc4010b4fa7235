#include "common/record_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::TestPlatform;
using test::WriteBytes;

class RecordReaderTest : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "C:\\data\\N2.TXT";
  fs::path Host() const { return tp.root.path() / "c" / "data" / "N2.TXT"; }
  void Write(const std::string& bytes) { WriteBytes(Host(), bytes); }
  std::optional<RecordReader> Open() { return RecordReader::Open(ctx, kPath); }

  TestPlatform tp;
  test::ScriptedUi ui;
  ConversionContext ctx{tp.platform, ui};
};

TEST_F(RecordReaderTest, MissingOrZeroByteFileOpensNothing) {
  fs::create_directories(Host().parent_path());
  EXPECT_FALSE(Open().has_value());
  EXPECT_FALSE(fs::exists(Host())) << "a missing file is not created";
  Write("");
  EXPECT_FALSE(Open().has_value());
  EXPECT_FALSE(fs::exists(Host())) << "a 0-byte file is deleted";
}

TEST_F(RecordReaderTest, FileThatCannotBeReadStopsTheRun) {
  fs::create_directories(Host());  // a folder where the file should be
  EXPECT_THROW(Open(), FileError);
  EXPECT_TRUE(fs::is_directory(Host()));
  EXPECT_THROW(RecordReader::Open(ctx, "data\\N2.TXT"), FileError);
  EXPECT_THROW(RecordReader::Open(ctx, "Q:\\N2.TXT"), FileError);
}

TEST_F(RecordReaderTest, InvalidCodePageBytesStopTheRun) {
  Write("1,\x82\r\n");
  EXPECT_THROW(Open(), DataError);
}

// One record "1,abc": whatever follows it that is not data (a line end, an end mark, blank lines)
// gives no further record.
TEST_F(RecordReaderTest, OneRecordThenEndOfData) {
  const std::vector<std::string> files = {
      "1,abc\r\n", "1,abc\r\n\x1a", "1,abc\r\n\r\n", "1,abc\r\n \r\n\r\n\x1a", "1,abc", "1,abc\x1a", "1,abc\n\n", "1,abc\r\r",
  };
  for (const auto& bytes : files) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Write(bytes);
    std::optional<RecordReader> reader = Open();
    ASSERT_TRUE(reader.has_value());
    std::optional<Record> rec = reader->ReadRecord(2);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->Fld(1), "1");
    EXPECT_EQ(rec->Fld(2), "abc");
    EXPECT_EQ(rec->RecPos, 1);
    EXPECT_FALSE(reader->ReadRecord(2).has_value());
    EXPECT_FALSE(reader->ReadRecord(2).has_value());
  }
}

// A record holds exactly the fields asked for: a field beyond them, or field 0, is "" however the
// records before it looked.
TEST_F(RecordReaderTest, PositionsFieldsAndShortLastRecord) {
  // Case-insensitive open: the file on disk is spelled n2.txt.
  WriteBytes(tp.root.path() / "c" / "Data" / "n2.txt", "1,\" a,b \",x,y\r\n22, y ,z\r\n3\r\n");
  std::optional<RecordReader> reader = Open();
  ASSERT_TRUE(reader.has_value());

  const struct {
    int count;
    int32_t recPos;
    std::vector<std::string> fields;  // fields 0 to 4
  } records[] = {
      {4, 1, {"", "1", " a,b ", "x", "y"}},
      {3, 16, {"", "22", "y", "z", ""}},
      // The last record is cut short: its missing fields are empty, not the previous record's.
      {3, 26, {"", "3", "", "", ""}},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.recPos);
    std::optional<Record> rec = reader->ReadRecord(r.count);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->RecPos, r.recPos);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(rec->Fld(i), r.fields[static_cast<size_t>(i)]) << "field " << i;
  }
  EXPECT_FALSE(reader->ReadRecord(3).has_value());

  // Read again into one record reused from record to record: the same, nothing left over.
  reader = Open();
  ASSERT_TRUE(reader.has_value());
  Record reused;
  for (const auto& r : records) {
    SCOPED_TRACE(r.recPos);
    ASSERT_TRUE(reader->ReadRecordInto(reused, r.count));
    EXPECT_EQ(reused.RecPos, r.recPos);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(reused.Fld(i), r.fields[static_cast<size_t>(i)]) << "field " << i;
  }
  EXPECT_FALSE(reader->ReadRecordInto(reused, 3));
  EXPECT_EQ(reused.Fld(1), "3");
}

// A file that stops in the middle of its last record (no line end) was cut off: the missing
// fields are empty and the run is warned, naming the file and the line. A last record that ends
// in a line end or a comma is no truncation, and neither are trailing empty lines nor a final end
// mark (the writer finished the file; the mark is no part of the last field).
TEST_F(RecordReaderTest, FileCutOffInItsLastRecordWarns) {
  struct Case {
    const char* bytes;
    size_t warnings;
  } cases[] = {
      {"1,a,b\r\n2,c", 1}, {"1,a,b\r\n2,c\r\n", 0}, {"1,a,b\r\n2,c,", 0}, {"1\r\na\r\n\r\n", 0},
      {"1,a,b\r\n2,c\x1A", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ctx.result.warnings.clear();
    Write(c.bytes);
    std::optional<RecordReader> reader = Open();
    ASSERT_TRUE(reader.has_value());
    std::optional<Record> last;
    while (std::optional<Record> rec = reader->ReadRecord(3)) last = std::move(rec);
    ASSERT_EQ(ctx.result.warnings.size(), c.warnings);
    if (c.warnings) {
      EXPECT_NE(ctx.result.warnings[0].find("C:\\data\\N2.TXT: 2 行目"), std::string::npos);
    }
    if (std::string(c.bytes).rfind("1,a,b", 0) == 0) {
      ASSERT_TRUE(last.has_value());
      EXPECT_EQ(last->Fld(2), "c");
      EXPECT_EQ(last->Fld(3), "");
    }
  }
}

TEST_F(RecordReaderTest, LongRecordKeepsEveryField) {
  std::string record;
  for (int i = 1; i <= 102; ++i) record += (i > 1 ? "," : "") + std::to_string(i);
  Write(record + "\r\n7\r\n");
  std::optional<RecordReader> reader = Open();
  ASSERT_TRUE(reader.has_value());
  std::optional<Record> rec = reader->ReadRecord(102);
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ(rec->Fld(100), "100");
  EXPECT_EQ(rec->Fld(102), "102");
  rec = reader->ReadRecord(1);
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ(rec->Fld(1), "7");
  EXPECT_FALSE(reader->ReadRecord(1).has_value());
}

}  // namespace
}  // namespace k5vx
