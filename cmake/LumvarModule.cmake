# Build rules for code modules (game.so, test fixtures): ELF shared objects that the runtime maps from
# a sealed memfd, each load with its own statics, and unmaps again.
#
#   lumvar_add_module(<target> SOURCES <files...>)
#     A MODULE library linked against lumvar_runtime only. Hidden visibility keeps the module's own
#     symbols from binding to another module's; -fno-gnu-unique keeps the dynamic linker from marking
#     it undeletable (a UNIQUE symbol makes dlclose a no-op and shares statics between loads); the
#     version script exports exactly the four entry points; --no-undefined makes a missing runtime
#     symbol a link error instead of a load failure.
#
#   lumvar_check_module_exports(<target> [EXPECT_REFUSED <regex>])
#     Checks the built module after every link (the build fails on a bad module) and as a CTest test:
#     nothing defined and exported but the entry points, no UNIQUE symbol. EXPECT_REFUSED is for
#     testing the check itself: the test then passes only when the check refuses the module and its
#     report matches the regex (no post-build step).
#
# Run as a script (cmake -DLUMVAR_MODULE_FILE=<file> -DLUMVAR_NM=<nm> -P LumvarModule.cmake) it is the
# check itself.

set(LUMVAR_MODULE_ENTRY_POINTS qv_module_info qv_module_create_root qv_module_find_class qv_module_teardown)

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LUMVAR_MODULE_FILE)
  cmake_minimum_required(VERSION 3.25)
  execute_process(COMMAND "${LUMVAR_NM}" -D --defined-only "${LUMVAR_MODULE_FILE}"
                  OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
  if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "module ${LUMVAR_MODULE_FILE}: nm failed: ${nm_error}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(exported "")
  set(unique "")
  foreach(line IN LISTS lines)
    # "<address> <type> <name>[@version]"
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ @]+)")
      continue()
    endif()
    if(CMAKE_MATCH_1 STREQUAL "u")
      list(APPEND unique "${CMAKE_MATCH_2}")
    elseif(NOT CMAKE_MATCH_2 IN_LIST LUMVAR_MODULE_ENTRY_POINTS AND NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND exported "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(problems "")
  if(exported)
    list(JOIN exported ", " text)
    list(APPEND problems "exports ${text}")
  endif()
  if(unique)
    list(JOIN unique ", " text)
    list(APPEND problems "UNIQUE symbols ${text}")
  endif()
  list(JOIN problems " and " report)
  if(LUMVAR_EXPECT_REFUSED)
    if(NOT problems)
      message(FATAL_ERROR "module ${LUMVAR_MODULE_FILE}: expected the export check to refuse it, but it passed")
    endif()
    message("module ${LUMVAR_MODULE_FILE} refused as expected: ${report}")
  elseif(problems)
    message(FATAL_ERROR "module ${LUMVAR_MODULE_FILE} refused: ${report}")
  endif()
  return()
endif()

set(LUMVAR_MODULE_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
set(LUMVAR_MODULE_VERSION_SCRIPT "${CMAKE_BINARY_DIR}/lumvar_module.map")
list(JOIN LUMVAR_MODULE_ENTRY_POINTS "; " _lumvar_entry_list)
file(CONFIGURE OUTPUT "${LUMVAR_MODULE_VERSION_SCRIPT}"
     CONTENT "{\n  global: ${_lumvar_entry_list};\n  local: *;\n};\n" @ONLY)
unset(_lumvar_entry_list)

function(lumvar_add_module target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "lumvar_add_module(${target}): no SOURCES")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE lumvar_runtime)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${LUMVAR_MODULE_VERSION_SCRIPT}")
  # clang never makes UNIQUE symbols and has no such option.
  target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fno-gnu-unique>)
  target_link_options(${target} PRIVATE
    "LINKER:--no-undefined" "LINKER:--version-script=${LUMVAR_MODULE_VERSION_SCRIPT}")
endfunction()

function(lumvar_check_module_exports target)
  cmake_parse_arguments(ARG "" "EXPECT_REFUSED" "" ${ARGN})
  if(NOT CMAKE_NM)
    message(FATAL_ERROR "lumvar_check_module_exports(${target}): no nm found (binutils)")
  endif()
  set(check ${CMAKE_COMMAND} -DLUMVAR_NM=${CMAKE_NM} -DLUMVAR_MODULE_FILE=$<TARGET_FILE:${target}>)
  if(DEFINED ARG_EXPECT_REFUSED)
    add_test(NAME ${target}_exports_refused
             COMMAND ${check} -DLUMVAR_EXPECT_REFUSED=ON -P ${LUMVAR_MODULE_SCRIPT})
    set_tests_properties(${target}_exports_refused PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_EXPECT_REFUSED}")
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD COMMAND ${check} -P ${LUMVAR_MODULE_SCRIPT}
                     COMMENT "Checking the exports of ${target}" VERBATIM)
  add_test(NAME ${target}_exports COMMAND ${check} -P ${LUMVAR_MODULE_SCRIPT})
endfunction()
