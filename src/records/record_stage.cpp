#include "records/record_stage.hpp"

#include "records/depth_items.hpp"
#include "records/classification.hpp"
#include "records/coded_columns.hpp"
#include "records/layer_names.hpp"
#include "records/penetration.hpp"
#include "records/interval_records.hpp"

namespace k5vx {

// The record files of the target product, one family after the other, always in this order.
void ConvertRecordFiles(ConversionContext& ctx) {
  ConvertX1(ctx);        // X1.txt from D10B.TXT (slot 0)
  ConvertX4(ctx);     // X4.txt from N4.TXT
  ConvertX11(ctx);         // X11.txt from N11.TXT (l10.txt)
  ConvertX3(ctx);          // X3.txt from N3.TXT (N3_1.txt, L4.txt)
  ConvertX12(ctx);               // X12.TXT from N12.TXT (N12.TMP)
  ConvertX5(ctx);                // X5.txt from N5.TXT (N5.hed, N5.hd2)
  ConvertR30ToR35(ctx);  // R30, R31, R34, R35, R32, R33 from G30..G35.TXT
  ConvertR41(ctx);               // R41.txt from G41.TXT (G41A.txt, G41B.txt)
  ConvertR72(ctx);           // R72.txt from G72.TXT (L18.txt, L18b.txt)
  ConvertR13(ctx);           // R13.txt from N13.TXT (L4.txt)
  ConvertX6(ctx);        // X6.txt from D40.txt and G40.txt
  ConvertX7(ctx);       // X7.txt from N7.txt
}

}  // namespace k5vx
