# The mingw-w64 cross toolchain (posix threads) of the processor the including file sets.
set(CMAKE_SYSTEM_NAME Windows)
set(ovra_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${ovra_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ovra_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${ovra_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ovra_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests run under Wine; scripts/wine-run.sh picks the prefix, locale, display and loader of the
# program's width.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
