# Fuzz targets: every tests/fuzz/<Name>Fuzz.cpp defines LLVMFuzzerTestOneInput, with seed inputs in
# tests/fuzz/corpus/<Name>/.
#  - In the fuzz build (clang, QUORVANE_FUZZ=ON) each becomes fuzz_<Name>, a libFuzzer program; see
#    scripts/fuzz.
#  - In every other build with tests each becomes replay_<Name>, which CTest runs over its corpus, so the
#    seeds and every input that once crashed are replayed by the test command.
file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp")
foreach(fuzz_source IN LISTS fuzz_sources)
  get_filename_component(fuzz_file "${fuzz_source}" NAME_WE)
  string(REGEX REPLACE "Fuzz$" "" fuzz_name "${fuzz_file}")
  set(corpus "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${fuzz_name}")
  if(QUORVANE_FUZZ)
    add_executable(fuzz_${fuzz_name} "${fuzz_source}")
    target_link_options(fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
    set(fuzz_target fuzz_${fuzz_name})
  elseif(QUORVANE_TESTS)
    add_executable(replay_${fuzz_name} "${fuzz_source}" "${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzReplay.cpp")
    set(fuzz_target replay_${fuzz_name})
    add_test(NAME FuzzReplay.${fuzz_name} COMMAND replay_${fuzz_name} "${corpus}")
    set_tests_properties(FuzzReplay.${fuzz_name} PROPERTIES ENVIRONMENT "QUORVANE_ASSETS=${QUORVANE_ASSETS_DIR}")
  else()
    continue()
  endif()
  target_link_libraries(${fuzz_target} PRIVATE quorvane_scenes)
  target_include_directories(${fuzz_target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
endforeach()
