// Benchmarks of the text layer, which every stage runs for every field it reads or writes.
#include <benchmark/benchmark.h>

#include <string>

#include "common/numeric.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"

namespace {

// Builds a CP932 file of `records` CRLF lines, each with a quoted Japanese name so the codecs meet
// multibyte text; records = 2 gives lines starting "1,0.50," and "2,1.50,".
std::string LayerFileBytes(int records) {
  std::string utf8;
  for (int i = 0; i < records; ++i) {
    utf8 += std::to_string(i + 1) + "," + std::to_string(i) + ".50,\"砂質シルト\",300,10,3,0,0,0,\r\n";
  }
  return k5vx::EncodeCp932(utf8);
}

void BM_DecodeCp932(benchmark::State& state) {
  const std::string bytes = LayerFileBytes(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(k5vx::DecodeCp932(bytes));
  // Throughput counts the CP932 input bytes, so the 100- and 10000-record runs compare per byte.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeCp932)->Arg(100)->Arg(10000);

void BM_EncodeCp932(benchmark::State& state) {
  // The UTF-8 input comes from decoding the same file, so it carries the text the decode benchmark
  // reads; throughput here counts UTF-8 bytes instead.
  const std::string utf8 = k5vx::DecodeCp932(LayerFileBytes(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(k5vx::EncodeCp932(utf8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_EncodeCp932)->Arg(100)->Arg(10000);

// One output line written item by item, as the record families do.
void BM_WriteLineItems(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh writer each iteration, so the time covers building all 1000 lines from empty.
    k5vx::LineWriter writer("X1.txt");
    for (int i = 0; i < 1000; ++i) writer.Write("   12.50").Write(",").Write("砂質シルト").Write(",").Write("0001").EndLine();
    benchmark::DoNotOptimize(writer.bytes());
  }
}
BENCHMARK(BM_WriteLineItems);

void BM_ReadFields(benchmark::State& state) {
  const std::string bytes = LayerFileBytes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The reader is rebuilt each iteration and drained field by field until AtEnd.
    k5vx::TextReader reader(bytes, "D10B.TXT");
    while (!reader.AtEnd()) benchmark::DoNotOptimize(reader.ReadField());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadFields)->Arg(100)->Arg(10000);

void BM_FixedWidthColumns(benchmark::State& state) {
  const std::string name = "礫混り砂質シルト";
  for (auto _ : state) {
    // One call to each fixed-width helper per iteration; the padding gives LeftBytes more than 20
    // bytes to cut.
    benchmark::DoNotOptimize(k5vx::LeftBytes(name + "                    ", 20));
    benchmark::DoNotOptimize(k5vx::RightAlign(std::to_string(state.iterations()), 7));
    benchmark::DoNotOptimize(k5vx::FormatFixed2(7, 12.345f));
  }
}
BENCHMARK(BM_FixedWidthColumns);

}  // namespace
