# project_options: the compile and link options every target of this project
# builds with, as one interface target. The toolkit links it publicly, so
# every library, program, test and front end standing on the toolkit gets
# it; the few targets that do not stand on the toolkit link it themselves.
# Nothing here reaches third-party code built alongside (GoogleTest).
add_library(project_options INTERFACE)

if(MSVC)
  target_compile_options(project_options INTERFACE /W4 $<$<BOOL:${WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${WARNINGS_AS_ERRORS}>:-Werror>)
endif()

# Errors in every build, not only with WARNINGS_AS_ERRORS: a switch that
# misses a new enumerator (a material, a program) or a table row that
# leaves a field out is a missed change, never a style question. (A target
# of their own, so that a test can build against them alone.)
add_library(project_guards INTERFACE)
if(NOT MSVC)
  target_compile_options(project_guards INTERFACE
    -Werror=switch -Werror=missing-field-initializers)
endif()
target_link_libraries(project_options INTERFACE project_guards)

# The standard library's own bounds and precondition checks (operator[],
# front(), back() of an empty container...) in a Debug build; test builds
# turn them on for their own targets too (see tests/CMakeLists.txt).
target_compile_definitions(project_options INTERFACE $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)

# Every figure is single precision, rounded where it is stored. The same
# bytes on every machine need IEEE arithmetic in each value's own type (SSE2,
# not the x87, on 32-bit x86) and no fused multiply-add, which rounds once
# where the calculation rounds twice. toolkit/single_precision.hpp refuses
# to compile where the evaluation method is still wider.
if(MSVC)
  target_compile_options(project_options INTERFACE /fp:precise)
else()
  target_compile_options(project_options INTERFACE -ffp-contract=off)
  # (WebAssembly has IEEE single and double arithmetic of its own.)
  if(NOT EMSCRIPTEN AND (CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$"
     OR (CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)))
    target_compile_options(project_options INTERFACE -msse2 -mfpmath=sse)
  endif()
endif()

# The page downloads the WebAssembly: in an optimised build it is made as
# small as the compiler can (-Oz, across files with LTO), not as fast; a
# job there is a few microseconds either way.
# emcc's -Oz also asks clang for -fno-inline-functions, which leaves every
# one-line accessor of the standard library (a string_view's constructor,
# an optional's bool) a call of its own: -finline-functions, given after,
# lets -Oz's own size threshold inline those and nothing bigger (9 KB less
# WebAssembly). Nothing here looks at a type at run time: no RTTI. And no
# exception is ever caught (emcc builds with -fignore-exceptions): the
# standard library's headers take their -fno-exceptions path, aborting
# where they would throw, without the throw machinery and its type
# descriptions.
# Sign extension and bulk memory instructions (in every browser since 2021,
# and on by default in newer emscripten) are shorter than their first
# WebAssembly spellings.
if(EMSCRIPTEN)
  target_compile_options(project_options INTERFACE
    $<$<CONFIG:Release,MinSizeRel>:-Oz -flto -finline-functions> -fno-rtti
    -msign-ext -mbulk-memory)
  target_compile_definitions(project_options INTERFACE _LIBCPP_NO_EXCEPTIONS)
  target_link_options(project_options INTERFACE $<$<CONFIG:Release,MinSizeRel>:-Oz -flto>
    -msign-ext -mbulk-memory)
endif()

if(BUILD_FUZZERS)
  # Assertions stay on, whatever the build type: they are what a fuzzer finds.
  target_compile_options(project_options INTERFACE -UNDEBUG)
  target_compile_definitions(project_options INTERFACE _GLIBCXX_ASSERTIONS)
  # Everything the fuzzers reach is instrumented for coverage and checked by
  # the sanitizers.
  target_compile_options(project_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

if(STATIC_PROGRAMS)
  target_compile_options(project_options INTERFACE -ffunction-sections -fdata-sections)
  if(NOT WIN32)
    # The libraries are shared with the tests, which link them without
    # -static, so every executable is built without position independence;
    # a library the Python module links as well is built position
    # independent (POSITION_INDEPENDENT_CODE, see python/CMakeLists.txt).
    target_compile_options(project_options INTERFACE
      $<$<NOT:$<BOOL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>>>:-fno-pie>)
    target_link_options(project_options INTERFACE
      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  endif()
endif()
