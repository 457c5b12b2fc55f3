# Fails when the stage target (the demo's build) leaves out a program or library the demo runs,
# or pulls in anything of the tests or benchmarks.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t inputs stage
  OUTPUT_VARIABLE inputs RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja -t inputs stage failed: ${errors}")
endif()
string(REPLACE "\n" ";" inputs "${inputs}")

set(strays)
foreach(path ${inputs})
  # Sources are named absolutely, build outputs relative to the build folder.
  if(IS_ABSOLUTE "${path}")
    file(RELATIVE_PATH path "${SOURCE_DIR}" "${path}")
  endif()
  if(path MATCHES "^(tests|bench)/")
    list(APPEND strays ${path})
  endif()
endforeach()
if(strays)
  list(LENGTH strays count)
  list(SUBLIST strays 0 5 first)
  message(FATAL_ERROR "the demo's build takes ${count} inputs of the tests or benchmarks, such as ${first}")
endif()

foreach(needed bin/Tavren3 bin/tavren-seed bin/devsim bin/Halcor3 lib/libMosaro.so SDK/PlayApi/libPlayApi.so
               SDK/Brisel/libBrisel.so SDK/Corvane/libCorvane.so SDK/Dunmar/libDunmar.so SDK/Elvaro/libElvaro.so)
  if(NOT "stage/${needed}" IN_LIST inputs)
    message(FATAL_ERROR "the demo's build does not make stage/${needed}")
  endif()
endforeach()
