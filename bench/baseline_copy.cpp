// The baseline of the conversion benchmark: what any conversion of the dataset must at least do.
//
//   k5vx_bench_baseline SOURCE DEST REFERENCE
//
// Copies every regular file of SOURCE into DEST (made when missing) and reads every regular file
// of REFERENCE once. One process, no sync, like a plain copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool ReadWhole(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

bool WriteWhole(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: k5vx_bench_baseline SOURCE DEST REFERENCE\n");
    return 1;
  }
  const fs::path source = argv[1], dest = argv[2], reference = argv[3];
  std::error_code ec;
  fs::create_directories(dest, ec);
  std::string bytes;
  for (const auto& entry : fs::directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    if (!ReadWhole(entry.path(), bytes) || !WriteWhole(dest / entry.path().filename(), bytes)) {
      std::fprintf(stderr, "cannot copy %s\n", entry.path().c_str());
      return 2;
    }
  }
  size_t total = 0;
  for (const auto& entry : fs::directory_iterator(reference)) {
    if (!entry.is_regular_file()) continue;
    if (!ReadWhole(entry.path(), bytes)) {
      std::fprintf(stderr, "cannot read %s\n", entry.path().c_str());
      return 2;
    }
    total += bytes.size();
  }
  return total > 0 ? 0 : 2;
}
