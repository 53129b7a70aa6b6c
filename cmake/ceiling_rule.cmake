# A spindle ceiling as a machine has one: digits with at most one point,
# from 1 to 100000 rpm, compared on its digits exactly. cutdata reads
# --max-rpm by the same rule (cutdata/src/reading/ceiling.cpp); tests/ceiling_cases.txt
# holds both to one table of cases.
function(spindle_ceiling_accepted value result)
  set(accepted FALSE)
  # (No second MATCHES in this condition: it would overwrite CMAKE_MATCH_n.)
  if(value MATCHES "^([0-9]*)(\\.([0-9]*))?$")
    set(whole "${CMAKE_MATCH_1}")
    set(fraction "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "^0+" "" units "${whole}")
    string(REGEX REPLACE "0+$" "" fraction "${fraction}")
    string(LENGTH "${units}" length)
    if(length GREATER 0 AND (length LESS 6 OR (units STREQUAL "100000" AND fraction STREQUAL "")))
      set(accepted TRUE)
    endif()
  endif()
  set(${result} ${accepted} PARENT_SCOPE)
  # As the ceiling is shown: without leading zeros, nor trailing zeros
  # after the point (06000 and 6000.0 show as 6000).
  if(accepted)
    set(shown "${units}")
    if(NOT fraction STREQUAL "")
      string(APPEND shown ".${fraction}")
    endif()
    set(${result}_shown "${shown}" PARENT_SCOPE)
  endif()
endfunction()
