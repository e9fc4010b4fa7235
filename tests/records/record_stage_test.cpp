/*
 * Tests the record stage on the test platform. The fixture writes a one-row KISHITU.TXT into the
 * reference folder and fills the soil, source and KonnyuTable tables of the context. Each test
 * then places record files in the destination, runs ConvertRecordFiles, and checks the X files and
 * the order of ctx.result.filesWritten. A separate test pins how LineNumberColumn turns a line
 * counter into its column.
 */
#include "records/record_stage.hpp"

#include <gtest/gtest.h>

#include "records/record_loop.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::WriteCp932;

class RecordStage : public test::StageTest {
 protected:
  // KISHITU.TXT row 0100 and ctx.soilTables.soil both name 砂. ctx.soilTables.source and
  // KonnyuTable both name 粘土, under codes 3 and 12.
  RecordStage() {
    WriteCp932(patdat / "KISHITU.TXT", "0100,砂,    ,    ,    ,0000\n");
    ctx.soilTables.soil = {{300, "砂"}};
    ctx.soilTables.source = {{3, "粘土"}};
    ctx.KonnyuTable = {{12, "粘土"}};
  }
};

TEST_F(RecordStage, LayerFilesComeFirstInTheirOrder) {
  // Field 11 of this D10B record is 300, the soil code that names 砂, and X1.txt is expected to
  // carry the KISHITU.TXT code 0100 beside it.
  WriteCp932(dest / "D10B.TXT", "1,1.00,,,,,,,0,0,300,,,,,,,,,\n");
  WriteCp932(dest / "N4.TXT", "1,1.00,x,3\n");
  ConvertRecordFiles(ctx);
  EXPECT_EQ(ReadCp932(dest / "X1.txt"), "  1,   1.00,0100,砂\n");
  EXPECT_EQ(ReadCp932(dest / "X4.txt"), "  1,   1.00,       ,0012,粘土\n");
  // ASSERT first so that the two index reads below cannot go past the end of filesWritten.
  ASSERT_GE(ctx.result.filesWritten.size(), 2u);
  EXPECT_NE(ctx.result.filesWritten[0].find("X1.txt"), std::string::npos);
  EXPECT_NE(ctx.result.filesWritten[1].find("X4.txt"), std::string::npos);
}

TEST_F(RecordStage, AnEmptyDatasetLeavesOnlyAnEmptyX1) {
  ConvertRecordFiles(ctx);
  EXPECT_TRUE(fs::exists(dest / "X1.txt"));
  EXPECT_EQ(fs::file_size(dest / "X1.txt"), 0u);
  EXPECT_FALSE(fs::exists(dest / "X4.txt"));
  EXPECT_FALSE(fs::exists(dest / "D10B.TXT"));  // the record reader never creates a missing file
}

// The one line-number column of every record file (X1.txt to X7.txt, R13.txt to R72.txt, N12.TMP).
TEST(RecordPrefix, TheLineNumberKeepsItsLastThreeDigits) {
  struct Case {
    int counter;
    const char* column;
  } cases[] = {{1, "  1"}, {99, " 99"}, {999, "999"}, {1000, "000"}, {1001, "001"}, {12345, "345"}};
  for (const Case& c : cases) EXPECT_EQ(LineNumberColumn(c.counter), c.column) << c.counter;
}

}  // namespace
}  // namespace k5vx
