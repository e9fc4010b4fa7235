#include "records/layer_names.hpp"

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/textfile.hpp"
#include "geology/dictionary.hpp"
#include "geology/soil_names.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

void ConvertX1(ConversionContext& ctx) {
  const std::string output = ctx.DestDir + "X1.txt";
  LineWriter out(output);
  // X1.txt exists after this step whether or not D10B.TXT holds records.
  RecordLoop loop(ctx, "D10B.TXT", kLayerRecordFields);
  if (loop.Open()) {
    const SoilNameIndex names(ctx.soilTables);
    while (loop.Next()) {
      const std::string name = ComposeSoilName(names, LayerRecord::From(loop.record()));
      // A blank name has no dictionary code: the column stays empty rather than repeating the code
      // of the layer before it.
      const std::string code = ResolveGeologyCode(ctx, name, 0);
      const std::string prefix = loop.Prefix();
      out.Write(prefix).Write(code).Write(",").Write(name).EndLine();
    }
  }
  CommitOutput(ctx, output, out);
}

void ConvertX4(ConversionContext& ctx) {
  RecordLoop loop(ctx, "N4.TXT", 4);
  if (!loop.Open()) return;
  const std::string output = ctx.DestDir + "X4.txt";
  LineWriter out(output);
  while (loop.Next()) {
    const int entry = LookupCode(ctx.soilTables, kSourceNameKind, NumVal(loop.Fld(4)));
    const std::string name = EntryName(ctx.soilTables, kSourceNameKind, entry);
    // An empty name would otherwise match a KonnyuTable entry with an empty name.
    const std::string code = name.empty() ? "0000" : FindKonnyuCode(ctx, name);
    const std::string prefix = loop.Prefix();
    out.Write(prefix).Write("       ,").Write(code).Write(",").Write(name).EndLine();
  }
  CommitOutput(ctx, output, out);
}

}  // namespace k5vx
