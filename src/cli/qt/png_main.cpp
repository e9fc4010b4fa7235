// k5vx-png: the PNG drawing of `k5vx plot --png`, a program of its own so that k5vx loads no Qt.
// Reads SVG text on standard input and writes the PNG on standard output; on failure writes the
// reason on standard error and ends with exit code 1. `k5vx plot` runs it from beside itself.
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/qt/png_render.hpp"

int main(int argc, char** argv) {
  // Standard error carries the reason of a failure and nothing else: Qt's own notes (no runtime
  // folder, offscreen platform) are not for the user of k5vx.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  if (argc > 1) {
    const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    std::fputs(
        "使い方: k5vx-png < 絵.svg > 絵.png\n"
        "  標準入力の SVG を PNG にして標準出力に書きます (k5vx plot --png が使います)。\n",
        help ? stdout : stderr);
    return help ? 0 : 1;
  }
  std::string svg;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) svg.append(buffer, n);
  if (std::ferror(stdin)) {
    std::fputs("PNG の作成: SVG を読み込めません。\n", stderr);
    return 1;
  }
  try {
    const std::string png = k5vx::cli::RenderPngWithQt(svg);
    if (std::fwrite(png.data(), 1, png.size(), stdout) != png.size() || std::fflush(stdout) != 0) {
      std::fputs("PNG の作成: PNG を書き出せません。\n", stderr);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
