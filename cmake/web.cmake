# The page: ostrel.html (the shell of web/), ostrel.js and ostrel.wasm, side
# by side in the build folder, to be served from any static web host.

# The Emscripten the page and its tests were made with. The web platform
# leans on its SDL's ways (the queue, the screen's copy, the unload listener
# the page keeps out); another may differ there.
set(ostrel_emscripten_tested 3.1.6)
if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL ostrel_emscripten_tested)
  message(NOTICE "ostrel: Emscripten ${EMSCRIPTEN_VERSION} is not "
                 "${ostrel_emscripten_tested}, the version the page is tested "
                 "with: run its tests (ctest --preset web) before relying on it")
endif()

# The page's words and sizes follow the board's.
math(EXPR ostrel_board_last "${OSTREL_SQUARECOUNT} * ${OSTREL_SQUARECOUNT} * 10 - 1")
math(EXPR ostrel_board_last_decade "${ostrel_board_last} - 9")
set(shell ${PROJECT_BINARY_DIR}/shell.html)
configure_file(${PROJECT_SOURCE_DIR}/web/shell.html ${shell} @ONLY)

# As SDL's main-entry shim has it elsewhere, the run's main is built as
# SDL_main, and the web platform's main calls it.
target_compile_definitions(ostrel PRIVATE SDL_MAIN_NEEDED)
set_target_properties(ostrel PROPERTIES SUFFIX .html LINK_DEPENDS ${shell})
target_link_options(ostrel PRIVATE
  # The waits sleep and the pass yields to the browser in the middle of
  # the run's C++ code.
  -sASYNCIFY
  # Ending the run ends the runtime, and the page hears of it.
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  --shell-file ${shell}
  -sMINIFY_HTML=0)

# The link runs Emscripten's JavaScript optimiser in node, which needs node
# packages (acorn). A distribution may keep them in a folder that a node
# from elsewhere does not search (Debian's /usr/share/nodejs, with
# NodeSource's node); the link is told where they are.
find_path(OSTREL_NODE_MODULES acorn/package.json
  HINTS ENV NODE_PATH
  PATHS /usr/share/nodejs /usr/lib/nodejs /usr/local/lib/node_modules
        /usr/lib/node_modules
  NO_CMAKE_FIND_ROOT_PATH
  DOC "A folder of node packages holding acorn, for Emscripten's linker")
if(OSTREL_NODE_MODULES)
  set(node_path "${OSTREL_NODE_MODULES}")
  if(DEFINED ENV{NODE_PATH})
    string(APPEND node_path ":$ENV{NODE_PATH}")
  endif()
  set_target_properties(ostrel PROPERTIES CXX_LINKER_LAUNCHER
    "${CMAKE_COMMAND};-E;env;NODE_PATH=${node_path}")
endif()
