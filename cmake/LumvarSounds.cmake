# The game's sounds, synthesised at build time by tools/sound_synth.
#
#   lumvar_add_game_sounds(<target>)
#     Runs sound_synth into <build>/sounds: the two tunes as FLAC and the seven effects as WAV
#     files (kept there for listening and checks)
#     and GameSounds.cpp, which embeds the same bytes and defines game::embeddedSounds(). The source
#     is added to <target>, so the module carries its sounds inside its one file. The sounds are made
#     again whenever the synthesiser changes.
include_guard(GLOBAL)

set(LUMVAR_GAME_MUSIC_NAMES main background)
set(LUMVAR_GAME_SOUND_NAMES jump_start land rotate transporter teleport dead button)

function(lumvar_add_game_sounds target)
  set(folder "${CMAKE_BINARY_DIR}/sounds")
  set(source "${folder}/GameSounds.cpp")
  set(wavs "")
  foreach(name IN LISTS LUMVAR_GAME_MUSIC_NAMES)
    list(APPEND wavs "${folder}/${name}.flac")
  endforeach()
  foreach(name IN LISTS LUMVAR_GAME_SOUND_NAMES)
    list(APPEND wavs "${folder}/${name}.wav")
  endforeach()
  add_custom_command(
    OUTPUT "${source}" ${wavs}
    COMMAND sound_synth "${folder}" "${source}"
    DEPENDS sound_synth
    COMMENT "Synthesising the game's sounds"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
  # A megabytes-long literal gains nothing from optimisation or debug information.
  set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS "-O0;-g0")
endfunction()
