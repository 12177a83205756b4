# The checked build: AddressSanitizer and UndefinedBehaviorSanitizer on every target, with
# undefined behaviour fatal so a finding fails the test that met it. Built with clang, the
# same build also instruments for libFuzzer and builds the fuzz targets (fuzz/), so one
# extra build serves both the checked test run and the fuzzers.
option(CORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(CORVANE_SANITIZE)
  set(_san address,undefined)
  # float-cast-overflow and float-divide-by-zero are outside "undefined" in clang: a
  # stored depth of 1e30 cast to int is exactly the fault a damaged file brings.
  add_compile_options(-fsanitize=${_san},float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1 -gline-tables-only)
  add_link_options(-fsanitize=${_san},float-cast-overflow)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CORVANE_FUZZ ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# Gives every executable of the checked build the options it runs with (sanitizer
# defaults and the suppressions for uninstrumented libraries), so a test, a fuzzer or the
# program started by hand behaves as under CTest.
function(corvane_sanitize_executables dir)
  if(NOT CORVANE_SANITIZE)
    return()
  endif()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${_targets})
    get_target_property(_type ${t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${_subdirs})
    corvane_sanitize_executables(${d})
  endforeach()
endfunction()
