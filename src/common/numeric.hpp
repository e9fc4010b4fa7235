// Numbers in text: the numeric value of a text, rounding, and the decimal texts written to files.
// Nothing here depends on the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace k5vx {

// Numeric value of a text: blanks (space, tab) anywhere are ignored; then an optional sign,
// digits, an optional "." and digits, an optional exponent (E, e, D or d, optional sign, at least
// one digit); the longest such prefix counts; 0 when there is no digit.
// "12abc" -> 12, "1 2" -> 12, "" -> 0, "1E2" -> 100, ".5" -> 0.5, full-width digits -> 0.
double NumVal(std::string_view text);
// The same prefix parsed straight to single precision.
float NumValF(std::string_view text);
// True when the whole text (blanks aside) is one number as NumVal reads it, and not empty.
bool IsWholeNumberText(std::string_view text);

// Rounds half to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
double RoundHalfEven(double value);
// The value rounded half to even, when it fits in 16 bits; nothing otherwise.
std::optional<int16_t> ToInt16(double value);
// The text's numeric value, when it is a whole number in -32768..32767 (no rounding).
std::optional<int16_t> ParseInt16Exact(std::string_view text);

// Decimal text: a blank (or "-"), the value rounded to 15 significant digits, trailing zeros and
// a trailing point removed, no digit before the point below 1: " 5", " 12.5", " .5", "-.25".
std::string DecimalText(double value);
// The same for a single-precision value, rounded to 7 significant digits.
std::string DecimalTextF(float value);
// The numeric print form: the decimal text followed by one blank (" 5 ").
std::string PrintForm(double value);
std::string PrintFormF(float value);

// The value with exactly two digits after the point, cut (not rounded) after rendering it with 7
// significant digits, right-justified in `width` characters (leftmost characters lost when longer).
std::string FormatFixed2(int width, float value);

}  // namespace k5vx
