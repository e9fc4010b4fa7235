// The layer record of D10A.TXT and D10B.TXT: 20 fields, one per line in D10B.TXT. The upper layers
// of D10A.TXT carry all of them; a rock layer of G10.TXT fills the number, the depth and the two
// main codes. The fields not named here are carried through unread.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "common/record_reader.hpp"

namespace k5vx {

inline constexpr int kLayerRecordFields = 20;

struct LayerRecord {
  // Field numbers (1-based, as the records are read).
  static constexpr int kNumber = 1;
  static constexpr int kDepth = 2;       // bottom depth of the layer
  static constexpr int kAdmixture1 = 9;  // first material: admixture, modifier, main code
  static constexpr int kModifier1 = 10;
  static constexpr int kMain1 = 11;
  static constexpr int kAdmixture2 = 12;  // second material of an alternation
  static constexpr int kModifier2 = 13;
  static constexpr int kMain2 = 14;

  std::array<std::string, kLayerRecordFields> fields{};

  std::string& operator[](int field) { return fields[static_cast<size_t>(field - 1)]; }
  const std::string& operator[](int field) const { return fields[static_cast<size_t>(field - 1)]; }

  static LayerRecord From(const Record& rec) {
    LayerRecord layer;
    for (int i = 1; i <= kLayerRecordFields; ++i) layer[i] = rec.Fld(i);
    return layer;
  }
};

}  // namespace k5vx
