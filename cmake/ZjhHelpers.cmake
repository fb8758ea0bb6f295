# Compiler settings every target of the project shares.
add_library(zjh_options INTERFACE)
target_compile_options(zjh_options INTERFACE -Wall -Wextra)
if(ZJH_WERROR)
  target_compile_options(zjh_options INTERFACE -Werror)
endif()
if(ZJH_SANITIZE)
  target_compile_options(zjh_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(zjh_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZJH_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZJH_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Every library carries libFuzzer's coverage instrumentation, so fuzzers link the library targets
  # as they are; only the fuzzers themselves link libFuzzer's main.
  target_compile_options(zjh_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# zjh_library(<target> GLOB <patterns...> [QT <components...>] [DEPS <targets...>])
# A static library of the matching sources of the current folder.
function(zjh_library target)
  cmake_parse_arguments(ARG "" "" "GLOB;DEPS" ${ARGN})
  set(sources)
  foreach(pattern ${ARG_GLOB})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC zjh_options ${ARG_DEPS})
endfunction()

# zjh_test(<name> GLOB <patterns...> DEPS <targets...>)
# One GoogleTest executable per test folder. DEPS names either zjh_test_main (a QApplication under
# the offscreen platform, OpenAL's null driver) or GTest::gtest_main for tests without Qt.
function(zjh_test name)
  cmake_parse_arguments(ARG "" "" "GLOB;DEPS" ${ARGN})
  set(sources)
  foreach(pattern ${ARG_GLOB})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE zjh_options ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ZJH_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    # Two properties, each set once: a second ENVIRONMENT would replace the first.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "ALSOFT_DRIVERS=set:null")
endfunction()

# zjh_fuzzer(<name> SOURCES <files...> DEPS <library targets...>)
# A libFuzzer target fuzz_<name>, built only with ZJH_FUZZ into <build>/fuzz/, where scripts/test.sh
# finds it and runs it for a bounded time from the seeds in tests/fuzz/corpus/<name>/.
function(zjh_fuzzer name)
  if(NOT ZJH_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE zjh_options ${ARG_DEPS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
