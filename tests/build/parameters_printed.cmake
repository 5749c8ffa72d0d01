# Lists the cases of each GoogleTest program and fails where a parameter
# prints as a byte dump ("12-byte object <...>"), which is all a failure
# would then say of its case.
#   cmake -DPROGRAMS=<program>,<program>... -P parameters_printed.cmake
string(REPLACE "," ";" programs "${PROGRAMS}")
set(dumped)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${program} --gtest_list_tests
                  OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed: ${rc}")
  endif()
  string(REGEX MATCHALL "[^\n]*-byte object <[^\n]*" found "${listed}")
  foreach(line IN LISTS found)
    string(STRIP "${line}" line)
    list(APPEND dumped "${program}: ${line}")
  endforeach()
endforeach()
if(dumped)
  list(JOIN dumped "\n  " dumped)
  message(FATAL_ERROR "parameters without a PrintTo:\n  ${dumped}")
endif()
list(LENGTH programs count)
message(STATUS "every parameter of ${count} programs prints as itself")
