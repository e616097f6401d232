# What the include folders cannot stop (cmake/Layers.cmake keeps the layers themselves):
#  - an include that climbs out of its folder with "..", which a file's own folder would resolve;
#  - SDL named outside the desktop backend (its headers sit in the system's include folder); tests
#    and benchmarks may drive SDL themselves.
# Run with -DSOURCE_DIR=<checkout>.

set(faults "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(FILTER files EXCLUDE REGEX "^(build|\\.)")
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" target "${line}")
    if(target MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${file}: includes ${target} (name a header from its layer's folder, without \"..\")")
    elseif(target MATCHES "^SDL" AND NOT file MATCHES "^(platform/desktop|tests|bench)/")
      list(APPEND faults "${file}: includes <${target}> (only platform/desktop/ uses SDL)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes the layers cannot check:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Includes of ${count} files stay in their folders")
