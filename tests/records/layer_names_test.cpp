/*
 * Checks two conversions. ConvertX1 turns D10B.TXT layer records into X1.txt lines of number,
 * depth, dictionary code and name, and adds names it has not seen to XKISHITU.TXT. ConvertX4 turns
 * N4.TXT records into X4.txt lines carrying a name from soilTables.source and that name's
 * KonnyuTable code. The fixture writes KISHITU.TXT and XKISHITU.TXT and fills ctx.soilTables
 * before each test.
 */
#include "records/layer_names.hpp"

#include <gtest/gtest.h>

#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::WriteCp932;

// A D10B.TXT record of 20 fields: depth in field 2, the six material codes in fields 9 to 14.
std::string LayerLine(int n, const std::string& depth, const std::string& codes) {
  // The codes argument must hold exactly five commas so that fields p to u land in fields 15 to
  // 20.
  return std::to_string(n) + "," + depth + ",a,b,c,d,e,f," + codes + ",p,q,r,s,t,u\n";
}

class LayerNames : public test::StageTest {
 protected:
  LayerNames() {
    WriteCp932(patdat / "KISHITU.TXT", "0100,砂,    ,    ,    ,0000\n");
    WriteCp932(patdat / "XKISHITU.TXT", "1000,礫,,,,0\n4000,岩,,,,0\n");
    // With these tables "2,10,500" reads as admixture 礫混り, modifier 砂質 and soil シルト. "0,0,300"
    // gives 砂, which KISHITU.TXT holds as code 0100.
    ctx.soilTables.soil = {{0, "表土"}, {300, "砂"}, {500, "シルト"}, {600, "粘性土"}};
    ctx.soilTables.modifier = {{10, "砂質"}};
    ctx.soilTables.admixture = {{2, "礫混り"}};
  }
};

// Depths are right-aligned to seven characters as written, not reformatted, and "123456789" keeps
// its last seven. The new names get 1001 and 1002, and the repeated name reuses 1001.
TEST_F(LayerNames, X1HoldsTheDictionaryCodeAndTheNameOfEveryLayer) {
  WriteCp932(dest / "D10B.TXT",
             LayerLine(1, "1.50", "2,10,500,,,") +     // new name
             LayerLine(2, "2.3", "0,0,300,,,") +       // in KISHITU.TXT
             LayerLine(3, "10.25", ",,,,,") +          // blank name: empty code column
             LayerLine(4, "123456789", "2,10,500,,,") +  // the same new name again
             LayerLine(5, "12", "0,0,300,0,0,600"));   // alternation, new
  ConvertX1(ctx);
  EXPECT_EQ(ReadCp932(dest / "X1.txt"),
            "  1,   1.50,1001,礫混り砂質シルト\n"
            "  2,    2.3,0100,砂\n"
            "  3,  10.25,,\n"
            "  4,3456789,1001,礫混り砂質シルト\n"
            "  5,     12,1002,砂と粘性土の互層\n");
  ASSERT_EQ(ctx.result.dictionaryAdditions.size(), 2u);
  // XKISHITU.TXT is rewritten in code order: the additions sit between 1000 and 4000, with
  // four-space fields and 0000 last.
  EXPECT_EQ(ReadCp932(tp.root / "c" / "PATDAT" / "XKISHITU.TXT"),
            "1000,礫,,,,0\n1001,礫混り砂質シルト,    ,    ,    ,0000\n1002,砂と粘性土の互層,    ,    ,    ,0000\n"
            "4000,岩,,,,0\n");
}

TEST_F(LayerNames, X1IsWrittenEmptyWhenThereAreNoLayers) {
  // Both a missing and an empty D10B.TXT give an X1.txt of zero bytes. X1.txt is removed first so
  // that each pass sees a fresh file.
  for (bool present : {false, true}) {
    if (present) WriteCp932(dest / "D10B.TXT", "");
    fs::remove(dest / "X1.txt");
    ConvertX1(ctx);
    ASSERT_TRUE(fs::exists(dest / "X1.txt"));
    EXPECT_EQ(fs::file_size(dest / "X1.txt"), 0u);
  }
}

TEST_F(LayerNames, X4HoldsTheSourceNameAndItsKonnyuCode) {
  ctx.soilTables.source = {{3, "粘土"}, {4, "砂礫"}, {5, "貝殻"}};
  // The code is found by name and written as four zero-padded digits, keeping the last four: 12
  // gives "0012" and 12345 gives "2345". A source field of "3.0" still selects entry 3.
  ctx.KonnyuTable = {{77, ""}, {12, "粘土"}, {12345, "砂礫"}};
  WriteCp932(dest / "N4.TXT",
             "1,2.00,x,3\n"
             "2,3.5,x,4\n"
             "3,4,x,9\n"     // no such source entry: empty name, "0000"
             "4,5,x,5\n"     // name not in KonnyuTable
             "5,6,x,3.0\n");
  ConvertX4(ctx);
  EXPECT_EQ(ReadCp932(dest / "X4.txt"),
            "  1,   2.00,       ,0012,粘土\n"
            "  2,    3.5,       ,2345,砂礫\n"
            "  3,      4,       ,0000,\n"
            "  4,      5,       ,0000,貝殻\n"
            "  5,      6,       ,0012,粘土\n");
}

// Unlike X1.txt, no X4.txt is written when N4.TXT is missing or empty.
TEST_F(LayerNames, NoX4WithoutIntervals) {
  ConvertX4(ctx);
  EXPECT_FALSE(fs::exists(dest / "X4.txt"));
  WriteCp932(dest / "N4.TXT", "");
  ConvertX4(ctx);
  EXPECT_FALSE(fs::exists(dest / "X4.txt"));
}

}  // namespace
}  // namespace k5vx
