#include "pc/front.h"

#include <cstdio>
#include <cstdlib>

namespace pc {
namespace {

// Without a front there is nobody to type: a program that waits for a key
// would wait for ever, so it ends instead.
class Inert final : public Front {
 public:
  void WaitForInput(bool block) override {
    if (!block) return;
    std::fputs("waiting for a key with no front installed\n", stderr);
    std::abort();
  }
};

Front* current = nullptr;

}  // namespace

int Front::RunProgram(const char* program) { return RunChild(program); }
int Front::ReplaceProgram(const char* program) { return ReplaceProcess(program); }

void SetFront(Front* front) { current = front; }

Front& CurrentFront() {
  static Inert inert;
  return current ? *current : inert;
}

}  // namespace pc
