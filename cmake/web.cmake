# What the web build does differently, included by the top CMakeLists.txt
# once the layers and the editor are defined: the page as the terminal, and
# the static folder site/ that holds the page, the program's JavaScript and
# its WebAssembly, as a static host serves them. The build is configured
# with Emscripten's own toolchain file (emcmake); web.sh does it.

add_library(faithedit_ui_web STATIC ui/web/page_terminal.cpp)
faithedit_options(faithedit_ui_web)
target_link_libraries(faithedit_ui_web PUBLIC faithedit_ui)
target_link_libraries(faithedit PRIVATE faithedit_ui_web)

# Every key wait and every file call awaits the browser, which Asyncify makes
# a pause of the program's stack; its saved stack must hold the deepest
# wait's. The module is made afresh by the page for each run (MODULARIZE),
# and its main is called by the page, not at its loading. Nothing in it is
# compiled from text at run time, so that the page's Content-Security-Policy
# can forbid that.
set(FAITHEDIT_WEB_SCRIPTS
  ${PROJECT_SOURCE_DIR}/savefile/platform_web.js
  ${PROJECT_SOURCE_DIR}/ui/web/run.js
  ${PROJECT_SOURCE_DIR}/ui/web/page.js)
set_target_properties(faithedit PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS "${FAITHEDIT_WEB_SCRIPTS}")
target_link_options(faithedit PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
  -sMODULARIZE -sEXPORT_NAME=createFaithedit -sINVOKE_RUN=0
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sDYNAMIC_EXECUTION=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/savefile/platform_web.js"
  "SHELL:--post-js ${PROJECT_SOURCE_DIR}/ui/web/run.js"
  "SHELL:--extern-post-js ${PROJECT_SOURCE_DIR}/ui/web/page.js")

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/ui/web/index.html ${CMAKE_BINARY_DIR}/site/index.html
  DEPENDS ui/web/index.html VERBATIM)
add_custom_target(faithedit_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
add_dependencies(faithedit faithedit_site)
