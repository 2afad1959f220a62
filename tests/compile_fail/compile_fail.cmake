# Builds a target that must not compile and checks that the compiler's first
# error line matches the expected regular expression.
#   cmake -DBUILD_DIR=... -DTARGET=... -DEXPECTED=regex -P compile_fail.cmake
foreach(var BUILD_DIR TARGET EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compile_fail.cmake: -D${var}=... is missing")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, but it must not")
endif()
string(REGEX MATCH "[^\n]*error:[^\n]*" first "${output}\n${errors}")
if(NOT first)
  message(FATAL_ERROR "${TARGET} failed without a compiler error:\n${output}${errors}")
endif()
string(REGEX MATCH "${EXPECTED}" matched "${first}")
if(NOT matched)
  message(FATAL_ERROR "the first error of ${TARGET} does not say \"${EXPECTED}\":\n${first}")
endif()
