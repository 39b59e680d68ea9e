# Project-wide helpers.

# lumvar_add_tests(<dir> LIBS <libs...>): one GoogleTest executable per <name>_test.cpp in <dir>,
# discovered by CTest. The working directory is the build tree so tests can leave PNGs there.
function(lumvar_add_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  foreach(src IN LISTS test_sources)
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "LUMVAR_TEST_OUTPUT=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
