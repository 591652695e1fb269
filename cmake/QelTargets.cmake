# Helpers that give every module, test, benchmark and fuzz target the same shape.
include(GoogleTest)

set(QEL_TEST_ROOT ${CMAKE_BINARY_DIR}/test-root)
set(QEL_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/scripts/lsan.supp)

# Environment every test runs in: special folders under a scratch root so no
# test touches the real home, and the sanitizers set to fail loudly.
set(QEL_TEST_ENVIRONMENT
  "QEL_PLATFORM_ROOT=${QEL_TEST_ROOT}"
  # intercept_tls_get_addr=0: the runtime's interceptor of clang 14 takes a
  # dynamic TLS block that happens to start at a certain page offset for an
  # old glibc's header and reads the words before it as the block's bounds,
  # so the leak checker's tracer faults at the exit of a busy process
  # ("Tracer caught signal 11") though nothing leaked.
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
  "LSAN_OPTIONS=suppressions=${QEL_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/scripts/tsan.supp"
)
# Under ThreadSanitizer GLib's slice allocator hands its chunks between
# threads through magazines locked inside GLib, which the sanitizer does not
# see; GLib's own switch makes it take every chunk from malloc instead.
if(QEL_TSAN)
  list(APPEND QEL_TEST_ENVIRONMENT "G_SLICE=always-malloc")
endif()

# qel_add_library(<name> [SOURCES ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [INCLUDE_DIRS ...])
# A static library with position-independent code: compiled once and linked
# into each deliverable that uses it.
function(qel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDE_DIRS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(ARG_INCLUDE_DIRS)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_DIRS})
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# qel_add_test(<name> [GUI] SOURCES ... [LIBS ...] [ENVIRONMENT ...] [LABEL <label>])
# A GoogleTest executable; each test case becomes one CTest test. GUI tests
# carry the label "gui" and run on a virtual X server of their own
# (scripts/run-gui-test.sh: fixed screen and resolution), so they run in
# parallel like the others.
function(qel_add_test name)
  if(NOT QEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qel_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # GCC 12 reports impossible sizes (-Wrestrict, -Warray-bounds,
  # -Wstringop-overflow, -Wstringop-overread) inside libstdc++'s inlined
  # copies when it optimises the tests' byte and string builders; the library
  # code itself keeps these warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
                                           -Wno-stringop-overread)
  endif()
  file(MAKE_DIRECTORY ${QEL_TEST_ROOT})
  set(gui_properties)
  set(environment_asan)
  if(ARG_GUI)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/run-gui-test.sh)
    # A window test takes seconds alone; the limit is what one needs on a
    # machine busy with a second build and twice as many tests as cores.
    set(gui_properties LABELS gui TIMEOUT 300)
    list(APPEND ARG_ENVIRONMENT "NO_AT_BRIDGE=1" "GDK_BACKEND=x11" "GTK_THEME=Adwaita")
    # GTK's style sheet scanner calls strspn and strcspn on the rest of the
    # theme's text at each token; strict string checks measure that whole
    # rest at every call, which made each window test spend seconds parsing
    # the theme. Without them the interceptors check the bytes read.
    set(environment_asan "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=0:detect_stack_use_after_return=1:intercept_tls_get_addr=0")
    # GLib's allocations while the libraries load are no leak of the test's
    # (testsupport/lsan/LibraryLoadAllocations.cpp).
    if(QEL_SANITIZE)
      target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/lsan/LibraryLoadAllocations.cpp)
    endif()
  elseif(ARG_LABEL)
    set(gui_properties LABELS ${ARG_LABEL})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_LIST ${name}_TESTS
    PROPERTIES ${gui_properties}
    DISCOVERY_TIMEOUT 60)
  # The environment is set by a CTest script that runs after discovery:
  # handed to the discovery as a property, a list would reach the tests as
  # its first variable only.
  set(environment ${QEL_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
  if(environment_asan)
    list(FILTER environment EXCLUDE REGEX "^ASAN_OPTIONS=")
    list(APPEND environment ${environment_asan})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${script}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# qel_add_bench(<name> SOURCES ... [LIBS ...])
function(qel_add_bench name)
  if(NOT QEL_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qel_add_fuzz(<name> SOURCES ... [LIBS ...])
# <name>.cpp defines LLVMFuzzerTestOneInput. The replay binary feeds it every
# file of fuzz/corpus/<name> and runs as a test; with QEL_FUZZ on clang a
# libFuzzer binary is built as well. The whole project is then compiled with
# coverage (fuzzer-no-link, see the top CMakeLists.txt); only the entry point
# links the fuzzer's main.
function(qel_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(QEL_BUILD_TESTS)
    add_executable(fuzz_${name}_replay ${ARG_SOURCES})
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS} qel_fuzz_replay)
    add_test(NAME fuzz_replay.${name}
      COMMAND ${PROJECT_SOURCE_DIR}/fuzz/replay-leaves-nothing.sh $<TARGET_FILE:fuzz_${name}_replay> ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "${QEL_TEST_ENVIRONMENT}")
  endif()
  if(QEL_FUZZ_BUILD)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
