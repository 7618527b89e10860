# Plays one scenario through the runner: fails on a non-zero exit status, and, when the scenario
# has a NAME.expected file beside it, unless the printed output is exactly that file.
execute_process(
  COMMAND ${TYCOON} script --now 2026-03-01T12:00:00Z --seed 1 ${SCENARIO}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}\n${output}\n${errors}")
endif()
string(REGEX REPLACE "\\.txt$" ".expected" expected_file ${SCENARIO})
if(EXISTS ${expected_file})
  file(READ ${expected_file} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "output differs from ${expected_file}\n--- printed:\n${output}--- expected:\n${expected}")
  endif()
endif()
