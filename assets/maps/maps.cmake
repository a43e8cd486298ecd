# The built-in world maps are stored gzipped (they never change: saved worlds grow from them) and
# unpacked into <build>/assets/, with the terrain and biome pictures beside them.
set(VELLMARK_MAP_OUT ${CMAKE_BINARY_DIR}/assets)
set(VELLMARK_MAP_OUTPUTS "")
foreach(n RANGE 1 10)
  set(_src ${CMAKE_SOURCE_DIR}/assets/maps/sw_data_${n}.gz)
  set(_out ${VELLMARK_MAP_OUT}/sw_data_${n})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLMARK_MAP_OUT}
    COMMAND sh -c "gzip -dc '${_src}' > '${_out}'"
    DEPENDS ${_src}
    COMMENT "Unpacking built-in map ${n}"
    VERBATIM)
  list(APPEND VELLMARK_MAP_OUTPUTS ${_out})
endforeach()
file(GLOB VELLMARK_TERRAIN_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/maps/terrain/*.png)
foreach(_png ${VELLMARK_TERRAIN_PICTURES} ${CMAKE_SOURCE_DIR}/assets/maps/BiomeMap.png)
  get_filename_component(_name ${_png} NAME)
  if(_name STREQUAL "BiomeMap.png")
    set(_out ${VELLMARK_MAP_OUT}/BiomeMap.png)
  else()
    set(_out ${VELLMARK_MAP_OUT}/Terrain/${_name})
  endif()
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${_png} ${_out}
    DEPENDS ${_png}
    VERBATIM)
  list(APPEND VELLMARK_MAP_OUTPUTS ${_out})
endforeach()
add_custom_target(vellmark_maps ALL DEPENDS ${VELLMARK_MAP_OUTPUTS})
add_dependencies(vellmark vellmark_maps)
cmake_language(DEFER CALL add_dependencies vellmark-tests vellmark_maps)

# The six village houses, from text layers.
file(GLOB VELLMARK_HOUSE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/houses/*.txt)
set(VELLMARK_HOUSE_OUTPUTS "")
foreach(n RANGE 0 5)
  list(APPEND VELLMARK_HOUSE_OUTPUTS ${VELLMARK_MAP_OUT}/HouseGenerator/HouseGenerator_${n})
endforeach()
add_custom_command(OUTPUT ${VELLMARK_HOUSE_OUTPUTS}
  COMMAND ${VELLMARK_TOOL_houses} ${CMAKE_SOURCE_DIR}/assets/houses ${VELLMARK_MAP_OUT}
  DEPENDS ${VELLMARK_TOOL_houses} ${VELLMARK_HOUSE_SOURCES}
  COMMENT "Building the village houses"
  VERBATIM)
add_custom_target(vellmark_houses ALL DEPENDS ${VELLMARK_HOUSE_OUTPUTS})
add_dependencies(vellmark vellmark_houses)
cmake_language(DEFER CALL add_dependencies vellmark-tests vellmark_houses)
