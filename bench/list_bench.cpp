// What one key in a full-screen list window costs on the terminal: the bytes
// the renderer writes for one Down (a single move: two slots and the thumb)
// and for one PgDn (a scroll: the whole item area).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/listwnd.h"
#include "fronts/headless/headless.h"
#include "fronts/terminal/render/renderer.h"
#include "fronts/terminal/render/visible_page.h"
#include "pc/keycodes.h"
#include "../tests/support/terminal_entry.h"

namespace {

struct FullScreenList {
  FullScreenList() {
    for (int i = 0; i < 2000; ++i) names.push_back("FILE" + std::to_string(i) + ".TXT");
    for (const std::string& s : names) array.push_back(s.c_str());
    array.push_back(nullptr);
    ListWindow(FLD_DEFAULT, &w);
    w.Array = array.data();
    w.NColor = 0x1F;
    w.RColor = 0x70;
    w.BarColor = 0x1E;
    ListWindow(FLD_OPEN, &w);
    ListWindow(FLD_PAINT, &w);
  }
  std::vector<std::string> names;
  std::vector<const char*> array;
  ListWindowData w{};
};

// Runs the key in the list window and renders the frame after it, over and
// over; back to the first item (untimed) when the key no longer moves.
void RenderKey(benchmark::State& state, std::uint16_t key) {
  headless::Session session;
  FullScreenList list;
  host::Renderer renderer({terminal_entry::Xterm16()});
  std::vector<std::uint8_t> wrapped;
  const auto frame = [&] { return renderer.Frame(host::VisiblePage(wrapped)); };
  frame();
  std::size_t bytes = 0, most = 0, keys = 0, inPlace = 0, inPlaceBytes = 0;
  for (auto _ : state) {
    session.Key(key);
    const unsigned first = list.w.FirstItem;
    if (ListWindow(FLD_RUN, &list.w) != EV_MOVED) {
      state.PauseTiming();
      ListWindow(LW_HOME, &list.w);
      frame();
      state.ResumeTiming();
      continue;
    }
    const std::string out = frame();
    bytes += out.size();
    most = std::max(most, out.size());
    ++keys;
    if (list.w.FirstItem == first) {  // moved inside the window: no scroll
      ++inPlace;
      inPlaceBytes += out.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_key"] = keys ? static_cast<double>(bytes) / static_cast<double>(keys) : 0;
  state.counters["max_bytes"] = static_cast<double>(most);
  if (inPlace) state.counters["bytes_without_scroll"] = static_cast<double>(inPlaceBytes) / static_cast<double>(inPlace);
}

void BM_ListWindowDown(benchmark::State& state) { RenderKey(state, key::kDown); }
BENCHMARK(BM_ListWindowDown);

void BM_ListWindowPgDn(benchmark::State& state) { RenderKey(state, key::kPgDn); }
BENCHMARK(BM_ListWindowPgDn);

}  // namespace
