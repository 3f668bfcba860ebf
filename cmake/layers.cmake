# The layers of src/ as libraries: every folder with a row in src/include_rules.txt is
# built as quillory_<folder> from its sources (a main.cpp is a program's, not the
# library's) and linked to the libraries its row names. A new folder needs nothing here:
# its row is enough, and a new file of a folder is picked up at the next build.
#
# The include path gives a library the headers of its own folder and of the libraries it
# links, down to the bottom, and no others: each folder's headers are seen through a folder
# of the build that holds only a link to it (build/layers/<folder>/<folder>), and src/
# itself is on no include path. An include of a folder that lies outside is not found.
# What a folder's files name themselves is narrower still, its row; the include check
# (scripts/check-includes.py) holds them to it and runs before anything is compiled.
#
# A folder with a CMakeLists.txt of its own adds to its library there (what it links
# besides the layers, a program).
#
# Two projects build the layers: the game's (the top CMakeLists.txt) and the page's
# (web/CMakeLists.txt, with emscripten); the page's leaves out the folders that only the
# native programs build, and only the page's builds web/.

# The source tree, whichever project includes this file.
get_filename_component(QUILLORY_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Reads the rows into QUILLORY_LAYERS (the folders, in the order of the rows) and
# QUILLORY_LAYER_USES_<folder> (the folders of its row).
function(quillory_read_layers rules)
  # A changed row changes the libraries' links: configure again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rules})
  file(STRINGS ${rules} lines)
  set(folders)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9_]+):(.*)$")
      message(FATAL_ERROR "${rules}: not a rule: ${line}")
    endif()
    set(folder ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" uses)
    string(REGEX REPLACE "[ \t]+" ";" uses "${uses}")
    if(NOT IS_DIRECTORY ${QUILLORY_ROOT}/src/${folder})
      message(FATAL_ERROR "${rules}: a row for ${folder}, which is no folder of src/")
    endif()
    list(APPEND folders ${folder})
    set(QUILLORY_LAYER_USES_${folder} ${uses} PARENT_SCOPE)
  endforeach()
  # A folder of sources without a row would be left out of every library.
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${QUILLORY_ROOT}/src
       ${QUILLORY_ROOT}/src/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${QUILLORY_ROOT}/src/${entry} AND NOT entry IN_LIST folders)
      file(GLOB_RECURSE sources ${QUILLORY_ROOT}/src/${entry}/*.h
           ${QUILLORY_ROOT}/src/${entry}/*.cpp)
      if(sources)
        message(FATAL_ERROR "src/${entry} has no row in ${rules}")
      endif()
    endif()
  endforeach()
  set(QUILLORY_LAYERS ${folders} PARENT_SCOPE)
endfunction()

# The include check as a build step: run again whenever a file of src/, the rules or the
# check change. Without Python the compiler's include path is the only guard.
function(quillory_add_include_check)
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_FOUND)
    message(STATUS "Quillory: no Python 3, the include check is left out of the build")
    return()
  endif()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
       ${QUILLORY_ROOT}/src/*.h ${QUILLORY_ROOT}/src/*.cpp)
  set(stamp ${PROJECT_BINARY_DIR}/layers/includes-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1
            ${Python3_EXECUTABLE} ${QUILLORY_ROOT}/scripts/check-includes.py
            ${QUILLORY_ROOT}/src
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${QUILLORY_ROOT}/src/include_rules.txt
            ${QUILLORY_ROOT}/scripts/check-includes.py
    COMMENT "Checking the includes of src/ against src/include_rules.txt"
    VERBATIM)
  add_custom_target(quillory_include_check ALL DEPENDS ${stamp})
endfunction()

# The libraries, their links and the folders of their include paths; the sources of each
# in QUILLORY_LAYER_SOURCES_<folder>, its include folder in QUILLORY_LAYER_INCLUDE_<folder>.
# The page's build (emscripten) alone builds web/. The native programs alone build the
# terminal's platform and program, the board's server and the board's side of the daily
# shift (its client, on cpp-httplib with OpenSSL): the page talks to the board through the
# browser.
set(QUILLORY_WEB_ONLY_LAYERS web)
set(QUILLORY_NATIVE_ONLY_LAYERS terminal program board server)

function(quillory_add_layers)
  set(src ${QUILLORY_ROOT}/src)
  # The folders this build leaves out: those of the other build, and the optional ones whose
  # libraries are missing (the top CMakeLists.txt says which, in QUILLORY_SKIPPED_LAYERS).
  set(left_out ${QUILLORY_SKIPPED_LAYERS})
  if(EMSCRIPTEN)
    list(APPEND left_out ${QUILLORY_NATIVE_ONLY_LAYERS})
  else()
    list(APPEND left_out ${QUILLORY_WEB_ONLY_LAYERS})
  endif()
  set(built)
  foreach(folder IN LISTS QUILLORY_LAYERS)
    if(NOT folder IN_LIST left_out)
      list(APPEND built ${folder})
    endif()
  endforeach()
  foreach(folder IN LISTS built)
    # A row that names a folder left out would link a library that is not there.
    foreach(used IN LISTS QUILLORY_LAYER_USES_${folder})
      if(NOT used IN_LIST built)
        message(FATAL_ERROR "src/${folder} uses src/${used}, which this build leaves out")
      endif()
    endforeach()
    set(target quillory_${folder})
    set(stage ${PROJECT_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${stage})
    file(CREATE_LINK ${src}/${folder} ${stage}/${folder} SYMBOLIC)
    set(QUILLORY_LAYER_INCLUDE_${folder} ${stage} PARENT_SCOPE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/main\\.cpp$")
    set(QUILLORY_LAYER_SOURCES_${folder} ${sources} PARENT_SCOPE)
    if(sources)
      add_library(${target} STATIC ${sources})
      set(scope PUBLIC)
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${stage})
    foreach(used IN LISTS QUILLORY_LAYER_USES_${folder})
      target_link_libraries(${target} ${scope} quillory_${used})
    endforeach()
    if(TARGET quillory_include_check)
      add_dependencies(${target} quillory_include_check)
    endif()
    if(EXISTS ${src}/${folder}/CMakeLists.txt)
      add_subdirectory(${src}/${folder} ${PROJECT_BINARY_DIR}/src/${folder})
    endif()
  endforeach()
endfunction()
