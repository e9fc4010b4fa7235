// The measured-data families: X12.TXT (depth texts), X5.txt with its headers, R41.txt with its
// companions.
#include <gtest/gtest.h>

#include <string>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "records/penetration.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadBytes;
using test::ReadCp932;
using test::WriteBytes;
using test::WriteCp932;

// Every helper resolves its name in dest, and Put and Get use CP932 text.
class TestDataFamilies : public test::StageTest {
 protected:
  void Put(const std::string& name, const std::string& text) { WriteCp932(dest / name, text); }
  std::string Get(const std::string& name) { return ReadCp932(dest / name); }
  bool Has(const std::string& name) { return fs::exists(dest / name); }
};

// The count is scaled to a penetration of 30 and truncated: 50 blows over 10 give 150, 20 over 30
// stay 20. A penetration of 0 returns the blows unchanged, fractions included.
TEST(ConvertedBlowCount, ConvertsToAPenetrationOfThirty) {
  const struct {
    double blows, penetration, expected;
  } cases[] = {
      {50, 10, 150}, {20, 30, 20}, {12, 0, 12}, {12.5, 0, 12.5},
      {11, 11, 29},  // 30 / 11 first, then times 11: just below 30
      {7, 20, 10},   // 10.5 truncated
      {0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertedBlowCount(c.blows, c.penetration), c.expected) << c.blows << " / " << c.penetration;
}

// The converted count is inserted as column 4. Each column is right-aligned and cut to its last
// three characters: 12.5 gives "2.5", and 100 blows over 3 give 1000, shown as "000". The depth
// keeps its last seven characters. A non-numeric penetration counts as 0, so "abc" leaves the
// count at 8.
TEST_F(TestDataFamilies, X5LinesCarryTheConvertedCount) {
  Put("N5.TXT",
      "1,1.15,50,10,10,3,20,4,20,3\n"
      "2,2.15,20,30,7,10,6,10,7,10\n"
      "3,3.15,12.5,0,,,,,,\n"
      "4,4.15,11,11,4,10,4,10,3,11\n"
      "5,5.15,100,3,100,3,,,,\n"
      "6,123.456789,8,abc,3,10,2,10,3,10\n");
  ConvertX5(ctx);
  EXPECT_EQ(Get("X5.txt"),
            "  1,   1.15, 50,150, 10, 10,  3, 20,  4, 20,  3\n"
            "  2,   2.15, 20, 20, 30,  7, 10,  6, 10,  7, 10\n"
            "  3,   3.15,2.5,2.5,  0,   ,   ,   ,   ,   ,   \n"
            "  4,   4.15, 11, 29, 11,  4, 10,  4, 10,  3, 11\n"
            "  5,   5.15,100,000,  3,100,  3,   ,   ,   ,   \n"
            "  6,.456789,  8,  8,abc,  3, 10,  2, 10,  3, 10\n");
}

// Both headers are written as raw bytes and compared byte for byte. A header is copied only when
// N5.TXT has records and that header has bytes.
TEST_F(TestDataFamilies, X5HeadersAreCopiedWhenTheyHoldData) {
  const std::string hed = "\x95\x57\x8f\x80\x8a\xd1\x93\xfc\x8e\x8e\x8c\xb1\r\n";  // 標準貫入試験
  const struct {
    const char* what;
    bool records;
    const char* hedBytes;  // nullptr: no N5.hed
    bool hd2Empty;
    bool expectHed, expectHd2;
  } cases[] = {
      {"both headers with data", true, "A", false, true, true},
      {"empty N5.hd2 is not copied", true, "A", true, true, false},
      {"missing N5.hed is not copied", true, nullptr, false, false, true},
      {"no records: no copies", false, "A", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share dest, so every input and output is removed before each pass.
    for (const char* n : {"N5.TXT", "N5.hed", "N5.hd2", "X5.txt", "X5.hed", "X5.hd2"}) fs::remove(dest / n);
    WriteBytes(dest / "N5.TXT", c.records ? "1,1.15,10,30,3,10,3,10,4,10\r\n" : "");
    if (c.hedBytes) WriteBytes(dest / "N5.hed", hed);
    WriteBytes(dest / "N5.hd2", c.hd2Empty ? "" : "\x82\xa0,1\r\n,,\r\n");
    ConvertX5(ctx);
    EXPECT_EQ(Has("X5.txt"), c.records);
    EXPECT_EQ(Has("X5.hed"), c.expectHed);
    EXPECT_EQ(Has("X5.hd2"), c.expectHd2);
    if (c.expectHed) {
      EXPECT_EQ(ReadBytes(dest / "X5.hed"), hed);
    }
    if (c.expectHd2) {
      EXPECT_EQ(ReadBytes(dest / "X5.hd2"), "\x82\xa0,1\r\n,,\r\n");
    }
    EXPECT_EQ(Has("N5.TXT"), c.records);  // an empty record file is deleted
  }
}

// Each R41.txt line holds the G41.TXT columns, then the two G41B.txt columns, then the four
// G41A.txt columns. Each is right-aligned to three characters and cut to its last three, so 1234
// gives "234" and "粘土" gets one space.
TEST_F(TestDataFamilies, R41JoinsTheCompanionsLineByLine) {
  Put("G41.TXT", "1,1.50,12,3,4\n2,2.50,1234,5,6\n");
  Put("G41A.txt", "1,1.50,a1,a2,a3,a4\n2,2.50,b1,b2,b3,b4\n");
  Put("G41B.txt", "1,1.50,粘土,x\n2,2.50,y,zz\n");
  ConvertR41(ctx);
  EXPECT_EQ(Get("R41.txt"),
            "  1,   1.50, 12,  3,  4, 粘土,  x, a1, a2, a3, a4\n"
            "  2,   2.50,234,  5,  6,  y, zz, b1, b2, b3, b4\n");
}

// A missing or empty companion gives blank three-wide columns in its place. An empty companion is
// deleted, and a missing one stays missing.
TEST_F(TestDataFamilies, R41CompanionWithoutDataGivesBlankColumnsAndIsRemoved) {
  const struct {
    const char* what;
    bool aEmptyFile, bEmptyFile;  // present but empty (else missing)
    bool haveA, haveB;
    const char* expected;
  } cases[] = {
      {"G41A.txt missing", false, false, false, true, "  1,   1.50, 12,  3,  4,  p,  q,   ,   ,   ,   \n"},
      {"G41A.txt empty", true, false, false, true, "  1,   1.50, 12,  3,  4,  p,  q,   ,   ,   ,   \n"},
      {"G41B.txt empty", false, true, true, false, "  1,   1.50, 12,  3,  4,   ,   , a1, a2, a3, a4\n"},
      {"both missing", false, false, false, false, "  1,   1.50, 12,  3,  4,   ,   ,   ,   ,   ,   \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* n : {"G41A.txt", "G41B.txt", "R41.txt"}) fs::remove(dest / n);
    Put("G41.TXT", "1,1.50,12,3,4\n");
    if (c.haveA) Put("G41A.txt", "1,1.50,a1,a2,a3,a4\n");
    else if (c.aEmptyFile) WriteBytes(dest / "G41A.txt", "");
    if (c.haveB) Put("G41B.txt", "1,1.50,p,q\n");
    else if (c.bEmptyFile) WriteBytes(dest / "G41B.txt", "");
    ConvertR41(ctx);
    EXPECT_EQ(Get("R41.txt"), c.expected);
    EXPECT_EQ(Has("G41A.txt"), c.haveA);
    EXPECT_EQ(Has("G41B.txt"), c.haveB);
  }
}

// Three records against one in G41B.txt throw a DataError naming that file and the second record;
// the trailing blank line counts as no record. R41.txt must not exist afterwards.
TEST_F(TestDataFamilies, R41CompanionShorterThanTheRecordFileStopsTheRun) {
  Put("G41.TXT", "1,1.50,12,3,4\n2,2.50,5,6,7\n3,3.50,8,9,10\n");
  Put("G41A.txt", "1,1.50,a1,a2,a3,a4\n2,2.50,b1,b2,b3,b4\n3,3.50,c1,c2,c3,c4\n");
  Put("G41B.txt", "1,1.50,p,q\n\n");
  try {
    ConvertR41(ctx);
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(e.file().find("G41B.txt"), std::string::npos) << e.file();
    EXPECT_NE(e.reason().find("2 件目"), std::string::npos) << e.reason();
  }
  EXPECT_FALSE(Has("R41.txt"));  // no half-written output
}

// An empty G41.TXT is deleted and gives no R41.txt, while both companions stay, even the empty
// G41A.txt.
TEST_F(TestDataFamilies, R41WithoutRecordsLeavesTheCompanionsAlone) {
  WriteBytes(dest / "G41.TXT", "");
  WriteBytes(dest / "G41A.txt", "");
  Put("G41B.txt", "1,1.50,p,q\n");
  ConvertR41(ctx);
  EXPECT_FALSE(Has("R41.txt"));
  EXPECT_FALSE(Has("G41.TXT"));
  EXPECT_TRUE(Has("G41A.txt"));
  EXPECT_TRUE(Has("G41B.txt"));
}

// The second record has a blank depth, so its text is joined onto entry 1. X12.TXT has the same
// content as N12.TMP, and N12.TXT is kept.
TEST_F(TestDataFamilies, X12IsTheRewrittenDepthTextFile) {
  Put("N12.TXT",
      "1,1.50,\"表土。植物根を混入する。\"\n"
      "2,,\"含水量中位。\"\n"
      "3,3.20,\"細砂主体。\"\n");
  ConvertX12(ctx);
  const std::string expected =
      "  1,   1.50,\"表土。植物根を混入する。含水量中位。\"\n"
      "  2,   3.20,\"細砂主体。\"\n";
  EXPECT_EQ(Get("X12.TXT"), expected);
  EXPECT_EQ(Get("N12.TMP"), expected);
  EXPECT_TRUE(Has("N12.TXT"));
}

// An empty N12.TXT is deleted and nothing is written. The second call, with no input at all,
// creates no file.
TEST_F(TestDataFamilies, X12WithoutDataWritesNothing) {
  WriteBytes(dest / "N12.TXT", "");
  ConvertX12(ctx);
  EXPECT_FALSE(Has("X12.TXT"));
  EXPECT_FALSE(Has("N12.TMP"));
  EXPECT_FALSE(Has("N12.TXT"));  // the empty record file is deleted
  ConvertX12(ctx);               // and a missing one is not created
  EXPECT_FALSE(Has("N12.TXT"));
  EXPECT_FALSE(Has("X12.TXT"));
}

}  // namespace
}  // namespace k5vx
