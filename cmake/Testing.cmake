# qf40_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [QT] [SERIAL])
# Every GoogleTest case is its own CTest entry with a short time-out, run with the sanitizer
# settings of this build.
include(GoogleTest)

set(QF40_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
set(QF40_TEST_TIMEOUT 60)
# Sanitizer binaries start slowly; listing the cases must not time out on a busy machine.
set(QF40_DISCOVERY_TIMEOUT 60)
find_program(QF40_ENV_PROGRAM env REQUIRED)

function(qf40_add_test)
  cmake_parse_arguments(T "QT;SERIAL" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qf40_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  set(env ${QF40_SANITIZER_ENV})
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # Listing the cases runs the binary as well, and LeakSanitizer needs its suppressions then too:
  # `env` starts both the listing and every case (CMake before 3.29 has no test launcher).
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${QF40_ENV_PROGRAM};${env}")
  set(properties TIMEOUT ${QF40_TEST_TIMEOUT})
  if(T_LABELS)
    list(APPEND properties LABELS ${T_LABELS})
  endif()
  # For exchanges whose fixed waits a busy neighbour could outlast.
  if(T_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  # Cases carry their own names (CaseName); a printed parameter would only clutter the entry.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT ${QF40_DISCOVERY_TIMEOUT}
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()
