# SDL_gfx built from its sources, where no package of it is at hand, as the
# target that pkg-config gives elsewhere: PkgConfig::SDL_GFX. Its configure
# script is out of date, and the three files of the library proper build as
# they are. Needs the target PkgConfig::SDL, and cmake/third_party.cmake.
if(NOT TARGET PkgConfig::SDL)
  message(FATAL_ERROR "cmake/sdl_gfx.cmake needs the target PkgConfig::SDL")
endif()
enable_language(C)
ostrel_third_party_source(SDL_GFX ostrel_sdl_gfx_dir)
add_library(ostrel_sdl_gfx STATIC
  ${ostrel_sdl_gfx_dir}/SDL_gfxPrimitives.c
  ${ostrel_sdl_gfx_dir}/SDL_gfxBlitFunc.c
  ${ostrel_sdl_gfx_dir}/SDL_rotozoom.c)
# Its headers come in as system headers, as a package's do, and its own
# warnings are upstream's.
target_include_directories(ostrel_sdl_gfx SYSTEM PUBLIC ${ostrel_sdl_gfx_dir})
target_compile_options(ostrel_sdl_gfx PRIVATE -w)
target_link_libraries(ostrel_sdl_gfx PUBLIC PkgConfig::SDL)
set_target_properties(ostrel_sdl_gfx PROPERTIES OUTPUT_NAME SDL_gfx)
add_library(PkgConfig::SDL_GFX ALIAS ostrel_sdl_gfx)
