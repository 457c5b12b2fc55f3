# Every program and shared library we build carries its four-part file version in an ELF note
# named ".note.tavren.version" (owner "Tavren3", four 16-bit numbers), which the version dialog
# reads back from the file.
set(TAVREN_VERSION_NOTE_SOURCE ${CMAKE_BINARY_DIR}/generated/TavrenVersionNote.c)
configure_file(${CMAKE_CURRENT_LIST_DIR}/TavrenVersionNote.c.in ${TAVREN_VERSION_NOTE_SOURCE} @ONLY)

function(_tavren_version_note_dir dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${_targets})
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "EXECUTABLE" OR _type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
      target_sources(${target} PRIVATE ${TAVREN_VERSION_NOTE_SOURCE})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${_subdirs})
    _tavren_version_note_dir(${sub})
  endforeach()
endfunction()

# Called once at the end of the top-level list, after every target exists.
function(tavren_add_version_notes)
  _tavren_version_note_dir(${CMAKE_SOURCE_DIR})
endfunction()
