# cmake -DRULES=<IncludeRules.cmake> -DWORK=<dir> -DGENERATOR=<name> -DMAKE_PROGRAM=<path>
#       -DC_COMPILER=<path> -P this
# Builds a scratch project of two libraries, low and high (high links low), and a program, under
# cmake/IncludeRules.cmake: it must build as written, stop when low.c is edited to include
# high's header (no CMakeLists changes, so only the build-time check can see it), build again
# once the edit is undone, and refuse to configure when low links high.

cmake_minimum_required(VERSION 3.25)

set(source ${WORK}/source)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})

function(write_project low_links)
  file(WRITE ${source}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(scratch LANGUAGES C)
include(${RULES})
add_library(low STATIC low/low.c low/low.h)
target_include_directories(low PUBLIC \${CMAKE_SOURCE_DIR})
target_link_libraries(low PUBLIC ${low_links})
add_library(high STATIC high/high.c high/high.h)
target_link_libraries(high PUBLIC low)
add_executable(program program.c)
target_link_libraries(program PRIVATE high)
library_check_link_order()
library_check_includes()
")
endfunction()

function(write_low header)
  file(WRITE ${source}/low/low.c "#include \"${header}\"\nint low(void) { return 1; }\n")
endfunction()

# run(<expect: pass|fail> <what> <regex the output must match> command...)
function(run expect what pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(expect STREQUAL "pass" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what}: failed\n${out}")
  elseif(expect STREQUAL "fail" AND result EQUAL 0)
    message(FATAL_ERROR "${what}: passed, but should have stopped\n${out}")
  elseif(NOT flat MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: the output lacks \"${pattern}\"\n${out}")
  endif()
  message(STATUS "${what}: as expected")
endfunction()

write_project("")
write_low("low/low.h")
file(WRITE ${source}/low/low.h "int low(void);\n")
file(WRITE ${source}/high/high.h "int high(void);\n")
file(WRITE ${source}/high/high.c
     "#include \"high/high.h\"\n#include \"low/low.h\"\nint high(void) { return low(); }\n")
file(WRITE ${source}/program.c "#include \"high/high.h\"\n#include \"low/low.h\"\n"
                               "#include \"program.moc\"\nint main(void) { return high() - low(); }\n")
# Stands for generated output the check must pass over: no target lists it.
file(WRITE ${WORK}/generated/program.moc "\n")
file(APPEND ${source}/CMakeLists.txt
     "target_include_directories(program PRIVATE ${WORK}/generated)\n")

set(configure ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_C_COMPILER=${C_COMPILER})
set(build_all ${CMAKE_COMMAND} --build ${build})

run(pass "Configuring as written" "" ${configure})
run(pass "Building as written" "" ${build_all})

write_low("high/high.h")
run(fail "Building with low.c including high's header"
    "low/low.c \\(low\\) includes \"high/high.h\", a header of high, which low does not link"
    ${build_all})

write_low("low/low.h")
run(pass "Building with the include undone" "" ${build_all})

write_project("high")
run(fail "Configuring with low linking high" "low links high, which is added after it" ${configure})
