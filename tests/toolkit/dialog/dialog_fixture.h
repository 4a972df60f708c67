// Dialogs on the headless PC: push buttons driven by scripted keys and mouse
// events, and probe controls of the user type that log what the manager
// sends them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/fieldtype.h"
#include "toolkit/dialog/mousebt.h"
#include "fronts/headless/headless.h"
#include "toolkit/input/keyb.h"
#include "toolkit/input/misr.h"
#include "pc/keycodes.h"
#include "toolkit/toolkit_fixture.h"

namespace dialog_test {

// A user-type control that answers from a script.
struct Probe {
  int id = 0;
  std::deque<int> runResults;  // FLD_RUN answers in order; EV_EXITKEY once used up
  int hitAnswer = EV_MOUSEOUT;  // FLD_MOUSEHIT
  int eventInfo = 0;            // left in its UserFieldData by a run
  std::function<void()> onRun;
  int runs = 0;
};

// (probe id, request) of every call, in order.
inline std::vector<std::pair<int, int>> probe_calls;

inline int ProbeControl(int request, void* structure1, void* structure2) {
  Probe& p = *static_cast<Probe*>(structure1);
  probe_calls.emplace_back(p.id, request);
  if (request == FLD_MOUSEHIT) return p.hitAnswer;
  if (request != FLD_RUN) return 0;
  ++p.runs;
  if (p.onRun) p.onRun();
  static_cast<UserFieldData*>(structure2)->EventInfo = p.eventInfo;
  if (p.runResults.empty()) return EV_EXITKEY;
  const int result = p.runResults.front();
  p.runResults.pop_front();
  return result;
}

// Makes the entry a user-type control run by fn, in the way the build wants.
inline void SetUserEntry(FieldItem& item, void* record, UserFieldData& data, UserFieldFunction fn) {
  data.UserField = fn;
  item = FieldItem{FT_USER, record, &data, nullptr};
  if constexpr (!build::kUserTypeFromEntry) RegisterFieldType(fn);
}

// A check function the test writes as a lambda.
inline std::function<int(FieldsEvent*)> test_check;
inline int TestCheck(FieldsEvent* event) { return test_check(event); }

inline constexpr FieldItem kEnd{0, nullptr, nullptr, nullptr};

// A table of n probes, bound to its event record.
struct ProbeDialog {
  explicit ProbeDialog(int n) : probes(n), data(n), table(n + 1, kEnd) {
    for (int i = 0; i < n; ++i) {
      probes[i].id = i;
      SetUserEntry(table[i], &probes[i], data[i], ProbeControl);
    }
    Fields2(FLDS_INIT, table.data(), &event);
    probe_calls.clear();
  }
  std::vector<Probe> probes;
  std::vector<UserFieldData> data;
  std::vector<FieldItem> table;
  FieldsEvent event{};
};

// Three framed buttons, one under the other: areas rows 2-4, 6-8, 10-12,
// columns 10-20, prompts on the middle rows.
struct ButtonDialog {
  ButtonDialog() : table(4, kEnd) {
    for (int i = 0; i < 3; ++i) {
      MouseButtonData& b = buttons[i];
      MouseButton(FLD_DEFAULT, &b);
      b.UpperRow = 2 + 4 * i;
      b.LowerRow = b.UpperRow + 2;
      b.LeftCol = 10;
      b.RightCol = 20;
      b.PRow = b.UpperRow + 1;
      b.PCol = 12;
      b.Prompt = "Button";
      b.BoxFlag = 1;
      table[i] = FieldItem{FT_MOUSEBUTTON, &b, nullptr, nullptr};
    }
    Fields2(FLDS_INIT, table.data(), &event);
  }
  MouseButtonData buttons[3]{};
  std::vector<FieldItem> table;
  FieldsEvent event{};
};

class DialogTest : public ToolkitTest {
 protected:
  void SetUp() override {
    probe_calls.clear();
    test_check = nullptr;
    // Grey keys and keypad Enter arrive as they were scripted.
    ASSERT_EQ(CheckEnhancedKeyb(), 1);
  }
  // The recorder installed, so scripted mouse events reach the event words.
  void RecordMouse() {
    ASSERT_EQ(CheckMouse(), 1);
    SetMouseIsr();
  }
  headless::Session session;
};

}  // namespace dialog_test
