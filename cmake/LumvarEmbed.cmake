# Compiling data files into a target.
#
#   lumvar_embed_files(<target> OUTPUT <file.cpp> HEADER <include> FUNCTION <qualified name> FILES <files...>)
#     Generates <file.cpp> in the current binary directory and adds it to <target>. The generated source
#     includes <include>, which declares a struct EmbeddedFile { std::string_view name, text; } and the
#     function, and defines the function as returning std::span<const EmbeddedFile> over every file:
#     name is the file name without its extension, text its bytes. The source is regenerated whenever
#     one of the files changes.
#
# Run as a script (cmake -DLUMVAR_EMBED_OUTPUT=... -DLUMVAR_EMBED_HEADER=... -DLUMVAR_EMBED_FUNCTION=...
# -DLUMVAR_EMBED_FILES=a|b|c -P LumvarEmbed.cmake) it writes the source.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LUMVAR_EMBED_OUTPUT)
  cmake_minimum_required(VERSION 3.25)
  string(REPLACE "|" ";" files "${LUMVAR_EMBED_FILES}")
  string(REGEX REPLACE "::[^:]*$" "" namespace "${LUMVAR_EMBED_FUNCTION}")
  string(REGEX REPLACE "^.*::" "" function "${LUMVAR_EMBED_FUNCTION}")
  set(body "// Generated from ${CMAKE_CURRENT_LIST_FILE}; do not edit.\n#include \"${LUMVAR_EMBED_HEADER}\"\n\nnamespace {\n\n")
  set(table "")
  set(index 0)
  foreach(file IN LISTS files)
    file(READ "${file}" bytes HEX)
    string(LENGTH "${bytes}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    # Line breaks every 24 bytes keep the source readable in a diff or a debugger.
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n  " bytes "${bytes}")
    get_filename_component(name "${file}" NAME_WE)
    string(APPEND body "// ${name}\nconst unsigned char FILE_${index}[] = {\n  ${bytes}0x00};\n\n")
    string(APPEND table "    {\"${name}\", {reinterpret_cast<const char*>(FILE_${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body "const ${namespace}::EmbeddedFile FILES[] = {\n${table}};\n\n}  // namespace\n\n")
  string(APPEND body "std::span<const ${namespace}::EmbeddedFile> ${LUMVAR_EMBED_FUNCTION}() { return FILES; }\n")
  file(WRITE "${LUMVAR_EMBED_OUTPUT}.tmp" "${body}")
  file(COPY_FILE "${LUMVAR_EMBED_OUTPUT}.tmp" "${LUMVAR_EMBED_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${LUMVAR_EMBED_OUTPUT}.tmp")
  return()
endif()

set(LUMVAR_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(lumvar_embed_files target)
  cmake_parse_arguments(ARG "" "OUTPUT;HEADER;FUNCTION" "FILES" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_HEADER OR NOT ARG_FUNCTION OR NOT ARG_FILES)
    message(FATAL_ERROR "lumvar_embed_files: OUTPUT, HEADER, FUNCTION and FILES are all needed")
  endif()
  foreach(file IN LISTS ARG_FILES)
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "lumvar_embed_files: ${file} does not exist")
    endif()
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT}")
  list(JOIN ARG_FILES "|" joined)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DLUMVAR_EMBED_OUTPUT=${output}" "-DLUMVAR_EMBED_HEADER=${ARG_HEADER}"
            "-DLUMVAR_EMBED_FUNCTION=${ARG_FUNCTION}" "-DLUMVAR_EMBED_FILES=${joined}" -P "${LUMVAR_EMBED_SCRIPT}"
    DEPENDS ${ARG_FILES} "${LUMVAR_EMBED_SCRIPT}"
    COMMENT "Embedding ${ARG_OUTPUT}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
