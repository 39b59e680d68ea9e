# Sanitized builds: every program linked here carries the leak suppressions of
# scripts/lsan-suppressions.txt as LeakSanitizer's built-in list, so that tests, the program and the
# build-time tools are checked alike, without an environment to set up.
set(LUMVAR_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/scripts/lsan-suppressions.txt")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LUMVAR_LSAN_SUPPRESSIONS}")
file(READ "${LUMVAR_LSAN_SUPPRESSIONS}" lumvar_lsan_text)
file(WRITE "${PROJECT_BINARY_DIR}/lsan_default_suppressions.cpp.in"
  "// Generated from scripts/lsan-suppressions.txt.\n"
  "extern \"C\" const char* __lsan_default_suppressions() {\n"
  "  return R\"lsan(${lumvar_lsan_text})lsan\";\n"
  "}\n")
configure_file("${PROJECT_BINARY_DIR}/lsan_default_suppressions.cpp.in"
               "${PROJECT_BINARY_DIR}/lsan_default_suppressions.cpp" COPYONLY)
add_library(lumvar_lsan_suppressions OBJECT "${PROJECT_BINARY_DIR}/lsan_default_suppressions.cpp")
# Every target made after this links the list; only programs use it (LeakSanitizer asks the program).
link_libraries(lumvar_lsan_suppressions)
