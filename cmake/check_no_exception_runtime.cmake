# Fails when a program's linker map lists libstdc++'s guard of function-local
# statics or its exception emergency pool:
#   cmake -DMAP=.../link.map -DPROGRAM=name -P check_no_exception_runtime.cmake
if(NOT EXISTS "${MAP}")
  message(FATAL_ERROR "${PROGRAM}: no linker map at ${MAP}; build the program first")
endif()
file(STRINGS "${MAP}" members REGEX "libstdc\\+\\+[^ ]*\\.a\\((guard|eh_alloc)\\.o\\)")
if(members)
  list(REMOVE_DUPLICATES members)
  string(JOIN "\n  " shown ${members})
  message(FATAL_ERROR
    "${PROGRAM} links the C++ exception runtime (a function-local static with a "
    "constructor, or code that throws, brings it in):\n  ${shown}")
endif()
