# The three layers of the program. Sources are picked up by folder so that a new file
# lands in the right layer by where it lives:
#   core     src/<subsystem>/*.cpp        plain C++, no Qt on the include path
#   ui       src/ui/*.cpp                 Qt adapters of the core's interfaces
#   gui      src/<subsystem>/gui/*.cpp    windows, plus src/app/*.cpp except main.cpp
set(CORVANE_CORE_SUBSYSTEMS common store records chart exchange report patterns)

function(corvane_glob out)
  file(GLOB _files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
