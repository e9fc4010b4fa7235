#include "records/record_stage.hpp"

#include <gtest/gtest.h>

#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::WriteCp932;

class RecordStage : public ::testing::Test {
 protected:
  RecordStage() : ctx(tp.platform, ui) {
    ctx.DestDir = "D:\\OUT\\";
    ctx.PatdatPath = "C:\\PATDAT\\";
    fs::create_directories(Dest());
    WriteCp932(tp.root / "c" / "PATDAT" / "KISHITU.TXT", "0100,砂,    ,    ,    ,0000\n");
    ctx.soilTables.soil = {{300, "砂"}};
    ctx.soilTables.source = {{3, "粘土"}};
    ctx.KonnyuTable = {{12, "粘土"}};
  }
  fs::path Dest() { return tp.root / "d" / "OUT"; }

  test::TestPlatform tp;
  test::ScriptedUi ui;
  ConversionContext ctx;
};

TEST_F(RecordStage, LayerFilesComeFirstInTheirOrder) {
  WriteCp932(Dest() / "D10B.TXT", "1,1.00,,,,,,,0,0,300,,,,,,,,,\n");
  WriteCp932(Dest() / "N4.TXT", "1,1.00,x,3\n");
  ConvertRecordFiles(ctx);
  EXPECT_EQ(ReadCp932(Dest() / "X1.txt"), "  1,   1.00,0100,砂\n");
  EXPECT_EQ(ReadCp932(Dest() / "X4.txt"), "  1,   1.00,       ,0012,粘土\n");
  ASSERT_GE(ctx.result.filesWritten.size(), 2u);
  EXPECT_NE(ctx.result.filesWritten[0].find("X1.txt"), std::string::npos);
  EXPECT_NE(ctx.result.filesWritten[1].find("X4.txt"), std::string::npos);
}

TEST_F(RecordStage, AnEmptyDatasetLeavesOnlyAnEmptyX1) {
  ConvertRecordFiles(ctx);
  EXPECT_TRUE(fs::exists(Dest() / "X1.txt"));
  EXPECT_EQ(fs::file_size(Dest() / "X1.txt"), 0u);
  EXPECT_FALSE(fs::exists(Dest() / "X4.txt"));
  EXPECT_FALSE(fs::exists(Dest() / "D10B.TXT"));  // the record reader never creates a missing file
}

}  // namespace
}  // namespace k5vx
