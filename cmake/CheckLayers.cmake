# Checks that every include in the code folders points down the layers (or within its own layer):
#   platform/ (but desktop/)  <  platform/desktop/  <  core/  <  game folders  <  app/scenes/  <  app/main.cpp, tools/, server/ programs
# The desktop backend is beside the rest: only the game's main (and the tests) may include it, and only
# the backend includes SDL. The
# records server's library (server/ but its programs) stands beside core/, on platform/ at most; the
# game folders and above may embed it.
# Run with -DSOURCE_DIR=<checkout>.

set(game_folders game data ui online ads analytics app)

# The layer of a path relative to the checkout, or -1 when it is in none.
function(layer_of path out)
  set(rank -1)
  if(path MATCHES "^platform/desktop/")
    set(rank 1)
  elseif(path MATCHES "^platform/")
    set(rank 0)
  elseif(path MATCHES "^core/")
    set(rank 2)
  elseif(path MATCHES "^app/scenes/")
    set(rank 4)
  elseif(path STREQUAL "app/main.cpp" OR path MATCHES "^tools/" OR path MATCHES "^server/(main\\.cpp|load/)")
    set(rank 5)
  elseif(path MATCHES "^server/")
    set(rank 6)
  else()
    foreach(folder IN LISTS game_folders)
      if(path MATCHES "^${folder}/")
        set(rank 3)
      endif()
    endforeach()
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(names platform platform/desktop core "the game folders" app/scenes "the executables" "the server library")
set(faults "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp"
  "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp" "${SOURCE_DIR}/data/*.h" "${SOURCE_DIR}/data/*.cpp"
  "${SOURCE_DIR}/ui/*.h" "${SOURCE_DIR}/ui/*.cpp" "${SOURCE_DIR}/online/*.h" "${SOURCE_DIR}/online/*.cpp"
  "${SOURCE_DIR}/ads/*.h" "${SOURCE_DIR}/ads/*.cpp" "${SOURCE_DIR}/analytics/*.h" "${SOURCE_DIR}/analytics/*.cpp"
  "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp"
  "${SOURCE_DIR}/server/*.h" "${SOURCE_DIR}/server/*.cpp")
foreach(file IN LISTS files)
  layer_of("${file}" own)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" target "${line}")
    if(line MATCHES "<SDL" AND NOT file MATCHES "^platform/desktop/")
      list(APPEND faults "${file}: includes <${target}> (only platform/desktop/ uses SDL)")
      continue()
    endif()
    layer_of("${target}" theirs)
    if(theirs LESS 0)
      continue()
    endif()
    if(own EQUAL 6 AND NOT (theirs EQUAL 6 OR theirs EQUAL 0))
      list(APPEND faults "${file}: includes ${target} (the server library stands on platform/ at most)")
    elseif(theirs EQUAL 6)
      if(own LESS 3)
        list(GET names ${own} own_name)
        list(APPEND faults "${file}: includes ${target} (the server library is for the game folders and above, not ${own_name})")
      endif()
    elseif(theirs EQUAL 1 AND NOT (own EQUAL 1 OR file STREQUAL "app/main.cpp"))
      list(APPEND faults "${file}: includes ${target} (only the game's main uses the desktop backend)")
    elseif(theirs GREATER own)
      list(GET names ${own} own_name)
      list(GET names ${theirs} their_name)
      list(APPEND faults "${file}: includes ${target}, from ${their_name} above ${own_name}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Includes of ${count} files go down the layers")
