# What the package checks share (package_check.cmake, cross_package_check.cmake).

# run(WHAT COMMAND...): runs the command in WORK, with its output in out;
# fails the check, saying what failed, when it fails.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out WORKING_DIRECTORY "${WORK}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# ostrel_expect_packaged_files(ROOT APP_ID RENDERED): the unpacked package
# at ROOT holds exactly the files the install check knows, under /usr: the
# PNG icons only when the build made them (RENDERED).
function(ostrel_expect_packaged_files root app_id rendered)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
  list(SORT files)
  set(expected usr/bin/ostrel usr/share/applications/ostrel.desktop
    usr/share/doc/ostrel/README.md usr/share/doc/ostrel/changelog.gz
    usr/share/doc/ostrel/copyright)
  if(rendered)
    foreach(size 128 16 22 24 256 32 48 64)
      list(APPEND expected
        usr/share/icons/hicolor/${size}x${size}/apps/ostrel.png)
    endforeach()
  endif()
  list(APPEND expected usr/share/icons/hicolor/scalable/apps/ostrel.svg
    usr/share/man/man1/ostrel.1.gz usr/share/metainfo/${app_id}.metainfo.xml)
  list(SORT expected)
  if(NOT files STREQUAL expected)
    message(FATAL_ERROR "the package holds\n  ${files}\nnot\n  ${expected}")
  endif()
endfunction()

# ostrel_expect_lintian_clean(LINTER PACKAGE): lintian finds no error and
# no warning in the .deb; informational tags are left. lintian leaves files
# in its temporary folder; this one goes with WORK.
function(ostrel_expect_lintian_clean linter package)
  file(MAKE_DIRECTORY "${WORK}/tmp")
  run("lintian" ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp
      ${linter} --tag-display-limit 0 "${package}")
  if(out MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian:\n${out}")
  endif()
  message(STATUS "lintian: ${out}")
endfunction()
