# One library target per layer, its sources found by glob so that adding a unit needs no edit here.
# A layer without sources yet is an interface target, so the layers above can already name it.
#
# USES names the layers whose headers the layer's own files may include, by their folders under src/; a layer
# sees those folders, the folders they see in turn (their headers include them), and its own, through an
# include root of its own, so that an include that climbs does not compile. The direct includes are checked
# against the same table by the layer rules test (tests/layers), which reads it from the generated
# layer_rules.inc.
#
# A NARROW layer (the shells) sees less: its own folder and its USES folders through an include root that
# both spellings of an include search, and of the layers below those only the headers that the USES layers'
# headers include, one by one, through a second root that only quoted includes search (-iquote). So a shell
# names lib's headers, lib's headers find what they need, and `#include <commands/invoke.h>` in a shell does
# not compile; a quoted include of such a header compiles and is the rules test's to find.
set_property(GLOBAL PROPERTY SONVIRA_LAYER_RULES "")

function(sonvira_layer name)
  cmake_parse_arguments(L "RECURSE;NARROW" "DIR" "USES;DEPS" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${L_DIR}/*.c)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${L_DIR}/*.c)
  endif()
  string(REGEX REPLACE "^src/" "" folder ${L_DIR})

  # What the layer sees: its folder, each used layer's folder and what that layer sees.
  set(visible ${folder})
  foreach(used ${L_USES})
    list(APPEND visible ${used})
    get_property(seen GLOBAL PROPERTY SONVIRA_LAYER_VISIBLE_${used})
    list(APPEND visible ${seen})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY SONVIRA_LAYER_VISIBLE_${folder} ${visible})

  set(root ${CMAKE_BINARY_DIR}/layer_include/${name})
  file(REMOVE_RECURSE ${root})
  set(quote_root "")
  if(L_NARROW)
    set(linked ${folder} ${L_USES})
    sonvira_headers_reached("${L_USES}" reached)
    set(quote_root ${CMAKE_BINARY_DIR}/layer_include/${name}_quoted)
    file(REMOVE_RECURSE ${quote_root})
    foreach(header ${reached})
      get_filename_component(parent ${quote_root}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${header} ${quote_root}/${header} SYMBOLIC)
    endforeach()
  else()
    set(linked ${visible})
  endif()
  foreach(seen ${linked})
    get_filename_component(parent ${root}/${seen} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${seen} ${root}/${seen} SYMBOLIC)
  endforeach()

  string(REPLACE ";" "\", \"" uses_text "${L_USES}")
  if(uses_text)
    set(uses_text "\"${uses_text}\"")
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY SONVIRA_LAYER_RULES "    {\"${folder}\", {${uses_text}}},\n")

  set(target sonvira_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PRIVATE ${root} ${CMAKE_BINARY_DIR}/generated)
    if(quote_root)
      target_compile_options(${target} PRIVATE -iquote ${quote_root})
    endif()
    target_link_libraries(${target} PUBLIC ${L_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()

# The headers below src/ that the headers of the given folders include, directly or through one another, outside
# those folders: what a narrow layer's quoted root holds. Includes are read as the code base spells them, from
# src/; the scanned headers are configure dependencies, so a new include among them re-runs the configuration.
function(sonvira_headers_reached folders out)
  set(todo "")
  foreach(folder ${folders})
    file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND todo ${headers})
  endforeach()
  set(done "")
  set(reached "")
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST done)
      continue()
    endif()
    list(APPEND done ${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${header})
    set(inside FALSE)
    foreach(folder ${folders})
      if(header MATCHES "^${folder}/")
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      list(APPEND reached ${header})
    endif()
    file(STRINGS ${CMAKE_SOURCE_DIR}/src/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/src/${included} AND NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${included})
        list(APPEND todo ${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# Writes the table of the layers declared so far for the layer rules test, and the headers target through
# which the programs, tests, benchmarks and fuzz targets (which sit above every layer) see all of src/.
function(sonvira_layers_done)
  get_property(rules GLOBAL PROPERTY SONVIRA_LAYER_RULES)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/layer_rules.inc CONTENT "${rules}" @ONLY)
  add_library(sonvira_headers INTERFACE)
  target_include_directories(sonvira_headers INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
endfunction()

# tests/<layer>/*.cpp become one GoogleTest executable per layer, linked against that layer.
function(sonvira_tests)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(dir ${dirs})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(layer ${dir} NAME)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    set(target test_${layer})
    add_executable(${target} ${srcs})
    # The test files are most of what a build compiles, so their own code is built for a quick compile; the code
    # under test is compiled in the layers' libraries with the build's full flags. GoogleTest's header is parsed
    # once per test program, not once per test file. In the optimised build the tests' code is optimised lightly,
    # with line tables for its stack traces; at that level GCC 12 takes libstdc++'s own string copies for writes
    # out of bounds, false warnings that are left out there (the sanitized build checks the tests' memory use).
    # In the sanitized build the tests' code keeps AddressSanitizer, which also checks what the layers' inline
    # code does inside it, and leaves out UndefinedBehaviorSanitizer's checks, which more than double the cost
    # of compiling a test file.
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1 -Wno-array-bounds -Wno-stringop-overflow>)
    if(SONVIRA_SANITIZE)
      target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
    set(layer_target sonvira_${layer})
    if(NOT TARGET ${layer_target})
      set(layer_target sonvira_lib)
    endif()
    target_link_libraries(${target} PRIVATE ${layer_target} sonvira_headers GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE SONVIRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                 SONVIRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
endfunction()

# bench/*.cpp each become one Google Benchmark executable linked against every layer.
function(sonvira_benches)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    # The tests' support code (a child process, a hand-written connection) serves the benches too; the child
    # process reports a program it cannot start as a GoogleTest failure.
    target_link_libraries(bench_${name} PRIVATE sonvira_lib sonvira_headers benchmark::benchmark_main GTest::gtest)
    target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(bench_${name} PRIVATE SONVIRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                     SONVIRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
