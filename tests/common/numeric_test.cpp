// Numbers in text: numeric value, rounding, decimal text and the fixed two-decimal column.
#include "common/numeric.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

#include "support/support.hpp"

namespace k5vx {
namespace {

// NumVal reads the longest number at the start and skips blanks even inside it, so "1 2" gives 12
// and "- 5" gives -5. D works as an exponent marker like E, and an exponent with no digits is
// dropped ("1E+" gives 1). A comma, a second point or sign, full-width digits or a full-width
// space end the number; if nothing was read, the result is 0.
TEST(NumVal, LongestNumberPrefixWithBlanksIgnored) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"12abc", 12},   {"1 2", 12},        {"", 0},        {"1E2", 100},   {"10.0", 10},       {".5", 0.5},
      {"-.25", -0.25}, {"  -3.5  ", -3.5}, {"+7", 7},      {"- 5", -5},    {"1D3", 1000},      {"1d-2", 0.01},
      {"2e+1", 20},    {"1 E 2", 100},     {"1E", 1},      {"1E+", 1},     {"3ex", 3},         {"abc", 0},
      {"-", 0},        {".", 0},           {"\t4\t", 4},   {"1.5.3", 1.5}, {"5.", 5},          {"１２", 0},
      {"0012", 12},    {"1,2", 1},         {"\u30002", 0}, {"  12", 12},   {"-12.75", -12.75}, {"1..2", 1},
      {"--1", 0},      {"-1-", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(NumVal(c.text), c.value);
  }
}

// Overflow is no error: past the double range, whether by exponent or by 401 digits, the result is
// signed infinity, and below it the result is zero; NumValF does the same at the float limits.
TEST(NumVal, OutOfRangeGivesInfinityOrZero) {
  EXPECT_EQ(NumVal("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumVal("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumVal("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumVal("1e-400"), 0.0);
  EXPECT_EQ(NumVal("0.000001e-320"), 0.0);
  EXPECT_EQ(NumValF("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NumValF("1e-50"), 0.0f);
}

TEST(NumValF, ParsesStraightToSinglePrecision) {
  EXPECT_EQ(NumValF("1.3"), 1.3f);
  EXPECT_EQ(NumValF(" 2.675 "), 2.675f);
  EXPECT_EQ(NumValF("12abc"), 12.0f);
  // Just below the midpoint between 1 + 2^-23 and 1 + 2^-22: going through double first would
  // round to the midpoint and then up to the even neighbour.
  EXPECT_EQ(NumValF("1.0000001788139343261718749"), 1.0f + std::ldexp(1.0f, -23));
}

// Makes LC_NUMERIC a locale with a decimal comma: an installed one, or else one built into
// `scratch` with localedef (the front end sets the locale from the environment, so a user with such
// a locale is the case to cover). False when neither works.
bool UseDecimalCommaLocale(const test::TempDir& scratch) {
  // setlocale returns null for a name it cannot load, so the first installed locale that loads
  // ends the search.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  const std::string target = (scratch.path() / "de_DE.UTF-8").string();
  const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  ::setenv("LOCPATH", scratch.path().c_str(), 1);
  const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  return ok;
}

TEST(NumVal, DoesNotDependOnTheLocale) {
  // The name is copied at once because the next setlocale call can overwrite the string it points
  // to; the copy is used to restore the locale at the end.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  test::TempDir scratch;
  if (!UseDecimalCommaLocale(scratch)) GTEST_SKIP() << "no locale with a decimal comma available";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the locale is in force
  EXPECT_EQ(NumVal("1.5"), 1.5);
  EXPECT_EQ(NumValF("2.25"), 2.25f);
  // With a decimal comma in force, "1,5" still stops at the comma and gives 1, and every formatter
  // below still writes a point.
  EXPECT_EQ(NumVal("1,5"), 1);
  EXPECT_EQ(DecimalText(1.5), " 1.5");
  EXPECT_EQ(DecimalTextF(-0.25f), "-.25");
  EXPECT_EQ(PrintForm(12.5), " 12.5 ");
  EXPECT_EQ(FormatFixed2(7, 2.5f), "   2.50");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// Unlike NumVal, the whole text must be one number: trailing text or an exponent without digits
// makes it false. Empty or blank text is false here, though NumVal reads it as 0.
TEST(IsWholeNumberText, WholeTextMustBeOneNumber) {
  EXPECT_TRUE(IsWholeNumberText("12"));
  EXPECT_TRUE(IsWholeNumberText(" -1.5 "));
  EXPECT_TRUE(IsWholeNumberText("1E2"));
  EXPECT_TRUE(IsWholeNumberText("1 2"));
  EXPECT_FALSE(IsWholeNumberText("12abc"));
  EXPECT_FALSE(IsWholeNumberText("1E"));
  EXPECT_FALSE(IsWholeNumberText(""));
  EXPECT_FALSE(IsWholeNumberText("   "));
  EXPECT_FALSE(IsWholeNumberText("-"));
  EXPECT_FALSE(IsWholeNumberText("."));
}

// Ties go to the even neighbour on both sides of zero. 0.49999999999999994, the largest double
// below one half, must give 0, which adding 0.5 and flooring would not.
TEST(Rounding, HalfToEven) {
  const struct {
    double value;
    double rounded;
  } cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},  {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
               {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7, 7}, {0.49999999999999994, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
  }
}

TEST(Rounding, ToInt16) {
  EXPECT_EQ(ToInt16(2.5), int16_t{2});
  EXPECT_EQ(ToInt16(-3.5), int16_t{-4});
  EXPECT_EQ(ToInt16(32767.4), int16_t{32767});
  EXPECT_EQ(ToInt16(32767.5), std::nullopt);  // rounds to 32768
  EXPECT_EQ(ToInt16(-32768.5), int16_t{-32768});
  EXPECT_EQ(ToInt16(-32769), std::nullopt);
  EXPECT_EQ(ToInt16(std::nan("")), std::nullopt);
  EXPECT_EQ(ToInt16(std::numeric_limits<double>::infinity()), std::nullopt);
}

// The value must be whole with nothing after it; "1.0" passes, and empty text gives 0.
TEST(Rounding, ParseInt16Exact) {
  EXPECT_EQ(ParseInt16Exact("12"), int16_t{12});
  EXPECT_EQ(ParseInt16Exact(" -5 "), int16_t{-5});
  EXPECT_EQ(ParseInt16Exact("1.0"), int16_t{1});
  EXPECT_EQ(ParseInt16Exact("-32768"), int16_t{-32768});
  EXPECT_EQ(ParseInt16Exact(""), int16_t{0});
  EXPECT_EQ(ParseInt16Exact("1.5"), std::nullopt);
  EXPECT_EQ(ParseInt16Exact("32768"), std::nullopt);
  EXPECT_EQ(ParseInt16Exact("12abc"), std::nullopt);
  EXPECT_EQ(ParseInt16Exact("abc"), std::nullopt);
}

// A blank stands where a minus would, and a zero before the point is dropped. With 15 significant
// digits kept, 123456789012345678 becomes 123456789012346 followed by zeros, 9.999999999999998
// becomes 10, and 1.3f widened shows its binary error.
TEST(DecimalText, FifteenSignificantDigitsNoLeadingZero) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {5, " 5"},
      {12.5, " 12.5"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {0, " 0"},
      {-0.0, " 0"},
      {-3, "-3"},
      {100, " 100"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},
      {123456789012345678.0, " 123456789012346000"},
      {0.0000123, " .0000123"},
      {9.999999999999998, " 10"},
      {static_cast<double>(1.3f), " 1.29999995231628"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalText(c.value), c.text);
  }
}

// Seven significant digits: 16777216 prints as 16777220.
TEST(DecimalText, SinglePrecisionSevenDigits) {
  const struct {
    float value;
    std::string text;
  } cases[] = {
      {1.3f, " 1.3"},     {0.1f, " .1"},         {2.675f, " 2.675"}, {-0.25f, "-.25"},
      {0.99999994f, " .9999999"}, {16777216.0f, " 16777220"}, {3.0f, " 3"},   {0.0f, " 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalTextF(c.value), c.text);
  }
}

TEST(DecimalText, PrintFormEndsWithOneBlank) {
  EXPECT_EQ(PrintForm(5), " 5 ");
  EXPECT_EQ(PrintForm(-2.5), "-2.5 ");
  EXPECT_EQ(PrintFormF(0.5f), " .5 ");
}

// The value is cut, not rounded, to two decimals (2.999 gives 2.99) and right-aligned in the
// width. Text longer than the width loses its leftmost characters, so 12345.00 at width 7 becomes
// 2345.00 and -1234.50 loses its sign.
TEST(FormatFixed2, CutsAfterSevenSignificantDigits) {
  const struct {
    float value;
    std::string text;
  } cases[] = {
      {0.0f, "   0.00"},     {1.0f, "   1.00"},    {0.5f, "   0.50"},    {12.345f, "  12.34"},
      {2.999f, "   2.99"},   {-0.25f, "  -0.25"},  {-1.999f, "  -1.99"},  {-3.0f, "  -3.00"},
      {1234.5f, "1234.50"},  {-0.004f, "  -0.00"}, {2.675f, "   2.67"},   {0.1f, "   0.10"},
      {100.005f, " 100.00"}, {12345.0f, "2345.00"}, {-1234.5f, "1234.50"}, {9999.99f, "9999.99"},
      {-999.99f, "-999.99"}, {0.99999994f, "   0.99"}, {1.3f, "   1.30"}, {-0.5f, "  -0.50"},
      {0.00001f, "   0.00"}, {-0.0f, "   0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatFixed2(7, c.value), c.text);
  }
  // Width 10 fits -1234.50 with two blanks; width 3 keeps the last three characters, and width 0
  // keeps nothing.
  EXPECT_EQ(FormatFixed2(10, -1234.5f), "  -1234.50");
  EXPECT_EQ(FormatFixed2(3, 1.5f), ".50");
  EXPECT_EQ(FormatFixed2(0, 1.5f), "");
}

}  // namespace
}  // namespace k5vx
