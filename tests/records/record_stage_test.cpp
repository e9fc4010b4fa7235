#include "records/record_stage.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/run.hpp"
#include "records/record_loop.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::WriteCp932;

class RecordStage : public test::StageTest {
 protected:
  RecordStage() {
    WriteCp932(patdat / "KISHITU.TXT", "0100,砂,    ,    ,    ,0000\n");
    ctx.soilTables.soil = {{300, "砂"}};
    ctx.soilTables.source = {{3, "粘土"}};
    ctx.KonnyuTable = {{12, "粘土"}};
  }
};

TEST_F(RecordStage, LayerFilesComeFirstInTheirOrder) {
  WriteCp932(dest / "D10B.TXT", "1,1.00,,,,,,,0,0,300,,,,,,,,,\n");
  WriteCp932(dest / "N4.TXT", "1,1.00,x,3\n");
  ConvertRecordFiles(ctx);
  EXPECT_EQ(ReadCp932(dest / "X1.txt"), "  1,   1.00,0100,砂\n");
  EXPECT_EQ(ReadCp932(dest / "X4.txt"), "  1,   1.00,       ,0012,粘土\n");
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

TEST(RecordPrefix, TheLineNumberKeepsItsLastThreeDigits) {
  struct Case {
    int counter;
    const char* column;
  } cases[] = {{1, "  1"}, {99, " 99"}, {999, "999"}, {1000, "000"}, {1001, "001"}, {12345, "345"}};
  for (const Case& c : cases) EXPECT_EQ(LineNumberColumn(c.counter), c.column) << c.counter;
}

TEST_F(RecordStage, TheThousandthLineCarries000) {
  std::string intervals;
  for (int i = 1; i <= 1001; ++i) intervals += std::to_string(i) + "," + std::to_string(i) + ".5,x,3\n";
  WriteCp932(dest / "N4.TXT", intervals);
  ConvertRecordFiles(ctx);
  const std::string x4 = ReadCp932(dest / "X4.txt");
  EXPECT_NE(x4.find("\n999,  999.5,       ,0012,粘土\n000, 1000.5,       ,0012,粘土\n001, 1001.5,"),
            std::string::npos);
}

// The bundled sample borehole through a whole run: the record files appear in the stage's order.
TEST(RecordStageOrder, TheSampleBoreholeWritesTheFamiliesInTheirOrder) {
  test::TestPlatform tp;
  test::ScriptedUi ui;
  const fs::path examples = fs::path(K5VX_SOURCE_DIR) / "examples";
  const auto options = fs::copy_options::recursive;
  fs::copy(examples / "c", tp.root / "c", options);
  fs::copy(examples / "PATDAT", tp.root / "prog" / "PATDAT", options);
  fs::copy(examples / "INI", tp.root / "INI", options);
  WriteCp932(tp.root / "sys" / "Patdat.ini", "[PATDAT]\n" + (tp.root / "INI").string() + "/\n");

  const std::string reference = tp.platform.Display(tp.root / "prog" / "PATDAT") + "/";
  RunOutcome outcome = RunConversion(tp.platform, ui, {"C:\\ganban\\P01\\B-1", "D:\\OUT\\B-1", reference});
  ASSERT_EQ(outcome.status, RunStatus::Converted);

  const std::vector<std::string> order = {"X1.txt",  "X4.txt",  "X11.txt", "X3.txt",  "X12.TXT", "X5.txt",
                                          "R30.txt", "R31.txt", "R34.txt", "R35.txt", "R32.txt", "R33.txt",
                                          "R41.txt", "R72.txt", "R13.txt", "X6.txt",  "X7.txt"};
  std::vector<std::string> written;
  for (const std::string& file : outcome.result.filesWritten) {
    const std::string name = file.substr(file.find_last_of("\\/") + 1);
    if (std::find(order.begin(), order.end(), name) != order.end()) written.push_back(name);
  }
  EXPECT_EQ(written, order);
}

}  // namespace
}  // namespace k5vx
