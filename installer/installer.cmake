# listcraft-setup.exe in the build folder, made with makensis from the built files. Included by
# the folder of the module; the command-line tool it packs is defined later, which a target-level
# dependency allows.
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: scripts/deps installs nsis, or set MAKENSIS")
endif()
include(${PROJECT_SOURCE_DIR}/installer/package/package.cmake)
set(setup ${CMAKE_BINARY_DIR}/listcraft-setup.exe)
# LSTCRAFT.html is made beside the module when it is linked, so the module target stands for it.
set(shipped ${LISTCRAFT_OUT}/LSTCRAFT.dll ${LISTCRAFT_OUT}/sample.ini
            ${LISTCRAFT_OUT}/newpatterns.ini ${LISTCRAFT_OUT}/listcraft.exe
            ${package} ${package_cer} ${PROJECT_SOURCE_DIR}/installer/package/package.nsh
            ${PROJECT_SOURCE_DIR}/installer/package/package.ps1)
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${MAKENSIS} -V2 -DBIN=${LISTCRAFT_OUT} -DOUTFILE=${setup}
          ${PROJECT_SOURCE_DIR}/installer/listcraft.nsi
  DEPENDS ${PROJECT_SOURCE_DIR}/installer/listcraft.nsi ${shipped} LSTCRAFT listcraft
  COMMENT "Making the installer listcraft-setup.exe"
  VERBATIM)
add_custom_target(listcraft_installer ALL DEPENDS ${setup})
