# Build-wide settings: warnings, sanitizers, ccache, run-time tree layout and target helpers.

# Paths under the source folder are hashed relative to it, and the build folder is left out of
# the key, so a fresh clone in another folder (CI, a second work tree) hits the same cache.
find_program(TAVREN_CCACHE ccache)
if(TAVREN_CCACHE)
  set(_tavren_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${TAVREN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_tavren_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tavren_launcher})
endif()

set(TAVREN_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(TAVREN_SANITIZE)
  add_compile_options(-fsanitize=${TAVREN_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TAVREN_SANITIZE})
  if(TAVREN_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# The staged run-time tree: bin/ holds the programs, the program finds ../User, ../Language,
# ../Resources and ../SDK beside its own folder.
set(TAVREN_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TAVREN_STAGE_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${TAVREN_STAGE_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "\$ORIGIN/../lib")

# Our own code gets the full warning set; third-party headers come in as system headers.
function(tavren_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# A static library of one subsystem folder.
function(tavren_add_library name)
  add_library(${name} STATIC ${ARGN})
  tavren_warnings(${name})
  target_compile_definitions(${name} PRIVATE TAVREN_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()

# A device adapter or vendor-library plug-in: loaded with dlopen from its own folder under
# stage/SDK/<folder>, finds its neighbours through RUNPATH $ORIGIN.
function(tavren_add_plugin name folder kind)
  add_library(${name} ${kind} ${ARGN})
  tavren_warnings(${name})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TAVREN_STAGE_DIR}/SDK/${folder}
    BUILD_RPATH "\$ORIGIN;\$ORIGIN/../../lib"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--disable-new-dtags -Wl,--no-undefined)
endfunction()

# A test executable registered with ctest under the given labels.
# Usage: tavren_add_test(NAME name LABELS a b SOURCES ... LIBS ...)
function(tavren_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  tavren_warnings(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests start child processes from threaded code too: see tavren_sanitizer_clone.
  if(TARGET tavren_sanitizer_clone)
    target_link_libraries(${T_NAME} PRIVATE tavren_sanitizer_clone)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVREN_STAGE_DIR=${TAVREN_STAGE_DIR};TAVREN_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp;${T_ENV}")
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, so that a new
# library or test folder joins the build without touching its parent.
function(tavren_add_subdirs)
  file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _entries)
  foreach(sub ${_entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${sub} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()
