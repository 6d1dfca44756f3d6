# What the mingw-w64 toolchain files share; each sets KESTROVE_MINGW_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${KESTROVE_MINGW_TRIPLE}-gcc-win32 ${KESTROVE_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KESTROVE_MINGW_TRIPLE}-g++-win32 ${KESTROVE_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KESTROVE_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTROVE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to copy: the C++ runtime, libgcc and the thread library are linked
# in, and the program runs in the GUI subsystem (no console window).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -mwindows")

# stb (Debian: libstb-dev) is header-only C, the same for every target. Its
# folder alone is put on the path, never the host's /usr/include.
if(EXISTS /usr/include/stb/stb_image.h)
  set(KESTROVE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  if(NOT EXISTS ${KESTROVE_HOST_HEADERS}/stb)
    file(MAKE_DIRECTORY ${KESTROVE_HOST_HEADERS})
    file(CREATE_LINK /usr/include/stb ${KESTROVE_HOST_HEADERS}/stb SYMBOLIC)
  endif()
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${KESTROVE_HOST_HEADERS})
endif()

# A release is one file to hand out: no symbols in it.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
