# Fuzz targets: each is one function over bytes, LLVMFuzzerTestOneInput, in its own source file.
# Every target always builds a corpus runner that ctest runs (labels slow fuzz): the seed files of
# its corpus folder, then seeded random mutations of them. With -DTAVREN_FUZZ=ON (clang only) each
# target also builds a libFuzzer binary <name>_libfuzzer for open-ended runs (scripts/fuzz).
option(TAVREN_FUZZ "Build libFuzzer binaries of the fuzz targets (needs clang)" OFF)
if(TAVREN_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVREN_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

# With TAVREN_FUZZ, fuzz_all builds every libFuzzer binary, and fuzz-targets.txt in the build
# folder lists "<name> <corpus folder>" a line for scripts/fuzz.
if(TAVREN_FUZZ)
  add_custom_target(fuzz_all)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
endif()

# Usage: tavren_add_fuzz_target(NAME name SOURCES ... LIBS ... CORPUS folder [MUTATIONS n])
# CORPUS is relative to tests/fuzz/corpus; MUTATIONS is the ctest run's count (default 100000).
function(tavren_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS;MUTATIONS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT F_MUTATIONS)
    set(F_MUTATIONS 100000)
  endif()
  if(NOT F_TIMEOUT)
    set(F_TIMEOUT 600)
  endif()
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${F_CORPUS})

  add_executable(${F_NAME} ${F_SOURCES})
  tavren_warnings(${F_NAME})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} tavren_fuzz_runner)
  add_test(NAME ${F_NAME} COMMAND ${F_NAME} --mutations ${F_MUTATIONS} ${corpus})
  set_tests_properties(${F_NAME} PROPERTIES LABELS "slow;fuzz" TIMEOUT ${F_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVREN_STAGE_DIR=${TAVREN_STAGE_DIR};TAVREN_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures")

  if(TAVREN_FUZZ)
    add_executable(${F_NAME}_libfuzzer ${F_SOURCES})
    tavren_warnings(${F_NAME}_libfuzzer)
    set_target_properties(${F_NAME}_libfuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
    target_compile_options(${F_NAME}_libfuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME}_libfuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME}_libfuzzer PRIVATE ${F_LIBS})
    add_dependencies(fuzz_all ${F_NAME}_libfuzzer)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${F_NAME} ${corpus}\n")
  endif()
endfunction()
