# ostrel_patch_source(FILE OLD NEW): puts NEW in place of OLD, which FILE
# must hold, in a patch step's source folder; a FILE that holds NEW already
# is left as it is, since the step runs again when the build is configured
# anew.
function(ostrel_patch_source file old new)
  file(READ ${file} text)
  string(FIND "${text}" "${new}" done)
  if(done GREATER_EQUAL 0)
    return()
  endif()
  string(FIND "${text}" "${old}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${file} does not read as at SDL 1.2's pinned "
                        "commit; is this that SDL 1.2?")
  endif()
  string(REPLACE "${old}" "${new}" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()
