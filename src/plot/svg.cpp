/*
 * Builds the borehole picture as one SVG document string. RenderSvg gets the depth layout from
 * ScaleFor, classes each layer name with ClassifySoil, splitting alternations with Alternation
 * first, and colours and labels the classes with SoilClassColour and SoilClassLabel. Elements go
 * out through the small Svg writer, which formats coordinates with FormatNumber and escapes text.
 * They are written in painting order: background, header, scale, layers, total depth, N-values,
 * legend, warnings, so later elements cover earlier ones. The picture's height is fixed before
 * anything is written, from the scale's bottom and the number of warnings.
 */
#include "plot/svg.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "common/text.hpp"

namespace k5vx::plot {

namespace {

// Japanese fonts of the common systems, then the generic family.
constexpr const char* kFontFamily =
    "'IPAGothic', 'IPAexGothic', 'Noto Sans CJK JP', 'Hiragino Sans', 'Yu Gothic', 'Meiryo', "
    "'MS Gothic', sans-serif";

// The wider picture makes room for the N axis, from kNLeft to kNLeft + 300, and for the labels at
// kNTextX.
constexpr double kWidthWithN = 1000;
constexpr double kWidthWithoutN = 500;
constexpr double kPlotTop = 140;        // y of the shallowest depth
constexpr double kAxisX = 70;           // the depth scale's line
constexpr double kColumnLeft = 80;      // the layer column
constexpr double kColumnWidth = 80;
constexpr double kCodeX = 168;          // the code, then the name beside the column
constexpr double kNameX = 206;
constexpr double kBoundaryX = 480;      // boundary depths, right-aligned
// kNTextX is 520 + 50 × 6 + 12 = 832, just right of the N axis.
constexpr double kNTextX = kNLeft + kNMax * kNPerBlow + 12;
constexpr double kMaxPictureHeight = 20000;  // a depth far off the scale must not make a huge picture
// Warnings past this count are summed up in one "ほか N 件" line.
constexpr size_t kMaxWarningsShown = 30;

// Soil keywords, the material a name ends in decides: the main word of a Japanese soil name comes
// last ("礫混り砂質シルト" is a silt with gravel).
struct Keyword {
  const char* text;
  SoilClass soilClass;
};
// A later keyword replaces the current best only when its match ends strictly further along. This
// is why "砂利" is listed before "砂": in "砂利" both start at 0, "砂利" ends at byte 6 and is taken, and
// "砂" ending at 3 is then ignored.
constexpr Keyword kKeywords[] = {
    {"盛土", SoilClass::Fill},     {"埋土", SoilClass::Fill},     {"表土", SoilClass::Fill},
    {"耕作土", SoilClass::Fill},   {"礫", SoilClass::Gravel},     {"玉石", SoilClass::Gravel},
    {"砂利", SoilClass::Gravel},   {"砂", SoilClass::Sand},       {"シルト", SoilClass::Silt},
    {"ローム", SoilClass::Clay},   {"粘土", SoilClass::Clay},     {"粘性土", SoilClass::Clay},
    {"腐植土", SoilClass::Organic}, {"泥炭", SoilClass::Organic}, {"ピート", SoilClass::Organic},
    {"有機質土", SoilClass::Organic}, {"岩", SoilClass::Rock},
};
// A name with one of these is an organic soil, whatever its base material.
constexpr const char* kOrganicMarks[] = {"有機質", "腐植", "泥炭", "ピート"};

// All five XML special characters become entities. Bytes below 0x20 other than tab, newlines
// included, become a space. UTF-8 bytes of 0x80 and above pass unchanged, because the test casts
// to unsigned char.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') out += ' ';
        else out += c;
    }
  }
  return out;
}

// Every coordinate is written with at most two decimals.
std::string N(double v) { return FormatNumber(v, 2); }

// Svg collects the elements line by line in a string stream. str() returns everything written so
// far.
class Svg {
 public:
  void Raw(const std::string& s) { out_ << s << "\n"; }
  // The space before the attributes is written only when there are attributes.
  void Text(double x, double y, std::string_view text, const std::string& attributes = {}) {
    out_ << "<text x=\"" << N(x) << "\" y=\"" << N(y) << "\"" << (attributes.empty() ? "" : " ") << attributes
         << ">" << Escape(text) << "</text>\n";
  }
  void Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
    out_ << "<line x1=\"" << N(x1) << "\" y1=\"" << N(y1) << "\" x2=\"" << N(x2) << "\" y2=\"" << N(y2) << "\" "
         << attributes << "/>\n";
  }
  void Rect(double x, double y, double w, double h, const std::string& attributes) {
    out_ << "<rect x=\"" << N(x) << "\" y=\"" << N(y) << "\" width=\"" << N(w) << "\" height=\"" << N(h) << "\" "
         << attributes << "/>\n";
  }
  std::string str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

// The two materials of an alternation "AとBの互層"; nothing for other names.
std::optional<std::pair<std::string, std::string>> Alternation(std::string_view name) {
  // The name must have text before "の互層", so "の互層" alone is no alternation. The cut is at the
  // first "と": "砂とシルトの互層" gives ("砂", "シルト"), and "AとBとCの互層" gives ("A", "BとC").
  constexpr std::string_view kSuffix = "の互層";
  constexpr std::string_view kAnd = "と";
  if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  const std::string_view both = name.substr(0, name.size() - kSuffix.size());
  const size_t cut = both.find(kAnd);
  if (cut == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(both.substr(0, cut)), std::string(both.substr(cut + kAnd.size())));
}

// Example: for range 250 and target 200, 250/200 = 1.25, so the power of ten is 1. Factor 1 gives
// 250 steps, which is too many, and factor 2 gives 125, so the step is 2.
double Step(double range, double target) {
  // The smallest of 1, 2, 5 times a power of ten that keeps the count of steps within `target`.
  double step = std::pow(10.0, std::floor(std::log10(range / target)));
  for (const double f : {1.0, 2.0, 5.0, 10.0}) {
    if (range / (step * f) <= target) return step * f;
  }
  return step * 10;
}

}  // namespace

// Example: 1.5 becomes "1.50" and then "1.5", 2 becomes "2.00" and then "2", and -0.001 becomes
// "-0.00", then "-0", then "0". Zeros are trimmed only after a decimal point, so 100 with 0
// decimals stays "100". Non-finite values and conversion failures give "0".
std::string FormatNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// Organic marks win before any keyword is tried. Otherwise rfind takes each keyword's last
// occurrence, and the match that ends latest decides. In "礫混り砂質シルト", "礫" ends at byte 3, "砂" at 12
// and "シルト" at 24, so the result is Silt. With no keyword found the result is Other.
SoilClass ClassifySoil(std::string_view name) {
  for (const char* mark : kOrganicMarks)
    if (name.find(mark) != std::string_view::npos) return SoilClass::Organic;
  SoilClass best = SoilClass::Other;
  size_t bestEnd = 0;
  for (const Keyword& k : kKeywords) {
    const size_t at = name.rfind(k.text);
    if (at == std::string_view::npos) continue;
    const size_t end = at + std::string_view(k.text).size();
    if (end > bestEnd) {
      bestEnd = end;
      best = k.soilClass;
    }
  }
  return best;
}

// Other, and any value the switch does not list, falls through to the shared label below.
const char* SoilClassLabel(SoilClass soilClass) {
  switch (soilClass) {
    case SoilClass::Fill: return "盛土・表土";
    case SoilClass::Gravel: return "礫";
    case SoilClass::Sand: return "砂";
    case SoilClass::Silt: return "シルト";
    case SoilClass::Clay: return "粘性土";
    case SoilClass::Organic: return "有機質土";
    case SoilClass::Rock: return "岩";
    case SoilClass::Other: break;
  }
  return "その他";
}

// Other falls through to the grey fallback.
const char* SoilClassColour(SoilClass soilClass) {
  switch (soilClass) {
    case SoilClass::Fill: return "#c9b79c";
    case SoilClass::Gravel: return "#f2b36b";
    case SoilClass::Sand: return "#f6e08a";
    case SoilClass::Silt: return "#b5d69f";
    case SoilClass::Clay: return "#9fc3e6";
    case SoilClass::Organic: return "#8a7358";
    case SoilClass::Rock: return "#b4a3cf";
    case SoilClass::Other: break;
  }
  return "#e3e3e3";
}

// shallow and deep both start at 0, so the scale always includes the surface. Layer bottoms,
// N-value depths and the total depth all widen it.
DepthScale ScaleFor(const Borehole& b) {
  double shallow = 0;
  double deep = 0;
  auto take = [&](double d) {
    shallow = std::min(shallow, d);
    deep = std::max(deep, d);
  };
  for (const Layer& l : b.layers) take(l.bottom);
  for (const NValue& n : b.nValues) take(n.depth);
  if (b.totalDepth) take(*b.totalDepth);

  DepthScale s;
  s.top = std::floor(shallow);
  // The one-metre minimum keeps the range positive when every depth is 0.
  s.bottom = std::max(std::ceil(deep), s.top + 1);
  const double range = s.bottom - s.top;
  // Shallow boreholes are drawn larger, deep ones no larger than the picture allows.
  s.pxPerMetre = std::clamp(480.0 / range, 40.0, 160.0);
  // The cap applies after the clamp. A 600 m range at 40 px/m would be 24000 px, so the scale
  // drops to 20000/600 ≈ 33.3 px/m.
  if (range * s.pxPerMetre > kMaxPictureHeight) s.pxPerMetre = kMaxPictureHeight / range;
  s.y0 = kPlotTop;
  if (range <= 3) {
    s.tick = 0.1;
    s.label = 0.5;
  } else if (range <= 12) {
    s.tick = 0.5;
    s.label = 1;
  } else if (range <= 200) {
    s.tick = 1;
    s.label = 5;
  } else {
    // Example: a 600 m range gives Step(600, 200) = 5 (600 and 300 steps are too many, 120 is
    // not), so ticks fall every 5 m and labels every 25 m.
    s.tick = Step(range, 200);
    s.label = s.tick * 5;
  }
  return s;
}

std::string RenderSvg(const Borehole& b) {
  const DepthScale s = ScaleFor(b);
  const bool withN = b.hasPenetrationFile;
  const double width = withN ? kWidthWithN : kWidthWithoutN;
  const double plotBottom = s.Y(s.bottom);
  const size_t warningsShown = std::min(b.warnings.size(), kMaxWarningsShown);
  const double legendY = plotBottom + 30;
  const double warningsTop = plotBottom + 70;
  // The warnings block is 20 px plus 16 px per shown line, and one more line when some are left
  // out. With 35 warnings, 30 are shown plus the summary line: 20 + 16 × 31 = 516.
  const double height =
      warningsTop + (b.warnings.empty() ? 0 : 20 + 16.0 * (warningsShown + (b.warnings.size() > warningsShown)));

  Svg svg;
  svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  svg.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + N(width) + "\" height=\"" +
          N(height) + "\" viewBox=\"0 0 " + N(width) + " " + N(height) + "\">");
  svg.Raw("<title>" + Escape(b.titles.borehole.empty() ? "柱状図" : "柱状図 " + b.titles.borehole) + "</title>");
  // The white background comes first so that every later element paints over it.
  svg.Rect(0, 0, width, height, "fill=\"#ffffff\"");
  svg.Raw(std::string("<g font-family=\"") + kFontFamily + "\" font-size=\"12\" fill=\"#000000\">");

  // Header.
  svg.Text(20, 32, b.titles.borehole.empty() ? "柱状図" : "柱状図  " + b.titles.borehole,
           "class=\"borehole\" font-size=\"20\" font-weight=\"bold\"");
  if (!b.titles.project.empty()) svg.Text(20, 56, "調査名  " + b.titles.project, "class=\"project\" font-size=\"13\"");
  if (!b.titles.site.empty()) svg.Text(20, 76, "調査位置  " + b.titles.site, "class=\"site\" font-size=\"13\"");
  std::string facts;
  if (!b.titles.elevation.empty()) facts += "孔口標高  " + b.titles.elevation + " m";
  if (!b.titles.totalDepth.empty()) facts += (facts.empty() ? "" : "    ") + ("総掘進長  " + b.titles.totalDepth + " m");
  if (!facts.empty()) svg.Text(20, 96, facts, "class=\"facts\" font-size=\"13\"");

  // Column headings.
  const double headY = kPlotTop - 14;
  svg.Text(kAxisX, headY, "深度(m)", "text-anchor=\"end\" font-size=\"11\"");
  svg.Text(kColumnLeft + kColumnWidth / 2, headY, "柱状", "text-anchor=\"middle\" font-size=\"11\"");
  svg.Text(kCodeX, headY, "コード  地質名", "font-size=\"11\"");

  // Depth scale: ticks, labelled ticks, and faint lines across the picture at the labels.
  svg.Line(kAxisX, s.Y(s.top), kAxisX, plotBottom, "stroke=\"#000000\" stroke-width=\"1\"");
  // Ticks are counted as integers and each depth is i × tick, so no error builds up from repeated
  // adding. The 1e-9 allowance keeps a tick at the top or bottom when the quotient comes out a
  // hair off a whole number.
  const long first = std::lround(std::ceil(s.top / s.tick - 1e-9));
  const long last = std::lround(std::floor(s.bottom / s.tick + 1e-9));
  // Example: tick 0.5 and label 1 give perLabel 2, so every second tick gets a label. For negative
  // i, i % perLabel is still 0 on the multiples.
  const long perLabel = std::lround(s.label / s.tick);
  for (long i = first; i <= last; ++i) {
    const double depth = static_cast<double>(i) * s.tick;
    const double y = s.Y(depth);
    const bool labelled = perLabel > 0 && i % perLabel == 0;
    svg.Line(labelled ? kAxisX - 8 : kAxisX - 4, y, kAxisX, y, "stroke=\"#000000\" stroke-width=\"1\"");
    if (labelled) {
      svg.Text(kAxisX - 11, y + kTextDrop, FormatNumber(depth, 2), "class=\"scale\" text-anchor=\"end\" font-size=\"11\"");
      // The faint line continues the labelled depth across the N axis.
      if (withN) svg.Line(kNLeft, y, kNLeft + kNMax * kNPerBlow, y, "stroke=\"#dddddd\" stroke-width=\"1\"");
    }
  }

  // Layers: the column, then the code, name and lower boundary beside it.
  for (const Layer& l : b.layers) {
    // Ordering top and bottom gives a layer recorded upward a positive height instead of a
    // negative rectangle.
    const double y1 = s.Y(std::min(l.top, l.bottom));
    const double y2 = s.Y(std::max(l.top, l.bottom));
    const double h = y2 - y1;
    if (const auto pair = Alternation(l.name)) {
      // An alternation: stripes of both materials.
      const char* colours[2] = {SoilClassColour(ClassifySoil(pair->first)), SoilClassColour(ClassifySoil(pair->second))};
      int k = 0;
      // Stripes are 6 px high and alternate between the two colours. The last one is cut to the
      // layer's bottom, and a layer of zero height draws none.
      for (double y = y1; y < y2; y += 6, ++k)
        svg.Rect(kColumnLeft, y, kColumnWidth, std::min(6.0, y2 - y), std::string("fill=\"") + colours[k % 2] + "\"");
    } else {
      svg.Rect(kColumnLeft, y1, kColumnWidth, h, std::string("fill=\"") + SoilClassColour(ClassifySoil(l.name)) + "\"");
    }
    // The outline is drawn after the fill so that stripes do not cover it.
    svg.Rect(kColumnLeft, y1, kColumnWidth, h, "fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"");
    svg.Line(kColumnLeft + kColumnWidth, s.Y(l.bottom), kBoundaryX, s.Y(l.bottom), "stroke=\"#999999\" stroke-width=\"0.5\"");
    // The text sits at the layer's middle depth, shifted down by kTextDrop.
    const double mid = s.Y((l.top + l.bottom) / 2) + kTextDrop;
    svg.Text(kCodeX, mid, l.code, "class=\"layer-code\"");
    // A blank name shows as a red placeholder, so the gap can be seen in the picture.
    if (l.name.empty()) svg.Text(kNameX, mid, "（名称なし）", "class=\"layer-name blank\" fill=\"#cc0000\"");
    else svg.Text(kNameX, mid, l.name, "class=\"layer-name\"");
    // The boundary shows the depth text as written, just above its line.
    svg.Text(kBoundaryX, s.Y(l.bottom) - 3, l.depthText, "class=\"layer-depth\" text-anchor=\"end\" font-size=\"10\" fill=\"#555555\"");
  }
  // The dashed line uses the parsed total depth, and its label uses the title text as written.
  if (b.totalDepth) {
    const double y = s.Y(*b.totalDepth);
    svg.Line(kColumnLeft - 6, y, kBoundaryX, y, "stroke=\"#000000\" stroke-width=\"1\" stroke-dasharray=\"4,3\"");
    svg.Text(kBoundaryX, y + 13, "掘止め " + b.titles.totalDepth + " m", "class=\"total-depth\" text-anchor=\"end\" font-size=\"10\"");
  }

  // N-values on 0 to 50; larger values sit at 50 with an open marker and their value as text.
  if (withN) {
    const double right = kNLeft + kNMax * kNPerBlow;
    svg.Text((kNLeft + right) / 2, headY - 16, "N値", "text-anchor=\"middle\" font-size=\"11\"");
    svg.Text(kNTextX, headY, "N値 (打撃回数/貫入量cm)", "font-size=\"11\"");
    for (int v = 0; v <= 50; v += 10) {
      const double x = kNLeft + v * kNPerBlow;
      svg.Line(x, s.Y(s.top), x, plotBottom, v == 0 || v == 50 ? "stroke=\"#000000\" stroke-width=\"1\"" : "stroke=\"#cccccc\" stroke-width=\"1\"");
      svg.Text(x, headY, std::to_string(v), "class=\"n-axis\" text-anchor=\"middle\" font-size=\"11\"");
    }
    // Counts over 50 sit on the right edge of the axis and negative counts on 0. The markers below
    // tell the over-range ones apart.
    auto xOf = [&](double count) { return kNLeft + std::clamp(count, 0.0, kNMax) * kNPerBlow; };
    // The line joins the tests in file order, not sorted by depth, and needs at least two points.
    if (b.nValues.size() > 1) {
      std::string points;
      for (const NValue& n : b.nValues) points += (points.empty() ? "" : " ") + N(xOf(n.count)) + "," + N(s.Y(n.depth));
      svg.Raw("<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"1.5\"/>");
    }
    for (const NValue& n : b.nValues) {
      const double x = xOf(n.count);
      const double y = s.Y(n.depth);
      // An over-range value gets an open red triangle pointing right instead of a filled dot.
      if (n.count > kNMax) {
        svg.Raw("<polygon class=\"n-over\" points=\"" + N(x - 5) + "," + N(y - 6) + " " + N(x + 6) + "," + N(y) + " " +
                N(x - 5) + "," + N(y + 6) + "\" fill=\"#ffffff\" stroke=\"#cc0000\" stroke-width=\"1.5\"/>");
      } else {
        svg.Raw("<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"3.5\" fill=\"#1f4e9c\"/>");
      }
      // The label uses the texts as written, so an over-range value still shows its real number.
      std::string label = n.countText + " (" + n.blowsText + "/" + n.penetrationText + ")";
      svg.Text(kNTextX, y + kTextDrop, label,
               std::string("class=\"n-value\"") + (n.count > kNMax ? " fill=\"#cc0000\"" : ""));
    }
  }

  // The colours of the classes that occur.
  std::set<SoilClass> classes;
  // The std::set keeps each class once and in enum order, so the legend order does not depend on
  // the order of the layers.
  for (const Layer& l : b.layers) {
    if (const auto pair = Alternation(l.name)) {
      classes.insert(ClassifySoil(pair->first));
      classes.insert(ClassifySoil(pair->second));
    } else {
      classes.insert(ClassifySoil(l.name));
    }
  }
  double legendX = kColumnLeft;
  for (const SoilClass c : classes) {
    svg.Rect(legendX, legendY - 10, 12, 12, std::string("fill=\"") + SoilClassColour(c) + "\" stroke=\"#000000\" stroke-width=\"0.5\"");
    const std::string label = SoilClassLabel(c);
    svg.Text(legendX + 16, legendY, label, "class=\"legend\" font-size=\"11\"");
    // The advance allows 11 px per character of the label, as CharLength counts them, plus gaps on
    // both sides.
    legendX += 16 + 11.0 * CharLength(label) + 14;
  }

  // What was drawn in an odd way or left out.
  if (!b.warnings.empty()) {
    svg.Text(20, warningsTop, "注意", "class=\"warnings\" font-weight=\"bold\" fill=\"#cc0000\"");
    for (size_t i = 0; i < warningsShown; ++i)
      svg.Text(20, warningsTop + 16.0 * (i + 1), b.warnings[i], "class=\"warning\" font-size=\"11\" fill=\"#cc0000\"");
    // The summary counts the warnings left out, e.g. 35 warnings give "ほか 5 件".
    if (b.warnings.size() > warningsShown)
      svg.Text(20, warningsTop + 16.0 * (warningsShown + 1), "ほか " + std::to_string(b.warnings.size() - warningsShown) + " 件",
               "class=\"warning\" font-size=\"11\" fill=\"#cc0000\"");
  }
  // This closes the group that carries the font and default fill, then the document.
  svg.Raw("</g>");
  svg.Raw("</svg>");
  return svg.str();
}

}  // namespace k5vx::plot
