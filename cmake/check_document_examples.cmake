# The README examples' check against a document with known faults: each
# fault fails with its own message and the good example passes; then
# --update on a copy records the commands' real output, after which the
# copy passes and the faults' prose is untouched.
#   cmake -DCHECKER=... -DFOLDERS="--bin;...;--work;..." -DDOCUMENT=... -DCOPY=...
#         -P check_document_examples.cmake
function(run_checker result_variable output_variable)
  execute_process(COMMAND ${CHECKER} ${FOLDERS} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_variable} "${result}" PARENT_SCOPE)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

run_checker(result output ${DOCUMENT})
if(result EQUAL 77)
  message("${output}")
  return()
endif()
foreach(expected
    "FAIL [^\n]*faults.md:6: \\$ build/bin/ream FE \\.5 COB\n--- shown\n\\+\\+\\+ written\n"
    "\n- REAM FE  \\.500\\(DIA\\) COB\\\\r\\$\n\\+ REAM FE  \\.500\\(DIA\\) COB \\\\r\\$\n"
    "FAIL [^\n]*faults.md:21: \\$ cutdata --strict [^\n]*\nexit status 2, shown 0\n"
    "FAIL [^\n]*faults.md:28: an example in a block not marked console\n"
    "skipped [^\n]*faults.md:33: needs a build made for 6000 rpm\n"
    "\n1 passed, 3 failed\n$")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "the check did not report \"${expected}\":\n${output}")
  endif()
endforeach()
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check of faulty examples exited ${result}, not 1")
endif()

configure_file(${DOCUMENT} ${COPY} COPYONLY)
run_checker(result output --update ${COPY})
# The unmarked example stays a fault: --update cannot mark it.
if(NOT output MATCHES "\n1 passed, 1 failed, 2 updated\n$")
  message(FATAL_ERROR "--update did not record the two differing examples:\n${output}")
endif()
file(READ ${COPY} updated)
if(NOT updated MATCHES "\n REAM FE  \\.500\\(DIA\\) COB \n"
   OR NOT updated MATCHES "write 60\nexit status: 2\n```\n"
   OR NOT updated MATCHES "\nA status that is not shown:\n")
  message(FATAL_ERROR "--update wrote something else:\n${updated}")
endif()
