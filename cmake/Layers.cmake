# The code's folders, each in one library, and what each library may use.
#
# A library's include folder (build/include/<library>/) holds links to its own folders only, and it
# reaches the include folders of the libraries it links (DEPS) and of theirs: an include of a folder it
# does not stand on is not found and the file does not compile. So the layers are kept by the compiler.
# Every folder with code is named once, by the call that makes its library (or, for the executables'
# folders, in QUORVANE_EXECUTABLE_FOLDERS); a folder with code that nobody names stops the configure.

set(QUORVANE_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include")
set_property(GLOBAL PROPERTY QUORVANE_CODE_FOLDERS "")

# Links <folder> (relative to the checkout, may be nested) into the include folder of <target>.
function(quorvane_include_root target scope)
  set(root "${QUORVANE_INCLUDE_ROOTS}/${target}")
  foreach(dir IN LISTS ARGN)
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(IS_SYMLINK "${root}/${dir}")
      file(REMOVE "${root}/${dir}")
    endif()
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
    set_property(GLOBAL APPEND PROPERTY QUORVANE_CODE_FOLDERS "${dir}")
    set_property(GLOBAL PROPERTY "QUORVANE_LIBRARY_OF_${dir}" ${target})
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# A static library of the sources under DIRS (less those matching an EXCLUDE pattern), linking DEPS
# publicly and PRIVATE_DEPS privately.
function(quorvane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    quorvane_include_root(${name} PUBLIC ${ARG_DIRS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    quorvane_include_root(${name} INTERFACE ${ARG_DIRS})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Stops the configure when a folder holds code (a .h or .cpp file) and belongs to no library: the
# top-level folders and the modules of platform/ are checked.
function(quorvane_check_code_folders)
  get_property(known GLOBAL PROPERTY QUORVANE_CODE_FOLDERS)
  list(APPEND known ${QUORVANE_EXECUTABLE_FOLDERS} tests bench)
  file(GLOB candidates LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}"
    "${CMAKE_SOURCE_DIR}/*" "${CMAKE_SOURCE_DIR}/platform/*")
  set(unknown "")
  foreach(dir IN LISTS candidates)
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}" OR dir MATCHES "^(build|\\.)" OR dir IN_LIST known
       OR dir STREQUAL "platform")
      continue()
    endif()
    file(GLOB_RECURSE code "${CMAKE_SOURCE_DIR}/${dir}/*.h" "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    if(code)
      list(APPEND unknown "${dir}")
    endif()
  endforeach()
  if(unknown)
    message(FATAL_ERROR "Folders with code in no library: ${unknown}. Name each in the library it "
      "belongs to (cmake/Layers.cmake explains the layers).")
  endif()
endfunction()

# A test that builds one source of <library> including <header> and passes when the compiler refuses it
# for not finding the header: what a planted include against the layers meets.
function(quorvane_layer_probe name library header)
  set(source "${CMAKE_BINARY_DIR}/layer_probes/${name}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n")
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL "${source}")
  target_link_libraries(layer_probe_${name} PRIVATE ${library})
  add_test(NAME layers.${name}
    COMMAND ${CMAKE_COMMAND} --build "${CMAKE_BINARY_DIR}" --target layer_probe_${name})
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${header}")
  # One build at a time in the build folder, whatever the tests' parallelism.
  set_tests_properties(layers.${name} PROPERTIES RESOURCE_LOCK build_folder
    PASS_REGULAR_EXPRESSION "${pattern}: No such file or directory")
endfunction()
