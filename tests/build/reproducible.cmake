# Builds the release binary twice from one tree, in two folders, and fails
# unless the two are byte for byte the same.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -P reproducible.cmake
foreach(side a b)
  set(dir "${WORK}/${side}")
  file(REMOVE_RECURSE "${dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${dir}"
            -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring ${dir} failed")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build "${dir}" --target ostrel
    OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building ${dir} failed")
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/a/ostrel" "${WORK}/b/ostrel"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "two builds of one tree differ: ${WORK}/a/ostrel and ${WORK}/b/ostrel")
endif()
message(STATUS "two builds of one tree are byte-identical")
file(REMOVE_RECURSE "${WORK}")
