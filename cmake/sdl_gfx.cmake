# ostrel::sdl_gfx, SDL_gfx for SDL 1.2 as the program links it on every
# platform: the system's through pkg-config on Linux; elsewhere built here
# from its source, what the program draws with and what that needs (its own
# build files are older than the library).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/sdl.cmake)
if(OSTREL_PLATFORM STREQUAL "posix")
  pkg_check_modules(SDL_GFX REQUIRED IMPORTED_TARGET SDL_gfx)
  add_library(ostrel::sdl_gfx ALIAS PkgConfig::SDL_GFX)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/third_party.cmake)
  enable_language(C)
  ostrel_third_party_source(SDL_GFX SDL_gfxPrimitives.c ostrel_sdl_gfx_dir)
  add_library(ostrel_sdl_gfx STATIC
    ${ostrel_sdl_gfx_dir}/SDL_gfxPrimitives.c
    ${ostrel_sdl_gfx_dir}/SDL_gfxBlitFunc.c
    ${ostrel_sdl_gfx_dir}/SDL_rotozoom.c)
  target_include_directories(ostrel_sdl_gfx SYSTEM PUBLIC ${ostrel_sdl_gfx_dir})
  target_link_libraries(ostrel_sdl_gfx PUBLIC ostrel::sdl)
  # Not our code: built as its authors wrote it, without our warnings.
  set_target_properties(ostrel_sdl_gfx PROPERTIES C_STANDARD 99)
  target_compile_options(ostrel_sdl_gfx PRIVATE -w)
  set_target_properties(ostrel_sdl_gfx PROPERTIES OUTPUT_NAME SDL_gfx)
  add_library(ostrel::sdl_gfx ALIAS ostrel_sdl_gfx)
endif()
