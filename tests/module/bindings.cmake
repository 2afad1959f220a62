# What a module built with the framework binds through the dynamic linker:
# nothing it defines itself, so that beside other modules with their own copy
# of the framework it runs its own functions, vtables and type information.
# Only the per-VVM keys that the modules share by design (unique symbols,
# detail::PerVvmId) are bound at load.
#   cmake -DREADELF=readelf -DLIBRARIES="a.so;b.so" -P bindings.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var READELF LIBRARIES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "bindings.cmake: -D${var}=... is missing")
  endif()
endforeach()

set(failures "")
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${READELF} -W --dyn-syms ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  execute_process(COMMAND ${READELF} -W --relocs ${library} OUTPUT_VARIABLE relocations RESULT_VARIABLE status2)
  if(NOT status EQUAL 0 OR NOT status2 EQUAL 0)
    message(FATAL_ERROR "bindings.cmake: ${READELF} failed on ${library}")
  endif()
  # The unique symbols: one definition per process, whichever module has it.
  string(REGEX MATCHALL "[0-9]+ [A-Z]+ +UNIQUE +[A-Z]+ +[0-9]+ [^\n]+" unique "${symbols}")
  list(TRANSFORM unique REPLACE "^.* " "")
  # A relocation by name whose symbol has a value is bound to a definition of
  # the library's own, and could bind to another module's.
  string(REGEX MATCHALL "\n[0-9a-f]+ +[0-9a-f]+ +R_[A-Z0-9_]+ +0*[1-9a-f][0-9a-f]* [^ \n]+" bound "${relocations}")
  list(TRANSFORM bound REPLACE "^.* " "")
  list(REMOVE_DUPLICATES bound)
  foreach(name IN LISTS bound)
    if(NOT name IN_LIST unique)
      string(APPEND failures "  ${library}: ${name}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "bound through the dynamic linker though the library defines it:\n${failures}")
endif()
