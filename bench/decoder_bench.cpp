// Key decoder throughput: typed text, escape-sequence heavy input and UTF-8.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fronts/terminal/input/key_decoder.h"

namespace {

void Decode(benchmark::State& state, const std::string& input) {
  host::KeyDecoder decoder;
  std::vector<host::InputEvent> out;
  out.reserve(input.size());
  for (auto _ : state) {
    out.clear();
    decoder.Feed(input, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
  state.counters["events"] = static_cast<double>(out.size());
}

std::string Repeat(const std::string& piece, std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += piece;
  return s;
}

void BM_DecodeText(benchmark::State& state) {
  Decode(state, Repeat("The quick brown fox jumps over the lazy dog 0123456789.\r", 64 * 1024));
}
void BM_DecodeSequences(benchmark::State& state) {
  Decode(state, Repeat("\x1b[A\x1bOB\x1b[1;5D\x1b[5~\x1b[21~\x1bOP\x1b[<0;10;5M\x1b[<0;10;5m\x1b" "a\x1bOM", 64 * 1024));
}
void BM_DecodeUtf8(benchmark::State& state) {
  Decode(state, Repeat("\xc3\xa9\xe2\x95\x94\xe2\x95\x90\xc3\xbc\xce\xb1\xe2\x96\x91", 64 * 1024));
}

BENCHMARK(BM_DecodeText);
BENCHMARK(BM_DecodeSequences);
BENCHMARK(BM_DecodeUtf8);

}  // namespace
