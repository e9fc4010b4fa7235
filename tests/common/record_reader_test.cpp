#include "common/record_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::TestPlatform;
using test::WriteBytes;

class RecordReader : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "C:\\data\\N2.TXT";
  fs::path Host() const { return tp.root.path() / "c" / "data" / "N2.TXT"; }
  void Write(const std::string& bytes) { WriteBytes(Host(), bytes); }
  int16_t Open() {
    int16_t flag = -5;
    OpenRecordFile(ctx, kPath, flag);
    return flag;
  }

  TestPlatform tp;
  test::ScriptedUi ui;
  ConversionContext ctx{tp.platform, ui};
};

TEST_F(RecordReader, MissingFileIsEmptyAndNotCreated) {
  fs::create_directories(Host().parent_path());
  EXPECT_EQ(Open(), 1);
  EXPECT_FALSE(fs::exists(Host()));
  EXPECT_FALSE(ctx.channel3.has_value());
}

TEST_F(RecordReader, ZeroByteFileIsEmptyAndDeleted) {
  Write("");
  EXPECT_EQ(Open(), 1);
  EXPECT_FALSE(fs::exists(Host()));
  EXPECT_FALSE(ctx.channel3.has_value());
}

TEST_F(RecordReader, FileThatCannotBeReadStopsTheRun) {
  fs::create_directories(Host());  // a folder where the file should be
  int16_t flag = 0;
  EXPECT_THROW(OpenRecordFile(ctx, kPath, flag), FileError);
  EXPECT_TRUE(fs::is_directory(Host()));
  EXPECT_THROW(OpenRecordFile(ctx, "data\\N2.TXT", flag), FileError);
  EXPECT_THROW(OpenRecordFile(ctx, "Q:\\N2.TXT", flag), FileError);
}

TEST_F(RecordReader, InvalidCodePageBytesStopTheRun) {
  Write("1,\x82\r\n");
  int16_t flag = 0;
  EXPECT_THROW(OpenRecordFile(ctx, kPath, flag), DataError);
}

// One record "1,abc": whatever follows it that is not data (a line end, an end mark, blank lines)
// gives no further record.
TEST_F(RecordReader, OneRecordThenEndOfData) {
  const std::vector<std::string> files = {
      "1,abc\r\n", "1,abc\r\n\x1a", "1,abc\r\n\r\n", "1,abc\r\n \r\n\r\n\x1a", "1,abc", "1,abc\x1a", "1,abc\n\n", "1,abc\r\r",
  };
  for (const auto& bytes : files) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Write(bytes);
    ctx.Fld[2] = "stale";
    ASSERT_EQ(Open(), 0);
    ReadRecord(ctx, 2, 0);
    EXPECT_EQ(ctx.Fld[1], "1");
    EXPECT_EQ(ctx.Fld[2], "abc");
    EXPECT_EQ(ctx.RecPos[0], 1);
    ctx.Fld[1] = "kept";
    ReadRecord(ctx, 2, 0);
    EXPECT_EQ(ctx.RecPos[0], -999);
    EXPECT_EQ(ctx.Fld[1], "kept");  // nothing read at the end
    ReadRecord(ctx, 2, 0);
    EXPECT_EQ(ctx.RecPos[0], -999);
    CloseRecordFile(ctx);
    EXPECT_FALSE(ctx.channel3.has_value());
  }
}

TEST_F(RecordReader, PositionsFieldsAndShortLastRecord) {
  // Case-insensitive open: the file on disk is spelled n2.txt.
  WriteBytes(tp.root.path() / "c" / "Data" / "n2.txt", "1,\" a,b \",x\r\n22, y ,z\r\n3\r\n");
  ctx.Fld[4] = "beyond count";
  ctx.Fld[0] = "index 0";
  ASSERT_EQ(Open(), 0);

  const struct {
    int32_t recPos;
    std::string fields[3];
  } records[] = {
      {1, {"1", " a,b ", "x"}},
      {14, {"22", "y", "z"}},
      // The last record is cut short: its missing fields are empty, not the previous record's.
      {24, {"3", "", ""}},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.recPos);
    ReadRecord(ctx, 3, 7);
    EXPECT_EQ(ctx.RecPos[7], r.recPos);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ctx.Fld[i], r.fields[i - 1]) << "field " << i;
  }

  ReadRecord(ctx, 3, 7);
  EXPECT_EQ(ctx.RecPos[7], -999);
  EXPECT_EQ(ctx.Fld[4], "beyond count");  // entries beyond the count keep their values
  EXPECT_EQ(ctx.Fld[0], "index 0");       // entry 0 is never written
  CloseRecordFile(ctx);
}

// A file that stops in the middle of its last record (no line end) was cut off: the missing
// fields are empty and the run is warned, naming the file and the line. A last record that ends
// in a line end or a comma is no truncation, and neither are trailing empty lines nor a final end
// mark (the writer finished the file; the mark is no part of the last field).
TEST_F(RecordReader, FileCutOffInItsLastRecordWarns) {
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
    ASSERT_EQ(Open(), 0);
    for (ReadRecord(ctx, 3, 1); ctx.RecPos[1] != -999; ReadRecord(ctx, 3, 1)) {
    }
    CloseRecordFile(ctx);
    ASSERT_EQ(ctx.result.warnings.size(), c.warnings);
    if (c.warnings) {
      EXPECT_NE(ctx.result.warnings[0].find("C:\\data\\N2.TXT: 2 行目"), std::string::npos);
    }
    if (std::string(c.bytes).rfind("1,a,b", 0) == 0) {
      EXPECT_EQ(ctx.Fld[2], "c");
      EXPECT_EQ(ctx.Fld[3], "");
    }
  }
}

TEST_F(RecordReader, ClosedChannelBadSlotAndLongCount) {
  ctx.RecPos[3] = 5;
  ReadRecord(ctx, 2, 3);
  EXPECT_EQ(ctx.RecPos[3], -999);
  CloseRecordFile(ctx);  // closing a closed channel does nothing

  std::string record;
  for (int i = 1; i <= 102; ++i) record += (i > 1 ? "," : "") + std::to_string(i);
  Write(record + "\r\n7\r\n");
  ASSERT_EQ(Open(), 0);
  const auto before = ctx.RecPos;
  ReadRecord(ctx, 102, 21);  // fields beyond 100 are skipped; slot 21 does not exist
  ReadRecord(ctx, 1, -1);
  EXPECT_EQ(ctx.RecPos, before);
  EXPECT_EQ(ctx.Fld[100], "100");
  ReadRecord(ctx, 1, 0);
  EXPECT_EQ(ctx.RecPos[0], -999);
  CloseRecordFile(ctx);
}

}  // namespace
}  // namespace k5vx
