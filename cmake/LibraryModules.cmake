# Shared build rules. Each src folder makes at most two static libraries: <folder>_core, the
# widget-free data and database code, and <folder>_widgets, the widgets and windows on top of it.
# Sources and tests are listed by name, so a new file takes effect by adding it here.

# What the sanitizers are told in every test, and in the programs a test starts: stop at the first
# report of either, and leave alone the leaks of system libraries listed in the suppression file.
set(LIBRARY_SANITIZER_ENVIRONMENT
  ASAN_OPTIONS=detect_leaks=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.supp:print_suppressions=0)

function(library_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
                         -Woverloaded-virtual -Wformat=2 -Wno-missing-field-initializers)
  if(LIBRARY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(LIBRARY_SANITIZE)
    # Undefined behaviour ends the program as a memory error does, so that it fails its test.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all
                           -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
endfunction()

# What a widget-free target may never link: the GUI modules and the widget layers.
set(LIBRARY_GUI_DEPENDENCIES Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

# Stops the configure step when a widget-free target (named *_core) is given a GUI dependency.
# Checking the direct ones is enough: a _core target only ever links other _core targets.
function(library_check_widget_free target)
  if(NOT target MATCHES "_core$")
    return()
  endif()
  foreach(dependency ${ARGN})
    if(dependency IN_LIST LIBRARY_GUI_DEPENDENCIES OR dependency MATCHES "_widgets$")
      message(FATAL_ERROR "${target} is widget-free and must not link ${dependency}")
    endif()
  endforeach()
endfunction()

# library_layer(NAME target SOURCES file... DEPENDS library...): a static library of the sources
# listed (relative to the calling folder), linking only the libraries named. Includes are written
# from src/ ("platform/db/Query.h").
function(library_layer)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  library_check_widget_free(${ARG_NAME} ${ARG_DEPENDS})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS})
  library_warnings(${ARG_NAME})
endfunction()

# library_test_helpers(NAME target SOURCES file... LIBS library...): sources several tests of a
# folder share, compiled once.
function(library_test_helpers)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS} test_support Qt6::Test)
  library_warnings(${ARG_NAME})
endfunction()

# library_test(tst_name LIBS library...): the QtTest executable of tst_name.cpp in the calling
# folder, linking only the libraries named (a test of widget-free code links only _core
# libraries and uses QTEST_GUILESS_MAIN). ctest knows it as <folder>.tst_name, the target is
# <folder>_tst_name.
function(library_test test_name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target ${folder}_${test_name})
  add_executable(${target} ${test_name}.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} test_support Qt6::Test)
  library_warnings(${target})
  add_test(NAME ${folder}.${test_name} COMMAND ${target})
  set(environment QT_QPA_PLATFORM=offscreen LIBRARY_PROGRAM_DIR=${CMAKE_BINARY_DIR}/test-program)
  if(LIBRARY_SANITIZE)
    list(APPEND environment ${LIBRARY_SANITIZER_ENVIRONMENT})
  endif()
  set_tests_properties(${folder}.${test_name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
endfunction()
