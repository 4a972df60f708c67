// Keyboard macros, trap keys and the background function: the hooks of the
// key worker behind KeyReady and GetKey. Everything runs on the program's
// thread, inside those two calls.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// The record of a macro, passed to the report function and used while
// recording.
struct MacroData {
  std::uint16_t key;      // the macro's key code
  std::uint16_t size;     // recording: capacity without the ending 0; else key codes + 1
  std::uint16_t* buffer;  // key codes ended by 0
};

// Messages to the report function.
inline constexpr int MCR_MSG_RECORD = 0;    // record key pressed: fill in the record, 0 starts
inline constexpr int MCR_MSG_RECORDED = 1;  // a recording ended; the answer is ignored
inline constexpr int MCR_MSG_MACRO = 2;     // MCR_Report, one per macro; 0 goes on
inline constexpr int MCR_MSG_END = 3;       // MCR_Report, at the end

using MacroReportFn = int (*)(int message, MacroData* data);
using MacroFn = void (*)();

// Sets the record key (0: none) and the report function. Until a report
// function is given, and after a null one, every message is answered -1.
void MCR_Init(std::uint16_t RecordKey, MacroReportFn Report);

// Key lists belong to the program and end with 0. 0, or -1 when no memory.
int MCR_RegisterMacro(std::uint16_t Key, std::uint16_t Size, std::uint16_t* Buffer);
// The first macro with the key is removed; its buffer is handed back (null
// when there is none).
std::uint16_t* MCR_UnRegisterMacro(std::uint16_t Key);
int MCR_MacroExist(std::uint16_t Key);
// MCR_MSG_MACRO for each macro until an answer is not 0, then MCR_MSG_END,
// whose answer is returned.
int MCR_Report();

// 0, or -1 when no memory.
int MCR_RegisterTrapKey(std::uint16_t Key, MacroFn Function);
void MCR_UnRegisterTrapKey(std::uint16_t Key);

void MCR_RegisterBackF(MacroFn Function);
void MCR_UnRegisterBackF();

// While disabled, the record key, trap keys and macro keys are ordinary keys.
void MCR_MacroDisable();
void MCR_MacroEnable();

// Starts a recording (asking the report function) or ends the running one.
void MCR_Record();
// Adds a key to the running recording; a full buffer ends it instead.
void MCR_RecordKey(std::uint16_t Key);
// Plays the key list, interrupting (and later resuming) a running playback.
void MCR_Play(const std::uint16_t* Buffer);

// The worker's hooks, in the order it runs them. Consume is 0 for a peek and
// 1 for a take; a hook that swallows the key answers 0.
std::uint16_t MCR_PlaybackHook(int Consume);
std::uint16_t MCR_RecordKeyHook(std::uint16_t Key);
std::uint16_t MCR_TrapKeyHook(std::uint16_t Key, int Consume);
std::uint16_t MCR_MacroKeyHook(std::uint16_t Key, int Consume);
// The background function: whether one is registered, and one call of it.
bool MCR_BackFRegistered();
void MCR_BackFHook();

TORVA_TOOLKIT_END
