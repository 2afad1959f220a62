# What libvelk_factory.so exports: its entry points and the framework's API,
# never the samples' own classes nor a table per list of types.
#   cmake -DNM=nm -DLIBRARY=libvelk_factory.so -P exports.cmake
#
# An allowed list: every name a dynamic symbol mentions (its own, its scopes,
# the types in its template arguments and parameters) must belong to the
# framework and the host interfaces (velk::, the samples' namespace
# excepted), the host types it carries (coretypes::, Tavenholt::) or the
# standard and boost libraries, whose type information and templates keep
# default visibility; a name outside every namespace must be an entry point,
# the host's array type or a word of C++ itself.
foreach(var NM LIBRARY)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "exports.cmake: -D${var}=... is missing")
  endif()
endforeach()
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exports.cmake: ${NM} failed on ${LIBRARY}")
endif()
set(entries VPInitialize_velk_factory VPTerminate_velk_factory)
foreach(entry ${entries})
  if(NOT symbols MATCHES "${entry}")
    message(FATAL_ERROR "${LIBRARY} does not export ${entry}")
  endif()
endforeach()

set(namespaces velk std __gnu_cxx __cxxabiv1 boost coretypes Tavenholt)
# The host's array type, built-in types and the words the demangler writes
# ("typeinfo name for", "non-virtual thunk to", "[abi:cxx11]", ...).
set(words ${entries} zxArray_tag
    void bool char char8_t char16_t char32_t wchar_t short int long signed unsigned float double __int128
    const volatile noexcept true false
    typeinfo name for vtable VTT construction in guard variable non virtual thunk to covariant return
    abi cxx11 operator)
# What stays inside though an allowed namespace holds it: the tables per list
# of types and the samples' own namespace.
set(internal "typeNameTexts|typeNameListOf|Signatures1|signature_matrix|::samples::")

string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(unwanted "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "" symbol "${line}")
  set(bad "")
  if(symbol MATCHES "${internal}")
    set(bad TRUE)
  else()
    # Each name, qualified or not; one that follows "::" is a member of a
    # scope checked on its own.
    string(REGEX MATCHALL "(::)?[A-Za-z0-9_~]+(::[A-Za-z0-9_~]+)*" names "${symbol}")
    foreach(n IN LISTS names)
      if(n MATCHES "^::" OR n MATCHES "^[0-9]")
        continue()
      endif()
      if(n MATCHES "^([A-Za-z0-9_]+)::")
        list(FIND namespaces "${CMAKE_MATCH_1}" at)
      else()
        list(FIND words "${n}" at)
      endif()
      if(at EQUAL -1)
        set(bad TRUE)
        break()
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
