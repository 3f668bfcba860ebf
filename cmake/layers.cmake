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
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
      message(FATAL_ERROR "${rules}: a row for ${folder}, which is no folder of src/")
    endif()
    list(APPEND folders ${folder})
    set(QUILLORY_LAYER_USES_${folder} ${uses} PARENT_SCOPE)
  endforeach()
  # A folder of sources without a row would be left out of every library.
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${entry} AND NOT entry IN_LIST folders)
      file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/src/${entry}/*.h
           ${PROJECT_SOURCE_DIR}/src/${entry}/*.cpp)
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
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(stamp ${PROJECT_BINARY_DIR}/layers/includes-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1
            ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-includes.py
            ${PROJECT_SOURCE_DIR}/src
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/src/include_rules.txt
            ${PROJECT_SOURCE_DIR}/scripts/check-includes.py
    COMMENT "Checking the includes of src/ against src/include_rules.txt"
    VERBATIM)
  add_custom_target(quillory_include_check ALL DEPENDS ${stamp})
endfunction()

# The libraries, their links and the folders of their include paths; the sources of each
# in QUILLORY_LAYER_SOURCES_<folder>, its include folder in QUILLORY_LAYER_INCLUDE_<folder>.
set(QUILLORY_WEB_ONLY_LAYERS web)
set(QUILLORY_NATIVE_ONLY_LAYERS terminal program server)

function(quillory_add_layers)
  set(src ${PROJECT_SOURCE_DIR}/src)
  foreach(folder IN LISTS QUILLORY_LAYERS)
    # The page's platform builds with emscripten alone (web/CMakeLists.txt); the terminal's
    # platform and its program never do.
    if(folder IN_LIST QUILLORY_WEB_ONLY_LAYERS AND NOT EMSCRIPTEN)
      continue()
    endif()
    if(folder IN_LIST QUILLORY_NATIVE_ONLY_LAYERS AND EMSCRIPTEN)
      continue()
    endif()
    # An optional folder whose libraries are missing (the top CMakeLists.txt says which).
    if(folder IN_LIST QUILLORY_SKIPPED_LAYERS)
      continue()
    endif()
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
