#include "records/record_stage.hpp"

#include "records/layer_names.hpp"

namespace k5vx {

void ConvertRecordFiles(ConversionContext& ctx) {
  // step 1: X1.txt from D10B.TXT (slot 0)
  ConvertLayerNames(ctx);
  // step 2: X4.txt from N4.TXT
  ConvertIntervalNames(ctx);
  // step 3: X11.txt from N11.TXT (l10.txt)
  // step 4: X3.txt from N3.TXT (N3_1.txt, L4.txt)
  // step 5: X12.TXT from N12.TXT (N12.TMP)
  // step 6: X5.txt from N5.TXT (N5.hed, N5.hd2)
  // step 7: R30.txt, R31.txt, R34.txt, R35.txt, R32.txt, R33.txt from G30/G31/G34/G35/G32/G33.TXT
  // step 8: R41.txt from G41.TXT (G41A.txt, G41B.txt)
  // step 9: R72.txt from G72.TXT (L18.txt, L18b.txt)
  // step 10: R13.txt from N13.TXT (L4.txt)
  // step 11: ConvertDepthItems (X6.txt)
  // step 12: ConvertTestRecords (X7.txt)
}

}  // namespace k5vx
