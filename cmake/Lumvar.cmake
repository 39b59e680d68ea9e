# Project-wide helpers.

# lumvar_add_tests(<dir> LIBS <libs...> [X_SERVER <names...>]): one GoogleTest executable per
# <name>_test.cpp in <dir>, discovered by CTest. The working directory is the build tree so tests can
# leave PNGs there. The tests of the executables named after X_SERVER run whole windowed programs on
# virtual X servers of their own, and some read frame timings: they run one at a time, so that one
# program's load does not show in another's frames.
function(lumvar_add_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS;X_SERVER" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  foreach(src IN LISTS test_sources)
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set(lock "")
    if(name IN_LIST ARG_X_SERVER)
      set(lock RESOURCE_LOCK lumvar_x_server)
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "LUMVAR_TEST_OUTPUT=${CMAKE_BINARY_DIR}" ${lock})
  endforeach()
endfunction()
