# The browser build: emscripten's own toolchain file, and stb's headers.
#   emcmake cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake ...
find_program(KESTROVE_EMCC emcc REQUIRED)
file(REAL_PATH ${KESTROVE_EMCC} KESTROVE_EMCC_REAL)
get_filename_component(KESTROVE_EMSCRIPTEN_ROOT ${KESTROVE_EMCC_REAL} DIRECTORY)
include(${KESTROVE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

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
