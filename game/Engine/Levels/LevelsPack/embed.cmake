# The built-in level documents Level_1.xml ... Level_24.xml, compiled into lumvar_game_core (read through
# game::embeddedLevels(), Engine/Levels/LevelsPack/EmbeddedLevels.h). Included from game/CMakeLists.txt.
include("${PROJECT_SOURCE_DIR}/cmake/LumvarEmbed.cmake")
set(lumvar_level_documents "")
foreach(n RANGE 1 24)
  list(APPEND lumvar_level_documents "${CMAKE_CURRENT_LIST_DIR}/Level_${n}.xml")
endforeach()
lumvar_embed_files(lumvar_game_core OUTPUT EmbeddedLevels.cpp HEADER "Engine/Levels/LevelsPack/EmbeddedLevels.h"
                   FUNCTION game::embeddedLevels FILES ${lumvar_level_documents})
