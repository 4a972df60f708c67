// The terminal renderer at a sync point: bytes written and time, for a full
// frame of mixed content, a one-cell change, and a frame with no change.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "../tests/fronts/terminal/scene.h"
#include "fronts/terminal/render/renderer.h"
#include "../tests/support/terminal_entry.h"

namespace {

void BM_RenderFullFrame(benchmark::State& state) {
  const scene::Page page = scene::Mixed();
  host::Renderer renderer({terminal_entry::Xterm16()});
  std::size_t bytes = 0;
  for (auto _ : state) {
    renderer.Invalidate();
    const std::string out = renderer.Frame(page.View());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RenderFullFrame);

// A different cell each time, anywhere on the screen; the bytes averaged.
void BM_RenderOneCellChange(benchmark::State& state) {
  scene::Page page = scene::Mixed();
  host::Renderer renderer({terminal_entry::Xterm16()});
  renderer.Frame(page.View());
  std::size_t bytes = 0, most = 0;
  int cell = 0;
  for (auto _ : state) {
    cell = (cell + 677) % 2000;
    const int row = cell / 80, col = cell % 80;
    page.Put(row, col, page.Char(row, col) == 'x' ? 'y' : 'x', page.Attr(row, col));
    const std::string out = renderer.Frame(page.View());
    bytes += out.size();
    most = std::max(most, out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["max_bytes"] = static_cast<double>(most);
}
BENCHMARK(BM_RenderOneCellChange);

void BM_RenderNoChange(benchmark::State& state) {
  const scene::Page page = scene::Mixed();
  host::Renderer renderer({terminal_entry::Xterm16()});
  renderer.Frame(page.View());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.Frame(page.View());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderNoChange);

}  // namespace
