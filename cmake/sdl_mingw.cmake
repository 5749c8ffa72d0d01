# SDL 1.2 cross-built for Windows from its sources with its own configure
# script (windib and directx video, Windows threads and timers), as
# ostrel_sdl, which sdl.cmake presents as ostrel::sdl. SDL.dll goes
# beside the program (windows.cmake); the program links SDL's main-entry
# shim (SDLmain), which calls its main() from WinMain. Built once per build
# tree, in sdl/; later builds find it done.
include_guard(GLOBAL)
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/third_party.cmake)
enable_language(C)
# SDL's timer shutdown made to wait for a call under way, and Alt+Space and
# Alt+F4 given to Windows: the reasons head the patches.
set(ostrel_sdl_patches
  ${CMAKE_CURRENT_LIST_DIR}/patches/sdl_timer_kill_sync.patch
  ${CMAKE_CURRENT_LIST_DIR}/patches/sdl_system_keys.patch)
ostrel_third_party_source(SDL include/SDL.h ostrel_sdl_dir
                          PATCH ${ostrel_sdl_patches})
# A folder that FETCHCONTENT_SOURCE_DIR_OSTREL_SDL names is built in place,
# unpatched: it must hold each patch already, which undoing it (as a trial)
# tells.
foreach(patch IN LISTS ostrel_sdl_patches)
  execute_process(COMMAND ${OSTREL_PATCH} -p1 -R -F0 -s -f --dry-run
                  INPUT_FILE ${patch} WORKING_DIRECTORY ${ostrel_sdl_dir}
                  RESULT_VARIABLE in OUTPUT_QUIET ERROR_QUIET)
  if(NOT in EQUAL 0)
    message(FATAL_ERROR "${ostrel_sdl_dir} is SDL without ${patch}; give it "
                        "as OSTREL_SDL_SOURCE, which is copied and patched")
  endif()
endforeach()
set(prefix ${PROJECT_BINARY_DIR}/sdl)
# Under a make of this build, SDL's make takes its jobs from the same limit
# (make -j N, CMAKE_BUILD_PARALLEL_LEVEL); under another generator it runs
# one job at a time rather than guess one.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(make "$(MAKE)")
else()
  find_program(OSTREL_MAKE NAMES make gmake REQUIRED
    DOC "GNU make, for SDL's own build")
  set(make ${OSTREL_MAKE})
endif()
ExternalProject_Add(ostrel_sdl_build
  SOURCE_DIR ${ostrel_sdl_dir}
  PREFIX ${PROJECT_BINARY_DIR}/sdl-build
  INSTALL_DIR ${prefix}
  # Built outside the source folder, which may be read-only. Hardened as
  # ostrel.exe is: the stack protector and fortified calls, with their
  # runtime linked in, and ASLR with high-entropy addresses and DEP said to
  # the linker. SDL's libtool drops compiler flags from the link of the
  # DLL unless they come as -Wc, which its configure's own tests do not
  # take; SDL's Makefile adds LT_EXTRA to that link alone.
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --host=${OSTREL_MINGW_HOST}
    --prefix=<INSTALL_DIR> --disable-static CC=${CMAKE_C_COMPILER}
    "CFLAGS=-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2"
    "LDFLAGS=-Wl,--dynamicbase,--nxcompat,--high-entropy-va"
  BUILD_COMMAND ${make} LT_EXTRA=-Wc,-fstack-protector-strong,-static
  INSTALL_COMMAND ${make} install
  BUILD_BYPRODUCTS ${prefix}/bin/SDL.dll ${prefix}/lib/libSDL.dll.a
                   ${prefix}/lib/libSDLmain.a
  LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_INSTALL TRUE LOG_OUTPUT_ON_FAILURE TRUE)
# A build tree that built SDL before the patch changed builds it again.
ExternalProject_Add_StepDependencies(ostrel_sdl_build configure
                                     ${ostrel_sdl_patches})
file(MAKE_DIRECTORY ${prefix}/include/SDL)

# SDL.dll as a shared library CMake knows, so that the program's
# $<TARGET_RUNTIME_DLLS> names it where it goes beside the program.
add_library(ostrel_sdl_dll SHARED IMPORTED)
set_target_properties(ostrel_sdl_dll PROPERTIES
  IMPORTED_LOCATION ${prefix}/bin/SDL.dll
  IMPORTED_IMPLIB ${prefix}/lib/libSDL.dll.a)
add_dependencies(ostrel_sdl_dll ostrel_sdl_build)

add_library(ostrel_sdl INTERFACE)
target_include_directories(ostrel_sdl SYSTEM INTERFACE ${prefix}/include/SDL)
# What sdl-config --libs says: the shim, then SDL, as a windowed program.
target_link_libraries(ostrel_sdl INTERFACE
  mingw32 ${prefix}/lib/libSDLmain.a ostrel_sdl_dll)
target_link_options(ostrel_sdl INTERFACE -mwindows)
set(OSTREL_SDL_LICENSE ${ostrel_sdl_dir}/COPYING)
