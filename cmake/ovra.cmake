# Shared build helpers: test framework set-up and the functions every folder uses.

# The generators and Python-driven tests run the system's interpreter where there is one: a
# version manager's python3 on PATH is a shell script that takes most of a second to start, and
# a build runs Python hundreds of times.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Python interpreter of the generators and tests")
endif()

# GoogleTest built from Debian's sources (googletest), for builds with no GoogleTest package of
# their target.
macro(ovra_gtest_from_sources)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

if(WIN32)
  set(OVRA_WINDOWS ON)
  # Static runtime so every .exe/.dll/.ime runs under Wine (and Windows) with no extra files.
  set(OVRA_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
  add_link_options(${OVRA_STATIC_RUNTIME})
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # The export-table checks read the PE files with the objdump of the build's own width.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    find_program(OVRA_OBJDUMP NAMES i686-w64-mingw32-objdump objdump)
  else()
    find_program(OVRA_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
  endif()
  # GoogleTest from Debian's sources, built by us for the cross target.
  ovra_gtest_from_sources()
  set(OVRA_GTEST_LIBS gtest gtest_main)
else()
  set(OVRA_WINDOWS OFF)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _GNU_SOURCE)
  set(ovra_gtest_from_sources OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # Debian's i386 packages: make sure the 32-bit configs win over the host's. A machine that
    # cannot run 32-bit programs has no reason to have them, yet compiles part of this build:
    # GoogleTest is then built from Debian's sources, as for the Windows builds.
    set(GTest_DIR /usr/lib/i386-linux-gnu/cmake/GTest CACHE PATH "")
    set(benchmark_DIR /usr/lib/i386-linux-gnu/cmake/benchmark CACHE PATH "")
    if(NOT EXISTS ${GTest_DIR}/GTestConfig.cmake)
      set(ovra_gtest_from_sources ON)
    endif()
  endif()
  find_package(Threads REQUIRED)
  if(ovra_gtest_from_sources)
    ovra_gtest_from_sources()
    set(OVRA_GTEST_LIBS gtest gtest_main Threads::Threads)
  else()
    find_package(GTest REQUIRED CONFIG)
    set(OVRA_GTEST_LIBS GTest::gtest GTest::gtest_main Threads::Threads)
  endif()
  if(OVRA_BENCHMARKS)
    find_package(benchmark REQUIRED CONFIG)
  endif()
endif()

# The prefix that makes a path of this machine a path for the tests: Wine sees it on drive Z:.
if(OVRA_WINDOWS)
  set(OVRA_TEST_PATH_PREFIX "Z:")
else()
  set(OVRA_TEST_PATH_PREFIX "")
endif()

# The data generators' own tests check Python scripts and committed tables against their
# sources, the same in every build: they run in the plain native builds only.
if(OVRA_WINDOWS OR OVRA_SANITIZE)
  set(OVRA_DATA_TESTS OFF)
else()
  set(OVRA_DATA_TESTS ON)
endif()

set(OVRA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(OVRA_SANITIZE)
  set(OVRA_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${OVRA_SAN_FLAGS})
  add_link_options(${OVRA_SAN_FLAGS})
endif()

# ovra_library(name [STATIC|SHARED] SOURCES ... [LIBS ...] [WIN32_SOURCES ...] [POSIX_SOURCES ...])
function(ovra_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS;WIN32_SOURCES;POSIX_SOURCES" ${ARGN})
  set(srcs ${A_SOURCES})
  if(OVRA_WINDOWS)
    list(APPEND srcs ${A_WIN32_SOURCES})
  else()
    list(APPEND srcs ${A_POSIX_SOURCES})
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OVRA_WARNINGS})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# A test program's own code is compiled without optimisation: it is mostly GoogleTest's macros,
# which take three times as long to optimise as to compile, and the code under test keeps the
# build's flags in its libraries.
set(OVRA_TEST_COMPILE_OPTIONS -O0)

# Helpers that many test programs list among their sources are compiled once, into an object
# library the first program that lists them makes, and the others take its objects.
set(OVRA_SHARED_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
  ${PROJECT_SOURCE_DIR}/common/win32/tests/dialog_layout.cpp
  ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/dialog_driver.cpp
  ${PROJECT_SOURCE_DIR}/tools/settings/tests/old_files.cpp
  ${PROJECT_SOURCE_DIR}/tools/dicutil/tests/conn_test_util.cpp)
function(ovra_shared_test_objects out_srcs)
  set(srcs ${ARGN})
  foreach(src IN LISTS ARGN)
    if(NOT src IN_LIST OVRA_SHARED_TEST_SOURCES)
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(MAKE_C_IDENTIFIER "ovra_tobj_${rel}" lib)
    if(NOT TARGET ${lib})
      add_library(${lib} OBJECT ${src})
      target_include_directories(${lib} PRIVATE ${PROJECT_SOURCE_DIR})
      target_compile_options(${lib} PRIVATE ${OVRA_WARNINGS} ${OVRA_TEST_COMPILE_OPTIONS})
      target_link_libraries(${lib} PRIVATE ${OVRA_GTEST_LIBS})
    endif()
    list(REMOVE_ITEM srcs ${src})
    list(APPEND srcs $<TARGET_OBJECTS:${lib}>)
  endforeach()
  set(${out_srcs} ${srcs} PARENT_SCOPE)
endfunction()

# Test programs whose cases take minutes in some build run as several CTest tests, each with a
# share of the cases (GoogleTest's sharding), so that the suites end together on many cores.
# Only programs whose cases share no fixed file, key or name across processes are shared out.
set(OVRA_TEST_SHARDS dic_tests:3 ime_ui_win32_tests:3 ime_core_relation_tests:2)

# ovra_test(name [NO_GTEST_MAIN] SOURCES ... [LIBS ...])
# One GoogleTest executable = one CTest test; scripts/test.sh counts the cases from the XML
# reports, so both builds show how many cases ran without paying a Wine start per case.
# NO_GTEST_MAIN: the sources bring their own main (e.g. to run the executable as a child).
function(ovra_test name)
  cmake_parse_arguments(A "NO_GTEST_MAIN" "" "SOURCES;LIBS;WIN32_SOURCES;POSIX_SOURCES" ${ARGN})
  set(srcs ${A_SOURCES})
  if(OVRA_WINDOWS)
    list(APPEND srcs ${A_WIN32_SOURCES})
  else()
    list(APPEND srcs ${A_POSIX_SOURCES})
  endif()
  ovra_shared_test_objects(srcs ${srcs})
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OVRA_WARNINGS} ${OVRA_TEST_COMPILE_OPTIONS})
  set(gtest_libs ${OVRA_GTEST_LIBS})
  if(A_NO_GTEST_MAIN)
    list(FILTER gtest_libs EXCLUDE REGEX "gtest_main")
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${gtest_libs})
  if(OVRA_WINDOWS)
    set(report "Z:${CMAKE_BINARY_DIR}/test-reports/${name}")
  else()
    set(report "${CMAKE_BINARY_DIR}/test-reports/${name}")
  endif()
  set(shards 1)
  foreach(entry ${OVRA_TEST_SHARDS})
    if(entry MATCHES "^${name}:([0-9]+)$")
      set(shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${report}.xml)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    return()
  endif()
  # The first share keeps the program's name; GoogleTest deals the cases out in turn.
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(test ${name})
    if(i GREATER 0)
      set(test ${name}_shard${i})
    endif()
    add_test(NAME ${test} COMMAND ${name} --gtest_output=xml:${report}.${i}.xml)
    set_tests_properties(${test} PROPERTIES TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# ovra_benchmark(name SOURCES ... [LIBS ...]): native only.
function(ovra_benchmark name)
  if(OVRA_WINDOWS OR NOT OVRA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# ovra_def_file(out_var def): the module-definition file to link with. The 32-bit exports are
# stdcall, so the .def files name the decorated symbols ("ImeInquire = ImeInquire@12"); x64 has
# one calling convention and no decoration, so the 64-bit build links a copy without it.
function(ovra_def_file out_var def)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(${out_var} ${def} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${def} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/def64/${name})
  file(READ ${def} text)
  string(REGEX REPLACE "([A-Za-z_][A-Za-z_0-9]*)@[0-9]+" "\\1" text "${text}")
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# ovra_copy_from_host(from to): a file another build of this tree made, copied when it changes.
function(ovra_copy_from_host from to)
  get_filename_component(name ${to} NAME)
  add_custom_command(OUTPUT ${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to}
    DEPENDS ${from}
    COMMENT "${name} (from ${from})"
    VERBATIM)
endfunction()

# ovra_deliverable(target ...): files the suite ships. The target "deliverables" builds them
# alone (the shipped 32-bit build of a machine that cannot run its tests needs nothing else),
# and the 32-bit files are compared with their 64-bit twins by name.
add_custom_target(deliverables)
function(ovra_deliverable)
  foreach(target ${ARGN})
    add_dependencies(deliverables ${target})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "UTILITY")
      set_property(GLOBAL APPEND PROPERTY OVRA_DELIVERABLE_FILES $<TARGET_FILE_NAME:${target}>)
    endif()
  endforeach()
endfunction()

# ovra_left_out(target reason): a target this build cannot make (a library it needs cannot be had
# for this width). The reason goes into left-out.txt of the build, which scripts/test.sh shows in
# its summary, instead of a failed build.
file(REMOVE ${CMAKE_BINARY_DIR}/left-out.txt)
function(ovra_left_out target reason)
  message(STATUS "${target}: left out: ${reason}")
  file(APPEND ${CMAKE_BINARY_DIR}/left-out.txt "${target}: ${reason}\n")
endfunction()
