# The sources of the libraries that no package gives on every platform: SDL
# 1.2 and SDL_gfx. Each comes from its upstream repository at a fixed commit,
# or, for a build without network, from a source archive (.tar.gz, checked
# against its known SHA-256) or an unpacked folder named in its cache
# variable:
#   -DOSTREL_SDL_SOURCE=/path/to/SDL-1.2-1af51022.tar.gz
#   -DOSTREL_SDL_GFX_SOURCE=/path/to/SDL_gfx-2.0.27.tar.gz
include_guard(GLOBAL)
include(FetchContent)
# An archive's files take the time they are unpacked, so that a new archive
# rebuilds what it holds.
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)
endif()

set(OSTREL_SDL_SOURCE "" CACHE FILEPATH
    "SDL 1.2's source: an archive (.tar.gz) or a folder; empty fetches it from upstream")
set(OSTREL_SDL_GFX_SOURCE "" CACHE FILEPATH
    "SDL_gfx's source: an archive (.tar.gz) or a folder; empty fetches it from upstream")

set(ostrel_SDL_repository https://github.com/libsdl-org/SDL-1.2.git)
set(ostrel_SDL_commit 1af51022b4e951bf10b8c9429ba5888e70c2782f)
set(ostrel_SDL_sha256
    37674f00b8aa967b559d8d60b442119cc90a7edd9c4a7d6cf6a22aeb0ae8404a)
set(ostrel_SDL_marker include/SDL.h) # a file every tree of it has
set(ostrel_SDL_GFX_repository https://github.com/ferzkopp/SDL_gfx.git)
set(ostrel_SDL_GFX_commit 4cc9485e8b36fab6126ee390c5746bbe16dcd3e6)
set(ostrel_SDL_GFX_sha256
    b79440d7d1a61e06afa72ebdddc3db34b115de27ee626cc8b84620884f9aa5a5)
set(ostrel_SDL_GFX_marker SDL_gfxPrimitives.c)

# ostrel_third_party_source(NAME OUT_DIR_VAR): sets OUT_DIR_VAR to the
# unpacked source folder of NAME, SDL or SDL_GFX.
function(ostrel_third_party_source name out_dir_var)
  if(NOT DEFINED ostrel_${name}_commit)
    message(FATAL_ERROR "ostrel_third_party_source: no library ${name}")
  endif()
  set(given "${OSTREL_${name}_SOURCE}")
  string(TOLOWER "ostrel_${name}" content)
  if(given STREQUAL "")
    FetchContent_Declare(${content}
      GIT_REPOSITORY ${ostrel_${name}_repository}
      GIT_TAG ${ostrel_${name}_commit}
      GIT_SHALLOW FALSE)
  elseif(IS_DIRECTORY "${given}")
    get_filename_component(dir "${given}" ABSOLUTE)
    if(NOT EXISTS "${dir}/${ostrel_${name}_marker}")
      message(FATAL_ERROR "OSTREL_${name}_SOURCE: ${dir} holds no "
                          "${ostrel_${name}_marker}; is it that library?")
    endif()
    set(${out_dir_var} "${dir}" PARENT_SCOPE)
    return()
  elseif(EXISTS "${given}")
    # Checked here as well as by FetchContent, to name the variable.
    file(SHA256 "${given}" sum)
    if(NOT sum STREQUAL ostrel_${name}_sha256)
      message(FATAL_ERROR "OSTREL_${name}_SOURCE: ${given} has SHA-256 ${sum}, "
                          "not ${ostrel_${name}_sha256} of commit "
                          "${ostrel_${name}_commit}")
    endif()
    get_filename_component(archive "${given}" ABSOLUTE)
    FetchContent_Declare(${content}
      URL "${archive}"
      URL_HASH SHA256=${ostrel_${name}_sha256})
  else()
    message(FATAL_ERROR "OSTREL_${name}_SOURCE: no such archive or folder: "
                        "${given}")
  endif()
  FetchContent_GetProperties(${content})
  if(NOT ${content}_POPULATED)
    FetchContent_Populate(${content})
  endif()
  set(${out_dir_var} "${${content}_SOURCE_DIR}" PARENT_SCOPE)
endfunction()
