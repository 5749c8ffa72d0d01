# The page: ostrel.html (the shell of web/), ostrel.js and ostrel.wasm, side
# by side in the build folder, to be served from any static web host.
set(shell ${PROJECT_SOURCE_DIR}/web/shell.html)
set_target_properties(ostrel PROPERTIES SUFFIX .html LINK_DEPENDS ${shell})
target_link_options(ostrel PRIVATE
  # The waits sleep and the pass yields to the browser in the middle of
  # the run's C++ code.
  -sASYNCIFY
  # Returning from main ends the run, and the page hears of it.
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  --shell-file ${shell}
  -sMINIFY_HTML=0)
