# Every library shares the include root src/, so the compiler alone would let a library include a
# header of a library it does not link. library_check_includes() makes the build refuse that:
# each target gets a step, run before its compiler, that reads the quoted includes of the files
# it lists (cmake/CheckIncludes.cmake) and stops the build when one resolves to a header another
# target lists and this target does not link, directly or through what it links. The step
# depends on those files, so an edited .cpp or .h is checked again at the next build, alone.
# library_check_link_order() refuses a link upwards: the top CMakeLists.txt adds the folders
# lowest first, and a target links only targets added before it (so the links have no cycle).

set(LIBRARY_CHECK_INCLUDES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# The project's own targets that compile something, in the order they were added.
function(library_project_targets directory result)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    library_project_targets(${subdirectory} below)
    list(APPEND found ${below})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# The project targets among link items (imported targets, files and flags own no header).
# Private links of a static library ($<LINK_ONLY:...>) pass on no header, so they are left out.
function(library_project_links items result)
  set(links)
  foreach(item ${items})
    if(item MATCHES "^\\$<|^::@" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      list(APPEND links ${item})
    endif()
  endforeach()
  set(${result} ${links} PARENT_SCOPE)
endfunction()

# The target and every project target whose headers it may include: what it links, and what
# those pass on, all the way down; depth first, the order in which the compiler is given their
# include directories.
function(library_link_closure target result)
  get_target_property(direct ${target} LINK_LIBRARIES)
  library_project_links("${direct}" pending)
  set(closure ${target})
  while(pending)
    list(POP_FRONT pending next)
    if(next IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${next})
    if(NOT DEFINED passes_${next})
      get_target_property(passed ${next} INTERFACE_LINK_LIBRARIES)
      library_project_links("${passed}" passes_${next})
      # Kept for the next target's closure (the caller's scope sees it).
      set(passes_${next} "${passes_${next}}" PARENT_SCOPE)
    endif()
    list(PREPEND pending ${passes_${next}})
  endwhile()
  set(${result} ${closure} PARENT_SCOPE)
endfunction()

# Where the compiler looks for a quoted include of the target, as far as the project's own
# folders go: its own include directories, then those its links pass on.
function(library_include_roots target closure result)
  set(roots)
  foreach(owner ${closure})
    if(owner STREQUAL target)
      get_target_property(directories ${owner} INCLUDE_DIRECTORIES)
    else()
      get_target_property(directories ${owner} INTERFACE_INCLUDE_DIRECTORIES)
    endif()
    foreach(directory ${directories})
      string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" directory "${directory}")
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${directory}" NORMALIZE in_source)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${directory}" NORMALIZE in_build)
      if(in_source AND NOT in_build AND NOT directory MATCHES "\\$<")
        list(APPEND roots ${directory})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES roots)
  set(${result} ${roots} PARENT_SCOPE)
endfunction()

# The C and C++ files a target lists from the source tree (generated files are left out).
function(library_listed_files target result)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  foreach(source ${sources})
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
    if(NOT in_build)
      list(APPEND files ${path})
    endif()
  endforeach()
  set(${result} ${files} PARENT_SCOPE)
endfunction()

# Writes only when the text changed, so a re-run of cmake alone re-checks nothing.
function(library_write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

function(library_check_link_order)
  library_project_targets(${CMAKE_SOURCE_DIR} targets)
  set(refused)
  foreach(target ${targets})
    list(FIND targets ${target} position)
    get_target_property(direct ${target} LINK_LIBRARIES)
    library_project_links("${direct}" links)
    foreach(link ${links})
      list(FIND targets ${link} link_position)
      if(link_position GREATER_EQUAL position)
        list(APPEND refused "${target} links ${link}, which is added after it")
      endif()
    endforeach()
  endforeach()
  if(refused)
    list(JOIN refused "\n  " text)
    message(FATAL_ERROR "A target links only targets added before it (the top CMakeLists.txt "
                        "adds the lowest folder first; a link upwards or in a cycle is refused):"
                        "\n  ${text}")
  endif()
endfunction()

function(library_check_includes)
  set(directory ${CMAKE_BINARY_DIR}/include-check)
  library_project_targets(${CMAKE_SOURCE_DIR} targets)

  # Which target lists each file; a file two targets list belongs to both.
  set(owned_files)
  foreach(target ${targets})
    library_listed_files(${target} files_${target})
    foreach(file ${files_${target}})
      if(NOT DEFINED owners_of_${file})
        list(APPEND owned_files ${file})
      endif()
      list(APPEND owners_of_${file} ${target})
    endforeach()
  endforeach()
  set(owners)
  foreach(file ${owned_files})
    list(JOIN owners_of_${file} "," joined)
    list(APPEND owners ${joined})
  endforeach()
  set(owners_file ${directory}/owners.cmake)
  library_write_if_changed(${owners_file}
    "set(check_owned_files \"${owned_files}\")\nset(check_owners \"${owners}\")\n")

  foreach(target ${targets})
    if(NOT files_${target})
      continue()
    endif()
    library_link_closure(${target} closure)
    library_include_roots(${target} "${closure}" roots)
    set(config ${directory}/${target}.cmake)
    string(CONCAT text "set(check_target ${target})\nset(check_sources \"${files_${target}}\")\n"
                       "set(check_roots \"${roots}\")\nset(check_links \"${closure}\")\n")
    library_write_if_changed(${config} "${text}")
    set(stamp ${directory}/${target}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -DOWNERS=${owners_file} -DSTAMP=${stamp}
              -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${LIBRARY_CHECK_INCLUDES_SCRIPT}
      DEPENDS ${files_${target}} ${config} ${owners_file} ${LIBRARY_CHECK_INCLUDES_SCRIPT}
      COMMENT "Checking the includes of ${target}"
      VERBATIM)
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
  endforeach()
endfunction()
