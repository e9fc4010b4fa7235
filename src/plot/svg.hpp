// The picture of a converted borehole as SVG text: a header with the titles, a depth scale, the
// layers as a coloured column with their codes and names, and the N-values on a 0-50 scale.
// Text stays text (selectable and searchable) in a Japanese font every system has.
#pragma once

#include <string>
#include <string_view>

#include "plot/borehole.hpp"

namespace k5vx::plot {

enum class SoilClass { Fill, Gravel, Sand, Silt, Clay, Organic, Rock, Other };

// The class of a soil or rock name: the material named last decides ("礫混り砂質シルト" is a silt,
// "砂岩" a rock), an organic soil is organic whatever its base, fill and topsoil are fill.
SoilClass ClassifySoil(std::string_view name);
const char* SoilClassColour(SoilClass soilClass);
const char* SoilClassLabel(SoilClass soilClass);

// Where depths go on the picture.
struct DepthScale {
  double top = 0;        // shallowest depth shown (m; 0 unless a depth is negative)
  double bottom = 1;     // deepest depth shown (m)
  double pxPerMetre = 40;
  double y0 = 0;         // y of `top`
  double tick = 1;       // m between ticks
  double label = 5;      // m between labelled ticks

  double Y(double depth) const { return y0 + (depth - top) * pxPerMetre; }
};

DepthScale ScaleFor(const Borehole& borehole);

// Text elements are placed at y = Y(depth) + kTextDrop so that their middle sits on the depth.
inline constexpr double kTextDrop = 4;
// The N-value axis: 0 at kNLeft, 50 at kNLeft + 50 * kNPerBlow.
inline constexpr double kNLeft = 520;
inline constexpr double kNPerBlow = 6;
inline constexpr double kNMax = 50;

std::string RenderSvg(const Borehole& borehole);

// A number as the picture writes it: at most `decimals` decimals, no trailing zeros, "." always.
std::string FormatNumber(double value, int decimals = 2);

}  // namespace k5vx::plot
