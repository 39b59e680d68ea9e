# Runs the lumvar program as a user would and checks its exit status and what it wrote.
# -DPROGRAM=<path to lumvar> -DMODE=<case> -DWORK_DIR=<scratch folder>
# -DUNANSWERED_DISPLAY=<the tool that runs a program on a display no X server answers>
file(REMOVE_RECURSE "${WORK_DIR}/${MODE}")
file(MAKE_DIRECTORY "${WORK_DIR}/${MODE}/xdg")
# The run's local stores and ".uniqid" go to the scratch folder, not the user's data folder.
set(ENV{XDG_DATA_HOME} "${WORK_DIR}/${MODE}/xdg")
# No case uses the machine's display: a headless one needs none, a windowed one is given its own.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

# Started in the scratch folder, so that a relative path names a file there; through LAUNCHER when
# the case sets one.
function(run_lumvar)
  execute_process(COMMAND ${LAUNCHER} "${PROGRAM}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${WORK_DIR}/${MODE}" TIMEOUT 120)
  set(rc "${rc}" PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_status expected message)
  if(NOT rc STREQUAL "${expected}")
    message(FATAL_ERROR "${message}\n--- exit status: ${rc}\n--- output:\n${output}")
  endif()
endfunction()

function(expect_text text)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${text}\" in the output\n--- exit status: ${rc}\n--- output:\n${output}")
  endif()
endfunction()

function(expect_no_text text)
  string(FIND "${output}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "did not expect \"${text}\" in the output\n--- exit status: ${rc}\n--- output:\n${output}")
  endif()
endfunction()

# A file named on the command line that cannot be used: status 2 and one line naming it and why,
# before anything of the run starts.
function(expect_refused_before_start message)
  expect_status(2 "${message}")
  foreach(text IN LISTS ARGN)
    expect_text("${text}")
  endforeach()
  expect_no_text("Start Init")
endfunction()

if(MODE STREQUAL "headless_run")
  run_lumvar(--headless --frames 300)
  expect_status(0 "a headless run of 300 frames should exit with status 0")
  expect_text("Start Init")
  expect_text("xido:")
  expect_text("Fully Initialized.")
  expect_text("links loaded")
elseif(MODE STREQUAL "game_module")
  # GAME: a hostable game module; the splash, then the game, within the frames.
  run_lumvar(--headless --frames 200 --game "${GAME}")
  expect_status(0 "a headless run with a game module should exit with status 0")
  expect_text("onSplashComplete::")
  expect_text("API log:It is OK!")
  expect_text("Game API Ready:")
  expect_text("API created successfully.")
elseif(MODE STREQUAL "missing_game_module")
  # Also when the run would end before the load is tried.
  run_lumvar(--headless --frames 60 --game none.so)
  expect_refused_before_start("a game module that is not there should be refused with status 2"
                              "lumvar: cannot read the game module \"none.so\": no such file")
elseif(MODE STREQUAL "unloadable_game_module")
  file(WRITE "${WORK_DIR}/${MODE}/text.so" "not a module")
  run_lumvar(--headless --frames 200 --game "${WORK_DIR}/${MODE}/text.so")
  expect_status(1 "a headless run whose game module cannot be loaded should exit with status 1")
  expect_text("could not load game:")
  expect_text("lumvar: the game could not be loaded:")
  expect_text("text.so")
elseif(MODE STREQUAL "data_folders")
  # Each descriptor's app keeps its data in a folder named after its id: the packaged hub and the
  # single game side by side; an id that is no plain name keeps the single game's folder.
  get_filename_component(packaged "${PROGRAM}" DIRECTORY)
  run_lumvar(--headless --frames 30 --descriptor "${packaged}/data/application-hub.xml" --game "${GAME}")
  expect_status(0 "a headless run of the packaged hub should exit with status 0")
  run_lumvar(--headless --frames 30 --descriptor "${packaged}/data/application.xml" --game "${GAME}")
  expect_status(0 "a headless run of the packaged game should exit with status 0")
  foreach(folder com.quorvel.hub com.quorvel.lumvar)
    if(NOT EXISTS "${WORK_DIR}/${MODE}/xdg/${folder}/stores.sqlite")
      message(FATAL_ERROR "no data folder ${folder} with its stores")
    endif()
  endforeach()
  file(WRITE "${WORK_DIR}/${MODE}/escape.xml" "<application><id>../escape</id></application>")
  run_lumvar(--headless --frames 5 --descriptor "${WORK_DIR}/${MODE}/escape.xml" --game "${GAME}")
  expect_status(0 "a descriptor whose id is a path should still start")
  file(GLOB folders RELATIVE "${WORK_DIR}/${MODE}" "${WORK_DIR}/${MODE}/*")
  list(SORT folders)
  if(NOT folders STREQUAL "escape.xml;xdg")
    message(FATAL_ERROR "an id that is a path made a folder outside the data home: ${folders}")
  endif()
elseif(MODE STREQUAL "help")
  run_lumvar(--help)
  expect_status(0 "--help should exit with status 0")
  foreach(option --descriptor --headless --frames --game --help)
    expect_text("${option}")
  endforeach()
  expect_text("Relative paths are taken from the current folder.")
  run_lumvar(--frames zero --headless)
  expect_status(2 "a bad option value should exit with status 2")
  expect_text("--frames needs a whole number")
elseif(MODE STREQUAL "missing_descriptor")
  # A typo in the name must not start an app with other settings.
  run_lumvar(--headless --frames 5 --descriptor nothere.xml)
  expect_refused_before_start("a descriptor that is not there should be refused with status 2"
                              "lumvar: cannot read the application descriptor \"nothere.xml\": no such file")
  run_lumvar(--headless --frames 5 --descriptor "${WORK_DIR}")
  expect_refused_before_start("a folder named as the descriptor should be refused with status 2"
                              "the application descriptor \"${WORK_DIR}\": is a directory")
elseif(MODE STREQUAL "broken_descriptor")
  file(WRITE "${WORK_DIR}/${MODE}/broken.xml" "<application><description><text lang=\"dbg\">true</text>")
  run_lumvar(--headless --frames 5 --descriptor broken.xml)
  expect_refused_before_start("a descriptor that is not XML should be refused with status 2"
                              "lumvar: the application descriptor \"broken.xml\" is not XML: ")
  file(WRITE "${WORK_DIR}/${MODE}/empty.xml" "")
  run_lumvar(--headless --frames 5 --descriptor empty.xml)
  expect_refused_before_start("an empty descriptor should be refused with status 2"
                              "lumvar: the application descriptor \"empty.xml\" is not XML: ")
elseif(MODE STREQUAL "huge_descriptor")
  # Past the cap on local text files (4 MiB): refused with the reason, never read whole.
  string(REPEAT "<!-- padding -->" 262145 padding)
  file(WRITE "${WORK_DIR}/${MODE}/huge.xml" "<application><description><text lang=\"dbg\">true</text></description>${padding}</application>")
  run_lumvar(--headless --frames 5 --descriptor "${WORK_DIR}/${MODE}/huge.xml")
  expect_refused_before_start("a descriptor over the size limit should be refused with status 2"
                              "huge.xml\": the file is " "bytes, over the limit of 4194304")
elseif(MODE STREQUAL "no_display")
  run_lumvar()
  expect_status(1 "a windowed start without a display should exit with status 1")
  expect_text("no display")
  expect_text("--headless")
elseif(MODE STREQUAL "dead_display")
  # A display that names no running server: SDL would fall back to drawing into memory.
  set(LAUNCHER "${UNANSWERED_DISPLAY}")
  run_lumvar(--frames 30)
  expect_no_text("on_unanswered_display:")
  expect_status(1 "a windowed start whose display does not answer should exit with status 1")
  expect_text("no display")
elseif(MODE STREQUAL "stopped_by_signal")
  # SIGTERM once the game is up: the normal shutdown, the stores written, status 0.
  execute_process(COMMAND timeout --preserve-status -s TERM 6 "${PROGRAM}" --headless --game "${GAME}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(output "${out}${err}")
  expect_status(0 "a run ended by SIGTERM should shut down normally with status 0")
  expect_text("API created successfully.")
  expect_text("asked to stop (terminated); shutting down")
  if(NOT EXISTS "${WORK_DIR}/${MODE}/xdg/com.quorvel.lumvar/stores.sqlite")
    message(FATAL_ERROR "the stores were not written\n${output}")
  endif()
else()
  message(FATAL_ERROR "unknown mode ${MODE}")
endif()
