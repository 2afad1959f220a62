# What libvelk_factory.so exports: its entry points and the framework's API,
# never the samples' or the module's own classes nor a table per list of types.
#   cmake -DNM=nm -DLIBRARY=libvelk_factory.so -DFRAMEWORK="a.o|b.o|..."
#         -DHOST="libvelk_host.so|libvelk_factory_bases.so" -P exports.cmake
#
# An exported symbol passes when
#  - it is an entry point;
#  - the framework's own objects (FRAMEWORK, built from framework/src and the
#    headers it includes) define that very symbol; or
#  - it is a type or a template instantiation of the standard or boost
#    libraries or of the host (a name the host libraries, HOST, mention) whose
#    every name is a word of C++, a standard or boost name, or one that the
#    framework's objects or the host libraries mention.
# A namespace proves nothing: a class of the module or of a sample may live in
# velk::factory (and one does), so every velk:: name must come from the
# framework's or the host's own definitions.
foreach(var NM LIBRARY FRAMEWORK HOST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "exports.cmake: -D${var}=... is missing")
  endif()
endforeach()

# The demangled names of what FILES define; DYNAMIC: their dynamic symbols.
function(defined_symbols out dynamic)
  set(options --defined-only -C)
  if(dynamic)
    list(PREPEND options -D)
  endif()
  execute_process(COMMAND ${NM} ${options} ${ARGN} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exports.cmake: ${NM} failed on ${ARGN}")
  endif()
  # "address kind name", or "kind name" for an absolute one; a file's heading
  # ("x.o:") and blank lines carry no symbol.
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(symbols "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9a-fA-F]+ )?[A-Za-z] (.+)$")
      list(APPEND symbols "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

# Each qualified name a symbol mentions (its own, its scopes, the types in its
# template arguments and parameters); one that follows "::" belongs to a
# scope taken on its own.
function(mentioned_names out symbol)
  string(REGEX MATCHALL "(::)?[A-Za-z0-9_~]+(::[A-Za-z0-9_~]+)*" names "${symbol}")
  list(FILTER names EXCLUDE REGEX "^(::|[0-9])")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" framework_objects "${FRAMEWORK}")
string(REPLACE "|" ";" host_libraries "${HOST}")
defined_symbols(exported TRUE ${LIBRARY})
defined_symbols(framework_defined FALSE ${framework_objects})
defined_symbols(host_defined TRUE ${host_libraries})

set(entries VPInitialize_velk_factory VPTerminate_velk_factory)
foreach(entry ${entries})
  list(FIND exported "${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} does not export ${entry}")
  endif()
endforeach()

# Sets of names, as variables: defined_<symbol>, known_<name>, host_<name>.
foreach(symbol IN LISTS framework_defined)
  set("defined_${symbol}" TRUE)
  mentioned_names(names "${symbol}")
  foreach(n IN LISTS names)
    set("known_${n}" TRUE)
  endforeach()
endforeach()
foreach(symbol IN LISTS host_defined)
  mentioned_names(names "${symbol}")
  foreach(n IN LISTS names)
    set("known_${n}" TRUE)
    set("host_${n}" TRUE)
  endforeach()
endforeach()

set(libraries std __gnu_cxx __cxxabiv1 boost)
# The host's array type, built-in types and the words the demangler writes
# ("typeinfo name for", "non-virtual thunk to", "[abi:cxx11]", ...).
set(words zxArray_tag
    void bool char char8_t char16_t char32_t wchar_t short int long signed unsigned float double __int128
    const volatile noexcept true false
    typeinfo name for vtable VTT construction in guard variable non virtual thunk to covariant return
    abi cxx11 operator)
foreach(w IN LISTS words)
  set("word_${w}" TRUE)
endforeach()
# What stays inside though the framework defines it: the tables per list of types.
set(internal "typeNameTexts|typeNameListOf|Signatures1|signature_matrix")

set(unwanted "")
foreach(symbol IN LISTS exported)
  list(FIND entries "${symbol}" at)
  if(NOT at EQUAL -1)
    continue()
  endif()
  set(bad FALSE)
  if(symbol MATCHES "${internal}")
    set(bad TRUE)
  elseif(NOT DEFINED "defined_${symbol}")
    mentioned_names(names "${symbol}")
    # The entity itself: the first name that is not a demangler's word.
    set(owner "")
    foreach(n IN LISTS names)
      if(NOT DEFINED "word_${n}")
        set(owner "${n}")
        break()
      endif()
    endforeach()
    string(REGEX REPLACE "::.*" "" owner_scope "${owner}")
    list(FIND libraries "${owner_scope}" at)
    if(at EQUAL -1 AND NOT DEFINED "host_${owner}")
      set(bad TRUE)
    endif()
    foreach(n IN LISTS names)
      if(bad)
        break()
      endif()
      string(REGEX REPLACE "::.*" "" scope "${n}")
      list(FIND libraries "${scope}" at)
      if(at EQUAL -1 AND NOT DEFINED "word_${n}" AND NOT DEFINED "known_${n}")
        set(bad TRUE)
      endif()
    endforeach()
  endif()
  if(bad)
    string(APPEND unwanted "${symbol}\n")
  endif()
endforeach()
if(unwanted)
  message(FATAL_ERROR "${LIBRARY} exports what stays inside it:\n${unwanted}")
endif()
