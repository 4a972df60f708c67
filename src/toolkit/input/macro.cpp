#include "toolkit/input/macro.h"

#include <new>

#include "toolkit/input/keyb.h"
#include "pc/heap.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

struct MacroEntry {
  std::uint16_t key;
  std::uint16_t size;
  std::uint16_t* buffer;
  MacroEntry* next;
};

struct TrapEntry {
  std::uint16_t key;
  MacroFn function;
  TrapEntry* next;
};

// An interrupted playback, to resume at `position` of `buffer`; byMacro when
// a macro key started it (not MCR_Play).
struct PlayLevel {
  const std::uint16_t* buffer;
  std::uint16_t position;
  bool byMacro;
  PlayLevel* below;
};

int RefuseEverything(int, MacroData*) { return -1; }

MacroEntry* macros = nullptr;
TrapEntry* traps = nullptr;
MacroFn backgroundFunction = nullptr;
std::uint16_t recordKey = 0;
MacroReportFn report = RefuseEverything;

bool recording = false;
MacroData recordingData{};
std::uint16_t recordedCount = 0;

bool disabled = false;

bool playing = false;
const std::uint16_t* playBuffer = nullptr;
std::uint16_t playPosition = 0;
bool playByMacro = false;
PlayLevel* playStack = nullptr;

bool trapBusy = false;

// A flag raised for a scope and lowered when it ends, also when an exception
// (from a report or trap function reading keys) leaves it.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

// Entries live on the toolkit's heap; nullptr when it refuses.
template <typename T>
T* NewEntry(const T& value) {
  void* block = pc::Allocate(sizeof(T));
  return block ? new (block) T(value) : nullptr;
}

template <typename T>
void FreeEntry(T* entry) {
  entry->~T();
  pc::Free(entry);
}

// Appends at the end of a list linked through `next`; 0, or -1 when no memory.
template <typename T>
int Append(T*& head, const T& value) {
  T* entry = NewEntry(value);
  if (!entry) return -1;
  T** link = &head;
  while (*link) link = &(*link)->next;
  *link = entry;
  return 0;
}

// The link that points at the first entry with the key (at a null link when
// there is none).
template <typename T>
T** FindLink(T*& head, std::uint16_t k) {
  T** link = &head;
  while (*link && (*link)->key != k) link = &(*link)->next;
  return link;
}

template <typename T>
T* Find(T* head, std::uint16_t k) {
  while (head && head->key != k) head = head->next;
  return head;
}

template <typename T>
void Unlink(T** link) {
  T* entry = *link;
  *link = entry->next;
  FreeEntry(entry);
}

// Interrupts the running playback, to resume at `resumeAt`. Without memory
// for the entry the running playback is dropped.
void PushPlayback(std::uint16_t resumeAt) {
  if (PlayLevel* level = NewEntry(PlayLevel{playBuffer, resumeAt, playByMacro, playStack})) playStack = level;
}

void PopPlayback() {
  PlayLevel* level = playStack;
  playBuffer = level->buffer;
  playPosition = level->position;
  playByMacro = level->byMacro;
  playStack = level->below;
  FreeEntry(level);
}

void StartPlayback(const std::uint16_t* buffer, std::uint16_t position, bool byMacro) {
  playing = true;
  playBuffer = buffer;
  playPosition = position;
  playByMacro = byMacro;
}

// Macro playbacks under way, the running one included. Macros that do not
// lead back to their own keys nest at most once each.
int MacroNesting() {
  int depth = playing && playByMacro ? 1 : 0;
  for (const PlayLevel* level = playStack; level; level = level->below) depth += level->byMacro ? 1 : 0;
  return depth;
}

int MacroCount() {
  int count = 0;
  for (const MacroEntry* macro = macros; macro; macro = macro->next) ++count;
  return count;
}

}  // namespace

void MCR_Init(std::uint16_t RecordKey, MacroReportFn Report) {
  recordKey = RecordKey;
  // A null report function would crash at the record key: keep the built-in one.
  report = Report ? Report : RefuseEverything;
}

int MCR_RegisterMacro(std::uint16_t Key, std::uint16_t Size, std::uint16_t* Buffer) {
  return Append(macros, MacroEntry{Key, Size, Buffer, nullptr});
}

std::uint16_t* MCR_UnRegisterMacro(std::uint16_t Key) {
  MacroEntry** link = FindLink(macros, Key);
  if (!*link) return nullptr;
  std::uint16_t* buffer = (*link)->buffer;
  Unlink(link);
  return buffer;
}

int MCR_MacroExist(std::uint16_t Key) { return Find(macros, Key) ? 1 : 0; }

int MCR_Report() {
  for (const MacroEntry* macro = macros; macro;) {
    const MacroEntry* next = macro->next;  // the report function may remove this one
    MacroData copy{macro->key, macro->size, macro->buffer};
    if (report(MCR_MSG_MACRO, &copy) != 0) break;
    macro = next;
  }
  MacroData nothing{};
  return report(MCR_MSG_END, &nothing);
}

int MCR_RegisterTrapKey(std::uint16_t Key, MacroFn Function) {
  return Append(traps, TrapEntry{Key, Function, nullptr});
}

void MCR_UnRegisterTrapKey(std::uint16_t Key) {
  if (TrapEntry** link = FindLink(traps, Key); *link) Unlink(link);
}

void MCR_RegisterBackF(MacroFn Function) { backgroundFunction = Function; }

void MCR_UnRegisterBackF() { backgroundFunction = nullptr; }

void MCR_MacroDisable() { disabled = true; }

void MCR_MacroEnable() { disabled = false; }

void MCR_Record() {
  ClearKeyBuf();
  if (recording) {
    recordingData.buffer[recordedCount] = 0;
    recording = false;
    recordingData.size = static_cast<std::uint16_t>(recordedCount + 1);
    report(MCR_MSG_RECORDED, &recordingData);
    MCR_RegisterMacro(recordingData.key, recordingData.size, recordingData.buffer);
    recordingData = {};
    return;
  }
  // The report function may read keys; none of them may act as a macro,
  // trap or record key meanwhile.
  const Raised disabledMeanwhile(disabled);
  // Without a buffer there is nowhere to record to.
  if (report(MCR_MSG_RECORD, &recordingData) == 0 && recordingData.buffer) {
    recording = true;
    recordedCount = 0;
  }
}

void MCR_RecordKey(std::uint16_t Key) {
  if (!recording) return;
  if (recordedCount >= recordingData.size) {
    MCR_Record();  // full: the key ends the recording and is not part of it
    return;
  }
  if (Key != recordingData.key) recordingData.buffer[recordedCount++] = Key;
}

void MCR_Play(const std::uint16_t* Buffer) {
  if (playing) PushPlayback(playPosition);
  StartPlayback(Buffer, 0, false);
}

std::uint16_t MCR_PlaybackHook(int Consume) {
  if (!playing) return 0;
  std::uint16_t k = playBuffer[playPosition];
  // An ended list resumes the most recent interrupted playback with keys left.
  while (k == 0 && playStack) {
    PopPlayback();
    k = playBuffer[playPosition];
  }
  if (k == 0) {
    playing = false;
    playPosition = 0;
    return 0;
  }
  if (Consume) ++playPosition;
  return k;
}

std::uint16_t MCR_RecordKeyHook(std::uint16_t Key) {
  if (Key != recordKey || disabled) return Key;
  MCR_Record();
  return 0;
}

std::uint16_t MCR_TrapKeyHook(std::uint16_t Key, int Consume) {
  if (disabled) return Key;
  const TrapEntry* trap = Find(traps, Key);
  if (!trap) return Key;
  // A trap key peeked from a macro is consumed from it here, exactly once.
  if (playing && !Consume) ++playPosition;
  ClearKeyBuf();
  if (trapBusy) return 0;  // trap functions do not nest
  const MacroFn function = trap->function;
  const Raised busy(trapBusy);
  // A key swallowed at the peek never reaches the take's recording.
  if (!Consume && recording) MCR_RecordKey(Key);
  function();
  return 0;
}

std::uint16_t MCR_MacroKeyHook(std::uint16_t Key, int Consume) {
  if (disabled) return Key;
  const MacroEntry* macro = Find(macros, Key);
  if (!macro) return Key;
  // A macro that leads back to its own key would nest without end: past one
  // level for each macro, a macro key is delivered as itself.
  const int mostNesting = MacroCount();
  if (MacroNesting() >= mostNesting) return Key;
  ClearKeyBuf();
  // A macro whose first key is another macro's key nests at once.
  do {
    if (playing) PushPlayback(static_cast<std::uint16_t>(Consume ? playPosition : playPosition + 1));
    Key = macro->buffer[0];
    // The first key is delivered now when taken; an empty list stays at its end.
    StartPlayback(macro->buffer, Consume && Key != 0 ? 1 : 0, true);
  } while (Key != 0 && MacroNesting() < mostNesting && (macro = Find(macros, Key)) != nullptr);
  return Key;
}

bool MCR_BackFRegistered() { return backgroundFunction != nullptr; }

void MCR_BackFHook() {
  if (backgroundFunction) backgroundFunction();
}

void toolkit::internal::ResetMacros() {
  while (macros) Unlink(&macros);
  while (traps) Unlink(&traps);
  while (playStack) PopPlayback();
  backgroundFunction = nullptr;
  recordKey = 0;
  report = RefuseEverything;
  recording = false;
  recordingData = {};
  recordedCount = 0;
  disabled = false;
  playing = false;
  playBuffer = nullptr;
  playPosition = 0;
  trapBusy = false;
}

TORVA_TOOLKIT_END
