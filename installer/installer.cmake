# listcraft-setup.exe in the build folder, made with makensis from the built files of this
# (64-bit) build and of the 32-bit build, which is built first (cmake/build-module32.cmake).
# Included by the folder of the module; the command-line tool it packs is defined later, which a
# target-level dependency allows.
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: scripts/deps installs nsis, or set MAKENSIS")
endif()
include(${PROJECT_SOURCE_DIR}/installer/package/package.cmake)
set(LISTCRAFT_BUILD32 ${PROJECT_SOURCE_DIR}/build/mingw32 CACHE PATH
    "The 32-bit build (mingw32 preset), whose module the installer carries beside this one")
set(bin32 ${LISTCRAFT_BUILD32}/bin)
set(jobs $ENV{LISTCRAFT_JOBS})
if(NOT jobs)
  set(jobs 3)
endif()
# Always run: the other build's own rules decide what is out of date there.
add_custom_target(listcraft_module32
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${LISTCRAFT_BUILD32}
          -DJOBS=${jobs} -P ${PROJECT_SOURCE_DIR}/cmake/build-module32.cmake
  BYPRODUCTS ${bin32}/LSTCRAFT.dll ${bin32}/LSTCRAFT.html ${bin32}/listcraft.exe
             ${bin32}/listcraft_host.exe ${bin32}/sample.ini ${bin32}/newpatterns.ini
  COMMENT "Building the 32-bit module in ${LISTCRAFT_BUILD32}"
  USES_TERMINAL
  VERBATIM)

set(setup ${CMAKE_BINARY_DIR}/listcraft-setup.exe)
# LSTCRAFT.html is made beside the module when it is linked, so the module target stands for it.
set(shipped ${LISTCRAFT_OUT}/LSTCRAFT.dll ${LISTCRAFT_OUT}/sample.ini
            ${LISTCRAFT_OUT}/newpatterns.ini ${LISTCRAFT_OUT}/listcraft.exe
            ${bin32}/LSTCRAFT.dll ${bin32}/sample.ini ${bin32}/newpatterns.ini
            ${bin32}/listcraft.exe ${package} ${package_cer}
            ${PROJECT_SOURCE_DIR}/installer/package/package.nsh
            ${PROJECT_SOURCE_DIR}/installer/package/package.ps1)
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${MAKENSIS} -V2 -DBIN=${LISTCRAFT_OUT} -DBIN32=${bin32} -DOUTFILE=${setup}
          ${PROJECT_SOURCE_DIR}/installer/listcraft.nsi
  DEPENDS ${PROJECT_SOURCE_DIR}/installer/listcraft.nsi ${shipped} LSTCRAFT listcraft
          listcraft_module32
  COMMENT "Making the installer listcraft-setup.exe"
  VERBATIM)
add_custom_target(listcraft_installer ALL DEPENDS ${setup})
