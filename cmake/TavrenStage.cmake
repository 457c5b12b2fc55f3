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

# `stage` also builds what the tree is made of: every program and shared library of the program's
# areas, and nothing of the tests or benchmarks. `--target stage` is the demo's whole build.
function(_tavren_runtime_targets dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _tavren_runtime_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
foreach(area ${TAVREN_PROGRAM_AREAS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${area}/CMakeLists.txt)
    _tavren_runtime_targets(${CMAKE_SOURCE_DIR}/${area} _runtime)
    if(_runtime)
      add_dependencies(stage ${_runtime})
    endif()
  endif()
endforeach()
