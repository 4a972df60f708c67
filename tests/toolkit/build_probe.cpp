// Compiled against the launcher's build of the toolkit: measures the cursor
// stack of the toolkit it was linked with and exits 0 when that holds the
// launcher build's number of entries.
#include <cstdio>

#include "toolkit/build.h"
#include "toolkit/console/cursor.h"
#include "fronts/headless/headless.h"

int main() {
  headless::Session session;
  int depth = 0;
  while (PushCursor() == 0) ++depth;
  std::printf("cursor stack depth %d, the build's %d\n", depth, build::kCursorStackDepth);
  return depth == build::kCursorStackDepth ? 0 : 1;
}
