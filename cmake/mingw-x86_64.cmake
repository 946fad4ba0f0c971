# Cross build of the 64-bit Windows build: every deliverable and test, run under 64-bit Wine on
# machines that cannot run 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
