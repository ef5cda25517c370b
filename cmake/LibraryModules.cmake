# Shared build rules: every src folder is one static library made of the sources in it.

function(library_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
                         -Woverloaded-virtual -Wformat=2 -Wno-missing-field-initializers)
  if(LIBRARY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(LIBRARY_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# library_module(NAME folder-name DEPENDS lib...): a static library of every .cpp and .h
# below the calling folder, linking only the folders beneath it.
function(library_module)
  cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS})
  library_warnings(${ARG_NAME})
endfunction()

# library_tests(LIBS lib...): one QtTest executable per tst_*.cpp in the calling folder.
# Sources named *.cpp without the tst_ prefix are shared by the folder's tests.
function(library_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER helpers EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(helper_library)
  if(helpers)
    # Shared test helpers compile once per folder.
    set(helper_library ${folder}_test_helpers)
    add_library(${helper_library} STATIC ${helpers})
    target_link_libraries(${helper_library} PUBLIC ${ARG_LIBS} test_support Qt6::Test)
    library_warnings(${helper_library})
  endif()
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${folder}_${test_name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE ${helper_library} ${ARG_LIBS} test_support Qt6::Test)
    library_warnings(${target})
    add_test(NAME ${folder}.${test_name} COMMAND ${target})
    set_tests_properties(${folder}.${test_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LIBRARY_PROGRAM_DIR=${CMAKE_BINARY_DIR}/test-program"
      TIMEOUT 600)
  endforeach()
endfunction()
