# Cross-building for 64-bit Windows with Debian's mingw-w64:
#   cmake --preset windows   (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OSTREL_MINGW_HOST x86_64-w64-mingw32)

# The compilers with Windows' own threads: the program starts no thread of
# its own (SDL's use the Windows calls), so it needs no winpthread DLL.
foreach(tool gcc g++)
  string(MAKE_C_IDENTIFIER "${tool}" id)
  find_program(OSTREL_MINGW_${id}
    NAMES ${OSTREL_MINGW_HOST}-${tool}-win32 ${OSTREL_MINGW_HOST}-${tool}
    DOC "mingw-w64 ${tool} (Debian: g++-mingw-w64-x86-64)")
  if(NOT OSTREL_MINGW_${id})
    message(FATAL_ERROR "no ${OSTREL_MINGW_HOST}-${tool}; install it "
                        "(Debian: g++-mingw-w64-x86-64)")
  endif()
endforeach()
set(CMAKE_C_COMPILER ${OSTREL_MINGW_gcc})
set(CMAKE_CXX_COMPILER ${OSTREL_MINGW_g__})
set(CMAKE_RC_COMPILER ${OSTREL_MINGW_HOST}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OSTREL_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
