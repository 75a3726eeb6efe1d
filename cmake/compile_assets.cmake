# Compiles the built interface (ui/dist) into a C source holding a GResource bundle. Runs on
# every build and touches the output only when the bundle changed. Without a built interface
# (host-only builds) a one-line page stands in.
# Inputs: DIST_DIR, WORK_DIR, OUTPUT, COMPILER.
set(dir "${DIST_DIR}")
if(NOT EXISTS "${dir}/index.html")
  set(dir "${WORK_DIR}/placeholder-ui")
  file(WRITE "${dir}/index.html" "<!doctype html><meta charset=\"utf-8\"><title>Ombrelune</title><p>Интерфейс не собран.</p>\n")
endif()
set(ASSETS_DIR "${dir}")
set(ASSETS_OUTPUT "${WORK_DIR}/ui.gresource.xml")
include("${CMAKE_CURRENT_LIST_DIR}/embed_assets.cmake")
execute_process(
  COMMAND "${COMPILER}" --target=${WORK_DIR}/ui_resources.c.tmp --sourcedir=${dir} --generate-source
          --c-name=ombrelune_ui --manual-register "${WORK_DIR}/ui.gresource.xml"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glib-compile-resources failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${WORK_DIR}/ui_resources.c.tmp" "${WORK_DIR}/ui_resources.c")
