# ostrel::sdl, SDL 1.2 as the program links it on every platform: the
# system's through pkg-config on Linux, Emscripten's own in the browser (over
# the canvas and the page's events), and for Windows built from its source
# (sdl_mingw.cmake).
include_guard(GLOBAL)
if(OSTREL_PLATFORM STREQUAL "web")
  add_library(ostrel_sdl INTERFACE)
  target_compile_options(ostrel_sdl INTERFACE -sUSE_SDL=1)
  target_link_options(ostrel_sdl INTERFACE -sUSE_SDL=1)
  add_library(ostrel::sdl ALIAS ostrel_sdl)
elseif(OSTREL_PLATFORM STREQUAL "windows")
  include(${CMAKE_CURRENT_LIST_DIR}/sdl_mingw.cmake)
  add_library(ostrel::sdl ALIAS ostrel_sdl)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
  add_library(ostrel::sdl ALIAS PkgConfig::SDL)
endif()
