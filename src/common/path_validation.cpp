#include "common/path_validation.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace k5vx {

namespace {

const char* const kDriveLetterMessage =
    "規定値のドライブ名が正しくありません。ドライブ名は１文字のアルファベットと \":\" でなければいけません。  例 \"C:\", \"D:\"...";

// Byte length of the UTF-8 character starting at `text[i]`.
size_t CharBytes(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return i + n <= text.size() ? n : text.size() - i;
}

char32_t CodePoint(std::string_view text, size_t i) {
  size_t n = CharBytes(text, i);
  auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  if (n == 1) return byte(0);
  char32_t cp = byte(0) & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  return cp;
}

// Characters that take one byte in the Windows Japanese code page: ASCII, half-width katakana and
// the five single bytes outside both (0x80, 0xA0, 0xFD to 0xFF).
bool IsSingleByteInCodePage(char32_t cp) {
  return cp < 0x80 || cp == 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) || (cp >= 0xF8F0 && cp <= 0xF8F3);
}

// Byte offsets where the characters of `text` begin.
std::vector<size_t> CharStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) starts.push_back(i);
  return starts;
}

}  // namespace

bool ValidateFolderPath(std::string& path, Platform& platform, UserInterface& ui) {
  // Surrounding blanks go.
  size_t first = path.find_first_not_of(' ');
  if (first == std::string::npos) path.clear();
  else path = path.substr(first, path.find_last_not_of(' ') - first + 1);

  // A host absolute path is taken in the Windows form of the drive that holds it.
  if (!path.empty() && path.front() == '/') {
    auto windows = platform.drives().ToWindows(fs::path(path));
    if (!windows) return false;
    path = *windows;
  }

  // The drive letter and colon: the second byte in the code page must be ":" (a relative host path
  // fails here too). ":" is never the trail byte of a double-byte character, so the second byte is
  // ":" exactly when the first character takes one byte and the second is ":".
  std::vector<size_t> starts = CharStarts(path);
  bool secondByteIsColon = starts.size() >= 2 && IsSingleByteInCodePage(CodePoint(path, 0)) &&
                           path[starts[1]] == ':';
  if (!secondByteIsColon) {
    ui.ShowMessage(kDriveLetterMessage, MsgIcon::Information, MsgButtons::Ok, "");
    return false;
  }

  // Typed with "/" after a drive letter: the program's own separator is "\".
  for (char& c : path)
    if (c == '/') c = '\\';

  if (path.find_first_of("*?") != std::string::npos) return false;
  if (CodePoint(path, starts[1]) != U':') return false;

  if (starts.size() > 2 && path[starts[2]] != '\\') path.insert(starts[2], 1, '\\');

  // The drive must be mapped and readable; it becomes the current drive.
  char letter = path[0];
  bool asciiLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (!asciiLetter || !platform.SetCurrentDrive(letter)) return false;

  if (path.back() != '\\') path += '\\';
  if (CharStarts(path).size() == 3) return true;
  if (path.find("\\\\") != std::string::npos) return false;
  return true;
}

}  // namespace k5vx
