// RewriteDepthTexts: depth-keyed texts with continuation records become one numbered line per depth.
#include <gtest/gtest.h>

#include <string>

#include "common/context.hpp"
#include "records/depth_texts.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::WriteBytes;
using test::WriteCp932;

using DepthTexts = test::StageTest;

// Each case writes its input to N12.TXT and compares the whole of N12.TMP. A record whose depth
// field is blank or only spaces adds its text to the entry before it. Entries are numbered by
// depth, not by record, so "4,2,D" becomes entry 2.
TEST_F(DepthTexts, JoinsContinuationRecordsAndNumbersTheEntries) {
  const struct {
    const char* what;
    const char* input;
    const char* expected;
  } cases[] = {
      {"one record", "1,1.5,表土\n", "  1,   1.50,\"表土\"\n"},
      {"continuations", "1,1.5,A\n2,,B\n3, ,C\n4,2,D\n",
       "  1,   1.50,\"ABC\"\n  2,   2.00,\"D\"\n"},
      {"quoted pieces keep their blanks", "1,0.8,\"盛土 \"\n2,,\"(礫混じり)\"\n",
       "  1,   0.80,\"盛土 (礫混じり)\"\n"},
      {"depths are cut, not rounded", "1,2.999,x\n2,12.345,y\n", "  1,   2.99,\"x\"\n  2,  12.34,\"y\"\n"},
      {"blank first depth starts entry 1 at 0", "1,,A\n2,,B\n3,1,C\n",
       "  1,   0.00,\"AB\"\n  2,   1.00,\"C\"\n"},
      {"non-numeric first depth counts as 0", "1,深度,A\n", "  1,   0.00,\"A\"\n"},
      {"first record lacking fields", "1\n", "  1,   0.00,\"\"\n"},
      {"a quote inside the text is not doubled", "1,1,a\"b\n", "  1,   1.00,\"a\"b\"\n"},
      // Bytes but no record (blank lines only): no entry is made up, the output is empty.
      {"blank lines only", "\n  \n", ""},
  };
  // All cases share one dest folder, so each rewrites N12.TXT before the call and expects N12.TMP
  // to hold exactly its own output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCp932(dest / "N12.TXT", c.input);
    RewriteDepthTexts(ctx, "N12");
    EXPECT_EQ(ReadCp932(dest / "N12.TMP"), c.expected);
  }
}

// With a missing or an empty N12.TXT no N12.TMP is written, so an earlier one keeps its bytes. The
// call does not create a missing input.
TEST_F(DepthTexts, MissingOrEmptyInputLeavesAnOlderOutputAsItWas) {
  WriteCp932(dest / "N12.TMP", "older\n");
  RewriteDepthTexts(ctx, "N12");  // missing
  EXPECT_EQ(ReadCp932(dest / "N12.TMP"), "older\n");
  EXPECT_FALSE(fs::exists(dest / "N12.TXT"));
  WriteBytes(dest / "N12.TXT", "");
  RewriteDepthTexts(ctx, "N12");  // empty
  EXPECT_EQ(ReadCp932(dest / "N12.TMP"), "older\n");
}

}  // namespace
}  // namespace k5vx
