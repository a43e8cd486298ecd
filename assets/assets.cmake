# Turns the sources under assets/ into the files the game loads, in <build>/assets/.
# Every output is made by one of our tools, so the same sources give the same files.

set(VELLMARK_ASSET_OUT ${CMAKE_BINARY_DIR}/assets)
file(GLOB_RECURSE VELLMARK_ASSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/palette/* ${CMAKE_SOURCE_DIR}/assets/blocks/*)

set(VELLMARK_ATLAS_OUTPUTS
  ${VELLMARK_ASSET_OUT}/textures/blocks.png
  ${VELLMARK_ASSET_OUT}/textures/paintings.png
  ${VELLMARK_ASSET_OUT}/textures/water.png
  ${VELLMARK_ASSET_OUT}/textures/lava.png
  ${VELLMARK_ASSET_OUT}/textures/fire.png)
add_custom_command(
  OUTPUT ${VELLMARK_ATLAS_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_atlas} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT} ${CMAKE_BINARY_DIR}/shots
  DEPENDS ${VELLMARK_TOOL_atlas} ${VELLMARK_ASSET_SOURCES}
  COMMENT "Painting the block atlas"
  VERBATIM)

file(GLOB_RECURSE VELLMARK_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/palette/* ${CMAKE_SOURCE_DIR}/assets/ui/*)
set(VELLMARK_SKIN_OUTPUTS
  ${VELLMARK_ASSET_OUT}/ui/skin.png
  ${VELLMARK_ASSET_OUT}/ui/skin.json
  ${VELLMARK_ASSET_OUT}/ui/logo.png
  ${VELLMARK_ASSET_OUT}/ui/background.png)
add_custom_command(
  OUTPUT ${VELLMARK_SKIN_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_skin} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT} ${CMAKE_BINARY_DIR}/shots
  DEPENDS ${VELLMARK_TOOL_skin} ${VELLMARK_UI_SOURCES}
  COMMENT "Painting the interface skin"
  VERBATIM)

# Block icons are drawn from the block atlas, so the icons follow it.
file(GLOB_RECURSE VELLMARK_ITEM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/palette/* ${CMAKE_SOURCE_DIR}/assets/items/*)
set(VELLMARK_ICON_OUTPUTS ${VELLMARK_ASSET_OUT}/textures/items.png ${VELLMARK_ASSET_OUT}/textures/items.json)
add_custom_command(
  OUTPUT ${VELLMARK_ICON_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_icons} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT} ${CMAKE_BINARY_DIR}/shots
  DEPENDS ${VELLMARK_TOOL_icons} ${VELLMARK_ITEM_SOURCES} ${VELLMARK_ATLAS_OUTPUTS}
  COMMENT "Drawing the item icons"
  VERBATIM)

set(VELLMARK_SOUND_OUTPUTS ${VELLMARK_ASSET_OUT}/sounds/sounds.json)
add_custom_command(
  OUTPUT ${VELLMARK_SOUND_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_sounds} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT}
  DEPENDS ${VELLMARK_TOOL_sounds} ${CMAKE_SOURCE_DIR}/assets/sounds/recipes.txt
  COMMENT "Synthesising the sounds"
  VERBATIM)

set(VELLMARK_SKY_OUTPUTS ${VELLMARK_ASSET_OUT}/textures/clouds.json ${VELLMARK_ASSET_OUT}/textures/clouds.png
  ${VELLMARK_ASSET_OUT}/textures/sun.png ${VELLMARK_ASSET_OUT}/textures/moon.png)
add_custom_command(
  OUTPUT ${VELLMARK_SKY_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_sky} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT}
  DEPENDS ${VELLMARK_TOOL_sky} ${CMAKE_SOURCE_DIR}/assets/palette/master.txt
  COMMENT "Painting the sky and weather"
  VERBATIM)

set(VELLMARK_CREATURE_OUTPUTS ${VELLMARK_ASSET_OUT}/models/Zombie.json ${VELLMARK_ASSET_OUT}/models/Man.json)
add_custom_command(
  OUTPUT ${VELLMARK_CREATURE_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_creatures} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT} ${CMAKE_BINARY_DIR}/shots
  DEPENDS ${VELLMARK_TOOL_creatures} ${CMAKE_SOURCE_DIR}/assets/creatures/creatures.txt ${CMAKE_SOURCE_DIR}/assets/palette/master.txt
  COMMENT "Building the creature models"
  VERBATIM)

file(GLOB VELLMARK_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/localization/*)
set(VELLMARK_TEXT_OUTPUTS ${VELLMARK_ASSET_OUT}/localization/english/uicollection)
add_custom_command(
  OUTPUT ${VELLMARK_TEXT_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_texts} ${CMAKE_SOURCE_DIR}/assets ${VELLMARK_ASSET_OUT}
  DEPENDS ${VELLMARK_TOOL_texts} ${VELLMARK_TEXT_SOURCES}
  COMMENT "Writing the text tables of every language"
  VERBATIM)

# Data the game reads as written.
set(VELLMARK_COPIED_OUTPUTS ${VELLMARK_ASSET_OUT}/ui/stat_bar.anim.json ${VELLMARK_ASSET_OUT}/XRaySettings.json)
add_custom_command(
  OUTPUT ${VELLMARK_COPIED_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/ui/stat_bar.anim.json ${VELLMARK_ASSET_OUT}/ui/stat_bar.anim.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/XRaySettings.json ${VELLMARK_ASSET_OUT}/XRaySettings.json
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/ui/stat_bar.anim.json ${CMAKE_SOURCE_DIR}/assets/XRaySettings.json
  VERBATIM)

add_custom_target(vellmark_assets ALL DEPENDS ${VELLMARK_COPIED_OUTPUTS} ${VELLMARK_TEXT_OUTPUTS} ${VELLMARK_CREATURE_OUTPUTS} ${VELLMARK_SKY_OUTPUTS} ${VELLMARK_ATLAS_OUTPUTS} ${VELLMARK_SKIN_OUTPUTS} ${VELLMARK_ICON_OUTPUTS}
  ${VELLMARK_SOUND_OUTPUTS})
add_dependencies(vellmark vellmark_assets)
# The tests are declared after this file is read, so their dependency waits until the end.
cmake_language(DEFER CALL add_dependencies vellmark-tests vellmark_assets)
cmake_language(DEFER CALL add_dependencies vellmark-play vellmark_assets)

# Interface layouts are read as they are written: copied beside the skin.
file(GLOB VELLMARK_LAYOUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/ui/layouts/*.json)
set(VELLMARK_LAYOUT_OUTPUTS "")
foreach(layout ${VELLMARK_LAYOUTS})
  get_filename_component(layout_name ${layout} NAME)
  set(layout_out ${VELLMARK_ASSET_OUT}/ui/layouts/${layout_name})
  add_custom_command(OUTPUT ${layout_out} COMMAND ${CMAKE_COMMAND} -E copy ${layout} ${layout_out} DEPENDS ${layout}
    VERBATIM)
  list(APPEND VELLMARK_LAYOUT_OUTPUTS ${layout_out})
endforeach()
add_custom_target(vellmark_layouts ALL DEPENDS ${VELLMARK_LAYOUT_OUTPUTS})
add_dependencies(vellmark_assets vellmark_layouts)

# The built-in blueprints are made from assets/blueprints/src/ by vellmark-blueprints, which draws their
# pictures with the game's renderer and so needs a graphics context; its output is kept in the tree (a
# unit test holds it to the sources) and copied beside the other assets.
file(GLOB VELLMARK_BLUEPRINT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/blueprints/*.bytes
  ${CMAKE_SOURCE_DIR}/assets/blueprints/*.jpg ${CMAKE_SOURCE_DIR}/assets/blueprints/blueprints.json)
set(VELLMARK_BLUEPRINT_OUTPUTS "")
foreach(file ${VELLMARK_BLUEPRINT_FILES})
  get_filename_component(file_name ${file} NAME)
  set(file_out ${VELLMARK_ASSET_OUT}/blueprints/${file_name})
  add_custom_command(OUTPUT ${file_out} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${file_out} DEPENDS ${file}
    VERBATIM)
  list(APPEND VELLMARK_BLUEPRINT_OUTPUTS ${file_out})
endforeach()
add_custom_target(vellmark_blueprints ALL DEPENDS ${VELLMARK_BLUEPRINT_OUTPUTS})
add_dependencies(vellmark_assets vellmark_blueprints)
