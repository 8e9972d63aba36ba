# cmake -DSOURCE=<checkout> -DBUILD=<folder> -DJOBS=<n> -P build-module32.cmake
# Builds what the installer and the side-by-side tests take from the 32-bit build (the module,
# the command-line tool and the test host) in its own folder, configured with the mingw32
# preset when it is not yet. Run by the 64-bit build, whose installer carries both modules.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset mingw32 -S ${SOURCE} -B ${BUILD}
                  WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the 32-bit build in ${BUILD} failed")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} -j ${JOBS}
                        --target LSTCRAFT listcraft listcraft_host
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the 32-bit module in ${BUILD} failed")
endif()
