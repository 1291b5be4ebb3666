# qf40_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [QT] [SERIAL]
#               [ONE_ENTRY] [SHARDS n] [REAL_TIME] [TIMEOUT seconds])
#
# By default every GoogleTest case is its own CTest entry with a short time-out: for cases that
# can hang or must run alone (pseudo-terminals, child processes, real time).
# ONE_ENTRY runs the whole binary as one entry, which saves a process start and a leak check per
# case; SHARDS n splits it into n entries (GoogleTest sharding) so that both cores get work.
# A failed entry prints the names of its failed cases, and on a time-out the last "[ RUN ]" line
# names the case that hung.
# REAL_TIME marks cases that mostly sleep (real-time uploads, simulator processes): label
# "realtime", and they take one of ctest's job slots where the CPU-bound entries take
# QF40_CPU_TEST_SLOTS, so `ctest -j <slots x (cores + 1) - 1>` keeps one CPU-bound entry per core
# and always leaves room for sleepers beside them.
include(GoogleTest)

set(QF40_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
set(QF40_TEST_TIMEOUT 60)
# A whole binary (or one shard of it) under a sanitizer on a busy machine.
set(QF40_ONE_ENTRY_TIMEOUT 600)
# Sanitizer binaries start slowly; listing the cases must not time out on a busy machine.
set(QF40_DISCOVERY_TIMEOUT 60)
# scripts/test-suites reads it from the cache to choose ctest's -j.
set(QF40_CPU_TEST_SLOTS 6 CACHE INTERNAL "ctest job slots a CPU-bound test entry takes")
set(QF40_CPU_TEST_PROPERTIES PROCESSORS ${QF40_CPU_TEST_SLOTS})
find_program(QF40_ENV_PROGRAM env REQUIRED)

function(qf40_add_test)
  cmake_parse_arguments(T "QT;SERIAL;ONE_ENTRY;REAL_TIME" "NAME;SHARDS;TIMEOUT"
                        "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qf40_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  # A test program's own code is not optimised in any configuration: at -O2 GoogleTest's
  # macros and matchers took nearly twice the compile time, and the code under test keeps its
  # configuration's flags in its libraries. Its debug information is line tables (-g1), which a
  # failure's backtrace needs, without the local variables that cost a tenth of its compile.
  target_compile_options(${T_NAME} PRIVATE -O0 -g1)
  # lld links a test program in a third of the time of the default linker; the programs we ship
  # keep the default one.
  target_link_options(${T_NAME} PRIVATE -fuse-ld=lld)
  set(env ${QF40_SANITIZER_ENV})
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_SHARDS)
    set(T_ONE_ENTRY TRUE)
  else()
    set(T_SHARDS 1)
  endif()

  set(labels ${T_LABELS})
  # Without timings of an earlier run ctest starts the costliest entries first: the whole
  # binaries, then the sleepers, which take long but little of the machine.
  if(T_REAL_TIME)
    list(APPEND labels realtime)
    set(properties COST 50)
  else()
    set(properties ${QF40_CPU_TEST_PROPERTIES})
  endif()
  # For exchanges whose fixed waits a busy neighbour could outlast.
  if(T_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()

  if(T_ONE_ENTRY)
    if(NOT T_TIMEOUT)
      set(T_TIMEOUT ${QF40_ONE_ENTRY_TIMEOUT})
    endif()
    list(APPEND properties TIMEOUT ${T_TIMEOUT} COST 100)
    qf40_add_whole_binary_test(${T_NAME} ${T_SHARDS} "${env}" "${properties}" "${labels}")
    return()
  endif()

  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${QF40_TEST_TIMEOUT})
  endif()
  list(APPEND properties TIMEOUT ${T_TIMEOUT})
  # Listing the cases runs the binary as well, and LeakSanitizer needs its suppressions then too:
  # `env` starts both the listing and every case (CMake before 3.29 has no test launcher).
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${QF40_ENV_PROGRAM};${env}")
  # Cases carry their own names (CaseName); a printed parameter would only clutter the entry.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT ${QF40_DISCOVERY_TIMEOUT}
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
  if(labels)
    qf40_label_discovered_tests(${T_NAME} "${labels}")
  endif()
endfunction()

# The case discovery would spread a list of labels over the property names: the labels go on
# afterwards, from a file that ctest reads after the discovered cases.
function(qf40_label_discovered_tests name labels)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${file} "if(${name}_TESTS)\n"
                     "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\n"
                     "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# One entry per shard; a single shard is named after the binary.
function(qf40_add_whole_binary_test name shards env properties labels)
  foreach(index RANGE 1 ${shards})
    set(entry ${name})
    set(shard_env)
    if(shards GREATER 1)
      set(entry ${name}_shard${index}of${shards})
      math(EXPR zero_based "${index} - 1")
      set(shard_env GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${zero_based})
    endif()
    add_test(NAME ${entry}
      COMMAND ${QF40_ENV_PROGRAM} ${env} ${shard_env} $<TARGET_FILE:${name}> --gtest_color=no)
    set_tests_properties(${entry} PROPERTIES ${properties})
    if(labels)
      set_tests_properties(${entry} PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()
