# The layering of src/, said by the build: a library's users see the headers of its own folder
# ("engine/copy.h" through listcraft_engine) and nothing else of src/, so a layer that includes a
# folder it does not link fails to compile instead of quietly growing a dependency.
#
# listcraft_public_headers(TARGET FOLDER [INTERFACE])
#   Gives TARGET (and whoever links it) an include root that holds only src/FOLDER, reached as
#   "FOLDER/...". The root is a folder of the build tree with one link in it, because the
#   sources keep their headers beside them rather than under a separate include tree.
function(listcraft_public_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  # Made at every configure, so that a moved checkout's build folder follows it.
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  if(ARGV2 STREQUAL "INTERFACE")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# listcraft_layering_rule()
#   The rules of layering.sh beside this file (who may include the module's top, the host's
#   services one by one, and who may name a host accessor), checked over every file of src/ as a
#   step of the build that every library waits for, so that breaking one stops the build as an
#   include across the roots above does. The check runs again when a file of src/ changes.
function(listcraft_layering_rule)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h
       ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.inc)
  set(stamp ${CMAKE_BINARY_DIR}/layering.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/layering.sh ${PROJECT_SOURCE_DIR}/src
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/layering.sh ${sources}
    COMMENT "Checking the layering rules of src/"
    VERBATIM)
  add_custom_target(listcraft_layering ALL DEPENDS ${stamp})
endfunction()
