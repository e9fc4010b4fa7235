/*
 * Reads numbers from text and writes them back as fixed decimal texts without going through the
 * process locale. Parsing tries PlainNumber for the common plain case and NumberPrefix otherwise.
 * Both feed ParsePrefix, which calls std::from_chars and uses Overflows to turn an out-of-range
 * result into infinity or a signed zero. Output rests on PlainDecimal, which rounds through
 * std::to_chars in scientific form and rewrites the digits without an exponent. DecimalText,
 * PrintForm and FormatFixed2 are layers on top of it.
 */
#include "common/numeric.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace k5vx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest number prefix of `text`, blanks (space, tab) left out, in the form std::from_chars
// reads: no "+" sign and "e" for the exponent. `consumed` receives how many bytes of `text` the
// prefix spans (trailing blanks included). Empty when the text holds no digit before its first
// character that cannot belong to a number.
std::string NumberPrefix(std::string_view text, size_t* consumed = nullptr) {
  std::string out;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
    skipBlanks();
  }
  bool anyDigit = false;
  while (i < text.size() && IsDigit(text[i])) {
    out += text[i++];
    anyDigit = true;
    // Skipping blanks after every digit is what makes "1 2" read as "12".
    skipBlanks();
  }
  if (i < text.size() && text[i] == '.') {
    out += '.';
    ++i;
    skipBlanks();
    while (i < text.size() && IsDigit(text[i])) {
      out += text[i++];
      anyDigit = true;
      skipBlanks();
    }
  }
  // A sign or a point with no digit ("-", ".") gives an empty prefix and consumed 0, which
  // ParsePrefix turns into 0.
  if (!anyDigit) {
    if (consumed) *consumed = 0;
    return {};
  }
  size_t end = i;
  // The exponent counts only when at least one digit follows, so "1E" or "1E-" keeps end before
  // the letter and reads 1. D and d are accepted like E and written as "e" for from_chars.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    size_t j = i + 1;
    while (j < text.size() && IsBlank(text[j])) ++j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') exponent += '-';
      ++j;
      while (j < text.size() && IsBlank(text[j])) ++j;
    }
    bool expDigit = false;
    while (j < text.size() && IsDigit(text[j])) {
      exponent += text[j++];
      expDigit = true;
      while (j < text.size() && IsBlank(text[j])) ++j;
    }
    if (expDigit) {
      out += exponent;
      end = j;
    }
  }
  if (consumed) *consumed = end;
  return out;
}

// For a prefix that std::from_chars found out of range: true when it is too large (rather than
// too small) for the type.
bool Overflows(std::string_view prefix) {
  // position is the count of integer digits for a value of at least 1, or minus the zeros after
  // the point otherwise. position plus exponent then gives the order of magnitude. "5e400" gives 1
  // + 400 > 0, so it overflows. "0.001e-400" gives -2 - 400, so it is too small.
  size_t i = prefix[0] == '-' ? 1 : 0;
  long long position = 0;  // decimal exponent of the first non-zero digit, plus one
  bool seenPoint = false;
  bool found = false;
  long long intDigits = 0;
  long long leadingFractionZeros = 0;
  for (; i < prefix.size() && prefix[i] != 'e'; ++i) {
    if (prefix[i] == '.') {
      seenPoint = true;
      continue;
    }
    if (!found && prefix[i] == '0') {
      if (seenPoint) ++leadingFractionZeros;
      continue;
    }
    if (!found) found = true;
    if (!seenPoint) ++intDigits;
  }
  position = intDigits > 0 ? intDigits : -leadingFractionZeros;
  long long exponent = 0;
  if (i < prefix.size()) {
    size_t j = i + 1;
    const bool negative = j < prefix.size() && prefix[j] == '-';
    if (negative) ++j;
    // The exponent is clamped at one billion while it is read, so a very long run of exponent
    // digits cannot overflow long long.
    for (; j < prefix.size(); ++j) exponent = std::min<long long>(exponent * 10 + (prefix[j] - '0'), 1000000000LL);
    if (negative) exponent = -exponent;
  }
  return position + exponent > 0;
}

template <typename T>
T ParsePrefix(std::string_view prefix) {
  // An empty prefix means the text held no digit, and its value is 0.
  if (prefix.empty()) return T(0);
  T value{};
  const auto result = std::from_chars(prefix.data(), prefix.data() + prefix.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = prefix[0] == '-';
    if (Overflows(prefix))
      return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    // An underflow keeps its sign: "-1e-400" gives -0.0.
    return negative ? -T(0) : T(0);
  }
  // Any other from_chars failure also yields 0.
  if (result.ec != std::errc()) return T(0);
  return value;
}

// Sign, significant digits (trailing zeros removed) and decimal exponent of `value` rounded to
// `digits` significant digits.
template <typename T>
std::string PlainDecimal(T value, int digits) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
  if (value == 0) return " 0";
  const bool negative = value < 0;
  char buf[64];
  // Example, 12.5 at 15 digits: to_chars gives 1.25000000000000e+01. The mantissa loses the point
  // and its trailing zeros, leaving "125" with exponent 1. So intLength is 2 and the text is "
  // 12.5".
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, digits - 1);
  const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
  const size_t ePos = text.find('e');
  std::string mantissa;
  for (char c : text.substr(0, ePos))
    if (c != '.') mantissa += c;
  int exponent = 0;
  std::string_view expText = text.substr(ePos + 1);
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out(1, negative ? '-' : ' ');
  if (exponent >= 0) {
    const size_t intLength = static_cast<size_t>(exponent) + 1;
    if (mantissa.size() <= intLength) {
      out += mantissa;
      out.append(intLength - mantissa.size(), '0');
    } else {
      out += mantissa.substr(0, intLength);
      out += '.';
      out += mantissa.substr(intLength);
    }
  } else {
    // Below 1 there is no digit before the point. 0.025 has exponent -2, so one zero goes between
    // the point and "25": " .025".
    out += '.';
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += mantissa;
  }
  return out;
}

// Most numbers in the files are plain: leading blanks, an optional minus, digits with at most one
// point, and nothing after them. Their number prefix is the text itself without the blanks; the
// others (blanks inside, a plus sign, an exponent, trailing text) go through NumberPrefix.
std::optional<std::string_view> PlainNumber(std::string_view text) {
  // A second point, a plus sign, a blank inside or any other character makes the text not plain.
  // The view returned starts at the minus or the first digit.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && text[i] == '-') ++i;
  bool anyDigit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i]))
      anyDigit = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!anyDigit) return std::nullopt;
  return text.substr(start);
}

template <typename T>
T ParseNumber(std::string_view text) {
  if (const auto plain = PlainNumber(text)) return ParsePrefix<T>(*plain);
  return ParsePrefix<T>(NumberPrefix(text));
}

}  // namespace

double NumVal(std::string_view text) { return ParseNumber<double>(text); }

float NumValF(std::string_view text) { return ParseNumber<float>(text); }

bool IsWholeNumberText(std::string_view text) {
  size_t consumed = 0;
  // consumed includes blanks inside and after the prefix, and the loop rejects anything else after
  // it. So "12 3" is whole and reads 123, while "12a" is not whole.
  if (NumberPrefix(text, &consumed).empty()) return false;
  for (size_t i = consumed; i < text.size(); ++i)
    if (!IsBlank(text[i])) return false;
  return true;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1;
  // At exactly half the even neighbour wins. For -1.5 the floor is -2, fmod gives zero, so the
  // result is -2.
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

std::optional<int16_t> ToInt16(double value) {
  if (std::isnan(value)) return std::nullopt;
  const double rounded = RoundHalfEven(value);
  // The range check is on the rounded value: 32767.4 gives 32767, but 32767.5 rounds to 32768 and
  // gives nothing.
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<int16_t>(rounded);
}

std::optional<int16_t> ParseInt16Exact(std::string_view text) {
  bool blank = true;
  for (char c : text)
    if (!IsBlank(c)) {
      blank = false;
      break;
    }
  // Text that is empty or only blanks counts as 0 rather than as no number.
  if (blank) return int16_t{0};
  if (!IsWholeNumberText(text)) return std::nullopt;
  const double value = NumVal(text);
  // A fraction is refused even when it fits. "1.5" gives nothing, but "1.5E1" reads 15 and is
  // accepted.
  if (value != std::trunc(value) || value < -32768.0 || value > 32767.0) return std::nullopt;
  return static_cast<int16_t>(value);
}

std::string DecimalText(double value) { return PlainDecimal(value, 15); }

std::string DecimalTextF(float value) { return PlainDecimal(value, 7); }

std::string PrintForm(double value) { return DecimalText(value) + ' '; }

std::string PrintFormF(float value) { return DecimalTextF(value) + ' '; }

std::string FormatFixed2(int width, float value) {
  if (width <= 0) return {};
  // The blank or minus in front comes first. Example: 3.14159f renders " 3.14159", loses the
  // blank, and is cut to "3.14". 0.5f renders " .5" and becomes "0.50".
  std::string text = DecimalTextF(value);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  const size_t point = text.find('.');
  if (point == std::string::npos) {
    text += ".00";
  } else {
    if (point == 0) {
      text.insert(0, "0");
    } else {
      // A negative value below 1 renders as "-.25", with the point right after the minus, so it is
      // rebuilt as "-0.25".
      const size_t minus = text.find('-');
      if (minus != std::string::npos && point - minus == 1) text = "-0." + text.substr(point + 1);
    }
    const size_t p = text.find('.');
    const size_t after = text.size() - p - 1;
    // Fewer than two digits after the point are padded with zeros, and more are cut without
    // rounding: 1.999f stays "1.99".
    if (after < 2) text.append(2 - after, '0');
    else text.resize(p + 3);
  }
  // Padding on the left and keeping the last width characters right-justifies short text and drops
  // the front of long text. Width 4 with "123.45" gives "3.45".
  std::string padded(static_cast<size_t>(width), ' ');
  padded += text;
  return padded.substr(padded.size() - static_cast<size_t>(width));
}

}  // namespace k5vx
