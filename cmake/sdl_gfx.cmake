# SDL 1.2 and SDL_gfx where no pkg-config gives them, as the same targets
# that pkg_check_modules(... IMPORTED_TARGET) makes on Linux, so that the
# program links them alike everywhere: PkgConfig::SDL and PkgConfig::SDL_GFX.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/third_party.cmake)

if(NOT TARGET PkgConfig::SDL)
  add_library(PkgConfig::SDL INTERFACE IMPORTED)
  if(EMSCRIPTEN)
    # Emscripten's own SDL 1.2, over the browser's canvas and events.
    target_compile_options(PkgConfig::SDL INTERFACE -sUSE_SDL=1)
    target_link_options(PkgConfig::SDL INTERFACE -sUSE_SDL=1)
  else()
    message(FATAL_ERROR "no SDL 1.2 for ${CMAKE_SYSTEM_NAME} here; on Linux "
                        "it comes from pkg-config, for Windows from "
                        "cmake/sdl_mingw.cmake")
  endif()
endif()

# Of SDL_gfx, what the program draws with and what that needs; its own
# build files are older than the library.
enable_language(C)
ostrel_third_party_source(SDL_GFX SDL_gfxPrimitives.c ostrel_sdl_gfx_dir)
add_library(ostrel_sdl_gfx STATIC
  ${ostrel_sdl_gfx_dir}/SDL_gfxPrimitives.c
  ${ostrel_sdl_gfx_dir}/SDL_gfxBlitFunc.c
  ${ostrel_sdl_gfx_dir}/SDL_rotozoom.c)
target_include_directories(ostrel_sdl_gfx SYSTEM PUBLIC ${ostrel_sdl_gfx_dir})
target_link_libraries(ostrel_sdl_gfx PUBLIC PkgConfig::SDL)
# Not our code: built as its authors wrote it, without our warnings.
set_target_properties(ostrel_sdl_gfx PROPERTIES C_STANDARD 99)
target_compile_options(ostrel_sdl_gfx PRIVATE -w)
set_target_properties(ostrel_sdl_gfx PROPERTIES OUTPUT_NAME SDL_gfx)
add_library(PkgConfig::SDL_GFX ALIAS ostrel_sdl_gfx)
