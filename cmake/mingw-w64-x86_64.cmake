# Cross-building for 64-bit Windows with Debian's MinGW-w64, the compiler with
# POSIX threads (std::thread needs it). The programs link statically, so they
# need no DLL beside them (-static-libgcc -static-libstdc++ alone still needs
# libwinpthread-1.dll). Tests run under Wine, in a prefix inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingwTriple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingwTriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Debian 12's /usr/bin/wine warns on every start that wine32 is missing; its
# 64-bit loader runs our programs without a word.
find_program(KEYSEND_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
find_program(KEYSEND_WINEBOOT wineboot REQUIRED)
find_program(KEYSEND_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)

# Wine without a display, with no prompt to install Mono or Gecko and no debug
# output mixed into what the tests read; file names in UTF-8 (Wine maps them to
# the locale's character set, and a bare machine's locale has only ASCII); a
# runtime folder, without which Wine's Wayland probe complains on standard error.
set(KEYSEND_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR} WINEPREFIX=${KEYSEND_WINEPREFIX} WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=" ${KEYSEND_WINE})
