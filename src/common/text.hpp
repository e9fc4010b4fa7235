// The text layer: text inside the program is UTF-8, text in every file is CP932 (Windows-31J).
// Conversion between the two happens only here, through tables made from the C library's iconv
// CP932 converter when the program is built (tools/cp932_tablegen.cpp). "Characters" are code points; "bytes" are the
// CP932 bytes of a text. "Blank" is U+0020 only: tabs and full-width spaces are kept by trims.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k5vx {

// ---- CP932 codec -------------------------------------------------------------------------------

// Decodes CP932 bytes to UTF-8. Throws DataError naming `fileLabel`, the 1-based line, the 0-based
// byte offset and the offending bytes in hex when the bytes are not valid CP932. The single bytes
// 0x80, 0xA0, 0xFD, 0xFE, 0xFF decode to U+0080, U+F8F0, U+F8F1, U+F8F2, U+F8F3.
std::string DecodeCp932(std::string_view bytes, std::string_view fileLabel = {});

// Encodes UTF-8 to CP932 bytes (the inverse of DecodeCp932). Throws DataError when a character
// has no CP932 form; `fileLabel` names the file being written, when known.
std::string EncodeCp932(std::string_view utf8, std::string_view fileLabel = {});

// EncodeCp932 appending to `out`; on an error `out` is left as it was.
void AppendCp932(std::string& out, std::string_view utf8, std::string_view fileLabel = {});

// The number of CP932 bytes EncodeCp932 would give (the same DataError when there is none).
int64_t Cp932Length(std::string_view utf8);

// True when `bytes` are valid CP932 (no exception).
bool IsValidCp932(std::string_view bytes);

// 1-based line of the byte at `offset` (line ends CR LF, LF or CR).
int64_t LineOf(std::string_view bytes, size_t offset);

// ---- byte-counted helpers (CP932 bytes) --------------------------------------------------------
// A cut that splits a double-byte character turns the orphaned half into one blank, so the byte
// width stays exact and the result stays valid CP932.

std::string LeftBytes(std::string_view text, int n);
std::string RightBytes(std::string_view text, int n);
// `start` is 1-based; at most `length` bytes from there.
std::string MidBytes(std::string_view text, int start, int length);
int ByteLength(std::string_view text);
// True when the first character of `text` takes one byte in CP932: ASCII, half-width katakana and
// the five special single bytes (U+0080, U+F8F0..U+F8F3). No exception for characters outside CP932.
bool IsSingleByteChar(std::string_view text);

// ---- character-counted helpers (code points) ---------------------------------------------------

int CharLength(std::string_view text);
std::string LeftChars(std::string_view text, int n);
std::string RightChars(std::string_view text, int n);
// `start` is 1-based; length < 0 means "to the end".
std::string MidChars(std::string_view text, int start, int length = -1);

// The text preceded by w blanks, keeping the rightmost w characters.
std::string RightAlign(std::string_view text, int w);

// Total number of occurrences in `text` of each character of `set`.
int CountChars(std::string_view text, std::string_view set);

// Splits at every character of `separators`. Returns the pieces in order (a text with n separators
// gives n + 1 pieces; a trailing separator gives an empty last piece). Component i of a path in the
// driver's 1-based counting is element i - 1.
std::vector<std::string> SplitText(std::string_view text, std::string_view separators);

// Rewrites a decimal number text into fixed integer and fraction digit counts ("12.5", 4, 2 ->
// "0012.50"); an all-blank text is left unchanged. No rounding.
void PadDecimal(std::string& text, int intDigits, int fracDigits);

// The 8-digit third-level grid square code; 8 blanks when latitude or longitude is 0.
std::string MeshCode(float latD, float latM, float latS, float lonD, float lonM, float lonS);

// ---- trimming (U+0020 only) --------------------------------------------------------------------

std::string TrimBlanks(std::string_view text);
std::string TrimLeading(std::string_view text);
std::string TrimTrailing(std::string_view text);

// ASCII-only case folding, used for file names, drive letters and the PATDAT folder name.
char AsciiUpper(char c);
std::string AsciiUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace k5vx
