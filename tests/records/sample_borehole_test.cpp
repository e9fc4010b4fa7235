// The sample borehole B-1 of examples/ through the classification and coded column families, with
// the sample code lists of examples/PATDAT.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code_list_fixture.hpp"
#include "records/classification.hpp"
#include "records/coded_columns.hpp"
#include "test_paths.hpp"

namespace k5vx::test {
namespace {

class SampleBoreholeTest : public CodeListFixture {};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(SampleBoreholeTest, ConvertsTheSampleFiles) {
  const fs::path examples = fs::path(K5VX_SOURCE_DIR) / "examples";
  const fs::path borehole = examples / "c" / "ganban" / "P01" / "B-1";
  // The names the files carry after the renames of the source stage. G31.TXT is left out: it is in
  // the three-field form that the source stage renumbers first.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"G90.TXT", "N11.TXT"}, {"D20.TXT", "N3.TXT"},   {"N3_1.txt", "N3_1.txt"},
      {"N13.TXT", "N13.TXT"}, {"G30.TXT", "G30.TXT"},  {"G32.TXT", "G32.TXT"},
      {"G33.TXT", "G33.TXT"}, {"G34.TXT", "G34.TXT"},  {"G35.TXT", "G35.TXT"},
      {"G72.TXT", "G72.TXT"},
  };
  for (const auto& [from, to] : files) fs::copy_file(borehole / from, dest / to);
  for (const auto& entry : fs::directory_iterator(examples / "PATDAT"))
    fs::copy_file(entry.path(), patdat / entry.path().filename());

  ConvertX11(ctx);
  ConvertX3(ctx);
  ConvertR30ToR35(ctx);
  ConvertR72(ctx);
  ConvertR13(ctx);

  const auto x11 = SplitLines(Out("X11.txt"));
  ASSERT_EQ(x11.size(), 5u);
  EXPECT_EQ(x11[0], "  1,   2.30,112,第四紀完新世埋立土,盛土・埋立土");
  EXPECT_EQ(x11[4], "  5,  25.00,200,新第三紀,新第三紀層（詳細不明）");

  const auto x3 = SplitLines(Out("X3.txt"));
  ASSERT_EQ(x3.size(), 5u);
  EXPECT_EQ(x3[1], "  2,   3.50,051500,青灰色,0415  ,黄灰色,所々に黄灰色の斑点あり");
  EXPECT_EQ(x3[3], "  4,  12.00,021700,暗黒色,0618  ,緑白色,上部は黒色,下部は白色を呈する");

  EXPECT_EQ(SplitLines(Out("R13.txt"))[1], "  2,  10.00,061500,緑灰色");
  EXPECT_EQ(SplitLines(Out("R30.txt"))[2], "  3,  15.20,  ,,13,中位の");
  EXPECT_EQ(SplitLines(Out("R35.txt"))[2], "  3,  25.00, 3,中変質,  ,");
  EXPECT_EQ(SplitLines(Out("R72.txt"))[2], "  3,  25.00, 40,005,,003,悪 ,破砕質,一部粘土化");
  EXPECT_FALSE(InDest("R31.txt"));
}

}  // namespace
}  // namespace k5vx::test
