#include "records/record_stage.hpp"

#include "records/classification.hpp"
#include "records/coded_columns.hpp"
#include "records/depth_items.hpp"
#include "records/interval_records.hpp"
#include "records/layer_names.hpp"
#include "records/penetration.hpp"

namespace k5vx {

namespace {

// One record family: what it reads, what prepared its input before the record stage, what it
// writes. The source stage (driver/source_stage.cpp) renames nine source files to their
// intermediate names (D11.TXT -> N2.TXT, D20.TXT -> N3.TXT, D12.TXT -> N4.TXT, D30.TXT -> N5.TXT,
// G50.TXT -> N7.TXT, D70.TXT -> N8.TXT, D80.TXT -> N9.TXT, G90.TXT -> N11.TXT, D60.TXT -> N12.TXT)
// and rewrites some of them in place; the families then read the copies in the destination.
struct RecordFamily {
  const char* writes;
  const char* reads;       // record file first, then companions and lists
  const char* preparedBy;  // the source-stage steps that make or rewrite the record file
  void (*convert)(ConversionContext&);
};

// The families in their run order, which is binding: the dictionary and the legend lists grow as
// the families go, and the files written are reported in this order.
constexpr RecordFamily kRecordFamilies[] = {
    {"X1.txt", "D10B.TXT; the soil-name tables; KISHITU.TXT, XKISHITU.TXT (may grow)",
     "MergeLayerFiles: D10B.TXT from D10A.TXT and G10.TXT", ConvertX1},
    {"X4.txt", "N4.TXT; KONNYU.TXT", "RenameTable (D12.TXT), RewriteN4", ConvertX4},
    {"X11.txt", "N11.TXT; l10.txt", "RenameTable (G90.TXT)", ConvertX11},
    {"X3.txt", "N3.TXT, N3_1.txt; L4.txt", "RenameTable (D20.TXT)", ConvertX3},
    {"N12.TMP, X12.TXT", "N12.TXT", "RenameTable (D60.TXT)", ConvertX12},
    {"X5.txt, X5.hed, X5.hd2", "N5.TXT, N5.hed, N5.hd2", "RenameTable (D30.TXT)", ConvertX5},
    {"R30.txt, R31.txt, R34.txt, R35.txt, R32.txt, R33.txt",
     "G30.TXT to G35.TXT; L19.txt, L13.txt, L16.txt, L17.txt, L14.txt, L15.txt",
     "RenumberG3Files (G31.TXT to G35.TXT)", ConvertR30ToR35},
    {"R41.txt", "G41.TXT, G41A.txt, G41B.txt", "", ConvertR41},
    {"R72.txt", "G72.TXT; L18.txt, L18b.txt", "", ConvertR72},
    {"R13.txt", "N13.TXT; L4.txt", "", ConvertR13},
    {"X6.txt", "D40.txt, G40.txt; L9.txt, L22.txt (Patdat.ini folder), L100.txt, L23.txt", "", ConvertX6},
    {"X7.txt", "N7.txt; L8.txt (Patdat.ini folder)", "RenameTable (G50.TXT), RewriteN7", ConvertX7},
};

}  // namespace

// Kept in step with kRecordFamilies (what each family reads and writes in the destination) and
// with the steps before the record stage.
const std::vector<std::string>& ConversionFileNames() {
  static const std::vector<std::string> kNames = {
      // the count file and the titles
      "CNT.TXT", "TITL1.TXT", "TITL2.TXT", "titl01.txt", "titl02.txt",
      // the layer files
      "D10A.TXT", "G10.TXT", "D10B.TXT", "X1.txt",
      // the renamed source files and their intermediate names
      "D11.TXT", "N2.TXT", "D20.TXT", "N3.TXT", "D12.TXT", "N4.TXT", "D30.TXT", "N5.TXT", "G50.TXT", "N7.TXT",
      "D70.TXT", "N8.TXT", "D80.TXT", "N9.TXT", "G90.TXT", "N11.TXT", "D60.TXT", "N12.TXT",
      // the families
      "X4.txt", "X11.txt", "N3_1.txt", "X3.txt", "N12.TMP", "X12.TXT", "N5.hed", "N5.hd2", "X5.txt", "X5.hed",
      "X5.hd2", "G30.TXT", "G31.TXT", "G32.TXT", "G33.TXT", "G34.TXT", "G35.TXT", "R30.txt", "R31.txt",
      "R32.txt", "R33.txt", "R34.txt", "R35.txt", "G41.TXT", "G41A.txt", "G41B.txt", "R41.txt", "G72.TXT",
      "R72.txt", "N13.TXT", "R13.txt", "D40.txt", "G40.txt", "X6.txt", "X7.txt"};
  return kNames;
}

void ConvertRecordFiles(ConversionContext& ctx) {
  for (const RecordFamily& family : kRecordFamilies) family.convert(ctx);
}

}  // namespace k5vx
