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
