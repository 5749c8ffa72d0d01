# _FORTIFY_SOURCE is ours to define only where nobody else has: a level
# given in the flags (Ubuntu's and Fedora's 3 in CXXFLAGS, Debian's 2 from
# dpkg-buildflags' CPPFLAGS, which debhelper hands CMake in CXXFLAGS), an
# -U_FORTIFY_SOURCE there, or a compiler that defines it itself (Ubuntu's
# GCC when optimising) stands, and a second definition would be warned of
# as "redefined" in every file. The compiler is asked what the flags of each
# configuration define, so that whatever spelling they use counts.

# ostrel_configs_to_fortify(VAR): VAR is the optimised configurations whose
# flags leave _FORTIFY_SOURCE alone, as a list.
function(ostrel_configs_to_fortify var)
  if(CMAKE_CONFIGURATION_TYPES)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(configs ${CMAKE_BUILD_TYPE})
  endif()
  set(ours)
  foreach(config IN LISTS configs)
    string(TOUPPER "${config}" upper)
    if(upper STREQUAL "DEBUG")
      continue()
    endif()
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
      separate_arguments(flags UNIX_COMMAND
        "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}}")
      execute_process(
        COMMAND ${CMAKE_CXX_COMPILER} ${flags} -dM -E -x c++ -
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE macros ERROR_VARIABLE errors RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} rejects the flags of the "
                            "${config} build (${flags}):\n${errors}")
      endif()
      # An -U leaves no macro behind, but says "not this one" all the same.
      if(macros MATCHES "#define _FORTIFY_SOURCE " OR
         "${flags}" MATCHES "(^|;)-U;?_FORTIFY_SOURCE")
        message(STATUS "_FORTIFY_SOURCE of the ${config} build: as its "
                       "flags or compiler have it")
        continue()
      endif()
    endif()
    list(APPEND ours "${config}")
  endforeach()
  set(${var} "${ours}" PARENT_SCOPE)
endfunction()
