/*
 * Checks how a geology name becomes a code, using the active dictionary KISHITU.TXT and the
 * supplement XKISHITU.TXT in the fixture's PATDAT folder, and checks the KONNYU table lookups.
 * Each test writes the files in CP932, resolves names, then compares raw bytes, the additions and
 * warnings in ctx.result, and whether the PATADD.txt marker exists. A name found in KISHITU.TXT
 * changes nothing. A name found only in the supplement is copied into KISHITU.TXT. A new name gets
 * a fresh code, is inserted into the supplement and is appended to KISHITU.TXT. One test shares a
 * ReferenceStore across several contexts and compares its results with fresh reads of the files.
 */
#include "geology/dictionary.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/errors.hpp"
#include "env/reference_store.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::Cp932;
using test::ReadBytes;
using test::ReadCp932;
using test::WriteBytes;
using test::WriteCp932;

// The marker lives in the program directory rather than PATDAT, so SetProgramDir moves where it is
// expected. Resolve passes 0 as the sixth-field value, which new records show as 0000.
class Dictionary : public test::StageTest {
 protected:
  fs::path Kishitu() { return patdat / "KISHITU.TXT"; }
  fs::path Supplement() { return patdat / "XKISHITU.TXT"; }
  fs::path Marker() { return tp.platform.ProgramDir() / "PATADD.txt"; }
  std::string Resolve(const std::string& name) { return ResolveGeologyCode(ctx, name, 0); }
};

// Both records are already in the padded form that new records take, so an expected active file is
// kBase followed by the appended lines.
const char* const kBase = "0100,砂,    ,    ,    ,0000\n0200,粘土,    ,    ,    ,0000\n";

TEST_F(Dictionary, TheFirstRecordOfTheActiveDictionaryWinsAndNothingChanges) {
  // 砂 appears twice, as 0100 and as 0101, so the lookup must stop at the first record.
  WriteCp932(Kishitu(), "0100,砂,,,,0\n0300,礫,,,,0\n0101,砂,,,,0\n");
  WriteCp932(Supplement(), "0300,礫,,,,0\n1000,礫,,,,0\n");
  const std::string before = ReadBytes(Kishitu());
  EXPECT_EQ(Resolve("砂"), "0100");
  EXPECT_EQ(Resolve("  礫 "), "0300");  // trimmed; the supplement is not consulted
  EXPECT_EQ(ReadBytes(Kishitu()), before);
  EXPECT_TRUE(ctx.result.dictionaryAdditions.empty());
  EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(Dictionary, ABlankNameReadsAndWritesNothing) {
  // No dictionary exists at all: a blank name must not even read it.
  EXPECT_EQ(Resolve(""), "");
  EXPECT_EQ(Resolve("   "), "");
  EXPECT_FALSE(fs::exists(Supplement()));
  EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(Dictionary, ANameOfTheSupplementIsTakenOverWithItsCode) {
  WriteCp932(Kishitu(), kBase);
  WriteCp932(Supplement(), "1000,シルト,    ,    ,    ,0000\n1001,砂礫,  a , \"b,c\" ,    ,0007\n4000,岩,,,,0\n");
  const std::string supplement = ReadBytes(Supplement());
  EXPECT_EQ(Resolve("砂礫"), "1001");
  EXPECT_EQ(ReadCp932(Kishitu()), std::string(kBase) + "1001,砂礫,a,\"b,c\",,0007\n");
  EXPECT_EQ(ReadBytes(Supplement()), supplement);
  ASSERT_EQ(ctx.result.dictionaryAdditions.size(), 1u);
  EXPECT_EQ(ctx.result.dictionaryAdditions[0].code, "1001");
  EXPECT_TRUE(ctx.result.dictionaryAdditions[0].fromSupplement);
  // The marker is made on the first addition of either kind.
  EXPECT_TRUE(fs::exists(Marker()));
  // Found in the active dictionary from now on.
  EXPECT_EQ(Resolve("砂礫"), "1001");
  // The copied record is now in KISHITU.TXT, so this call is a plain lookup and adds nothing.
  EXPECT_EQ(ctx.result.dictionaryAdditions.size(), 1u);
}

// A new name: where it goes into XKISHITU.TXT and which code it gets.
TEST_F(Dictionary, ANewNameGetsTheNextCodeBeforeTheFirstCodeOf4000) {
  struct Case {
    const char* what;
    const char* supplement;  // nullptr: no XKISHITU.TXT
    const char* code;
    const char* after;
  } cases[] = {
      {"ordered supplement",
       "1000,a,,,,0\n1001,b,,,,0\n1002,c,,,,0\n1003,d,,,,0\n1004,e,,,,0\n1005,f,,,,0\n4001,g,,,,0\n5000,h,,,,0\n",
       "1006",
       "1000,a,,,,0\n1001,b,,,,0\n1002,c,,,,0\n1003,d,,,,0\n1004,e,,,,0\n1005,f,,,,0\n"
       "1006,新土,    ,    ,    ,0000\n4001,g,,,,0\n5000,h,,,,0\n"},
      {"only codes of 4000 and above", "4000,g,,,,0\n4500,h,,,,0\n", "1000",
       "1000,新土,    ,    ,    ,0000\n4000,g,,,,0\n4500,h,,,,0\n"},
      {"only codes below 4000", "0500,a,,,,0\n1200,b,,,,0\n", "1201",
       "0500,a,,,,0\n1200,b,,,,0\n1201,新土,    ,    ,    ,0000\n"},
      {"only codes below 1000", "0100,a,,,,0\n0200,b,,,,0\n4000,g,,,,0\n", "1000",
       "0100,a,,,,0\n0200,b,,,,0\n1000,新土,    ,    ,    ,0000\n4000,g,,,,0\n"},
      {"a blank line before the insertion point",
       "1000,a,,,,0\n1001,b,,,,0\n\n4000,g,,,,0\n", "1002",
       "1000,a,,,,0\n1001,b,,,,0\n\n1002,新土,    ,    ,    ,0000\n4000,g,,,,0\n"},
      {"a line that is no code", "1000,a,,,,0\n# notes\n4000,g,,,,0\n", "1001",
       "1000,a,,,,0\n# notes\n1001,新土,    ,    ,    ,0000\n4000,g,,,,0\n"},
      {"an empty supplement", "", "1000", "1000,新土,    ,    ,    ,0000\n"},
      {"no supplement", nullptr, "1000", "1000,新土,    ,    ,    ,0000\n"},
  };
  // The code is one past the last code below 4000 that comes before the first code of 4000 or
  // more, and never below 1000. So 1005 gives 1006, 1200 gives 1201, 0200 gives 1000, and no code
  // at all gives 1000. The record goes straight in front of that first high line (after any blank
  // or non-code line), or at the end when there is none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Supplement());
    fs::remove(Marker());
    // Each case starts clean, so the marker and the additions reflect this case alone.
    ctx.result.dictionaryAdditions.clear();
    WriteCp932(Kishitu(), kBase);
    if (c.supplement) WriteCp932(Supplement(), c.supplement);

    EXPECT_EQ(Resolve("新土"), c.code);
    EXPECT_EQ(ReadCp932(Supplement()), c.after);
    EXPECT_EQ(ReadCp932(Kishitu()), std::string(kBase) + c.code + ",新土,    ,    ,    ,0000\n");
    // The rewrite must leave no XKISHITU.TMP behind in PATDAT.
    EXPECT_FALSE(fs::exists(patdat / "XKISHITU.TMP"));
    EXPECT_TRUE(fs::exists(Marker()));
    ASSERT_EQ(ctx.result.dictionaryAdditions.size(), 1u);
    EXPECT_EQ(ctx.result.dictionaryAdditions[0].name, "新土");
    EXPECT_EQ(ctx.result.dictionaryAdditions[0].code, c.code);
    // fromSupplement false marks a name that received a newly made code.
    EXPECT_FALSE(ctx.result.dictionaryAdditions[0].fromSupplement);
  }
}

TEST_F(Dictionary, LinesCopiedUnchangedKeepTheirBytesAndField6TakesTheCallersValue) {
  WriteCp932(Kishitu(), kBase);
  WriteBytes(Supplement(), Cp932("1000, 砂 ,\"x, y\"  ,,,0001\n4000,g,,,,0\n"));
  // The caller's value 7 is written as the four-digit field 0007.
  EXPECT_EQ(ResolveGeologyCode(ctx, "新土", 7), "1001");
  EXPECT_EQ(ReadBytes(Supplement()),
            Cp932("1000, 砂 ,\"x, y\"  ,,,0001\n1001,新土,    ,    ,    ,0007\n4000,g,,,,0\n"));
}

// After the first call the name is in KISHITU.TXT, so the next two are lookups. 別の土 then follows
// 1001 and gets 1002.
TEST_F(Dictionary, TheSameNewNameMetByThreeLayersIsAddedOnce) {
  WriteCp932(Kishitu(), kBase);
  WriteCp932(Supplement(), "1000,a,,,,0\n4000,g,,,,0\n");
  EXPECT_EQ(Resolve("新土"), "1001");
  EXPECT_EQ(Resolve("新土"), "1001");
  EXPECT_EQ(Resolve("新土"), "1001");
  EXPECT_EQ(Resolve("別の土"), "1002");
  EXPECT_EQ(ReadCp932(Supplement()),
            "1000,a,,,,0\n1001,新土,    ,    ,    ,0000\n1002,別の土,    ,    ,    ,0000\n4000,g,,,,0\n");
  EXPECT_EQ(ReadCp932(Kishitu()),
            std::string(kBase) + "1001,新土,    ,    ,    ,0000\n1002,別の土,    ,    ,    ,0000\n");
  EXPECT_EQ(ctx.result.dictionaryAdditions.size(), 2u);
}

TEST_F(Dictionary, AFullRangeStopsTheRunNamingTheSupplement) {
  WriteCp932(Kishitu(), kBase);
  // 3999 comes right before the first high code, so the next code would be 4000. That is refused
  // with a ConversionError, and both files keep their bytes and no addition is recorded.
  WriteCp932(Supplement(), "1000,a,,,,0\n3999,b,,,,0\n4000,g,,,,0\n");
  const std::string kishitu = ReadBytes(Kishitu());
  const std::string supplement = ReadBytes(Supplement());
  try {
    Resolve("新土");
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_NE(e.file().find("XKISHITU.TXT"), std::string::npos) << e.file();
    EXPECT_NE(e.reason().find("新土"), std::string::npos) << e.reason();
  }
  EXPECT_EQ(ReadBytes(Kishitu()), kishitu);
  EXPECT_EQ(ReadBytes(Supplement()), supplement);
  EXPECT_TRUE(ctx.result.dictionaryAdditions.empty());
}

TEST_F(Dictionary, AnAppendedRecordNeverJoinsALastLineWithoutLineEnd) {
  WriteBytes(Kishitu(), Cp932("0100,砂,,,,0"));
  WriteCp932(Supplement(), "4000,g,,,,0");
  EXPECT_EQ(Resolve("新土"), "1000");
  EXPECT_EQ(ReadCp932(Kishitu()), "0100,砂,,,,0\n1000,新土,    ,    ,    ,0000\n");
  EXPECT_EQ(ReadCp932(Supplement()), "1000,新土,    ,    ,    ,0000\n4000,g,,,,0\n");
  // 砂 still resolves to its own record, so the appended line did not merge into it.
  EXPECT_EQ(Resolve("砂"), "0100");
}

TEST_F(Dictionary, ANameWithACommaIsQuotedAndReadsBackAsOneName) {
  WriteCp932(Kishitu(), kBase);
  // The name is written quoted. The second call finds it, so the quoted field reads back as one
  // name with its comma.
  EXPECT_EQ(Resolve("砂,礫"), "1000");
  EXPECT_EQ(ReadCp932(Supplement()), "1000,\"砂,礫\",    ,    ,    ,0000\n");
  EXPECT_EQ(Resolve("砂,礫"), "1000");
  EXPECT_EQ(ctx.result.dictionaryAdditions.size(), 1u);
}

TEST_F(Dictionary, AMarkerThatCannotBeCreatedIsAWarningOnly) {
  // The program directory does not exist, so the marker cannot be made, yet all three additions
  // still succeed.
  tp.platform.SetProgramDir(tp.root / "no-such-folder");
  WriteCp932(Kishitu(), kBase);
  EXPECT_EQ(Resolve("新土"), "1000");
  EXPECT_EQ(Resolve("二番目の土"), "1001");
  EXPECT_EQ(Resolve("三番目の土"), "1002");
  // Said once, at the end of the run, with the number of additions it concerns.
  EXPECT_TRUE(ctx.result.warnings.empty());
  WarnMarkerNotMade(ctx);
  // A second call must not add a second warning.
  WarnMarkerNotMade(ctx);
  ASSERT_EQ(ctx.result.warnings.size(), 1u);
  const std::string& warning = ctx.result.warnings[0];
  // rfind at position 0 checks that the warning begins with this text.
  EXPECT_EQ(warning.rfind("目印ファイル PATADD.txt を作成できません: ", 0), 0u) << warning;
  EXPECT_NE(warning.find("no-such-folder"), std::string::npos) << warning;
  EXPECT_NE(warning.find("地質辞書に追加した 3 件の目印がありません。"), std::string::npos) << warning;
  // A marker already present is left as it is.
  tp.platform.SetProgramDir(tp.root / "prog");
  WriteBytes(Marker(), "keep");
  EXPECT_EQ(Resolve("別の土"), "1003");
  EXPECT_EQ(ReadBytes(Marker()), "keep");
}

// A new code is never one that either file holds, for any name.
TEST_F(Dictionary, ANewCodeIsNeverOneThatEitherFileHolds) {
  struct Case {
    const char* what;
    const char* active;
    const char* supplement;
    const char* code;
    const char* after;  // the supplement afterwards
  } cases[] = {
      {"a code only KISHITU.TXT holds", "0100,砂,,,,0\n1001,手入力,,,,0\n1002,手入力2,,,,0\n",
       "1000,a,,,,0\n4000,g,,,,0\n", "1003",
       "1000,a,,,,0\n1003,新土,    ,    ,    ,0000\n4000,g,,,,0\n"},
      {"a code of 4000 first, the 1000 range below it", "0100,砂,,,,0\n",
       "4010,g,,,,0\n1000,a,,,,0\n1001,b,,,,0\n1003,c,,,,0\n", "1002",
       "1002,新土,    ,    ,    ,0000\n4010,g,,,,0\n1000,a,,,,0\n1001,b,,,,0\n1003,c,,,,0\n"},
      {"taken up to 3999", "0100,砂,,,,0\n3999,x,,,,0\n", "3998,a,,,,0\n4000,g,,,,0\n", nullptr, nullptr},
  };
  // The start is one past the last code below 4000 that precedes the first high code, and codes
  // held by either file are skipped. Case one starts at 1001; KISHITU.TXT holds 1001 and 1002, so
  // the result is 1003. Case two has nothing before 4010, so it starts at 1000 and skips 1000 and
  // 1001, which the supplement holds further down, giving 1002. Case three starts at 3999, which
  // KISHITU.TXT holds, leaving no free code.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCp932(Kishitu(), c.active);
    WriteCp932(Supplement(), c.supplement);
    const std::string supplement = ReadBytes(Supplement());
    const std::string active = ReadBytes(Kishitu());
    // A null code marks the case that must fail, and both files are then checked to be unchanged.
    if (!c.code) {
      EXPECT_THROW(Resolve("新土"), ConversionError);
      EXPECT_EQ(ReadBytes(Supplement()), supplement);
      EXPECT_EQ(ReadBytes(Kishitu()), active);
      continue;
    }
    EXPECT_EQ(Resolve("新土"), c.code);
    EXPECT_EQ(ReadCp932(Supplement()), c.after);
    EXPECT_EQ(ReadCp932(Kishitu()), std::string(c.active) + c.code + ",新土,    ,    ,    ,0000\n");
  }
}

TEST_F(Dictionary, RecordsGoInFrontOfAFinalEndMark) {
  WriteBytes(Kishitu(), Cp932("0100,砂,,,,0\n") + "\x1A");
  // Both files end in the 0x1A end mark.
  WriteBytes(Supplement(), Cp932("1000,a,,,,0\n4000,g,,,,0\n") + "\x1A");
  EXPECT_EQ(Resolve("新土"), "1001");
  EXPECT_EQ(Resolve("a"), "1000");
  // The new record and then a's copy from the supplement both land in front of the end mark, in
  // the order they were resolved.
  EXPECT_EQ(ReadBytes(Kishitu()),
            Cp932("0100,砂,,,,0\n1001,新土,    ,    ,    ,0000\n1000,a,,,,0\n") + "\x1A");
  EXPECT_EQ(ReadBytes(Supplement()), Cp932("1000,a,,,,0\n1001,新土,    ,    ,    ,0000\n4000,g,,,,0\n") + "\x1A");
  // Found again, not added again.
  EXPECT_EQ(Resolve("新土"), "1001");
  // Two additions: 新土 with a new code, and a taken over from the supplement.
  EXPECT_EQ(ctx.result.dictionaryAdditions.size(), 2u);
}

// A write that fails half-way (the disk full) leaves the file byte for byte as it was, and the error
// names the file; a later run finds nothing cut.
TEST_F(Dictionary, AFailedWriteLeavesTheFileAsItWas) {
  // The fault goes into each file in turn, and the error must name that file.
  for (const char* file : {"KISHITU.TXT", "XKISHITU.TXT"}) {
    SCOPED_TRACE(file);
    WriteBytes(Kishitu(), Cp932("0100,砂,,,,0\n") + "\x1A");
    WriteCp932(Supplement(), "1000,a,,,,0\n4000,g,,,,0\n");
    const std::string active = ReadBytes(Kishitu());
    const std::string supplement = ReadBytes(Supplement());
    tp.platform.InjectWriteFault({file, 7, ENOSPC});  // cut inside the name's first character
    try {
      Resolve("新土");
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(e.file().find(file), std::string::npos) << e.file();
      EXPECT_EQ(e.reason(), std::strerror(ENOSPC));
    }
    tp.platform.ClearWriteFault();
    // The supplement is written before KISHITU.TXT, so a failure on KISHITU.TXT leaves the
    // supplement already holding the record.
    if (std::string(file) == "KISHITU.TXT") {
      EXPECT_EQ(ReadBytes(Kishitu()), active);
      // The supplement already had the record, as when it was written first.
      EXPECT_EQ(ReadCp932(Supplement()), "1000,a,,,,0\n1001,新土,    ,    ,    ,0000\n4000,g,,,,0\n");
    } else {
      EXPECT_EQ(ReadBytes(Supplement()), supplement);
    }
    // No working file, recognised by ".k5vx-" in its name, may remain in PATDAT.
    for (const auto& entry : fs::directory_iterator(patdat))
      EXPECT_EQ(entry.path().filename().string().find(".k5vx-"), std::string::npos) << entry.path();
  }
}

// A dictionary of many short records outgrows the room its size suggests: every name still gives
// the code of its first record, and every name the supplement holds is still taken over.
TEST_F(Dictionary, ManyShortRecordsKeepTheFirstRecordOfEachName) {
  std::string active;
  for (int i = 0; i < 3000; ++i) active += std::to_string(i % 1500 + (i < 1500 ? 0 : 2000)) + ",n" + std::to_string(i % 1500) + "\n";
  std::string supplement;
  // All 1500 supplement records share code 9.
  for (int i = 0; i < 1500; ++i) supplement += "9,s" + std::to_string(i) + "\n";
  WriteCp932(Kishitu(), active);
  WriteCp932(Supplement(), supplement);
  for (int i : {0, 1, 777, 1499}) EXPECT_EQ(Resolve("n" + std::to_string(i)), std::to_string(i));
  for (int i : {0, 1, 1499}) EXPECT_EQ(Resolve("s" + std::to_string(i)), "9");
  // s0 is now in KISHITU.TXT, so the count of additions stays at 3.
  EXPECT_EQ(Resolve("s0"), "9");
  EXPECT_EQ(ctx.result.dictionaryAdditions.size(), 3u);
  // The supplement lines end after the name, so the copies carry four empty fields.
  EXPECT_EQ(ReadCp932(Kishitu()), active + "9,s0,,,,\n9,s1,,,,\n9,s1499,,,,\n");
}

// One store for several runs (a batch): every lookup gives what rereading the files gives, and the
// files hold what converting one borehole at a time leaves.
TEST_F(Dictionary, AStoreStaysEqualToARereadAcrossRuns) {
  WriteCp932(Kishitu(), "0100,砂,,,,0\n1005,手,,,,0\n");
  WriteCp932(Supplement(), "1000,a,,,,0\n1004,取込,x,,,7\n4000,g,,,,0\n");
  const std::vector<std::vector<std::string>> runs = {
      {"新1", "取込", "砂", "新1", "新2"}, {"新2", "新3", "a", "新4", "新1"}, {"新5"}};

  std::vector<std::string> viaStore;
  {
    // This store takes no UI. Each run below has its own context sharing the store, and Commit
    // follows every run.
    ReferenceStore store(tp.platform, ctx.PatdatPath);
    for (const auto& names : runs) {
      ConversionContext run(tp.platform, ui);
      run.PatdatPath = ctx.PatdatPath;
      run.reference = &store;
      for (const std::string& n : names) viaStore.push_back(ResolveGeologyCode(run, n, 0));
      store.Commit();
    }
  }
  const std::string active = ReadBytes(Kishitu());
  const std::string supplement = ReadBytes(Supplement());

  // The files get their starting content again, so the fixture's Resolve reads them afresh.
  WriteCp932(Kishitu(), "0100,砂,,,,0\n1005,手,,,,0\n");
  WriteCp932(Supplement(), "1000,a,,,,0\n1004,取込,x,,,7\n4000,g,,,,0\n");
  std::vector<std::string> reread;
  for (const auto& names : runs)
    for (const std::string& n : names) reread.push_back(Resolve(n));
  EXPECT_EQ(viaStore, reread);
  EXPECT_EQ(ReadBytes(Kishitu()), active);
  EXPECT_EQ(ReadBytes(Supplement()), supplement);
  EXPECT_EQ(viaStore[0], "1006");  // 1005, next to the supplement's 1004, is taken by KISHITU.TXT
  EXPECT_EQ(viaStore[1], "1004");
  // 新1 took 1006 and 新2 takes 1007. In run two 新3 takes 1008 and 新4 takes 1009, so 新5 in run three
  // gets 1010.
  EXPECT_EQ(viaStore[4], "1007");
  EXPECT_EQ(viaStore[6], "1008");
  EXPECT_EQ(viaStore[10], "1010");
}

TEST_F(Dictionary, KonnyuTable) {
  // No konnyu file exists yet, so loading must fail naming KONNYU.TXT.
  EXPECT_FALSE(KonnyuTableExists(tp.platform, ctx.PatdatPath));
  try {
    LoadKonnyuTable(ctx, ctx.PatdatPath);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_NE(e.file().find("KONNYU.TXT"), std::string::npos);
  }
  EXPECT_EQ(FindKonnyuCode(ctx, "粘土"), "0000");  // empty table

  // The blank line is skipped and 70000 and abc are rejected with warnings. The other four lines,
  // including -3, stay in the table.
  WriteCp932(patdat / "konnyu.txt",
             "5,粘土,a,b,100,1\n\n12345,砂,,,,\n70000,礫,,,,\nabc,岩,,,,\n-3,貝殻,,,,\n7,粘土,,,,\n");
  EXPECT_TRUE(KonnyuTableExists(tp.platform, ctx.PatdatPath));
  LoadKonnyuTable(ctx, ctx.PatdatPath);
  ASSERT_EQ(ctx.KonnyuTable.size(), 4u);
  EXPECT_EQ(ctx.result.warnings.size(), 2u);  // 70000 and abc
  EXPECT_EQ(FindKonnyuCode(ctx, "粘土"), "0005");  // first match
  EXPECT_EQ(FindKonnyuCode(ctx, "砂"), "2345");    // last four digits
  EXPECT_EQ(FindKonnyuCode(ctx, "礫"), "0000");
  EXPECT_EQ(FindKonnyuCode(ctx, "粘土 "), "0000");  // exact comparison

  std::string many;
  for (int i = 1; i <= 205; ++i) many += std::to_string(i) + ",n" + std::to_string(i) + ",,,,\n";
  WriteCp932(patdat / "konnyu.txt", many);
  ctx.result.warnings.clear();
  LoadKonnyuTable(ctx, ctx.PatdatPath);
  // Of 205 entries the table keeps kKonnyuCapacity with one warning. n200 is found and n201 is
  // not, so the first 200 are kept.
  EXPECT_EQ(ctx.KonnyuTable.size(), kKonnyuCapacity);
  EXPECT_EQ(ctx.result.warnings.size(), 1u);
  EXPECT_EQ(FindKonnyuCode(ctx, "n200"), "0200");
  EXPECT_EQ(FindKonnyuCode(ctx, "n201"), "0000");
}

}  // namespace
}  // namespace k5vx
