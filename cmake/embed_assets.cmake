# Writes the GResource description of every file under ASSETS_DIR.
# Inputs: ASSETS_DIR, ASSETS_OUTPUT.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ASSETS_DIR}" "${ASSETS_DIR}/*")
list(SORT files)
set(body "")
foreach(f IN LISTS files)
  string(APPEND body "    <file>${f}</file>\n")
endforeach()
file(WRITE "${ASSETS_OUTPUT}.tmp" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/com/ombrelune/app/ui\">\n${body}  </gresource>\n</gresources>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${ASSETS_OUTPUT}.tmp" "${ASSETS_OUTPUT}")
