#include "ask_name.h"

#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/lined.h"
#include "toolkit/dialog/mousebt.h"
#include "pc/keycodes.h"

char name_buffer[kNameLength + 1];

namespace {

constexpr int kBack = 0x17, kField = 0x70, kActive = 0x4F;

LineEditorData name_editor;
MouseButtonData ok_button, cancel_button;
FieldItem fields[] = {
    {FT_LINEEDITOR, &name_editor, nullptr, nullptr},
    {FT_MOUSEBUTTON, &ok_button, nullptr, nullptr},
    {FT_MOUSEBUTTON, &cancel_button, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
};
constexpr int kOk = 1;

void Button(MouseButtonData& button, int left, const char* prompt) {
  MouseButton(FLD_DEFAULT, &button);
  button.NColor = kBack;
  button.RColor = kActive;
  button.UpperRow = 13;
  button.LowerRow = 15;
  button.LeftCol = left;
  button.RightCol = left + 11;
  button.PRow = 14;
  button.PCol = left + 3;
  button.Prompt = prompt;
  button.BoxFlag = 1;
}

}  // namespace

int AskName() {
  LineEditor(FLD_DEFAULT, &name_editor);
  name_editor.PColor = kBack;
  name_editor.FColor = kField;
  name_editor.PRow = name_editor.FRow = 10;
  name_editor.PCol = 24;
  name_editor.Prompt = "Name:";
  name_editor.FCol = 30;
  name_editor.FLength = name_editor.FSize = kNameLength;
  name_editor.Buffer = name_buffer;
  Button(ok_button, 26, "  OK  ");
  Button(cancel_button, 42, "Cancel");

  Cls(kBack, 0, 0, 24, 79);
  WriteScreen(kBack, 7, 30, "Who is at the key?");
  FieldsEvent event{};
  Fields2(FLDS_INIT, fields, &event);
  Fields2(FLDS_OPEN, fields, &event);
  Fields2(FLDS_RUN, fields, &event);
  return event.ActiveField == kOk && event.EventInfo != key::kEsc ? 0 : 1;
}
