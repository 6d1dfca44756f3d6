# The same program as a 64-bit Windows executable (Debian:
# g++-mingw-w64-x86-64-win32), for Wine on machines that cannot run 32-bit code.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KESTROVE_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
