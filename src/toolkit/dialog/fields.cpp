/*
 * Runs a list of prompted text fields as one dialog. Fields builds a line editor and a table entry
 * per field, has Fields2 open and run the table, and turns the last key into its result. Fields2
 * calls FormCheck back during the run, which finds the caller's fields and keys in file-level
 * variables set beforehand.
 */
#include "toolkit/dialog/fields.h"

#include <cstring>
#include <new>

#include "toolkit/console/cursor.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/lined.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "toolkit/reset_hooks.h"
#include "toolkit/util/sound.h"

TORVA_TOOLKIT_BEGIN

signed char F_Insert = 0;
signed char F_Beep = 0;

namespace {

// The form being run, for its check function. One form runs at a time.
InputFields* F_Table = nullptr;
std::uint16_t F_AcceptKey = 0;
std::uint16_t F_HelpKey = 0;

int FormCheck(FieldsEvent* event) {
  InputFields* f = &F_Table[event->ActiveField];
  const int r = FieldCheck(event);
  // Leaving a field is refused while its value is not valid; ESC never is.
  if (f->Checkf != nullptr && r != CHK_STAY && event->EventInfo != key::kEsc)
    return f->Checkf(f) != 0 ? r : CHK_STAY;
  // Accept and help keys work only when the editor reports them as EV_OTHERKEY; one of its exit
  // keys, such as Enter, returns here.
  if (event->Message != EV_OTHERKEY) return r;
  if (event->EventInfo == F_HelpKey && f->Helpf != nullptr) {
    f->Helpf(f);
    return CHK_STAY;
  }
  if (event->EventInfo == F_AcceptKey) {
    if (f->Checkf != nullptr && f->Checkf(f) == 0) return CHK_STAY;
    return CHK_DONE;
  }
  if (F_Beep != 0) {
    TSound(440, 10);
    return CHK_STAY;
  }
  return r;
}

}  // namespace

int Fields(int PColor, int FColor, int count, InputFields* fields, std::uint16_t acceptKey,
           std::uint16_t helpKey) {
  const std::size_t tableBytes = sizeof(FieldItem) * (count + 1);
  const pc::ScopedBlock tableBlock(tableBytes);
  if (tableBlock.Get() == nullptr) return -1;
  const pc::ScopedBlock editorBlock(sizeof(LineEditorData) * count);
  if (editorBlock.Get() == nullptr) return -1;
  const SavedCursor savedCursor;
  std::memset(tableBlock.Get(), 0, tableBytes);  // the zero entry after the fields ends the table
  auto* table = static_cast<FieldItem*>(tableBlock.Get());
  auto* editors = static_cast<LineEditorData*>(editorBlock.Get());

  FieldsEvent event;
  Fields2(FLDS_INIT, table, &event);
  F_Table = fields;
  F_AcceptKey = acceptKey;
  F_HelpKey = helpKey;

  for (int i = 0; i < count; ++i) {
    const InputFields& f = fields[i];
    LineEditorData* e = new (&editors[i]) LineEditorData{};
    // Clears the whole record, so it must come before the assignments below.
    LineEditor(FLD_DEFAULT, e);
    e->PColor = PColor;
    e->FColor = FColor;
    e->PRow = f.PromptLine;
    e->PCol = f.PromptCol;
    e->Prompt = f.Prompt;
    e->FRow = f.FieldLine;
    e->FCol = f.FieldCol;
    // Width equals capacity, so the text does not scroll: with MaxChar 10 the cursor stops at
    // position 9 and Buffer[10] holds the terminator.
    e->FLength = static_cast<std::uint16_t>(f.MaxChar);
    e->FSize = static_cast<std::uint16_t>(f.MaxChar);
    e->CType = static_cast<int>(f.CharType);
    e->Buffer = f.FieldBuffer;
    e->InsFlag = F_Insert;
    // FormCheck indexes the caller's fields by ActiveField, so entry i must stay field i.
    table[i] = FieldItem{FT_LINEEDITOR, e, nullptr, FormCheck};
  }

  Fields2(FLDS_OPEN, table, &event);
  Fields2(FLDS_RUN, table, &event);
  // ESC or the accept key ends the run, and EventInfo still holds that key.
  return event.EventInfo == key::kEsc ? -1 : 1;
}

void toolkit::internal::ResetFields() {
  F_Insert = 0;
  F_Beep = 0;
  F_Table = nullptr;
  F_AcceptKey = 0;
  F_HelpKey = 0;
}

TORVA_TOOLKIT_END
