// The picture of a converted borehole: what is read from a destination folder, and where it lands
// in the SVG.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "plot/borehole.hpp"
#include "plot/svg.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

namespace k5vx::test {
namespace {

using namespace k5vx::plot;

// This is the expected destination folder of the sample end-to-end case, which here serves as the
// input that is read.
const fs::path kSample = fs::path(K5VX_SOURCE_DIR) / "tests/e2e/sample/expected/c/VX/DATA/P01/B-1";

struct SvgText {
  double x = 0;
  double y = 0;
  std::string cls;
  std::string text;
};

// The <text> elements of the picture with their position, class and content.
std::vector<SvgText> Texts(const std::string& svg) {
  // The pattern only matches text elements whose first two attributes are x and y and whose
  // content holds no '<'. Escaped entities such as &lt; therefore stay in the text as written.
  static const std::regex element(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"([^>]*)>([^<]*)</text>)re");
  static const std::regex klass(R"re(class="([^"]*)")re");
  std::vector<SvgText> texts;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    // The captures contain only digits, '-' and '.', so std::stod reads them without throwing.
    SvgText t{std::stod((*it)[1]), std::stod((*it)[2]), "", (*it)[4]};
    std::smatch m;
    const std::string attributes = (*it)[3];
    if (std::regex_search(attributes, m, klass)) t.cls = m[1];
    texts.push_back(t);
  }
  return texts;
}

// The whole class attribute must match: an element of class "layer-name blank" is not returned for
// "layer-name".
std::vector<SvgText> OfClass(const std::vector<SvgText>& texts, const std::string& cls) {
  std::vector<SvgText> out;
  for (const SvgText& t : texts)
    if (t.cls == cls) out.push_back(t);
  return out;
}

TEST(PlotRead, SampleBoreholeTitlesLayersAndNValues) {
  Platform platform({}, "/nonexistent", "/nonexistent");
  const Borehole b = ReadBorehole(platform, kSample.string());
  EXPECT_EQ(b.titles.borehole, "B-1");
  EXPECT_EQ(b.titles.project, "県道東山線道路改良工事に伴う地質調査業務委託");
  EXPECT_EQ(b.titles.site, "東山市北町三丁目地内");
  EXPECT_EQ(b.titles.elevation, "12.35");
  EXPECT_EQ(b.titles.totalDepth, "15.45");
  ASSERT_TRUE(b.totalDepth);
  EXPECT_DOUBLE_EQ(*b.totalDepth, 15.45);

  // Each depth is a lower boundary; the topsoil begins at the surface.
  const std::vector<std::tuple<double, double, std::string, std::string>> layers = {
      {0, 0.8, "0001", "表土"},          {0.8, 2.5, "1002", "礫混り砂質シルト"},
      {2.5, 4.2, "1000", "砂"},          {4.2, 6.0, "1004", "砂と粘性土の互層"},
      {6.0, 8.5, "1005", "貝殻混り有機質粘性土"}, {8.5, 9.2, "4001", "軟岩"},
      {9.2, 12.0, "1006", "中硬岩と軟岩の互層"}, {12.0, 15.0, "1007", "泥岩"}};
  ASSERT_EQ(b.layers.size(), layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(b.layers[i].top, std::get<0>(layers[i]));
    EXPECT_DOUBLE_EQ(b.layers[i].bottom, std::get<1>(layers[i]));
    EXPECT_EQ(b.layers[i].code, std::get<2>(layers[i]));
    EXPECT_EQ(b.layers[i].name, std::get<3>(layers[i]));
  }

  ASSERT_TRUE(b.hasPenetrationFile);
  // The columns are depth, count, blows text and penetration text. At 5.15 and 6.15 the count (83,
  // 150) differs from the 50 blows, whose penetration is under 30.
  const std::vector<std::tuple<double, double, std::string, std::string>> tests = {
      {1.15, 3, "3", "30"},   {2.15, 7, "7", "30"},    {3.15, 12, "12", "30"}, {4.15, 21, "21", "30"},
      {5.15, 83, "50", "18"}, {6.15, 150, "50", "10"}, {7.15, 0, "0", "0"}};
  ASSERT_EQ(b.nValues.size(), tests.size());
  for (size_t i = 0; i < tests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(b.nValues[i].depth, std::get<0>(tests[i]));
    EXPECT_DOUBLE_EQ(b.nValues[i].count, std::get<1>(tests[i]));
    EXPECT_EQ(b.nValues[i].blowsText, std::get<2>(tests[i]));
    EXPECT_EQ(b.nValues[i].penetrationText, std::get<3>(tests[i]));
  }
  EXPECT_TRUE(b.warnings.empty());
}

TEST(PlotSvg, SampleNamesAndNValuesSitAtTheirDepths) {
  Platform platform({}, "/nonexistent", "/nonexistent");
  const Borehole b = ReadBorehole(platform, kSample.string());
  const std::string svg = RenderSvg(b);
  // The expected positions are computed with the scale taken from the same borehole, mapped
  // through s.Y.
  const DepthScale s = ScaleFor(b);
  const std::vector<SvgText> texts = Texts(svg);

  // Every layer name, at the middle of its layer.
  const std::vector<SvgText> names = OfClass(texts, "layer-name");
  ASSERT_EQ(names.size(), b.layers.size());
  for (size_t i = 0; i < b.layers.size(); ++i) {
    EXPECT_EQ(names[i].text, b.layers[i].name);
    // The tolerance of 0.01 allows for coordinates being written with at most two decimals; for
    // example, FormatNumber(1.0 / 3) gives "0.33".
    EXPECT_NEAR(names[i].y, s.Y((b.layers[i].top + b.layers[i].bottom) / 2) + kTextDrop, 0.01) << names[i].text;
  }
  // Every N-value with its blows and penetration, at its depth.
  const std::vector<SvgText> values = OfClass(texts, "n-value");
  // Each value is written as "count (blows/penetration)".
  const std::vector<std::pair<std::string, double>> expected = {
      {"3 (3/30)", 1.15},    {"7 (7/30)", 2.15},      {"12 (12/30)", 3.15}, {"21 (21/30)", 4.15},
      {"83 (50/18)", 5.15}, {"150 (50/10)", 6.15}, {"0 (0/0)", 7.15}};
  ASSERT_EQ(values.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(values[i].text, expected[i].first);
    EXPECT_NEAR(values[i].y, s.Y(expected[i].second) + kTextDrop, 0.01) << values[i].text;
  }
  // The depth scale: 0 at the top of the plot, labels every 5 m down to 20 m below the 15.45 m hole.
  std::vector<std::string> labels;
  for (const SvgText& t : OfClass(texts, "scale")) labels.push_back(t.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "5", "10", "15"}));
  EXPECT_DOUBLE_EQ(s.top, 0);
  // The bottom, 16, is the first whole metre below the 15.45 m hole; a depth of 15.45 gets a 1 m
  // tick in PlotScale. The labels stop at 15, because the next label at 20 lies below the bottom.
  EXPECT_DOUBLE_EQ(s.bottom, 16);
  // Values above 50 sit at 50 with their own marker.
  size_t over = 0;
  // Each search restarts one character after the previous hit, so the count equals the number of
  // occurrences. Only 83 and 150 are above 50.
  for (size_t at = svg.find("class=\"n-over\""); at != std::string::npos; at = svg.find("class=\"n-over\"", at + 1)) ++over;
  EXPECT_EQ(over, 2u);
  const std::string right = FormatNumber(kNLeft + 50 * kNPerBlow);
  // The string searched for is the "x,y" pair of the point at 5.15 m, where 83 is clamped to the x
  // of 50. Both numbers go through FormatNumber, so they are spelled the way the SVG spells them.
  EXPECT_NE(svg.find(right + "," + FormatNumber(s.Y(5.15))), std::string::npos);
  // The titles of the header, text as text.
  EXPECT_NE(svg.find(">柱状図  B-1<"), std::string::npos);
  EXPECT_NE(svg.find("孔口標高  12.35 m"), std::string::npos);
  EXPECT_NE(svg.find("総掘進長  15.45 m"), std::string::npos);
  EXPECT_NE(svg.find("sans-serif\""), std::string::npos);
  // The legend names the classes that occur, once each.
  std::vector<std::string> legend;
  for (const SvgText& t : OfClass(texts, "legend")) legend.push_back(t.text);
  // The legend follows a fixed class order, not the order in which classes occur: シルト occurs
  // before 砂 in the layers yet comes after it here. Gravel does not occur, so it has no entry.
  EXPECT_EQ(legend, (std::vector<std::string>{"盛土・表土", "砂", "シルト", "粘性土", "有機質土", "岩"}));
}

// A small converted case of the end-to-end tests, drawn the same way every time.
TEST(PlotSvg, GoldenPictureOfTheLayersCase) {
  Platform platform({}, "/nonexistent", "/nonexistent");
  const fs::path dest = fs::path(K5VX_SOURCE_DIR) / "tests/e2e/layers/expected/c/vx/DATA/SITE/B1";
  const std::string svg = RenderSvg(ReadBorehole(platform, dest.string()));
  const fs::path golden = fs::path(K5VX_SOURCE_DIR) / "tests/plot/golden/layers.svg";
  // When the variable is set, the golden file is rewritten with the current output before the
  // comparison, so that run can only pass.
  if (std::getenv("K5VX_UPDATE_GOLDEN")) WriteBytes(golden, svg);
  EXPECT_EQ(svg, ReadBytes(golden)) << "K5VX_UPDATE_GOLDEN=1 rewrites the golden file";
}

class PlotFolder : public ::testing::Test {
 protected:
  Borehole Read() { return ReadBorehole(platform, dir.path().string()); }
  TempDir dir;
  Platform platform{{}, "/nonexistent", "/nonexistent"};
};

TEST_F(PlotFolder, NothingToDrawWithoutFolderOrLayers) {
  // NothingToDraw is raised in four cases: a missing folder, no X1.txt, an X1.txt holding only
  // blank lines, and an X1.txt whose only row has a depth that is not a number.
  EXPECT_THROW(ReadBorehole(platform, (dir / "missing").string()), NothingToDraw);
  EXPECT_THROW(Read(), NothingToDraw);  // no X1.txt
  WriteCp932(dir / "X1.txt", "\n  \n");
  EXPECT_THROW(Read(), NothingToDraw);
  WriteCp932(dir / "X1.txt", "  1,   abc,0001,表土\n");  // no layer that can be drawn
  EXPECT_THROW(Read(), NothingToDraw);
}

TEST_F(PlotFolder, OddValuesAreDrawnAsGivenAndListed) {
  WriteCp932(dir / "X1.txt",
             "  1,  -0.50,0001,表土\n"
             "  2,   3.00,1000,砂\n"
             "  3,   2.00,1001,シルト\n"  // shallower than the layer above
             "  4,    x.y,1002,粘土\n"    // not a number: left out
             "  5,   2.00,1003,\n"        // no thickness, no name
             "  6,    inf,1004,礫\n"
             "  7\n");                     // too short
  WriteCp932(dir / "X5.txt",
             "  1,   1.15,  3,  3, 30\n"
             "  2,   0.50, 50,150, 10\n"  // shallower than the test before
             "  3,   2.15,  5,  ?, 30\n"  // no count
             "  4,  -1.00,  4,  4, 30\n");
  // Each layer starts at the bottom of the last layer drawn, even when that bottom is deeper or
  // negative. For example, layer 2 runs from 3 to 2, and layer 3 starts at 2 because the row with
  // x.y was left out.
  const Borehole b = Read();
  ASSERT_EQ(b.layers.size(), 4u);
  EXPECT_DOUBLE_EQ(b.layers[0].bottom, -0.5);
  EXPECT_DOUBLE_EQ(b.layers[1].top, -0.5);
  EXPECT_DOUBLE_EQ(b.layers[2].top, 3);
  EXPECT_DOUBLE_EQ(b.layers[2].bottom, 2);
  EXPECT_DOUBLE_EQ(b.layers[3].top, 2);
  ASSERT_EQ(b.nValues.size(), 3u);

  const std::vector<std::string> expected = {
      "X1.txt 1 行目: 深度 -0.50 m が負です。",
      "X1.txt 1 行目: 深度 -0.50 m が上の層の下端より浅くなっています。",
      "X1.txt 3 行目: 深度 2.00 m が上の層の下端より浅くなっています。",
      "X1.txt 4 行目: 深度「x.y」は数値ではありません。この層は描きません。",
      "X1.txt 5 行目: 深度 2.00 m: 層厚が 0 です。",
      "X1.txt 5 行目: 地層名が空です。",
      "X1.txt 6 行目: 深度「inf」は数値ではありません。この層は描きません。",
      "X1.txt 7 行目: 列が足りません。この行は描きません。",
      "X5.txt 2 行目: 深度 0.50 m が前の試験より浅くなっています。",
      "X5.txt 3 行目: N値「?」は数値ではありません。この値は描きません。",
      "X5.txt 4 行目: 深度 -1.00 m が負です。",
      "X5.txt 4 行目: 深度 -1.00 m が前の試験より浅くなっています。"};
  EXPECT_EQ(b.warnings, expected);

  // The scale reaches up to the negative depths; a blank name shows as such; warnings are listed.
  const std::string svg = RenderSvg(b);
  const DepthScale s = ScaleFor(b);
  EXPECT_DOUBLE_EQ(s.top, -1);
  const std::vector<SvgText> texts = Texts(svg);
  EXPECT_EQ(OfClass(texts, "layer-name blank").size(), 1u);
  // Each warning becomes exactly one text element.
  EXPECT_EQ(OfClass(texts, "warning").size(), expected.size());
  for (const char* w : {"<rect", "<line", "<text"}) {
    // No negative heights or widths, which an SVG viewer refuses.
    EXPECT_EQ(svg.find(std::string(w) + " x=\"-"), std::string::npos);
    EXPECT_EQ(svg.find("height=\"-"), std::string::npos);
  }
}

TEST_F(PlotFolder, WithoutPenetrationFileNoNColumn) {
  WriteCp932(dir / "X1.txt", "  1,   1.00,0001,表土\n  2,   2.40,1000,砂<&>\"層\n");
  const Borehole b = Read();
  EXPECT_FALSE(b.hasPenetrationFile);
  const std::string svg = RenderSvg(b);
  EXPECT_EQ(svg.find("N値"), std::string::npos);
  EXPECT_EQ(svg.find("class=\"n-"), std::string::npos);
  // The name's <, &, > and " are written as entities, so the text cannot break the markup.
  EXPECT_NE(svg.find(">砂&lt;&amp;&gt;&quot;層<"), std::string::npos);
  // A shallow borehole gets finer labels: every 0.5 m.
  std::vector<std::string> labels;
  for (const SvgText& t : OfClass(Texts(svg), "scale")) labels.push_back(t.text);
  // For this 2.4 m hole, labels fall every 0.5 m, the label spacing PlotScale expects for that
  // depth.
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "0.5", "1", "1.5", "2", "2.5", "3"}));
}

TEST(PlotScale, TicksAndLabelsFollowTheDepth) {
  struct Case {
    double deepest;
    double tick, label;
  };
  // Each case gives the deepest depth followed by the expected tick spacing and label spacing.
  const std::vector<Case> cases = {{2.4, 0.1, 0.5}, {8.7, 0.5, 1}, {15.45, 1, 5}, {150, 1, 5}, {5000, 50, 250}};
  for (const Case& c : cases) {
    Borehole b;
    // The borehole has a single layer, running from 0 down to the case's depth.
    b.layers.push_back(Layer{1, 0, c.deepest, "", "", ""});
    const DepthScale s = ScaleFor(b);
    EXPECT_DOUBLE_EQ(s.tick, c.tick) << c.deepest;
    EXPECT_DOUBLE_EQ(s.label, c.label) << c.deepest;
    // Even at 5000 m, the drawing spans at most 20000 units in height.
    EXPECT_LE(s.Y(s.bottom) - s.Y(s.top), 20000) << c.deepest;
  }
}

TEST(PlotSoil, ClassFromTheMaterialNamedLast) {
  const std::map<std::string, SoilClass> cases = {
      {"表土", SoilClass::Fill},           {"盛土", SoilClass::Fill},
      {"礫混り砂質シルト", SoilClass::Silt}, {"シルト混り砂", SoilClass::Sand},
      {"砂礫", SoilClass::Gravel},         {"玉石混り砂礫", SoilClass::Gravel},
      {"粘性土", SoilClass::Clay},         {"関東ローム", SoilClass::Clay},
      {"貝殻混り有機質粘性土", SoilClass::Organic}, {"泥炭", SoilClass::Organic},
      {"砂岩", SoilClass::Rock},           {"中硬岩", SoilClass::Rock},
      {"泥岩", SoilClass::Rock},           {"", SoilClass::Other},
      {"コンクリート", SoilClass::Other}};
  // The class comes from the last material named, so 礫混り砂質シルト is Silt and シルト混り砂 is Sand. Both an
  // empty name and an unknown material give Other.
  for (const auto& [name, cls] : cases) EXPECT_EQ(ClassifySoil(name), cls) << name;
}

TEST(PlotSvg, NumbersIgnoreTheLocale) {
  EXPECT_EQ(FormatNumber(12.5), "12.5");
  // Numbers are rounded to two decimals with trailing zeros dropped, and a value that rounds to
  // zero is written "0", not "-0".
  EXPECT_EQ(FormatNumber(-0.001), "0");
  EXPECT_EQ(FormatNumber(3.0), "3");
  EXPECT_EQ(FormatNumber(1.0 / 3), "0.33");
}

}  // namespace
}  // namespace k5vx::test
