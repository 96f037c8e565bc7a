# The checks the end-to-end run scripts (`cmake -P .../run.cmake`) make of a finished run, shared
# by them: include() it, run the program, then call run_checks.
#
#   run_checks(<failed-var> <exit-code> <stderr> <folder>)
# appends a line to <failed-var> for each check that fails:
#   EXIT       the exit code the run must give (0 when not set)
#   EXPECT     regular expressions standard error must match (a ;-list)
#   REJECT     ones it must not match
#   PIXELS     screenshot checks "file;x;y;w;h;rrggbb;min[;max]" as a list of ,-joined items,
#              run by the SHOTCHECK tool in <folder> (where the run wrote its shots)

# The |-joined lists the run scripts take on the command line, as CMake lists.
macro(run_checks_split)
  foreach(v ${ARGN})
    string(REPLACE "|" ";" ${v} "${${v}}")
  endforeach()
endmacro()

function(run_checks failed_var rc err folder)
  set(failed "${${failed_var}}")
  set(want 0)
  if(DEFINED EXIT)
    set(want ${EXIT})
  endif()
  if(NOT rc STREQUAL want)
    string(APPEND failed "exit code ${rc}, expected ${want}\n")
  endif()
  foreach(re ${EXPECT})
    if(NOT err MATCHES "${re}")
      string(APPEND failed "standard error lacks: ${re}\n")
    endif()
  endforeach()
  foreach(re ${REJECT})
    if(err MATCHES "${re}")
      string(APPEND failed "standard error has: ${re}\n")
    endif()
  endforeach()
  foreach(check ${PIXELS})
    string(REPLACE "," ";" parts "${check}")
    execute_process(COMMAND ${SHOTCHECK} ${parts} WORKING_DIRECTORY ${folder}
                    RESULT_VARIABLE prc OUTPUT_VARIABLE pout ERROR_VARIABLE pout)
    if(NOT prc EQUAL 0)
      string(APPEND failed "picture check ${check}: ${pout}\n")
    endif()
  endforeach()
  set(${failed_var} "${failed}" PARENT_SCOPE)
endfunction()

# Ends the script with the failures and the lines the program wrote that start with "<name>: ".
function(run_checks_report failed name err stderr_file)
  if(failed)
    string(REGEX MATCHALL "${name}: [^\n]*" lines "${err}")
    string(REPLACE ";" "\n" lines "${lines}")
    message(FATAL_ERROR "${failed}(program said:\n${lines})\nfull standard error: ${stderr_file}")
  endif()
endfunction()
