# The layers of the program, each a set of libraries built from the folders under src/:
#   core      src/<subsystem>/*.cpp      plain C++, no Qt; one library per subsystem,
#                                        common < store < records < chart < exchange, patterns
#                                        < report
#   ui        src/ui/*.cpp               Qt adapters of the core's interfaces
#   windows   src/gui/<name>/*.cpp       gui/shared below the other window libraries
#   app       src/app/core/*.cpp         the application's Qt-free flows (project lifecycle,
#                                        example project), above the whole core
#             src/app/*.cpp              the main window, command map and command line
# A library sees on its include path only its own folder and the folders of what it links:
# each library publishes a view folder in the build tree holding one link to its own
# source folder. A file that includes a header of a layer above its own does not find it
# and fails to build, exactly as a core file that includes a Qt header does.
set(CORVANE_CORE_SUBSYSTEMS common store records chart exchange patterns report)

function(corvane_glob out)
  file(GLOB _files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# corvane_layer_library(<target> <folder under src> [LINKS <targets>...])
function(corvane_layer_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS")
  corvane_glob(_sources ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(FILTER _sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  add_library(${target} STATIC ${_sources})
  set(_view ${CMAKE_BINARY_DIR}/layer-views/${target})
  get_filename_component(_parent ${_view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(NOT EXISTS ${_view}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${_view}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${_view})
  if(arg_LINKS)
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
  endif()
endfunction()
