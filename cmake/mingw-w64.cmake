# Cross build of the Windows console programs with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix: the posix thread model, which std::thread
# needs). The C and C++ runtimes go into each exe, so the programs run on a
# Windows machine with nothing installed. Tests run under wine64 where it is.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TORVA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORVA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVA_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TORVA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# localtime_r and the other thread-safe POSIX functions the runtime has.
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")
find_program(TORVA_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TORVA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVA_WINE64})
endif()
