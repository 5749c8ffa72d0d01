# The two libraries that no package of the build machine carries as source:
# SDL 1.2 and SDL_gfx, at the commits Ostrel is built and tested with.
#
# OSTREL_SDL_SOURCE and OSTREL_SDL_GFX_SOURCE each name a source archive
# (.tar.gz, checked against its SHA-256 below) or an unpacked folder. Left
# empty, the sources are fetched from upstream git at those commits.
include(FetchContent)

set(OSTREL_SDL_SOURCE "" CACHE STRING
    "SDL 1.2 source archive (.tar.gz) or folder; empty: fetch from upstream")
set(OSTREL_SDL_GFX_SOURCE "" CACHE STRING
    "SDL_gfx source archive (.tar.gz) or folder; empty: fetch from upstream")

set(ostrel_SDL_git https://github.com/libsdl-org/SDL-1.2.git)
set(ostrel_SDL_commit 1af51022b4e951bf10b8c9429ba5888e70c2782f)
set(ostrel_SDL_sha256
    37674f00b8aa967b559d8d60b442119cc90a7edd9c4a7d6cf6a22aeb0ae8404a)
set(ostrel_SDL_marker include/SDL.h) # a file every tree of it has

set(ostrel_SDL_GFX_git https://github.com/ferzkopp/SDL_gfx.git)
set(ostrel_SDL_GFX_commit 4cc9485e8b36fab6126ee390c5746bbe16dcd3e6)
set(ostrel_SDL_GFX_sha256
    b79440d7d1a61e06afa72ebdddc3db34b115de27ee626cc8b84620884f9aa5a5)
set(ostrel_SDL_GFX_marker SDL_gfxPrimitives.c)

# ostrel_third_party_source(<SDL|SDL_GFX> <out_dir_var>): the unpacked
# source folder of that library, fetched or unpacked into the build tree
# the first time; never written into when given as a folder.
function(ostrel_third_party_source name out_dir_var)
  if(NOT DEFINED ostrel_${name}_commit)
    message(FATAL_ERROR "no third-party source named ${name}")
  endif()
  set(given "${OSTREL_${name}_SOURCE}")
  string(TOLOWER "ostrel_${name}" content)
  if(given STREQUAL "")
    FetchContent_Declare(${content}
      GIT_REPOSITORY ${ostrel_${name}_git}
      GIT_TAG ${ostrel_${name}_commit}
      # Neither has a CMake build to be added; only the sources are wanted.
      SOURCE_SUBDIR no-cmake-build)
  elseif(IS_DIRECTORY "${given}")
    get_filename_component(dir "${given}" ABSOLUTE)
    if(NOT EXISTS "${dir}/${ostrel_${name}_marker}")
      message(FATAL_ERROR "OSTREL_${name}_SOURCE: ${dir} holds no "
                          "${ostrel_${name}_marker}; is it that library?")
    endif()
    set(${out_dir_var} "${dir}" PARENT_SCOPE)
    return()
  elseif(EXISTS "${given}")
    get_filename_component(archive "${given}" ABSOLUTE)
    FetchContent_Declare(${content}
      URL "${archive}"
      URL_HASH SHA256=${ostrel_${name}_sha256}
      DOWNLOAD_EXTRACT_TIMESTAMP TRUE
      SOURCE_SUBDIR no-cmake-build)
  else()
    message(FATAL_ERROR "OSTREL_${name}_SOURCE: no such archive or folder: "
                        "${given}")
  endif()
  FetchContent_MakeAvailable(${content})
  set(${out_dir_var} "${${content}_SOURCE_DIR}" PARENT_SCOPE)
endfunction()
