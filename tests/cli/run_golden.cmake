# Runs velk-host on one script and compares its standard output with the
# expected transcript, byte for byte.  A line "# exit status: N" in the script
# names the exit status it must end with (0 when there is none).
# With -DMODULE=PATH velk-host loads that module instead of its default.
#   cmake -DHOST=velk-host -DSCRIPT=x.vh -DEXPECTED=x.expected -DACTUAL=x.actual [-DMODULE=m.so] -P run_golden.cmake
foreach(var HOST SCRIPT EXPECTED ACTUAL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_golden.cmake: -D${var}=... is missing")
  endif()
endforeach()

set(module_option)
if(DEFINED MODULE)
  set(module_option --module ${MODULE})
endif()
execute_process(COMMAND ${HOST} ${module_option} ${SCRIPT}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
file(WRITE ${ACTUAL} "${output}")

set(expected_status 0)
file(STRINGS ${SCRIPT} status_lines REGEX "^# exit status: [0-9]+")
if(status_lines)
  list(GET status_lines 0 status_line)
  string(REGEX REPLACE "^# exit status: ([0-9]+).*" "\\1" expected_status "${status_line}")
endif()

file(READ ${EXPECTED} expected)
set(failed FALSE)
if(NOT output STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE difference)
  message("transcript differs from ${EXPECTED} (got ${ACTUAL}):\n${difference}")
  set(failed TRUE)
endif()
if(NOT status STREQUAL expected_status)
  message("exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()
if(errors)
  message("standard error:\n${errors}")
endif()
if(failed)
  message(FATAL_ERROR "golden test ${SCRIPT} failed")
endif()
