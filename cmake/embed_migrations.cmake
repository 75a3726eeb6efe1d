# Writes a C++ source holding every host/migrations/NNNN_name.sql in version order.
# Inputs: MIGRATIONS_DIR, OUTPUT.
file(GLOB files LIST_DIRECTORIES false "${MIGRATIONS_DIR}/[0-9][0-9][0-9][0-9]_*.sql")
list(SORT files)
set(body "")
foreach(f IN LISTS files)
  get_filename_component(stem "${f}" NAME_WE)
  string(SUBSTRING "${stem}" 0 4 num)
  math(EXPR version "${num}")
  file(READ "${f}" sql)
  string(APPEND body "    {${version}, \"${stem}\", R\"ombrelune_sql(${sql})ombrelune_sql\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from host/migrations at build time; do not edit.\n#include \"db/migration_list.h\"\n\nnamespace ombrelune::db {\n\nstd::span<const Migration> compiled_migrations() {\n  static const Migration list[] = {\n${body}    {0, \"\", \"\"},\n  };\n  return {list, sizeof(list) / sizeof(list[0]) - 1};\n}\n\n}  // namespace ombrelune::db\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
