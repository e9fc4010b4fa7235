/*
 * Implements the shared test helpers: a user interface that logs every call and answers questions
 * from a queue, a scratch folder that deletes itself, a platform whose C: and D: drives are
 * subfolders of that scratch folder, and CP932 file I/O that turns "\n" into CR LF and back.
 * TestPlatform builds its Platform from the paths of its TempDir member. This only works because
 * root is declared before platform in support.hpp, so root is constructed first.
 */
#include "support/support.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "common/text.hpp"

namespace k5vx::test {

MsgAnswer ScriptedUi::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                  const std::string& title) {
  messages.push_back({text, icon, buttons, title});
  // A message with only an Ok button asks nothing, so it consumes no scripted answer. Any other
  // buttons take the front of the queue, or Yes once the queue is empty.
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  if (answers.empty()) return MsgAnswer::Yes;
  MsgAnswer a = answers.front();
  answers.pop_front();
  return a;
}

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // create_directory returns false when the path already exists, so a name clash just moves on
    // to another random name, for at most 100 tries.
    fs::path p = fs::temp_directory_path() / ("k5vx-test-" + std::to_string(rd()));
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write permission first: some tests make folders read-only.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ignored;
    // Symlinked folders are skipped so that no permission is changed outside the scratch folder.
    // All errors go into error codes because the destructor must not throw.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The iterator does not visit the root itself, so the root is made writable separately before
  // remove_all.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

static DriveMap TestDrives(const fs::path& root) {
  DriveMap map;
  map.Set('C', root / "c");
  map.Set('D', root / "d");
  return map;
}

TestPlatform::TestPlatform()
    : platform(TestDrives(root.path()), root.path() / "sys", root.path() / "prog") {
  fs::create_directories(root.path() / "c");
  fs::create_directories(root.path() / "d");
  fs::create_directories(root.path() / "sys");
  fs::create_directories(root.path() / "prog");
}

std::string Cp932(const std::string& utf8Text) {
  std::string crlf;
  for (char ch : utf8Text) {
    // Only "\n" is expanded, and a "\r" already in the text is kept: "\r\n" would become "\r\r\n".
    if (ch == '\n') crlf += "\r\n";
    else crlf += ch;
  }
  return EncodeCp932(crlf);
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open and a failed write both raise an error naming the
  // file.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteCp932(const fs::path& file, const std::string& utf8Text) { WriteBytes(file, Cp932(utf8Text)); }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ReadCp932(const fs::path& file) {
  std::string text = DecodeCp932(ReadBytes(file), file.string());
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each CR directly followed by LF is dropped, while a lone CR stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline yields no part after a trailing separator, so one is added here: "a," gives "a" and
  // "".
  if (!text.empty() && text.back() == sep) parts.push_back("");
  return parts;
}

}  // namespace k5vx::test
