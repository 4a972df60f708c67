#include "torvadesk.h"

#include "about_box.h"
#include "toolkit/console/scr.h"
#include "menu_scr.h"
#include "pc/dos.h"

namespace {

enum Choice { kOnLine, kSetup, kConfig, kAbout, kQuit };

// Button faces belong to the screen image: no prompt, no frame.
constexpr MouseButtonData Button(int upperRow, int leftCol, int lowerRow, int rightCol, int pRow) {
  return {0x78, 0x79, upperRow, leftCol, lowerRow, rightCol, pRow, 6, "", 0, 0, nullptr, 0};
}

void ClearScreen() { ScrClear(0, 0, 24, 79); }

constexpr std::array<MouseButtonData, kMenuButtons> kStartButtons = {
    Button(3, 6, 3, 14, 3),  // OnLine: its label row only
    Button(6, 5, 8, 14, 7),
    Button(10, 5, 12, 14, 11),
    Button(14, 5, 16, 14, 15),
    Button(18, 5, 20, 14, 19),
};

}  // namespace

std::array<MouseButtonData, kMenuButtons> menu_buttons = kStartButtons;

namespace {

constexpr std::array<FieldItem, kMenuButtons + 1> kStartFields = {{
    {FT_MOUSEBUTTON, &menu_buttons[kOnLine], nullptr, nullptr},
    {FT_MOUSEBUTTON, &menu_buttons[kSetup], nullptr, nullptr},
    {FT_MOUSEBUTTON, &menu_buttons[kConfig], nullptr, nullptr},
    {FT_MOUSEBUTTON, &menu_buttons[kAbout], nullptr, nullptr},
    {FT_MOUSEBUTTON, &menu_buttons[kQuit], nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
}};

}  // namespace

std::array<FieldItem, kMenuButtons + 1> menu_fields = kStartFields;

void TorvaDeskReset() {
  menu_buttons = kStartButtons;
  menu_fields = kStartFields;
}

int TorvaDeskMain() {
  FieldsEvent event;
  Fields2(FLDS_INIT, menu_fields.data(), &event);
  Fields2(FLDS_COLORS, menu_fields.data(), &event, 0x17, 0x17);
  int choice;
  do {
    ClearScreen();
    ScrPutWindow(menu_scr, 0, 0, 24, 79, 0, 0);
    Fields2(FLDS_OPEN, menu_fields.data(), &event);
    Fields2(FLDS_RUN, menu_fields.data(), &event);
    ClearScreen();
    choice = event.ActiveField;
    switch (choice) {
      case kOnLine: dos::ExecReplace("TORVA.EXE"); break;  // back here only when it failed
      case kSetup: dos::Exec("SETUP.EXE"); break;
      case kConfig: dos::Exec("CONFIG.EXE"); break;
      case kAbout: about_box(); break;
      default: break;
    }
  } while (choice != kQuit);
  ClearScreen();
  return 0;
}
