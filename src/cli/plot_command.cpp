/*
 * Implements the plot subcommand. Parse reads its arguments. PlotMain resolves the destination
 * folder and output name, reads the borehole and renders SVG, passing it to a renderer when PNG is
 * wanted. WriteOutput then puts the bytes on stdout or in a file. The PNG renderer is a
 * process-wide function that SetPngRenderer can replace; when none is set, PlotMain builds one
 * that runs the helper program beside the executable. SplitPlotCommand lets the main command line
 * find the word plot among global options before PlotMain sees the rest.
 */
#include "cli/plot_command.hpp"

#include <cctype>
#include <fstream>
#include <ostream>

#include "cli/png_helper.hpp"
#include "common/errors.hpp"
#include "common/platform.hpp"
#include "common/text.hpp"
#include "plot/borehole.hpp"
#include "plot/svg.hpp"

namespace k5vx::cli {

namespace {

// A function-local static, so it exists on first use regardless of static initialization order. It
// starts empty, and PlotMain treats an empty renderer as not installed.
PngRenderer& Renderer() {
  static PngRenderer renderer;
  return renderer;
}

struct PlotOptions {
  std::string dest;
  std::string output;
  std::vector<std::pair<char, std::string>> drives;
  bool png = false;
  bool help = false;
};

// Only options starting with "--" accept an attached "=value". -o, --output and --drive otherwise
// take the next argument. A value given to a flag is an error, as is a missing value at the end.
// "--drive D=/mnt/d" yields ('D', "/mnt/d"); the letter must be alphabetic and the directory
// non-empty. A lone "-" counts as positional. With --help, the positional count is not checked.
std::optional<PlotOptions> Parse(const std::vector<std::string>& args, std::string& error) {
  PlotOptions o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasValue = true;
      }
    }
    const bool takesValue = arg == "-o" || arg == "--output" || arg == "--drive";
    if (takesValue && !hasValue) {
      if (i + 1 >= args.size()) {
        error = arg + " には値が必要です。";
        return std::nullopt;
      }
      value = args[++i];
    } else if (!takesValue && hasValue) {
      error = arg + " は値を取りません。";
      return std::nullopt;
    }
    if (arg == "-o" || arg == "--output") o.output = value;
    else if (arg == "--png") o.png = true;
    else if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--drive") {
      if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
        error = "--drive は X=DIR の形で指定してください: " + value;
        return std::nullopt;
      }
      o.drives.emplace_back(value[0], value.substr(2));
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "不明なオプションです: " + arg;
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (o.help) return o;
  if (positional.size() != 1) {
    error = "plot には変換先フォルダを一つ指定してください。";
    return std::nullopt;
  }
  o.dest = positional[0];
  return o;
}

bool EndsWithPng(const std::string& name) {
  return name.size() >= 4 && AsciiUpper(name.substr(name.size() - 4)) == ".PNG";
}

// A host path given relative to the working folder becomes absolute; Windows-form paths stay.
std::string HostAbsolute(const std::string& path) {
  // "" and "-" are returned untouched, so "-" keeps meaning standard output. lexically_normal
  // removes . and .. components without touching the disk.
  if (path.empty() || path == "-" || IsWindowsForm(path)) return path;
  return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

// The folder's own name with an extension, beside the folder: /out/P01/B-1 -> /out/P01/B-1.svg.
std::string BesideFolder(std::string folder, const char* extension) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // Trailing separators are stripped first, so "/out/B-1/" does not become "/out/B-1/.svg"; a lone
  // "/" is kept as it is.
  return folder + extension;
}

// Writes the picture. "-" is standard output. A file is replaced whole (the platform's atomic
// write), except where the name stands for something else: a symbolic link is written through, not
// replaced by a file, and so is a device or pipe (/dev/stdout).
void WriteOutput(Platform& platform, const std::string& output, const std::string& bytes, std::ostream& out) {
  if (output == "-") {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return;
  }
  // symlink_status examines the link itself, not its target. When TryResolve gives nothing, or the
  // status cannot be read, the write falls through to platform.WriteFile.
  if (const std::optional<fs::path> host = platform.TryResolve(output)) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(*host, ec);
    if (!ec && (fs::is_symlink(status) || (fs::exists(status) && !fs::is_regular_file(status)))) {
      std::ofstream file(*host, std::ios::binary | std::ios::trunc);
      file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      file.flush();
      // Checked after the flush, the stream state covers a failed open as well as a failed write.
      if (!file) throw FileError("書き込み", output, host->string(), "書き込めません。");
      return;
    }
  }
  platform.WriteFile(output, bytes);
  platform.SyncWritten();  // the end of this command's run: the picture goes to disk
}

}  // namespace

void SetPngRenderer(PngRenderer renderer) { Renderer() = std::move(renderer); }

// Only these four options are taken to carry a value that must be skipped; every other dash
// argument is skipped alone. The first remaining argument decides the result. Example:
// ["--patdat", "/p", "plot", "B-1"] gives rest ["--patdat", "/p", "B-1"].
bool SplitPlotCommand(const std::vector<std::string>& args, std::vector<std::string>& rest) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--patdat" || arg == "--system-dir" || arg == "--program-dir" || arg == "--drive") {
      ++i;  // the option's value
      continue;
    }
    if (arg.rfind("-", 0) == 0) continue;
    if (arg != "plot") return false;
    rest = args;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

std::string PlotUsageText() {
  return "使い方: k5vx plot [オプション] 変換先\n"
         "  変換済みのフォルダから柱状図 (SVG) を作ります。既定の出力はフォルダ名に .svg を付けた\n"
         "  ファイルで、フォルダと同じ場所に置きます。\n"
         "オプション:\n"
         "  -o, --output FILE  出力ファイル (名前が .png で終わると PNG。- は標準出力)\n"
         "  --png              PNG で出力します\n"
         "  --drive X=DIR      ドライブ X: を DIR に割り当てます (繰り返し可)\n"
         "終了コード: 0 正常終了, 1 引数の誤り, 2 読み書きのエラー, 3 描くものがない\n";
}

// Usage errors print the message, then the usage text, on stderr. PNG is chosen by --png or by an
// output name ending in .png. An installed renderer is used first. Otherwise the helper is checked
// before anything is read, so a missing helper ends at once with kExitUsage.
int PlotMain(const std::vector<std::string>& args, Environment& env) {
  std::string error;
  const std::optional<PlotOptions> parsed = Parse(args, error);
  if (!parsed) {
    env.err << "k5vx: " << error << "\n" << PlotUsageText();
    return kExitUsage;
  }
  const PlotOptions& o = *parsed;
  if (o.help) {
    env.out << PlotUsageText();
    return kExitOk;
  }
  const bool png = o.png || EndsWithPng(o.output);
  PngRenderer renderer = Renderer();
  if (png && !renderer) {
    const std::filesystem::path helper = PngHelperPath(env.executableDir);
    if (!IsRunnableProgram(helper)) {
      env.err << "k5vx: PNG を書くプログラム " << kPngHelperName << " が k5vx と同じフォルダにありません: "
              << helper.string() << "\n"
              << "  (" << kPngHelperName << " は Qt のある環境で k5vx と一緒に作られます。) SVG で出力してください。\n";
      return kExitUsage;
    }
    renderer = [helper](const std::string& svg) { return RenderPngThrough(helper, svg); };
  }

  try {
    Platform platform = Platform::FromEnvironment(env.executableDir);
    // Each --drive maps a letter to its directory, made absolute against the working folder, in
    // command-line order.
    for (const auto& [letter, dir] : o.drives) platform.drives().Set(letter, std::filesystem::absolute(dir));
    const std::string dest = HostAbsolute(o.dest);
    // Without -o, the picture goes beside the folder: dest /out/P01/B-1 with --png gives
    // /out/P01/B-1.png.
    const std::string output = o.output.empty() ? BesideFolder(dest, png ? ".png" : ".svg") : HostAbsolute(o.output);

    const plot::Borehole borehole = plot::ReadBorehole(platform, dest);
    const std::string svg = plot::RenderSvg(borehole);
    WriteOutput(platform, output, png ? renderer(svg) : svg, env.out);

    for (const std::string& w : borehole.warnings) env.err << "注意: " << w << "\n";
    // With the picture on standard output, the account goes to stderr.
    (output == "-" ? env.err : env.out) << "柱状図を書き込みました: " << output << "\n"
            << "地層 " << borehole.layers.size() << " 層, N値 " << borehole.nValues.size() << " 点, 注意 "
            << borehole.warnings.size() << " 件\n";
    return kExitOk;
  } catch (const plot::NothingToDraw& e) {
    env.err << "k5vx: 柱状図を作れません。\n" << DescribeError(e) << "\n";
    return kExitRefused;
  } catch (const ConversionError& e) {
    env.err << "k5vx: 柱状図の作成を中止しました。\n" << DescribeError(e) << "\n";
    return kExitError;
  } catch (const std::exception& e) {
    env.err << "k5vx: 柱状図の作成を中止しました。\n" << e.what() << "\n";
    return kExitError;
  }
}

}  // namespace k5vx::cli
