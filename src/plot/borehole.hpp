// What the picture of a converted borehole is drawn from: the titles, the layers of X1.txt and the
// penetration tests of X5.txt of one destination folder, read through the platform and text layers.
//
// Layer depths: the depth of an X1.txt record is the lower boundary of its layer; the layer begins
// at the depth of the record before it (the first one at the ground surface, depth 0). The first
// layer of a converted dataset is typically the topsoil, which begins at the surface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.hpp"
#include "common/platform.hpp"

namespace k5vx::plot {

// The titles a user recognises, each "" when its title file does not carry it.
//   borehole   titl02.txt line 1 (the borehole name)
//   project    titl01.txt line 1 (the survey name)
//   site       titl01.txt line 2 (where the survey took place)
//   elevation  titl02.txt line 29 (the ground elevation at the borehole, m)
//   totalDepth titl02.txt line 30 (the total depth drilled, m)
struct Titles {
  std::string borehole;
  std::string project;
  std::string site;
  std::string elevation;
  std::string totalDepth;
};

struct Layer {
  int line = 0;          // line of X1.txt
  double top = 0;        // upper boundary (m)
  double bottom = 0;     // lower boundary (m), the depth of the record
  std::string depthText; // the depth column as written
  std::string code;      // the dictionary code column
  std::string name;      // the soil or rock name ("" when the conversion left it blank)
};

struct NValue {
  int line = 0;            // line of X5.txt
  double depth = 0;        // m
  double count = 0;        // the converted count (N-value)
  std::string depthText;
  std::string countText;   // as written, blanks removed
  std::string blowsText;   // the blow count as measured
  std::string penetrationText;  // the penetration (cm) it was counted over
};

struct Borehole {
  Titles titles;
  std::optional<double> totalDepth;  // titles.totalDepth when it is a number
  std::vector<Layer> layers;
  bool hasPenetrationFile = false;   // X5.txt exists and holds data
  std::vector<NValue> nValues;
  // Records drawn in an odd way or left out, each naming the file and line.
  std::vector<std::string> warnings;
};

// The folder cannot be drawn: it does not exist or holds no layers. Nothing was written.
class NothingToDraw : public ConversionError {
 public:
  using ConversionError::ConversionError;
};

// Reads a destination folder (Windows form or host path). Throws NothingToDraw when the folder is
// missing or X1.txt holds no layer; DataError when a file is not CP932; FileError when one cannot be
// read.
Borehole ReadBorehole(const Platform& platform, std::string_view folder);

// A depth text as a number: blanks around it are allowed, nothing else; no infinities or NaN.
std::optional<double> ParseDepth(std::string_view text);

}  // namespace k5vx::plot
