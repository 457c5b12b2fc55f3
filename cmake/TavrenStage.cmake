# The `stage` target lays out the run-time folders beside bin/ and lib/ (which the build writes
# directly): Resources, Language and User are copied from the source tree, and the SDK folder gets
# the adapter list next to the plug-ins that the build already placed there.
set(_stage_cmds)
foreach(folder Resources Language User)
  list(APPEND _stage_cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVREN_STAGE_DIR}/${folder})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder})
    list(APPEND _stage_cmds COMMAND ${CMAKE_COMMAND} -E copy_directory
         ${CMAKE_SOURCE_DIR}/${folder} ${TAVREN_STAGE_DIR}/${folder})
  endif()
endforeach()
list(APPEND _stage_cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVREN_STAGE_DIR}/SDK)
if(EXISTS ${CMAKE_SOURCE_DIR}/SDK/SDKInfo.xml)
  list(APPEND _stage_cmds COMMAND ${CMAKE_COMMAND} -E copy_if_different
       ${CMAKE_SOURCE_DIR}/SDK/SDKInfo.xml ${TAVREN_STAGE_DIR}/SDK/SDKInfo.xml)
endif()
add_custom_target(stage ALL ${_stage_cmds}
  COMMENT "Laying out the run-time tree in ${TAVREN_STAGE_DIR}")
