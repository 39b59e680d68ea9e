# lumvar_add_bundle(<target> <source folder> <output file>): packs the folder (its manifest.xml, an
# optional scene.xml and the files they name) into an art-only bundle with tools/bundle_packer at build
# time. The target is part of ALL; the bundle is packed again whenever a file in the folder changes.
# Relative folders are taken from the current source directory, relative outputs from the current
# binary directory.
function(lumvar_add_bundle target source output)
  get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${source}/*")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND bundle_packer "${source}" "${output}"
    DEPENDS bundle_packer ${inputs}
    COMMENT "Packing bundle ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
