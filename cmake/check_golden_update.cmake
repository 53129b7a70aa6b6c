# golden_runner --update against copies of the golden files: with nothing
# changed it leaves every byte as it was; in a copy with damaged reports
# the plain run fails with a diff showing the line ends, and --update
# records the programs' real output back, byte for byte as committed.
#   cmake -DRUNNER=... -DBIN=... -DGOLDEN_DIR=... -DWORK_DIR=... "-DDAMAGE=name;..."
#         -P check_golden_update.cmake
# DAMAGE names the files whose cases all run with any ceiling (programs
# without one), so that every damaged case is run and recorded again.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB originals ${GOLDEN_DIR}/*.txt)
set(copies "")
foreach(original ${originals})
  get_filename_component(name ${original} NAME)
  configure_file(${original} ${WORK_DIR}/${name} COPYONLY)
  list(APPEND copies ${WORK_DIR}/${name})
endforeach()

function(run_runner result_variable output_variable)
  execute_process(COMMAND ${RUNNER} --bin ${BIN} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_variable} "${result}" PARENT_SCOPE)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

function(expect_copies_as_committed why)
  foreach(original ${originals})
    get_filename_component(name ${original} NAME)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${original} ${WORK_DIR}/${name}
                    RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${why}: ${WORK_DIR}/${name} differs from ${original}")
    endif()
  endforeach()
endfunction()

run_runner(result output --update ${copies})
if(NOT result EQUAL 0 OR NOT output MATCHES ", 0 updated\n$")
  message(FATAL_ERROR "--update on the committed cases changed or failed:\n${output}")
endif()
expect_copies_as_committed("--update with nothing to change")

# Damage: a report line too many and another exit status.
set(damaged "")
foreach(name ${DAMAGE})
  file(READ ${WORK_DIR}/${name}.txt text)
  string(REPLACE "\nexit 0\n" "\n a line the program does not write \nexit 3\n" text "${text}")
  file(WRITE ${WORK_DIR}/${name}.txt "${text}")
  list(APPEND damaged ${WORK_DIR}/${name}.txt)
endforeach()
if(damaged)
  run_runner(result output ${damaged})
  if(result EQUAL 0 OR NOT output MATCHES "\n--- recorded\n\\+\\+\\+ written\n@@ "
     OR NOT output MATCHES "\n- a line the program does not write \\\\r\\$\n")
    message(FATAL_ERROR "a damaged case did not fail with a diff:\n${output}")
  endif()
  run_runner(result output --update ${damaged})
  if(NOT result EQUAL 0 OR output MATCHES ", 0 updated\n$")
    message(FATAL_ERROR "--update did not record the damaged cases:\n${output}")
  endif()
endif()
expect_copies_as_committed("--update after damage")
