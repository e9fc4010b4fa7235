#include "records/code_list.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code_list_fixture.hpp"

namespace k5vx::test {
namespace {

class CodeListTest : public CodeListFixture {};

// A code standing on several lines, spelt in several ways: the first and the last of its lines,
// whichever lines lie between them; a code on no line finds nothing.
TEST_F(CodeListTest, FirstAndLastOfEachCode) {
  List("L4.txt", "1,一\n2,二\n01,一の二\n3,三\n1.0,一の三\n0,零\n-0,負の零\n2,二の二\n1e0,一の四\n");
  const CodeList list = ReadCodeList(ctx, "L4.txt");
  ASSERT_EQ(list.entries().size(), 9u);
  EXPECT_EQ(list.path(), "C:\\PATDAT\\L4.txt");

  struct Case {
    double code;
    const char* first;  // nullptr: no match
    const char* last;
  };
  const Case cases[] = {
      {1, "一", "一の四"},     {2, "二", "二の二"},    {3, "三", "三"},
      {0, "零", "負の零"},     {-0.0, "零", "負の零"}, {4, nullptr, nullptr},
      {1.5, nullptr, nullptr}, {-1, nullptr, nullptr}, {NAN, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string* first = list.FirstMatch(c.code);
    const std::string* last = list.LastMatch(c.code);
    if (c.first == nullptr) {
      EXPECT_EQ(first, nullptr);
      EXPECT_EQ(last, nullptr);
      continue;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*first, c.first);
    EXPECT_EQ(*last, c.last);
  }
}

TEST_F(CodeListTest, NanCodeMatchesNothingAndAnEmptyListNothingAtAll) {
  const CodeList list("x", {{NAN, "無"}, {5, "五"}, {NAN, "無二"}});
  EXPECT_EQ(list.FirstMatch(NAN), nullptr);
  EXPECT_EQ(list.LastMatch(NAN), nullptr);
  ASSERT_NE(list.LastMatch(5), nullptr);
  EXPECT_EQ(*list.LastMatch(5), "五");
  EXPECT_EQ(CodeList().FirstMatch(0), nullptr);
}

}  // namespace
}  // namespace k5vx::test
