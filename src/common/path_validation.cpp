#include "common/path_validation.hpp"

#include <string>

#include "common/text.hpp"

namespace k5vx {

namespace {

const char* const kDriveLetterMessage =
    "規定値のドライブ名が正しくありません。ドライブ名は１文字のアルファベットと \":\" でなければいけません。  例 \"C:\", \"D:\"...";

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
  const int chars = CharLength(path);
  bool secondByteIsColon = chars >= 2 && IsSingleByteChar(path) && MidChars(path, 2, 1) == ":";
  if (!secondByteIsColon) {
    ui.ShowMessage(kDriveLetterMessage, MsgIcon::Information, MsgButtons::Ok, "");
    return false;
  }

  // Typed with "/" after a drive letter: the program's own separator is "\".
  for (char& c : path)
    if (c == '/') c = '\\';

  if (path.find_first_of("*?") != std::string::npos) return false;

  // A separator after the drive ("C:a" -> "C:\a").
  const size_t third = LeftChars(path, 2).size();
  if (chars > 2 && path[third] != '\\') path.insert(third, 1, '\\');

  // The drive must be mapped and readable; it becomes the current drive.
  char letter = path[0];
  bool asciiLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (!asciiLetter || !platform.SetCurrentDrive(letter)) return false;

  if (path.back() != '\\') path += '\\';
  if (CharLength(path) == 3) return true;
  if (path.find("\\\\") != std::string::npos) return false;
  return true;
}

}  // namespace k5vx
