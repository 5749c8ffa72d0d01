# The sources of the libraries that no package gives on every platform: SDL
# 1.2 and SDL_gfx, pinned here and nowhere else. Each comes, in this order,
# from what its own cache variable names (a source archive, checked against
# its SHA-256, or an unpacked folder), from its archive in the folder that
# OSTREL_THIRD_PARTY_DIR names (each setting, while empty, filled by the
# environment variable of its name), or from its upstream repository:
#   -DOSTREL_SDL_SOURCE=/path/to/SDL-1.2-1af51022.tar.gz
#   -DOSTREL_SDL_GFX_SOURCE=/path/to/SDL_gfx-2.0.27
#   -DOSTREL_THIRD_PARTY_DIR=/path/to/folder/of/both/archives
# FetchContent's own FETCHCONTENT_SOURCE_DIR_OSTREL_SDL and
# FETCHCONTENT_SOURCE_DIR_OSTREL_SDL_GFX name a folder as well.
include_guard(GLOBAL)
include(FetchContent)
# An archive's files take the time they are unpacked, so that a new archive
# rebuilds what it holds.
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)
endif()

set(OSTREL_SDL_SOURCE "" CACHE FILEPATH
    "SDL 1.2's source: an archive (.tar.gz) or a folder; empty takes it from OSTREL_THIRD_PARTY_DIR or upstream")
set(OSTREL_SDL_GFX_SOURCE "" CACHE FILEPATH
    "SDL_gfx's source: an archive (.tar.gz) or a folder; empty takes it from OSTREL_THIRD_PARTY_DIR or upstream")
set(OSTREL_THIRD_PARTY_DIR "" CACHE PATH
    "A folder holding the archives of SDL 1.2 and SDL_gfx under their own names; empty fetches what no *_SOURCE names from upstream")
# The environment fills a setting while it is empty, at every configuration
# rather than only the first: a build that failed offline is put right by
# setting the variable and running the same command again.
foreach(ostrel_setting IN ITEMS OSTREL_SDL_SOURCE OSTREL_SDL_GFX_SOURCE
                               OSTREL_THIRD_PARTY_DIR)
  if("${${ostrel_setting}}" STREQUAL "" AND
     NOT "$ENV{${ostrel_setting}}" STREQUAL "")
    set_property(CACHE ${ostrel_setting} PROPERTY VALUE
                 "$ENV{${ostrel_setting}}")
  endif()
endforeach()
# A relative path is taken from the folder CMake was started in, where it was
# given (CMake does so itself only for a -D without a type), and kept
# absolute, so that a build or a copy of the tree run from elsewhere finds
# the same files.
execute_process(COMMAND pwd OUTPUT_VARIABLE ostrel_started_in
                OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(ostrel_setting IN ITEMS OSTREL_SDL_SOURCE OSTREL_SDL_GFX_SOURCE
                               OSTREL_THIRD_PARTY_DIR)
  set(ostrel_path "${${ostrel_setting}}")
  if(NOT ostrel_path STREQUAL "" AND NOT IS_ABSOLUTE "${ostrel_path}")
    cmake_path(ABSOLUTE_PATH ostrel_path BASE_DIRECTORY "${ostrel_started_in}"
               NORMALIZE)
    set_property(CACHE ${ostrel_setting} PROPERTY VALUE "${ostrel_path}")
  endif()
endforeach()

# Upstream repository, commit, that commit's archive (git archive, with the
# top folder it names) and the archive's SHA-256.
set(ostrel_SDL_pin
    https://github.com/libsdl-org/SDL-1.2.git
    1af51022b4e951bf10b8c9429ba5888e70c2782f
    SDL-1.2-1af51022.tar.gz
    37674f00b8aa967b559d8d60b442119cc90a7edd9c4a7d6cf6a22aeb0ae8404a)
set(ostrel_SDL_GFX_pin
    https://github.com/ferzkopp/SDL_gfx.git
    4cc9485e8b36fab6126ee390c5746bbe16dcd3e6
    SDL_gfx-2.0.27.tar.gz
    b79440d7d1a61e06afa72ebdddc3db34b115de27ee626cc8b84620884f9aa5a5)
set(ostrel_SDL_title "SDL 1.2")
set(ostrel_SDL_GFX_title "SDL_gfx")
# What each platform builds from source (the page's SDL is Emscripten's).
if(OSTREL_PLATFORM STREQUAL "windows")
  set(ostrel_from_source SDL SDL_GFX)
else()
  set(ostrel_from_source SDL_GFX)
endif()

# Stops the configuration when an upstream repository cannot be reached,
# with one line that names the settings which give the sources instead, said
# once here for every build and script (the scripts show a line of
# Ostrel's, "ostrel: ...", alone).
function(ostrel_unreachable)
  set(titles)
  set(settings)
  foreach(name IN LISTS ostrel_from_source)
    if("${OSTREL_${name}_SOURCE}" STREQUAL "")
      list(APPEND titles "${ostrel_${name}_title}")
      list(APPEND settings
           "OSTREL_${name}_SOURCE=<${ostrel_${name}_title} .tar.gz or folder>")
    endif()
  endforeach()
  list(JOIN titles " and " titles)
  list(JOIN settings " and " settings)
  message(NOTICE "ostrel: cannot fetch ${titles} from upstream; set "
                 "OSTREL_THIRD_PARTY_DIR=<folder of the SDL 1.2 and SDL_gfx "
                 "archives>, or ${settings}, in the environment or as -D, "
                 "and run the same command again")
  message(FATAL_ERROR "upstream's repositories cannot be reached")
endfunction()

# ostrel_third_party_source(NAME MARKER OUT_DIR_VAR [PATCH FILE.patch...]):
# sets OUT_DIR_VAR to the unpacked source folder of NAME, SDL or SDL_GFX,
# which must hold the file MARKER; the patches are applied to the folder
# once it is unpacked, after the archive's checksum is checked
# (apply_patches.cmake). A folder that FETCHCONTENT_SOURCE_DIR_<NAME> names
# is built in place, unpatched.
function(ostrel_third_party_source name marker out_dir_var)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "PATCH")
  set(patch)
  if(arg_PATCH)
    find_program(OSTREL_PATCH patch REQUIRED)
    set(patch PATCH_COMMAND ${CMAKE_COMMAND} -DPATCH_PROGRAM=${OSTREL_PATCH}
        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/apply_patches.cmake
        ${arg_PATCH})
  endif()
  if(NOT DEFINED ostrel_${name}_pin)
    message(FATAL_ERROR "ostrel_third_party_source: no library ${name}")
  endif()
  list(GET ostrel_${name}_pin 0 repository)
  list(GET ostrel_${name}_pin 1 commit)
  list(GET ostrel_${name}_pin 2 archive_name)
  list(GET ostrel_${name}_pin 3 sha256)
  string(TOLOWER "ostrel_${name}" content)
  set(given "${OSTREL_${name}_SOURCE}")
  set(from "OSTREL_${name}_SOURCE")
  if(given STREQUAL "" AND NOT OSTREL_THIRD_PARTY_DIR STREQUAL "")
    set(given "${OSTREL_THIRD_PARTY_DIR}/${archive_name}")
    set(from "OSTREL_THIRD_PARTY_DIR")
    if(NOT EXISTS "${given}")
      message(FATAL_ERROR "OSTREL_THIRD_PARTY_DIR: ${OSTREL_THIRD_PARTY_DIR} "
                          "holds no ${archive_name}")
    endif()
  endif()
  if(given STREQUAL "" AND
     NOT EXISTS "${FETCHCONTENT_BASE_DIR}/${content}-src/${marker}")
    find_package(Git QUIET)
    set(rc 1)
    if(GIT_EXECUTABLE)
      execute_process(COMMAND ${GIT_EXECUTABLE} ls-remote ${repository} HEAD
                      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    endif()
    if(NOT rc EQUAL 0)
      ostrel_unreachable()
    endif()
  endif()
  if(given STREQUAL "")
    # A full clone: a shallow one reaches only branches and tags, and the
    # pin is a commit.
    FetchContent_Declare(${content}
      GIT_REPOSITORY ${repository}
      GIT_TAG ${commit}
      ${patch})
  elseif(IS_DIRECTORY "${given}")
    # Copied into the build, as an archive is unpacked there;
    # FETCHCONTENT_SOURCE_DIR_<NAME> builds from the folder itself.
    FetchContent_Declare(${content} URL "${given}" ${patch})
  elseif(EXISTS "${given}")
    FetchContent_Declare(${content}
      URL "${given}"
      URL_HASH SHA256=${sha256}
      ${patch})
  else()
    message(FATAL_ERROR "${from}: no such archive or folder: ${given}")
  endif()
  # Neither library has a CMake build of its own: this only unpacks it.
  FetchContent_MakeAvailable(${content})
  set(dir "${${content}_SOURCE_DIR}")
  if(NOT EXISTS "${dir}/${marker}")
    message(FATAL_ERROR "${from}: ${dir} holds no ${marker}; is it that "
                        "library, at commit ${commit}?")
  endif()
  set(${out_dir_var} "${dir}" PARENT_SCOPE)
endfunction()
