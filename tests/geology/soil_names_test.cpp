// The soil-name tables: loading with capacities and bad codes, the code lookup, and the name of a
// layer record.
#include <gtest/gtest.h>

#include <cmath>

#include "geology/soil_names.hpp"
#include "support/support.hpp"

namespace k5vx::test {
namespace {

class SoilNames : public ::testing::Test {
 protected:
  // The context is built from tp.platform and ui, so tp and ui must stay declared before ctx,
  // because members are initialized in declaration order. The folder is created here, so a test
  // that writes no files loads from an existing but empty folder.
  SoilNames() : ctx(tp.platform, ui) { fs::create_directories(Folder()); }
  // This is the host path that the tests write into; Load reaches the same folder through the
  // drive-letter path on the next line.
  fs::path Folder() const { return tp.root / "c" / "ganban" / "P01" / "B-1"; }
  void Load() { LoadSoilNameTables(ctx, "C:\\ganban\\P01\\B-1\\"); }

  // The name of a record whose fields 9 to 14 are given (the same with an index of the tables).
  std::string Compose(std::array<const char*, 6> f) {
    LayerRecord layer;
    // Fields 9 to 14 are consecutive slots starting at kAdmixture1, so f[0] goes to field 9 and
    // f[5] to field 14.
    for (int i = 0; i < 6; ++i) layer[LayerRecord::kAdmixture1 + i] = f[static_cast<size_t>(i)];
    const std::string name = ComposeSoilName(ctx.soilTables, layer);
    // Every composed name is also built through a SoilNameIndex, so each case checks that the
    // indexed lookup and the walk through the tables agree.
    EXPECT_EQ(ComposeSoilName(SoilNameIndex(ctx.soilTables), layer), name);
    return name;
  }
  // LookupCode, checked against an index of the tables.
  int Lookup(int kind, double code) {
    const int entry = LookupCode(ctx.soilTables, kind, code);
    // A result of 0 means no entry was found; any other result is the 1-based position of the
    // entry in its table.
    EXPECT_EQ(SoilNameIndex(ctx.soilTables).Lookup(kind, code), entry) << kind << " " << code;
    return entry;
  }

  TestPlatform tp;
  ScriptedUi ui;
  ConversionContext ctx;
};

TEST_F(SoilNames, BuiltInsWithoutFilesAndNothingCreated) {
  Load();
  // With no files, only the built-in tables are present: 23 soil, 5 modifier and 8 admixture
  // entries, and no source entries.
  EXPECT_EQ(ctx.soilTables.soil.size(), 23u);
  EXPECT_EQ(ctx.soilTables.modifier.size(), 5u);
  EXPECT_EQ(ctx.soilTables.admixture.size(), 8u);
  EXPECT_EQ(ctx.soilTables.source.size(), 0u);
  EXPECT_EQ(ctx.soilTables.soil.back().name, "高有機質土");
  EXPECT_EQ(ctx.soilTables.soil.back().code, 900);
  EXPECT_TRUE(fs::is_empty(Folder())) << "the source folder is only read";
  EXPECT_TRUE(ctx.result.warnings.empty());
}

TEST_F(SoilNames, FileEntriesFollowTheBuiltInsAndReloadStartsOver) {
  // In G10A.TXT the name is the third field, and a quoted name keeps its comma. In D12A.TXT it is
  // the second field, and code 1 appears twice.
  WriteCp932(Folder() / "G10A.TXT", "950,岩,泥岩,備考\n 960 , x ,\"砂岩, 細粒\",\n500,,シルト岩,\n");
  WriteCp932(Folder() / "D12A.TXT", "1,粘土,\n2,\"砂\",x\n1,礫,\n");
  Load();
  // After a second load the soil table still holds 23 + 3 = 26 entries, so each load starts again
  // from the built-ins instead of appending.
  Load();
  const SoilNameTables& t = ctx.soilTables;
  ASSERT_EQ(t.soil.size(), 26u);
  EXPECT_EQ(t.soil[23].name, "泥岩");
  EXPECT_EQ(t.soil[24].code, 960);
  EXPECT_EQ(t.soil[24].name, "砂岩, 細粒");
  // Code 950 sits at soil[23], which is reported as position 24.
  EXPECT_EQ(Lookup(kSoilNameKind, 950), 24);
  EXPECT_EQ(Lookup(kSoilNameKind, 500), 19) << "the built-in シルト comes first";
  ASSERT_EQ(t.source.size(), 3u);
  EXPECT_EQ(Lookup(kSourceNameKind, 1), 1) << "the earlier of two entries";
  EXPECT_EQ(EntryName(t, kSourceNameKind, 2), "砂");
}

TEST_F(SoilNames, BadCodesAreSkippedWithAWarning) {
  // Codes 40000, 10.5, abc and blank are each skipped with one warning, while -5 is kept. Records
  // are counted from 1, so the warning for 40000 names record 2 and the warning for the blank code
  // names record 5.
  WriteCp932(Folder() / "G10A.TXT", "950,,泥岩,\n40000,,大,\n10.5,,半,\nabc,,字,\n,,空,\n-5,,負,\n");
  Load();
  const SoilNameTables& t = ctx.soilTables;
  ASSERT_EQ(t.soil.size(), 25u);
  EXPECT_EQ(t.soil[23].name, "泥岩");
  EXPECT_EQ(t.soil[24].code, -5);
  ASSERT_EQ(ctx.result.warnings.size(), 4u);
  EXPECT_NE(ctx.result.warnings[0].find("G10A.TXT"), std::string::npos);
  EXPECT_NE(ctx.result.warnings[0].find("レコード 2"), std::string::npos);
  EXPECT_NE(ctx.result.warnings[0].find("40000"), std::string::npos);
  EXPECT_NE(ctx.result.warnings[3].find("レコード 5"), std::string::npos);
}

TEST_F(SoilNames, CapacitiesAreBinding) {
  std::string g10a, d12a;
  // G10A.TXT holds 980 entries with codes 1001 to 1980. Only 1000 - 23 = 977 of them fit after the
  // built-ins, so 3 are dropped. D12A.TXT holds 203 entries, which likewise loses 3 to the limit
  // of 200.
  for (int i = 1; i <= 980; ++i) g10a += std::to_string(1000 + i) + ",,名" + std::to_string(i) + ",\n";
  for (int i = 1; i <= 203; ++i) d12a += std::to_string(i) + ",名" + std::to_string(i) + ",\n";
  WriteCp932(Folder() / "G10A.TXT", g10a);
  WriteCp932(Folder() / "D12A.TXT", d12a);
  Load();
  const SoilNameTables& t = ctx.soilTables;
  EXPECT_EQ(t.soil.size(), 1000u);
  EXPECT_EQ(t.soil.back().name, "名977");
  EXPECT_EQ(t.source.size(), 200u);
  // Code 201 was one of the dropped entries, so it is not found.
  EXPECT_EQ(Lookup(kSourceNameKind, 201), 0);
  ASSERT_EQ(ctx.result.warnings.size(), 2u);
  EXPECT_NE(ctx.result.warnings[0].find("G10A.TXT"), std::string::npos);
  EXPECT_NE(ctx.result.warnings[0].find("3 レコード"), std::string::npos) << ctx.result.warnings[0];
  EXPECT_NE(ctx.result.warnings[1].find("D12A.TXT"), std::string::npos);
}

TEST_F(SoilNames, LookupComparesNumerically) {
  Load();
  struct Case {
    int kind;
    double code;
    int entry;
  } cases[] = {
      {kSoilNameKind, 0, 1},    {kSoilNameKind, 10.0, 4}, {kSoilNameKind, 10.5, 0}, {kSoilNameKind, -1, 0},
      {kSoilNameKind, 900, 23}, {kModifierKind, 50, 5},   {kModifierKind, 60, 0},   {kAdmixtureKind, 8, 8},
      {kAdmixtureKind, 0, 0},   {kSourceNameKind, 1, 0},  {7, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.kind, c.code), c.entry) << c.kind << " " << c.code;
}

// The index gives the entry the walk through the table gives, for codes in any order, repeated,
// negative or at the ends of the range, and for codes no entry has.
TEST_F(SoilNames, AnIndexFindsTheFirstEntryOfEachCode) {
  // These tables hold repeated codes, both ends of the 16-bit range, and codes out of order.
  ctx.soilTables.soil = {{500, "a"}, {-3, "b"}, {500, "c"}, {32767, "d"}, {-32768, "e"}, {7, "f"}, {-3, "g"}, {0, "h"}};
  ctx.soilTables.modifier = {{10, "m"}, {10, "n"}};
  ctx.soilTables.admixture = {};
  ctx.soilTables.source = {{2, "s"}, {1, "t"}, {2, "u"}};
  const SoilNameIndex index(ctx.soilTables);
  for (int kind = 0; kind <= 5; ++kind) {
    // The codes include values outside the 16-bit range (32768), a fraction (7.5) and NaN, and
    // kind runs past the four named tables.
    for (double code : {-32768.0, -3.0, -1.0, 0.0, 1.0, 2.0, 7.0, 10.0, 499.0, 500.0, 501.0, 32767.0, 32768.0, 7.5,
                        std::nan("")})
      EXPECT_EQ(index.Lookup(kind, code), LookupCode(ctx.soilTables, kind, code)) << kind << " " << code;
  }
  // Code 500 appears at positions 1 and 3, and the index returns the first.
  EXPECT_EQ(index.Lookup(kSoilNameKind, 500), 1);
  EXPECT_EQ(index.Lookup(kSoilNameKind, 32767), 4);
  EXPECT_EQ(index.Lookup(kModifierKind, 10), 1);
  EXPECT_EQ(index.Lookup(kSourceNameKind, 2), 1);
}

TEST_F(SoilNames, ComposeSoilName) {
  Load();
  struct Case {
    std::array<const char*, 6> fields;  // fields 9 to 14
    std::string name;
  } cases[] = {
      {{"2", "10", "500", "", "", ""}, "礫混り砂質シルト"},
      {{"0", "0", "300", "0", "0", "600"}, "砂と粘性土の互層"},
      {{"", "", "0", "", "", ""}, "表土"},
      {{"", "", " ", "", "", ""}, ""},
      {{"", "", "", "", "", ""}, ""},
      {{"3", "", "", "", "", ""}, "砂混り"},
      {{"", "", "300", "", "", "0"}, "砂と表土の互層"},
      {{"", "", "300", "9", "99", "999"}, "砂との互層"},
      {{"", "", "300", "5", "", ""}, "砂と粘土混りの互層"},
      {{"", "", "10.0", "", "", ""}, "浮石"},
      {{"", "", "10.5", "", "", ""}, ""},
      {{"", "", "-1", "", "", ""}, ""},
      {{"", "40", "600abc", "", "", ""}, "有機質粘性土"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compose(c.fields), c.name) << c.fields[0] << "|" << c.fields[1] << "|" << c.fields[2] << "|" << c.fields[3] << "|" << c.fields[4] << "|" << c.fields[5];
}

}  // namespace
}  // namespace k5vx::test
